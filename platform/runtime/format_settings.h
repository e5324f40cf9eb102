#pragma once
// The regional settings that number and date texts follow. Taken at start
// from the process locale (LC_NUMERIC, LC_TIME), on Windows from the user's
// regional settings; code may change them.
#include <ctime>
#include <memory>
#include <string>

// A locale of the C library, whose date and time forms it writes.
class TTimeLocale;

struct TFormatSettings {
  char DecimalSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  // Pictures of FormatDateTime, in which "/" and ":" stand for the separators
  // above. Taken from a locale of the C library they are "%x" and "%X": its own
  // short date and long time, as the C library writes them; on Windows they are
  // the regional settings' own pictures.
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
  // What "ampm" in a picture writes before and after noon.
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  // The locale of the C library's conversions in the pictures; none: "C".
  std::shared_ptr<const TTimeLocale> TimeLocale;
};

extern TFormatSettings FormatSettings;

// The settings of the locale that the environment names.
TFormatSettings FormatSettingsFromLocale();
// One conversion of the C library's strftime ("%x") of a local time, as the
// settings' locale writes it.
std::string LocaleTimeText(const TFormatSettings& settings, const std::string& conversion, const std::tm& time);
