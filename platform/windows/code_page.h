#pragma once
// Windows-1252, the code page of the program's texts, as the system maps it
// to Unicode; the UTF-8 form of code points, for host names on Linux.
#include <cstddef>
#include <string>
#include <string_view>

namespace cp1252 {

// Bytes 0x80 to 0x9F: the code points Windows-1252 gives them (0 where undefined).
inline constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code point of a Windows-1252 byte; an undefined byte stands for the C1
// control of the same value.
constexpr char32_t CodePointOf(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0 ? kHighControls[byte - 0x80] : byte;
}

// The Windows-1252 byte of a code point, or -1 when it has none.
constexpr int ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == cp) return 0x80 + i;
  // Undefined bytes round-trip as the C1 controls of the same value.
  if (cp == 0x81 || cp == 0x8D || cp == 0x8F || cp == 0x90 || cp == 0x9D) return static_cast<int>(cp);
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace cp1252
