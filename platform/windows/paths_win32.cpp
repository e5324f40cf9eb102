#include "platform/windows/paths.h"

#include <cctype>
#include <vector>

#include "platform/runtime/utf16.h"
#include "platform/windows/windows_api.h"

namespace {

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The text in the ANSI code page; false when a character has no place in it.
bool ToAnsi(const std::wstring& wide, std::string& ansi) {
  if (wide.empty()) {
    ansi.clear();
    return true;
  }
  BOOL lost = FALSE;
  int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, &lost);
  ansi.assign(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), ansi.data(), size,
                        nullptr, &lost);
  return size > 0 && !lost;
}

}  // namespace

std::string HostPath(const std::string& windowsPath) {
  const std::wstring wide = cp1252::ToUtf16(windowsPath);
  std::string ansi;
  if (ToAnsi(wide, ansi)) return ansi;
  // The short form of an existing path is plain ASCII where the volume keeps short names.
  DWORD size = ::GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (size > 0) {
    std::vector<wchar_t> shortPath(size);
    if (::GetShortPathNameW(wide.c_str(), shortPath.data(), size) > 0) ToAnsi(shortPath.data(), ansi);
  }
  return ansi;
}

std::string GetWindowsDirectory() {
  wchar_t folder[MAX_PATH];
  UINT size = ::GetWindowsDirectoryW(folder, MAX_PATH);
  return size > 0 && size < MAX_PATH ? cp1252::FromUtf16({folder, size}) : "C:\\Windows";
}

std::string ExtractFileDir(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  if (cut == std::string::npos) return "";
  if (path[cut] == ':' || (cut == 2 && HasDrive(path)) || cut == 0) return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

std::string ExtractFileName(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}
