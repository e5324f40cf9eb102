/*
 * Maps Windows-1252 bytes to wide characters and back, one at a time, through CodePointOf and
 * ByteOf.
 */
#include "platform/runtime/utf16.h"

#include "platform/runtime/cp1252.h"

namespace cp1252 {

std::wstring ToUtf16(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (char c : text) out.push_back(static_cast<wchar_t>(CodePointOf(static_cast<unsigned char>(c))));
  return out;
}

std::string FromUtf16(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For a surrogate pair the second half is skipped, so ByteOf is asked once and the pair adds
    // one byte, not two.
    auto unit = static_cast<char32_t>(text[i]);
    // A surrogate pair is one character, outside Windows-1252 in any case.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) ++i;
    int byte = ByteOf(unit);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

}  // namespace cp1252
