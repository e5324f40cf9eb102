#include "platform/runtime/format_settings.h"

#include "platform/runtime/utf16.h"
#include "platform/windows/windows_api.h"

namespace {

std::string LocaleText(LCTYPE item) {
  wchar_t text[128];
  int size = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, 128);
  return size > 1 ? cp1252::FromUtf16({text, static_cast<std::size_t>(size - 1)}) : std::string();
}

// Turns a picture of Windows ("dd/MM/yyyy", "h:mm:ss tt") into the runtime's
// ("dd/mm/yyyy", "h:nn:ss ampm"), reporting the first separator met. The
// runtime has no era: it is left out.
std::string PictureFromWindows(const std::string& format, char placeholder, char& separator) {
  std::string picture;
  bool separatorSeen = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    switch (c) {
      case 'd': case 'y': case 'h': case 's': picture += c; break;
      case 'M': picture += 'm'; break;
      case 'm': picture += 'n'; break;
      case 'H': picture += 'h'; break;
      case 'g': break;
      case 't':
        while (i + 1 < format.size() && format[i + 1] == 't') ++i;
        picture += "ampm";
        break;
      case '\'': {
        std::size_t close = format.find('\'', i + 1);
        if (close == std::string::npos) close = format.size() - 1;
        picture += format.substr(i, close - i + 1);
        i = close;
        break;
      }
      default:
        if (!separatorSeen) separator = c;
        separatorSeen = true;
        picture += c == separator ? placeholder : c;
    }
  }
  while (!picture.empty() && picture.back() == ' ') picture.pop_back();
  return picture;
}

}  // namespace

// The user's regional settings, as the Windows control panel sets them.
TFormatSettings FormatSettingsFromLocale() {
  TFormatSettings settings;
  if (std::string decimal = LocaleText(LOCALE_SDECIMAL); !decimal.empty()) settings.DecimalSeparator = decimal[0];
  if (std::string date = LocaleText(LOCALE_SSHORTDATE); !date.empty())
    settings.ShortDateFormat = PictureFromWindows(date, '/', settings.DateSeparator);
  if (std::string time = LocaleText(LOCALE_STIMEFORMAT); !time.empty())
    settings.LongTimeFormat = PictureFromWindows(time, ':', settings.TimeSeparator);
  settings.TimeAMString = LocaleText(LOCALE_S1159);
  settings.TimePMString = LocaleText(LOCALE_S2359);
  return settings;
}

// The regional settings give pictures of their own; a conversion of the C
// library in a picture is written as it stands.
std::string LocaleTimeText(const TFormatSettings&, const std::string& conversion, const std::tm&) { return conversion; }

TFormatSettings FormatSettings = FormatSettingsFromLocale();
