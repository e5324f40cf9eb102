#pragma once
// The regional settings that number and date texts follow. Taken at start
// from the process locale (LC_NUMERIC, LC_TIME), on Windows from the user's
// regional settings; code may change them.
#include <string>

struct TFormatSettings {
  char DecimalSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  // Pictures in which "/" and ":" stand for the separators above.
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
};

extern TFormatSettings FormatSettings;

// The settings of the locale that the environment names.
TFormatSettings FormatSettingsFromLocale();
