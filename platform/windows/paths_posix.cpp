#include "platform/windows/paths.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/windows/code_page.h"
#include "platform/windows/name_escapes.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Host bytes, unchanged: the drives folder is never text of the program.
std::string DrivesFolder() {
  const char* folder = std::getenv("ZIBALTO_DRIVES");
  return folder && *folder ? folder : "/mnt";
}

// One part of a Windows path as host bytes: Windows-1252 to UTF-8, escapes
// back to the bytes they stand for.
std::string HostPart(std::string_view part) {
  std::string host;
  for (std::size_t i = 0; i < part.size(); ++i) {
    char32_t cp = 0;
    if (const std::size_t length = ReadCodePointEscape(part, i, cp)) {
      cp1252::AppendUtf8(host, cp);
      i += length - 1;
      continue;
    }
    if (part[i] == '<' && i + 3 < part.size() && part[i + 3] == '>') {
      if (const long byte = HexNumber(part, i + 1, i + 3); byte >= 0) {
        host += static_cast<char>(byte);
        i += 3;
        continue;
      }
    }
    cp1252::AppendUtf8(host, cp1252::CodePointOf(static_cast<unsigned char>(part[i])));
  }
  return host;
}

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  const auto second = static_cast<unsigned char>(s[i + 1]);
  if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
      (b == 0xF4 && second > 0x8F))
    return 0;  // overlong forms, surrogates, beyond U+10FFFF
  return n;
}

}  // namespace

std::string HostPath(const std::string& windowsPath) {
  const bool drive = HasDrive(windowsPath);
  std::string host;
  std::size_t i = 0;
  if (drive) {
    host = DrivesFolder() + '/' + static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])));
    i = 2;
  }
  std::string part;
  for (; i <= windowsPath.size(); ++i) {
    const bool end = i == windowsPath.size();
    if (!end && !IsSeparator(windowsPath[i])) {
      part += windowsPath[i];
      continue;
    }
    // A host path keeps its separators as they stand; a drive path folds doubled ones.
    if (drive) {
      if (!part.empty()) host += '/' + HostPart(part);
    } else {
      host += HostPart(part);
      if (!end) host += '/';
    }
    part.clear();
  }
  return host;
}

std::string TextOfHostName(std::string_view hostName) {
  std::string text;
  text.reserve(hostName.size());
  for (std::size_t i = 0; i < hostName.size();) {
    const std::size_t n = Utf8Length(hostName, i);
    if (n == 0) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "<%02X>", static_cast<unsigned char>(hostName[i]));
      text += escape;
      ++i;
      continue;
    }
    std::size_t next = i;
    const char32_t cp = cp1252::DecodeUtf8(hostName, next);
    // A backslash is a character of a Linux name, but a separator of the text.
    if (cp == U'\\') AppendCodePointEscape(text, cp);
    else AppendNameCharacter(text, cp);
    i += n;
  }
  return text;
}

std::string GetWindowsDirectory() {
  const char* windir = std::getenv("WINDIR");
  return windir && *windir ? windir : "C:\\Windows";
}
