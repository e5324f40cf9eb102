#include "platform/runtime/format_settings.h"

#include <langinfo.h>
#include <locale.h>

namespace {

// Turns a strftime picture ("%d/%m/%Y") into the runtime's ("dd/mm/yyyy"),
// reporting the first separator met.
std::string PictureFromStrftime(const std::string& format, char placeholder, char& separator) {
  std::string picture;
  bool separatorSeen = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%' || i + 1 == format.size()) {
      if (!separatorSeen) separator = c;
      separatorSeen = true;
      picture += c == separator ? placeholder : c;
      continue;
    }
    switch (format[++i]) {
      case 'd': picture += "dd"; break;
      case 'e': picture += "d"; break;
      case 'm': picture += "mm"; break;
      case 'Y': picture += "yyyy"; break;
      case 'y': picture += "yy"; break;
      case 'H': case 'I': picture += "hh"; break;
      case 'M': picture += "nn"; break;
      case 'S': picture += "ss"; break;
      case 'T': picture += "hh:nn:ss"; if (!separatorSeen) separator = ':'; separatorSeen = true; break;
      case 'D': picture += "mm/dd/yy"; if (!separatorSeen) separator = '/'; separatorSeen = true; break;
      case 'F': picture += "yyyy-mm-dd"; break;
      default: break;
    }
  }
  while (!picture.empty() && picture.back() == ' ') picture.pop_back();
  return picture;
}

}  // namespace

TFormatSettings FormatSettingsFromLocale() {
  TFormatSettings settings;
  locale_t locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) locale = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "C", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return settings;
  if (const char* radix = nl_langinfo_l(RADIXCHAR, locale); radix && *radix) settings.DecimalSeparator = radix[0];
  if (const char* date = nl_langinfo_l(D_FMT, locale); date && *date)
    settings.ShortDateFormat = PictureFromStrftime(date, '/', settings.DateSeparator);
  if (const char* time = nl_langinfo_l(T_FMT, locale); time && *time)
    settings.LongTimeFormat = PictureFromStrftime(time, ':', settings.TimeSeparator);
  freelocale(locale);
  return settings;
}

TFormatSettings FormatSettings = FormatSettingsFromLocale();
