/*
 * Turns integers and doubles into text and back, using the decimal separator of the global
 * FormatSettings. Both writers of doubles start from ToDecimal, which rounds once to 15
 * significant digits; from there they place the point and round further on the digit string, so no
 * binary arithmetic adds errors. The readers rely on std::from_chars and raise EConvertError
 * unless it consumes the whole text.
 */
#include "platform/runtime/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/format_settings.h"

namespace {

// The value to 15 significant digits: digits d1..d15 and the power of ten of d1.
struct Decimal {
  bool negative = false;
  std::string digits;
  // For 1234.5 this is 3, so exponent + 1 digits stand before the point.
  int exponent = 0;
};

// Precision 14 means one digit before the point and 14 after it: 0.05 is written
// "5.00000000000000e-02", giving exponent -2. The value must be finite, since "inf" has no
// exponent part to parse; callers send such values to SpecialText first.
Decimal ToDecimal(double value) {
  char buffer[40];
  *std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14).ptr = '\0';
  Decimal d;
  const char* p = buffer;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  d.exponent = std::atoi(p + 1);
  return d;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string SpecialText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

template <class Integer>
Integer ReadInteger(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  if (p != end && *p == '+') ++p;
  Integer value = 0;
  auto [last, error] = std::from_chars(p, end, value);
  // from_chars accepts "-" but not "+", so the plus was skipped by hand; the last test refuses
  // "+-5", which would otherwise read as -5. An empty text or a lone "+" stops at p == end, before
  // *p is read.
  if (p == end || error != std::errc() || last != end || (p != begin && *p == '-'))
    throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

}  // namespace

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

int StrToInt(const std::string& text) { return ReadInteger<int>(text); }

std::int64_t StrToInt64(const std::string& text) { return ReadInteger<std::int64_t>(text); }

double StrToFloat(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  std::string plain = text.substr(begin, end - begin);
  bool valid = !plain.empty();
  // With "," as separator "1,5" becomes "1.5", while a "." in the input is refused. Limiting the
  // characters also keeps out "inf" and "nan", which from_chars would accept.
  for (char& c : plain) {
    if (c == FormatSettings.DecimalSeparator) c = '.';
    else if (c == '.' || !(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == 'e' || c == 'E'))
      valid = false;
  }
  const char* p = plain.data();
  // As in ReadInteger, the plus is skipped by hand and "+-" refused.
  if (valid && *p == '+' && *++p == '-') valid = false;
  double value = 0;
  auto [last, error] = std::from_chars(p, plain.data() + plain.size(), value);
  if (!valid || error != std::errc() || last != plain.data() + plain.size())
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return value;
}

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return SpecialText(value);
  // Also catches negative zero, which would otherwise come out as "-0".
  if (value == 0) return "0";
  Decimal d = ToDecimal(value);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string text = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  // Exponents from -5 to 14 are written in full: 0.00001 stays "0.00001", but 0.000001 becomes
  // "1E-6" and 1e15 becomes "1E15".
  if (d.exponent < -5 || d.exponent >= 15) {
    text += d.digits[0];
    if (n > 1) text += FormatSettings.DecimalSeparator + d.digits.substr(1);
    return text + "E" + std::to_string(d.exponent);
  }
  if (d.exponent < 0) {
    text += '0';
    text += FormatSettings.DecimalSeparator;
    // 0.0123 has digits "123" and exponent -2, so one zero goes between the separator and the
    // digits.
    text += std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    return text;
  }
  int whole = d.exponent + 1;
  // 1200 has digits "12" and whole 4, so two zeros are put back.
  if (n <= whole) return text + d.digits + std::string(static_cast<std::size_t>(whole - n), '0');
  return text + d.digits.substr(0, static_cast<std::size_t>(whole)) + FormatSettings.DecimalSeparator +
         d.digits.substr(static_cast<std::size_t>(whole));
}

std::string FormatFloat(const std::string& picture, double value) {
  if (!std::isfinite(value)) return SpecialText(value);
  std::size_t point = picture.find('.');
  int minWhole = 0, decimals = 0;
  // Only zeros count: "0.00" gives minWhole 1 and decimals 2.
  for (std::size_t i = 0; i < picture.size(); ++i)
    if (picture[i] == '0') (point == std::string::npos || i < point ? minWhole : decimals)++;

  Decimal d = ToDecimal(value);
  if (value == 0) d = Decimal{false, std::string(15, '0'), 0};
  // Digits as a fixed string: `whole` digits before the point.
  int whole = d.exponent + 1;
  std::string digits = d.digits;
  // 2.345 with "0.00" keeps 3 digits; the next one is 5, so "234" rounds up to "235" and the
  // result is 2.35.
  int keep = whole + decimals;  // digits that stay after rounding
  // The first significant digit lies beyond the place that decides the rounding, so the result is
  // zero: 0.0001 with "0.00" gives keep -1.
  if (keep < 0) {
    digits = "0";
    whole = 1;
  } else if (keep < static_cast<int>(digits.size())) {
    bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    for (int i = keep - 1; up && i >= 0; --i) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++digits[static_cast<std::size_t>(i)];
        up = false;
      }
    }
    // The carry ran past the first digit: 9.99 with "0.0" turns "99" into "00", then "100" with
    // two whole digits. With keep 0 there are no digits to carry through, and 0.005 with "0.00"
    // becomes a single "1", later padded to 0.01.
    if (up) {
      digits.insert(digits.begin(), '1');
      ++whole;
    }
  }
  // Pad on the left to the point and on the right to the decimals.
  if (whole <= 0) {
    // 0.05 with "0.00" has digits "5" and whole -1; two zeros in front give "005", read as 0 and
    // 05.
    digits.insert(0, static_cast<std::size_t>(1 - whole), '0');
    whole = 1;
  }
  if (static_cast<int>(digits.size()) < whole + decimals) digits.append(static_cast<std::size_t>(whole + decimals) - digits.size(), '0');

  std::string integer = digits.substr(0, static_cast<std::size_t>(whole));
  std::size_t firstNonZero = integer.find_first_not_of('0');
  // Leading zeros go first, so that the picture alone decides how many appear: ".00" writes 0.5
  // without a whole digit.
  integer = firstNonZero == std::string::npos ? "" : integer.substr(firstNonZero);
  if (static_cast<int>(integer.size()) < minWhole) integer.insert(0, static_cast<std::size_t>(minWhole) - integer.size(), '0');
  std::string fraction = digits.substr(static_cast<std::size_t>(whole), static_cast<std::size_t>(decimals));

  // Tested after rounding, so that -0.001 with "0.00" gives no minus sign.
  bool zero = (integer + fraction).find_first_not_of('0') == std::string::npos;
  std::string text = d.negative && !zero ? "-" : "";
  text += integer;
  if (decimals > 0) text += FormatSettings.DecimalSeparator + fraction;
  return text;
}

std::string FormatInteger(const std::string& picture, std::int64_t value) {
  const std::size_t zeros = static_cast<std::size_t>(std::count(picture.begin(), picture.end(), '0'));
  std::string digits = std::to_string(value);
  const bool negative = value < 0;
  // The sign is taken off the text before padding: -5 with "000" gives "-005". Negating the number
  // instead would overflow for the smallest 64-bit value.
  if (negative) digits.erase(0, 1);
  if (digits.size() < zeros) digits.insert(0, zeros - digits.size(), '0');
  return negative ? "-" + digits : digits;
}
