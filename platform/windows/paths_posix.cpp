#include "platform/windows/paths.h"

#include <cctype>
#include <cstdlib>

#include "platform/runtime/cp1252.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string DrivesFolder() {
  const char* folder = std::getenv("ZIBALTO_DRIVES");
  return folder && *folder ? folder : "/mnt";
}

}  // namespace

std::string HostPath(const std::string& windowsPath) {
  if (!HasDrive(windowsPath)) {
    std::string host = windowsPath;
    for (char& c : host)
      if (c == '\\') c = '/';
    return cp1252::ToUtf8(host);
  }
  std::string host = DrivesFolder();
  host += '/';
  host += static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0])));
  std::string part;
  for (std::size_t i = 2; i <= windowsPath.size(); ++i) {
    if (i == windowsPath.size() || IsSeparator(windowsPath[i])) {
      if (!part.empty()) host += '/' + part;
      part.clear();
    } else {
      part += windowsPath[i];
    }
  }
  return cp1252::ToUtf8(host);
}

std::string GetWindowsDirectory() {
  const char* windir = std::getenv("WINDIR");
  return windir && *windir ? windir : "C:\\Windows";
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
