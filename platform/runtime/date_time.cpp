/*
 * Converts between day-count values and calendar fields, and writes values as text. Decoding cuts
 * the value toward zero for the day and takes the size of the fraction for the time, which makes
 * values before day 0 come out right. FormatDateTime decodes a value once and then walks the
 * picture from left to right; DateToStr and TimeToStr hand it the pictures held in FormatSettings,
 * so a change there shows in the next text.
 */
#include "platform/runtime/date_time.h"

#include <cmath>
#include <ctime>
#include <string_view>

#include "platform/runtime/format_settings.h"
#ifdef _WIN32
#include "platform/windows/windows_api.h"
#endif

namespace {

// The value of 1 January 1970: added when a date is encoded, subtracted when it is decoded.
constexpr long kDaysFrom1970To1899 = 25569;
constexpr double kMillisecondsPerDay = 86400000.0;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Years are counted from 1 March here, so January and February belong to the year before and a
  // leap day comes last.
  y -= m <= 2;
  // Division cuts toward zero, so a negative year is shifted first to round down: -1 gives -400 /
  // 400 = era -1.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 1 April has month index 1, and (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same eras of 400 years and years starting in March.
void CivilFromDays(long z, int& year, int& month, int& day) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. Day 1460, the leap day that ends the fourth
  // year, gives 1459 / 365 = 3; without this it would fall into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<long>(yoe) + era * 400 + (month <= 2));
}

// At least that many digits, with leading zeros.
std::string Digits(int n, std::size_t width) {
  std::string text = std::to_string(n);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

long MillisecondsOfDay(TDateTime value) {
  double fraction = std::fabs(value - std::trunc(value));
  long ms = std::lround(fraction * kMillisecondsPerDay);
  // Rounding can reach a full day. It is held at the last millisecond, because DecodeDate takes
  // the day separately and could not carry it over.
  return ms >= 86400000L ? 86399999L : ms;
}

std::function<TDateTime()> clockHook;

// The broken-down local time of a value, with the zone that the C library
// gives that moment (which only a conversion such as "%Z" shows).
std::tm LocalTimeOf(TDateTime value) {
  int year, month, day, hour, minute, second, ms;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, ms);
  std::tm calendar{};
  calendar.tm_year = year - 1900;
  calendar.tm_mon = month - 1;
  calendar.tm_mday = day;
  calendar.tm_hour = hour;
  calendar.tm_min = minute;
  calendar.tm_sec = second;
  // A negative value leaves it to mktime to find out whether daylight saving applies.
  calendar.tm_isdst = -1;
  // mktime finds the zone; the calendar fields stay ours, since it would move
  // a time that falls in a daylight-saving gap.
  std::tm local = calendar;
  std::mktime(&local);
  local.tm_year = calendar.tm_year;
  local.tm_mon = calendar.tm_mon;
  local.tm_mday = calendar.tm_mday;
  local.tm_hour = calendar.tm_hour;
  local.tm_min = calendar.tm_min;
  local.tm_sec = calendar.tm_sec;
  const long days = static_cast<long>(std::trunc(value));
  // The remainder is negative before day 0, and adding 13 keeps the sum positive: day 0 gives 13 %
  // 7 = 6, Saturday, and day -1 gives 12 % 7 = 5, Friday.
  local.tm_wday = static_cast<int>(((days % 7) + 13) % 7);  // day 0 was a Saturday
  local.tm_yday = static_cast<int>(days - static_cast<long>(EncodeDate(year, 1, 1)));
  return local;
}

// The word must be in lower case, since only the text's side is folded; "/" already has the
// folding bit. i must not exceed the size of s, or the unsigned subtraction wraps.
bool StartsWithNoCase(const std::string& s, std::size_t i, std::string_view word) {
  if (s.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if ((s[i + k] | 0x20) != word[k]) return false;
  return true;
}

// The half-day markers of a picture: "am/pm" and "a/p" as written, "ampm" the
// locale's texts; with one the hours run from 1 to 12.
constexpr std::string_view kHalfDays[] = {"am/pm", "a/p", "ampm"};

bool HasHalfDay(const std::string& picture) {
  for (std::size_t i = 0; i < picture.size(); ++i)
    for (std::string_view marker : kHalfDays)
      if (StartsWithNoCase(picture, i, marker)) return true;
  return false;
}

// The marker's text for the hour; its length in the picture comes back in length.
std::string HalfDayText(const std::string& picture, std::size_t i, int hour, std::size_t& length) {
  const bool pm = hour >= 12;
  for (std::string_view marker : kHalfDays) {
    if (!StartsWithNoCase(picture, i, marker)) continue;
    length = marker.size();
    if (marker == "ampm") return pm ? FormatSettings.TimePMString : FormatSettings.TimeAMString;
    // The case of the picture's letters: "AM/PM" gives "PM", "a/p" gives "p".
    const std::size_t half = pm ? marker.find('/') + 1 : 0;
    // After noon "AM/PM" is read from offset 3 for two letters, "a/p" from offset 2 for one.
    return picture.substr(i + half, marker == "a/p" ? 1 : 2);
  }
  // A length of 0 tells FormatDateTime that no marker starts here, so the "a" is written as an
  // ordinary character.
  length = 0;
  return "";
}

// Counts the equal characters from i on, ignoring case, so "Yyyy" is one run of 4. For an i inside
// the text it is at least 1, which keeps the caller's loop moving.
std::size_t RunLength(const std::string& s, std::size_t i) {
  std::size_t n = 0;
  while (i + n < s.size() && (s[i + n] | 0x20) == (s[i] | 0x20)) ++n;
  return n;
}

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysFrom1970To1899);
}

