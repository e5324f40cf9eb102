/*
 * Builds the global FormatSettings from the numeric and time locale of the environment.
 * FormatSettingsFromLocale takes the decimal separator directly, and finds the date and time
 * separators by spelling out the locale's strftime formats and scanning them for the first literal
 * character. The locale handle stays alive inside the settings, because LocaleTimeText formats
 * with it later.
 */
#include "platform/runtime/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <string_view>

// Sole owner of one locale_t: a copy would free the same handle twice, so copying is deleted.
class TTimeLocale {
 public:
  explicit TTimeLocale(locale_t locale) : locale_(locale) {}
  ~TTimeLocale() { freelocale(locale_); }
  TTimeLocale(const TTimeLocale&) = delete;
  TTimeLocale& operator=(const TTimeLocale&) = delete;
  locale_t Get() const { return locale_; }

 private:
  locale_t locale_;
};

namespace {

// A strftime format with its compound conversions (%T, %D, %F, %R, %r) spelt
// out, so that their separators show.
std::string Expanded(const std::string& format, locale_t locale) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    switch (format[++i]) {
      case 'T': out += "%H:%M:%S"; break;
      case 'D': out += "%m/%d/%y"; break;
      case 'F': out += "%Y-%m-%d"; break;
      case 'R': out += "%H:%M"; break;
      case 'r': out += nl_langinfo_l(T_FMT_AMPM, locale); break;
      // Copies two characters; the rest of a longer conversion follows as plain text, so "%Ey"
      // comes out whole.
      default: out += format.substr(i - 1, 2);
    }
  }
  return out;
}

// The first character of a format that no conversion writes, or the fallback.
char FirstSeparator(const std::string& format, char fallback) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    // In "%d.%m.%Y" the skip below ends on "d", the loop steps past it, and "." is returned.
    if (format[i] != '%') return format[i];
    // A conversion: "%", flags, a width, a modifier, then its letter.
    ++i;
    while (i < format.size() && std::string_view("_-0^#123456789EO").find(format[i]) != std::string_view::npos) ++i;
  }
  return fallback;
}

}  // namespace

TFormatSettings FormatSettingsFromLocale() {
  TFormatSettings settings;
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(0));
  // The environment may name a locale that is not installed; the C locale then stands in.
  if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "C", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return settings;
  settings.TimeLocale = std::make_shared<const TTimeLocale>(locale);
  if (const char* radix = nl_langinfo_l(RADIXCHAR, locale); radix && *radix) settings.DecimalSeparator = radix[0];
  settings.DateSeparator = FirstSeparator(Expanded(nl_langinfo_l(D_FMT, locale), locale), settings.DateSeparator);
  settings.TimeSeparator = FirstSeparator(Expanded(nl_langinfo_l(T_FMT, locale), locale), settings.TimeSeparator);
  settings.ShortDateFormat = "%x";
  settings.LongTimeFormat = "%X";
  return settings;
}

std::string LocaleTimeText(const TFormatSettings& settings, const std::string& conversion, const std::tm& time) {
  // Made once, at the first call, for settings that carry no locale.
  static const TTimeLocale c(newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0)));
  char text[512];
  const std::size_t length =
      strftime_l(text, sizeof text, conversion.c_str(), &time, settings.TimeLocale ? settings.TimeLocale->Get() : c.Get());
  // strftime_l gives 0 when the result does not fit, and the buffer is then undefined; using the
  // length yields an empty text.
  return std::string(text, length);
}

TFormatSettings FormatSettings = FormatSettingsFromLocale();
