#include "platform/windows/paths.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/cp1252.h"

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

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The hexadecimal number of one to six digits text[begin, end), or -1.
long HexNumber(std::string_view text, std::size_t begin, std::size_t end) {
  if (begin == end || end - begin > 6) return -1;
  long value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    int digit = HexValue(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// One part of a Windows path as host bytes: Windows-1252 to UTF-8, escapes
// back to the bytes they stand for.
std::string HostPart(std::string_view part) {
  std::string host;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] == '<') {
      const std::size_t close = part.find('>', i);
      if (close != std::string_view::npos) {
        const bool codePoint = part.compare(i + 1, 2, "U+") == 0;
        const long value = HexNumber(part, i + (codePoint ? 3 : 1), close);
        if (codePoint && value >= 0 && value <= 0x10FFFF) {
          cp1252::AppendUtf8(host, static_cast<char32_t>(value));
          i = close;
          continue;
        }
        if (!codePoint && close == i + 3 && value >= 0) {
          host += static_cast<char>(value);
          i = close;
          continue;
        }
      }
    }
    host += cp1252::ToUtf8(part.substr(i, 1));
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
    char escape[16];
    if (n == 0) {
      std::snprintf(escape, sizeof escape, "<%02X>", static_cast<unsigned char>(hostName[i]));
      text += escape;
      ++i;
      continue;
    }
    std::size_t next = i;
    const char32_t cp = cp1252::DecodeUtf8(hostName, next);
    const int byte = cp == U'<' || cp == U'\\' ? -1 : cp1252::ByteOf(cp);
    if (byte >= 0) {
      text += static_cast<char>(byte);
    } else {
      std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(cp));
      text += escape;
    }
    i += n;
  }
  return text;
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

bool IsValidFileName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return false;
  return true;
}