// The sum is done in floating point: 12:00 gives 43200000 / 86400000 = 0.5.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMillisecondsPerDay;
}

// Before day 0 the time must be subtracted: day -1 with 0.5 gives -1.5, while a sum of -0.5 would
// decode as day 0.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  CivilFromDays(static_cast<long>(std::trunc(value)) - kDaysFrom1970To1899, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
  long ms = MillisecondsOfDay(value);
  hour = static_cast<int>(ms / 3600000);
  minute = static_cast<int>(ms / 60000 % 60);
  second = static_cast<int>(ms / 1000 % 60);
  millisecond = static_cast<int>(ms % 1000);
}

void SetClockHook(std::function<TDateTime()> hook) { clockHook = std::move(hook); }

TDateTime Now() {
  if (clockHook) return clockHook();
#ifdef _WIN32
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  return EncodeDate(local.wYear, local.wMonth, local.wDay) +
         EncodeTime(local.wHour, local.wMinute, local.wSecond, local.wMilliseconds);
#else
  struct timespec now {};
  // One reading supplies both the seconds and the milliseconds, so the two belong to the same
  // moment.
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
#endif
}

std::string FormatDateTime(const std::string& picture, TDateTime value) {
  int year, month, day, hour, minute, second, ms;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, ms);
  std::string out;
  std::tm local{};
  // The broken-down time is worked out at the first "%" conversion and reused for later ones.
  bool localKnown = false;
  // Settled for the whole picture beforehand, because the hour usually stands before its marker.
  const bool halfDay = HasHalfDay(picture);
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int shownHour = halfDay ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
  for (std::size_t i = 0; i < picture.size();) {
    char c = picture[i];
    // Markers are tried before the single letters; otherwise the "m" of "am/pm" would be written
    // as the month.
    if (halfDay && (c | 0x20) == 'a') {
      std::size_t length = 0;
      const std::string text = HalfDayText(picture, i, hour, length);
      if (length > 0) {
        out += text;
        i += length;
        continue;
      }
    }
    if (c == '%' && i + 1 < picture.size()) {
      // A conversion of the C library, with an optional modifier E or O.
      const bool modified = (picture[i + 1] == 'E' || picture[i + 1] == 'O') && i + 2 < picture.size();
      const std::size_t length = modified ? 3 : 2;
      if (!localKnown) local = LocalTimeOf(value);
      localKnown = true;
      out += LocaleTimeText(FormatSettings, picture.substr(i, length), local);
      i += length;
      continue;
    }
    char lower = static_cast<char>(c | 0x20);
    std::size_t run = RunLength(picture, i);
    switch (lower) {
      // A run of three or more gives the full year, a shorter one its last two digits: 2005 gives
      // "05".
      case 'y': out += run >= 3 ? Digits(year, 4) : Digits(year % 100, 2); break;
      case 'm': out += Digits(month, run >= 2 ? 2 : 1); break;
      case 'd': out += Digits(day, run >= 2 ? 2 : 1); break;
      case 'h': out += Digits(shownHour, run >= 2 ? 2 : 1); break;
      case 'n': out += Digits(minute, run >= 2 ? 2 : 1); break;
      case 's': out += Digits(second, run >= 2 ? 2 : 1); break;
      case '\'':
      case '"': {
        std::size_t close = picture.find(c, i + 1);
        // Without a closing quote the rest of the picture is taken as text; i then passes the end
        // and the loop stops.
        if (close == std::string::npos) close = picture.size();
        out += picture.substr(i + 1, close - i - 1);
        i = close + 1;
        continue;
      }
      default:
        out += c == '/' ? FormatSettings.DateSeparator : c == ':' ? FormatSettings.TimeSeparator : c;
        // Other characters go one at a time, so "//" gives two separators and "Xx" keeps its case.
        run = 1;
    }
    i += run;
  }
  return out;
}

std::string DateToStr(TDateTime value) { return FormatDateTime(FormatSettings.ShortDateFormat, value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime(FormatSettings.LongTimeFormat, value); }

std::string DateTimeToStr(TDateTime value) {
  std::string text = DateToStr(value);
  // Tests the rounded milliseconds, so a fraction under half a millisecond counts as midnight.
  if (MillisecondsOfDay(value) != 0) text += " " + TimeToStr(value);
  return text;
}
