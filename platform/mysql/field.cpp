#include <mysql.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/mysql/query.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format_settings.h"
#include "platform/runtime/numbers.h"

namespace {

bool IsIntegerType(int type) {
  return type == MYSQL_TYPE_TINY || type == MYSQL_TYPE_SHORT || type == MYSQL_TYPE_LONG ||
         type == MYSQL_TYPE_INT24 || type == MYSQL_TYPE_LONGLONG || type == MYSQL_TYPE_YEAR;
}

bool IsRealType(int type) {
  return type == MYSQL_TYPE_DECIMAL || type == MYSQL_TYPE_NEWDECIMAL || type == MYSQL_TYPE_FLOAT ||
         type == MYSQL_TYPE_DOUBLE;
}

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

// The general float text of a DECIMAL's text, straight from its digits when the
// trip through a double would give the same: up to 15 significant digits, not
// so small that the text turns to an exponent.
std::string DecimalText(std::string_view raw) {
  const bool negative = !raw.empty() && raw[0] == '-';
  std::string_view digits = negative ? raw.substr(1) : raw;
  const std::size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  while (!whole.empty() && whole[0] == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  const std::size_t leadingZeros = whole.empty() ? fraction.find_first_not_of('0') : 0;
  if (whole.empty() && leadingZeros == std::string_view::npos) return "0";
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
    : TComponent(query), query_(*query), index_(-1), name_(std::move(fieldName)), type_(MYSQL_TYPE_NULL), size_(size) {
  query->persistent_.push_back(this);
}

TField::TField(const TmySQLQuery& query, int index, std::string name, int type)
    : TComponent(nullptr), query_(query), index_(index), name_(std::move(name)), type_(type) {}

void TField::Bind(int index, int type) {
  index_ = index;
  type_ = type;
}

std::string_view TField::Raw() const {
  std::string_view raw = query_.Cell(index_);
  return size_ > 0 ? raw.substr(0, static_cast<std::size_t>(size_)) : raw;
}

bool TField::IsTemporal() const {
  return type_ == MYSQL_TYPE_DATE || type_ == MYSQL_TYPE_NEWDATE || type_ == MYSQL_TYPE_DATETIME ||
         type_ == MYSQL_TYPE_TIMESTAMP || type_ == MYSQL_TYPE_TIME;
}

bool TField::IsNull() const {
  if (index_ < 0 || query_.CellIsNull(index_)) return true;
  // A zero date has no value of the date-time type.
  return IsTemporal() && type_ != MYSQL_TYPE_TIME && Raw().substr(0, 10) == "0000-00-00";
}

TDateTime TField::ParseTemporal(std::string_view raw) const {
  TDateTime value = 0;
  std::size_t timeAt = 0;
  if (type_ != MYSQL_TYPE_TIME) {
    value = EncodeDate(Digits(raw, 0, 4), Digits(raw, 5, 2), Digits(raw, 8, 2));
    timeAt = 11;
  }
  if (raw.size() > timeAt + 7) {
    bool negative = raw[timeAt] == '-';
    std::size_t at = timeAt + (negative ? 1 : 0);
    std::size_t colon = raw.find(':', at);
    int hours = 0;
    std::from_chars(raw.data() + at, raw.data() + colon, hours);
    double time = EncodeTime(0, Digits(raw, colon + 1, 2), Digits(raw, colon + 4, 2), 0) + hours / 24.0;
    value += negative ? -time : time;
  }
  return value;
}

std::string TField::AsString() const {
  if (IsNull()) return "";
  std::string_view raw = Raw();
  if (type_ == MYSQL_TYPE_DECIMAL || type_ == MYSQL_TYPE_NEWDECIMAL) return DecimalText(raw);
  if (IsRealType(type_)) return FloatToStr(ParsePlainNumber(raw));
  switch (type_) {
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return DateToStr(ParseTemporal(raw));
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return DateTimeToStr(ParseTemporal(raw));
    case MYSQL_TYPE_TIME: return TimeToStr(ParseTemporal(raw));
    default: return std::string(raw);
  }
}

double TField::AsFloat() const {
  if (IsNull()) return 0;
  std::string_view raw = Raw();
  if (IsRealType(type_) || IsIntegerType(type_)) return ParsePlainNumber(raw);
  if (IsTemporal()) return ParseTemporal(raw);
  return StrToFloat(std::string(raw));
}

int TField::AsInteger() const {
  if (IsNull()) return 0;
  std::string_view raw = Raw();
  if (IsIntegerType(type_)) {
    long long value = 0;
    std::from_chars(raw.data(), raw.data() + raw.size(), value);
    return static_cast<int>(value);
  }
  if (IsRealType(type_) || IsTemporal()) return static_cast<int>(std::lround(AsFloat()));
  return StrToInt(std::string(raw));
}

TDateTime TField::AsDateTime() const {
  if (IsNull()) return 0;
  if (IsTemporal()) return ParseTemporal(Raw());
  if (IsRealType(type_) || IsIntegerType(type_)) return ParsePlainNumber(Raw());
  throw EConvertError("'" + std::string(Raw()) + "' is not a valid date and time");
}
