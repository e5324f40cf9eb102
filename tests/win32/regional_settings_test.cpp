// FormatSettings from the user's regional settings, as the control panel sets
// them: Windows' own pictures turned into the runtime's.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/date_time.h"
#include "platform/runtime/format_settings.h"
#include "platform/windows/windows_api.h"

namespace {

// The wide strings are what a case puts into Windows; the plain ones after them are what the
// runtime must make of it.
struct RegionalCase {
  const char* name;
  const wchar_t* decimal;
  const wchar_t* shortDate;
  const wchar_t* longTime;
  char decimalSeparator;
  const char* shortDateFormat;
  char dateSeparator;
  const char* longTimeFormat;
  char timeSeparator;
  const char* dateAndTime;  // of 5 March 2024, 21:07:03
};

// GoogleTest finds this by its argument's type, so it must stay in the same namespace as
// RegionalCase; a failure then shows the case's name.
void PrintTo(const RegionalCase& c, std::ostream* os) { *os << c.name; }

// The user's settings are the prefix's: each case sets them and puts them back.
class RegionalSettings : public ::testing::TestWithParam<RegionalCase> {
 protected:
  // Saves the values in the order of kItems, because TearDown pairs the two lists by index.
  // TearDown also runs after a failed assertion, so the user's settings come back then too.
  void SetUp() override {
    for (LCTYPE item : kItems) {
      wchar_t value[128];
      ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, value, 128);
      saved_.push_back(value);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kItems.size(); ++i) ::SetLocaleInfoW(LOCALE_USER_DEFAULT, kItems[i], saved_[i].c_str());
  }
  // ASSERT_TRUE needs a function returning void, and its failure leaves only Set, not the test
  // that called it.
  static void Set(LCTYPE item, const wchar_t* value) { ASSERT_TRUE(::SetLocaleInfoW(LOCALE_USER_DEFAULT, item, value)); }

  const std::vector<LCTYPE> kItems = {LOCALE_SDECIMAL, LOCALE_SSHORTDATE, LOCALE_STIMEFORMAT};
  std::vector<std::wstring> saved_;
};

}  // namespace

TEST_P(RegionalSettings, GiveTheRuntimesPicturesAndSeparators) {
  const RegionalCase& c = GetParam();
  Set(LOCALE_SDECIMAL, c.decimal);
  Set(LOCALE_SSHORTDATE, c.shortDate);
  Set(LOCALE_STIMEFORMAT, c.longTime);
  TFormatSettings settings = FormatSettingsFromLocale();
  EXPECT_EQ(settings.DecimalSeparator, c.decimalSeparator);
  EXPECT_EQ(settings.ShortDateFormat, c.shortDateFormat);
  EXPECT_EQ(settings.DateSeparator, c.dateSeparator);
  EXPECT_EQ(settings.LongTimeFormat, c.longTimeFormat);
  // QuotedHour has no separator in its time picture, HH'h'mm, and still expects ':' here.
  EXPECT_EQ(settings.TimeSeparator, c.timeSeparator);
  // DateTimeToStr is given no settings and works from this global, so the case's settings are
  // swapped in for one call. The check between is an EXPECT, which does not return early and skip
  // the restoring line.
  const TFormatSettings saved = FormatSettings;
  FormatSettings = settings;
  // In Finland's case the '/' of d/m/yyyy and the ':' of h:nn:ss both come out as '.', giving
  // 5.3.2024 21.07.03; with ampm, hour 21 becomes 9 PM.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5) + EncodeTime(21, 7, 3, 0)), c.dateAndTime);
  FormatSettings = saved;
}

// A 12-hour form keeps its marker, in the locale's own texts.
INSTANTIATE_TEST_SUITE_P(
    Forms, RegionalSettings,
    ::testing::Values(
        RegionalCase{"Brazil", L",", L"dd/MM/yyyy", L"HH:mm:ss", ',', "dd/mm/yyyy", '/', "hh:nn:ss", ':',
                     "05/03/2024 21:07:03"},
        RegionalCase{"UnitedStates", L".", L"M/d/yyyy", L"h:mm:ss tt", '.', "m/d/yyyy", '/', "h:nn:ss ampm", ':',
                     "3/5/2024 9:07:03 PM"},
        RegionalCase{"Finland", L",", L"d.M.yyyy", L"H.mm.ss", ',', "d/m/yyyy", '.', "h:nn:ss", '.',
                     "5.3.2024 21.07.03"},
        RegionalCase{"QuotedHour", L".", L"yyyy-MM-dd", L"HH'h'mm", '.', "yyyy/mm/dd", '-', "hh'h'nn", ':',
                     "2024-03-05 21h07"}),
    [](const auto& info) { return std::string(info.param.name); });

