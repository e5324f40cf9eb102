#pragma once
// Windows-1252 text to UTF-16 and back, for the wide Windows calls: never
// through the ANSI code page, which may be another one, or UTF-8.
#include <string>
#include <string_view>

namespace cp1252 {

std::wstring ToUtf16(std::string_view text);
// A character that Windows-1252 cannot carry becomes '?'.
std::string FromUtf16(std::wstring_view text);

}  // namespace cp1252
