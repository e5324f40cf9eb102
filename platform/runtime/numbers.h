#pragma once
// Number texts as the runtime writes and reads them.
#include <cstdint>
#include <string>

std::string IntToStr(std::int64_t value);
// 32-bit decimal with an optional sign; anything else raises
// EConvertError "'%s' is not a valid integer value".
int StrToInt(const std::string& text);
// The same for a 64-bit value.
std::int64_t StrToInt64(const std::string& text);
// Decimal number with the decimal separator of FormatSettings, blanks around it
// allowed; raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const std::string& text);
// The general text: the shortest of at most 15 significant digits, no trailing
// zeros, the decimal separator of FormatSettings.
std::string FloatToStr(double value);
// A picture of zeros with an optional decimal point ("000", "0.00"): fixed
// decimals, the value first taken to 15 significant digits, a half rounded away
// from zero, no digit grouping, no sign on a result that is zero.
std::string FormatFloat(const std::string& picture, double value);
// A picture of zeros for a whole number ("0000000000"): at least as many digits
// as the picture has zeros, every digit of the value kept.
std::string FormatInteger(const std::string& picture, std::int64_t value);
