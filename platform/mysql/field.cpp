/*
 * Converts the cell on the query's current row into a string, number or date-time, choosing the
 * conversion by column kind. The public readers settle NULL first, then take the cell's bytes
 * through Raw and hand them to a parser such as DecimalText or ParseTemporal. A persistent field
 * enlists itself with its query, which later points it at a result column through Bind; until then
 * its index is -1 and it reads as NULL. No converted value is kept, so a read follows the query as
 * it moves.
 */
#include <charconv>
#include <cmath>

#include "platform/mysql/query.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format_settings.h"
#include "platform/runtime/numbers.h"

// A field's texts and numbers come from the cell's text, the one the text
// protocol gives, by the kind of the column's type.

namespace {

using Kind = mysql_detail::ColumnKind;

// std::from_chars takes "." as the decimal point whatever the locale or FormatSettings say. Text
// that starts with no number leaves the 0.
double ParsePlainNumber(std::string_view raw) {
  double value = 0;
  std::from_chars(raw.data(), raw.data() + raw.size(), value);
  return value;
}

// Reads n digits at raw[pos]; 0 when they are missing.
int Digits(std::string_view raw, std::size_t pos, std::size_t n) {
  int value = 0;
  if (pos + n > raw.size()) return 0;
  std::from_chars(raw.data() + pos, raw.data() + pos + n, value);
  return value;
}

[[noreturn]] void NotAnInteger(std::string_view raw) {
  throw EConvertError("'" + std::string(raw) + "' is not a valid integer value");
}

// The general float text of a DECIMAL's text, straight from its digits when the
// trip through a double would give the same: up to 15 significant digits, not
// so small that the text turns to an exponent.
std::string DecimalText(std::string_view raw) {
  // For "-0012.3400" the sign is set aside and the outer zeros go, leaving "12" and "34", so the
  // result is "-12.34" when the separator is a point.
  const bool negative = !raw.empty() && raw[0] == '-';
  std::string_view digits = negative ? raw.substr(1) : raw;
  const std::size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Zeros after the point count as significant once there is a whole part, so they are measured
  // only for numbers below 1: 0.00012 has 3 leading zeros and 2 significant digits.
  const std::size_t leadingZeros = whole.empty() ? fraction.find_first_not_of('0') : 0;
  // Zero loses its sign and its decimals: "-0.00" gives "0".
  if (whole.empty() && leadingZeros == std::string_view::npos) return "0";
  // "0.00001" has 4 leading zeros and is written from its digits; "0.000001" has 5 and goes
  // through FloatToStr.
  if (whole.size() + fraction.size() - leadingZeros > 15 || leadingZeros >= 5) return FloatToStr(ParsePlainNumber(raw));
  std::string text = negative ? "-" : "";
  text += whole.empty() ? std::string_view("0") : whole;
  if (!fraction.empty()) {
    text += FormatSettings.DecimalSeparator;
    text += fraction;
  }
  return text;
}

}  // namespace

TField::TField(TmySQLQuery* query, std::string fieldName, int size)
    : TComponent(query), query_(*query), index_(-1), name_(std::move(fieldName)), kind_(Kind::Null), size_(size) {
  query->persistent_.push_back(this);
}

TField::TField(const TmySQLQuery& query, int index, std::string name, Kind kind)
    : TComponent(nullptr), query_(query), index_(index), name_(std::move(name)), kind_(kind) {}

void TField::Bind(int index, Kind kind) {
  index_ = index;
  kind_ = kind;
}

std::string_view TField::Raw() const {
  std::string_view raw = query_.Cell(index_);
  // The cut counts bytes, not characters. Fields made at open have size 0 and read whole.
  return size_ > 0 ? raw.substr(0, static_cast<std::size_t>(size_)) : raw;
}

bool TField::IsTemporal() const { return kind_ == Kind::Date || kind_ == Kind::DateTime || kind_ == Kind::Time; }

