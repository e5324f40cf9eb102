#pragma once
// The escapes with which the paths' text carries what Windows-1252 cannot
// (see paths.h), for both systems' host names.
#include <cstddef>
#include <string>
#include <string_view>

// Appends a character of a host name: its Windows-1252 byte, or its escape
// when it has none or is a "<".
void AppendNameCharacter(std::string& text, char32_t cp);
// Appends "<U+XXXX>".
void AppendCodePointEscape(std::string& text, char32_t cp);
// The length of the "<U+XXXX>" escape at text[at] (one to six digits, at most
// U+10FFFF), and its code point; 0 when there is none.
std::size_t ReadCodePointEscape(std::string_view text, std::size_t at, char32_t& cp);
// The value of the hexadecimal number of one to six digits text[begin, end), or -1.
long HexNumber(std::string_view text, std::size_t begin, std::size_t end);
