/*
 * Converts texts between UTF-8 and Windows-1252 at run time, character by character.
 */
#include "platform/runtime/cp1252.h"

namespace cp1252 {

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // DecodeUtf8 moves i past the character it reads, so the loop has no step.
    int byte = ByteOf(DecodeUtf8(utf8, i));
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace cp1252