bool TField::IsNull() const {
  // The index is tested first because -1 must never reach the query as a column number.
  if (index_ < 0 || query_.CellIsNull(index_)) return true;
  // A zero date has no value of the date-time type.
  return (kind_ == Kind::Date || kind_ == Kind::DateTime) && Raw().substr(0, 10) == "0000-00-00";
}

bool TField::IsNullNumber() const { return kind_ != Kind::Text && IsNull(); }

TDateTime TField::ParseTemporal(std::string_view raw) const {
  TDateTime date = 0;
  std::size_t timeAt = 0;
  if (kind_ != Kind::Time) {
    date = EncodeDate(Digits(raw, 0, 4), Digits(raw, 5, 2), Digits(raw, 8, 2));
    timeAt = 11;
  }
  // Without a full "hh:mm:ss" the result is the date alone, or 0 for a TIME.
  if (raw.size() <= timeAt + 7) return date;
  bool negative = raw[timeAt] == '-';
  std::size_t at = timeAt + (negative ? 1 : 0);
  std::size_t colon = raw.find(':', at);
  int hours = 0;
  // Hours are read up to the colon because a TIME can exceed a day or be negative. "36:30:00"
  // gives 30 minutes from EncodeTime plus 36 / 24.0, about 1.5208 days.
  std::from_chars(raw.data() + at, raw.data() + colon, hours);
  double time = EncodeTime(0, Digits(raw, colon + 1, 2), Digits(raw, colon + 4, 2), 0) + hours / 24.0;
  if (kind_ == Kind::Time) return negative ? -time : time;
  return ComposeDateTime(date, time);
}

std::string TField::AsString() const {
  if (IsNull()) return "";
  std::string_view raw = Raw();
  switch (kind_) {
    case Kind::Decimal: return DecimalText(raw);
    case Kind::Real: return FloatToStr(ParsePlainNumber(raw));
    case Kind::Date: return DateToStr(ParseTemporal(raw));
    case Kind::DateTime: return DateTimeToStr(ParseTemporal(raw));
    case Kind::Time: return TimeToStr(ParseTemporal(raw));
    default: return std::string(raw);
  }
}

double TField::AsFloat() const {
  if (IsNullNumber()) return 0;
  std::string_view raw = Raw();
  switch (kind_) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::Decimal: return ParsePlainNumber(raw);
    case Kind::Date:
    case Kind::DateTime:
    case Kind::Time: return ParseTemporal(raw);
    // A NULL in a text column gets here as an empty string, since IsNullNumber lets it pass.
    default: return StrToFloat(std::string(raw));
  }
}

std::int64_t TField::AsInteger() const {
  if (IsNullNumber()) return 0;
  std::string_view raw = Raw();
  switch (kind_) {
    case Kind::Integer: {
      std::int64_t value = 0;
      // Parsed directly, because a double would round large values: 9007199254740993 would become
      // 9007199254740992. An unsigned value above the signed 64-bit range fails here.
      auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
      if (error != std::errc() || end != raw.data() + raw.size()) NotAnInteger(raw);
      return value;
    }
    case Kind::Real:
    case Kind::Decimal:
    case Kind::Date:
    case Kind::DateTime:
    case Kind::Time: {
      // 2^63 is exact as a double: anything below it in size fits.
      const double value = std::round(AsFloat());
      // The negated comparison also turns away NaN, for which every ordering test is false.
      if (!(std::fabs(value) < 9223372036854775808.0)) NotAnInteger(raw);
      return static_cast<std::int64_t>(value);
    }
    default: return StrToInt64(std::string(raw));
  }
}

TDateTime TField::AsDateTime() const {
  if (IsNullNumber()) return 0;
  std::string_view raw = Raw();
  if (IsTemporal()) return ParseTemporal(raw);
  // A number is taken as a count of days, so 1.5 is noon on 31 December 1899.
  if (kind_ == Kind::Integer || kind_ == Kind::Real || kind_ == Kind::Decimal) return ParsePlainNumber(raw);
  throw EConvertError("'" + std::string(raw) + "' is not a valid date and time");
}
