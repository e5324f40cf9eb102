#pragma once
// Texts are Windows-1252 bytes, as the old single-byte runtime kept them.
// Source files are UTF-8, so literals with accented letters go through
// the _cp1252 suffix, which re-encodes them at compile time. The code page
// itself is the system's (platform/windows/code_page.h).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/windows/code_page.h"

namespace cp1252 {

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <Utf8Literal S>
constexpr std::size_t EncodedLength() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.view().size(); ++n) DecodeUtf8(S.view(), i);
  return n;
}

template <Utf8Literal S>
constexpr auto Encode() {
  std::array<char, EncodedLength<S>() + 1> out{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < S.view().size();) {
    int byte = ByteOf(DecodeUtf8(S.view(), i));
    if (byte < 0) throw "character outside Windows-1252";
    out[n++] = static_cast<char>(byte);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kEncoded = Encode<S>();

// Run-time conversions.
std::string FromUtf8(std::string_view utf8);  // unmappable characters become '?'
std::string ToUtf8(std::string_view text);

}  // namespace cp1252

// A function-local text, so that it is ready even for other statics' initialisers.
template <cp1252::Utf8Literal S>
const std::string& operator""_cp1252() {
  static const std::string text{cp1252::kEncoded<S>.data(), cp1252::kEncoded<S>.size() - 1};
  return text;
}
