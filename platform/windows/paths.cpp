// The parts of paths that are the same on both systems.
#include "platform/windows/paths.h"

#include <cctype>

namespace {

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

std::string ExtractFileDir(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  if (cut == std::string::npos) return "";
  // The separator stays where the folder would mean something else without it: "C:\a.txt" gives
  // "C:\", "C:a.txt" gives "C:" and "\a.txt" gives "\".
  if (path[cut] == ':' || (cut == 2 && HasDrive(path)) || cut == 0) return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

std::string ExtractFileName(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/:");
  // A path that ends in a separator gives an empty name.
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool IsValidFileName(std::string_view name) {
  if (name.empty()) return false;
  // The cast keeps bytes from 0x80 up from counting as negative, and so as control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return false;
  return true;
}
