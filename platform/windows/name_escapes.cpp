/*
 * Turns single characters of host names into text and reads escapes back. Reading sets cp only
 * once the whole escape has proved valid, so on 0 the caller can take the same position as
 * ordinary text.
 */
#include "platform/windows/name_escapes.h"

#include <cstdio>

#include "platform/windows/code_page.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void AppendNameCharacter(std::string& text, char32_t cp) {
  // A "<" is always escaped, so a name that literally holds "<U+0041>" is not read back as "A".
  const int byte = cp == U'<' ? -1 : cp1252::ByteOf(cp);
  if (byte >= 0) text += static_cast<char>(byte);
  else AppendCodePointEscape(text, cp);
}

void AppendCodePointEscape(std::string& text, char32_t cp) {
  char escape[16];
  std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(cp));
  text += escape;
}

long HexNumber(std::string_view text, std::size_t begin, std::size_t end) {
  // Six digits give at most 0xFFFFFF, which fits a 32-bit long.
  if (begin == end || end - begin > 6) return -1;
  long value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

std::size_t ReadCodePointEscape(std::string_view text, std::size_t at, char32_t& cp) {
  if (text.compare(at, 3, "<U+") != 0) return 0;
  const std::size_t close = text.find('>', at);
  if (close == std::string_view::npos) return 0;
  // For "<U+20AC>" the digits run from at + 3 to the ">", and the length returned is 8.
  const long value = HexNumber(text, at + 3, close);
  if (value < 0 || value > 0x10FFFF) return 0;
  cp = static_cast<char32_t>(value);
  return close + 1 - at;
}
