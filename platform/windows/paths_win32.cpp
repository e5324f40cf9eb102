/*
 * Carries paths between the program's Windows-1252 text and the UTF-16 of the system calls. The
 * escapes link the two directions: what TextOfHostName writes for a character without a byte,
 * HostPath turns back into the same units.
 */
#include "platform/windows/paths.h"

#include "platform/windows/code_page.h"
#include "platform/windows/name_escapes.h"
#include "platform/windows/windows_api.h"

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// From 0x10000 up a code point takes two units: 0x1F600 leaves 0xF600, whose upper bits give
// 0xD83D and lower ten 0xDE00.
void AppendUtf16(std::wstring& wide, char32_t cp) {
  if (cp < 0x10000) {
    wide += static_cast<wchar_t>(cp);
  } else {
    wide += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
    wide += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  }
}

}  // namespace

// Escapes go back to the characters they stand for, an unpaired surrogate to its unit.
std::wstring HostPath(const std::string& windowsPath) {
  std::wstring wide;
  wide.reserve(windowsPath.size());
  for (std::size_t i = 0; i < windowsPath.size(); ++i) {
    char32_t cp = 0;
    if (const std::size_t length = ReadCodePointEscape(windowsPath, i, cp)) {
      AppendUtf16(wide, cp);
      // The loop's own ++i takes the escape's last character.
      i += length - 1;
    } else {
      wide += static_cast<wchar_t>(cp1252::CodePointOf(static_cast<unsigned char>(windowsPath[i])));
    }
  }
  return wide;
}

// The separators of a path stay as they are: a backslash is no character of a Windows name.
std::string TextOfHostName(std::wstring_view hostName) {
  std::string text;
  text.reserve(hostName.size());
  for (std::size_t i = 0; i < hostName.size(); ++i) {
    char32_t cp = static_cast<char32_t>(hostName[i]);
    // A pair becomes one code point, and its low unit is consumed here. A surrogate without its
    // partner goes on alone and is escaped.
    if (IsHighSurrogate(cp) && i + 1 < hostName.size() && IsLowSurrogate(hostName[i + 1]))
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(hostName[++i]) - 0xDC00);
    AppendNameCharacter(text, cp);
  }
  return text;
}

std::string GetWindowsDirectory() {
  wchar_t folder[MAX_PATH];
  const UINT size = ::GetWindowsDirectoryW(folder, MAX_PATH);
  // The call returns 0 on failure and the size needed when the buffer is too small; both lead to
  // the fallback.
  return size > 0 && size < MAX_PATH ? TextOfHostName({folder, size}) : "C:\\Windows";
}
