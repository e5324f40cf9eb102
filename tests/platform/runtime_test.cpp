// The runtime stand-in: string lists, number and date texts, Windows-1252 literals.
#include <gtest/gtest.h>

#include <locale.h>

#include <cstdint>
#include <ctime>

#include "platform/runtime/cp1252.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/format_settings.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/string_list.h"
#include "platform/runtime/utf16.h"
#include "tests/support/test_locale.h"

namespace {

// Pins the exact results of the text conversions: Windows-1252 to and from UTF-8 and UTF-16, line
// splitting, number parsing and formatting, and date pictures. Many of these read the global
// FormatSettings at the moment of the call, so a test that changes it uses this fixture, which
// saves the settings first and puts them back afterwards. The locale tests instead read the
// settings in force while a TestLocale lives, and compare them with fixed texts or with the C
// library's own output.
class WithSettings : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = FormatSettings; }
  void TearDown() override { FormatSettings = saved_; }
  // Leaves TimeSeparator and the AM/PM texts as they were; a test that depends on special ones
  // sets them itself.
  void UseComma() {
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.DateSeparator = '/';
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    FormatSettings.LongTimeFormat = "hh:nn:ss";
  }
  TFormatSettings saved_;
};

// Copies the items into a vector, so that a mismatch shows both lists whole.
std::vector<std::string> Items(const TStringList& list) { return {list.begin(), list.end()}; }

}  // namespace

TEST(Cp1252, LiteralsAreWindows1252Bytes) {
  EXPECT_EQ("Atenção!"_cp1252, "Aten\xE7\xE3o!");
  // The literal is split because a hex escape takes every hex digit that follows: the A of
  // "AMENTO" would otherwise join \xC7.
  EXPECT_EQ("ORÇAMENTO"_cp1252, "OR\xC7" "AMENTO");
  EXPECT_EQ("€ – “x”"_cp1252, "\x80 \x96 \x93x\x94");
  EXPECT_EQ(cp1252::ToUtf8("S\xE3o \x80"), "São €");
  EXPECT_EQ(cp1252::FromUtf8("São €"), "S\xE3o \x80");
}

TEST(Cp1252, EveryByteRoundTripsThroughUtf16) {
  std::string bytes;
  // Starts at 1, leaving out the zero byte, and covers the values to which Windows-1252 assigns no
  // character; these must survive the round trip as well.
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  EXPECT_EQ(cp1252::FromUtf16(cp1252::ToUtf16(bytes)), bytes);
  EXPECT_EQ(cp1252::ToUtf16("\x80\xE7\x9F"), L"\u20AC\u00E7\u0178");
  // A letter outside Windows-1252, and one outside the 16-bit plane, are one '?' each.
  EXPECT_EQ(cp1252::FromUtf16(L"\u0142\U0001F600x"), "??x");
}

TEST(StringList, SetTextSplitsAtEveryLineEnd) {
  // A line end closes a line and does not open another: "a\r\n" is one line and "a\r\n\r\n" is "a"
  // and an empty one. "\r\n" counts once, but "\n\r" is two ends and gives two empty lines. The
  // last case passes its length, 5, because a plain C string would stop at the embedded zero byte.
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n\r", {"", ""}},
      {"", {}},
      {"x\r\n\n", {"x", ""}},
      {std::string("n\0l\r\n", 5), {std::string("n\0l", 3)}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(Items(list), c.lines) << testing::PrintToString(c.text);
  }
}

TEST(StringList, IndexOutOfBoundsNamesTheIndex) {
  TStringList list;
  list.Add("16");
  EXPECT_EQ(list[0], "16");
  try {
    (void)list[10];
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (10)");
  }
}

TEST(StrToInt, ReadsThirtyTwoBitDecimals) {
  EXPECT_EQ(StrToInt("152"), 152);
  EXPECT_EQ(StrToInt("-7"), -7);
  EXPECT_EQ(StrToInt("+7"), 7);
  EXPECT_EQ(StrToInt("0"), 0);
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  // No blanks are trimmed here, unlike in StrToFloat, and just one sign is allowed, with at least
  // one digit after it. 2147483648 is one past the largest 32-bit value and must raise an error,
  // not wrap round.
  for (const char* bad : {"", " 1", "1 ", "1.0", "12a", "2147483648", "+-1", "0x10", "+"}) {
    try {
      StrToInt(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + bad + "' is not a valid integer value");
    }
  }
}

TEST(StrToInt64, ReadsSixtyFourBitDecimals) {
  EXPECT_EQ(StrToInt64("5000000001"), 5000000001);
  // The smallest value has a magnitude one greater than the largest, so reading the digits as a
  // positive number and negating it afterwards would overflow.
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("+9223372036854775807"), INT64_MAX);
  for (const char* bad : {"", "9223372036854775808", "1.0", " 1", "+-1"}) {
    try {
      StrToInt64(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + bad + "' is not a valid integer value");
    }
  }
}

TEST(FormatInteger, KeepsEveryDigit) {
  EXPECT_EQ(FormatInteger("0000000000", 1234), "0000001234");
  EXPECT_EQ(FormatInteger("0000000000", 5000000001), "5000000001");
  // The zeros set a least width and never cut: 19 digits pass through a picture of 10. Going
  // through a double would turn this value into 9223372036854775808.
  EXPECT_EQ(FormatInteger("0000000000", 9223372036854775807), "9223372036854775807");
  EXPECT_EQ(FormatInteger("000", 7), "007");
  // The minus sign comes on top of the three digits and does not use one of them up.
  EXPECT_EQ(FormatInteger("000", -7), "-007");
  EXPECT_EQ(FormatInteger("000", 0), "000");
}

TEST_F(WithSettings, FormatFloatPictures) {
  UseComma();
  // Halves round away from zero, in both directions. The rounding has to follow the decimal
  // digits: 1.005 is stored as slightly less than that, and rounding the exact binary value would
  // give 1,00 instead of 1,01. A value that rounds to zero loses its minus sign, as -0.004 does,
  // and a carry may add a digit, as 999.995 does.
  struct Case {
    const char* picture;
    double value;
    const char* text;
  } cases[] = {
      {"0.00", 2.125, "2,13"},       {"0.00", -2.125, "-2,13"},  {"0.00", -0.004, "0,00"},
      {"0.000", 12345.678, "12345,678"}, {"0.000", 1234567, "1234567,000"}, {"000", 3.6, "004"},
      {"000", 7, "007"},             {"000", 1234, "1234"},      {"0.000", 8.5, "8,500"},
      {"0.000", 0.25, "0,250"},      {"0.00", 9.0909090909, "9,09"}, {"0.00", 100, "100,00"},
      {"0000000000", 1234, "0000001234"}, {"0.00", 1.005, "1,01"}, {"0.00", 0.995, "1,00"},
      {"000", -0.4, "000"},          {"0.000", -1, "-1,000"},    {"0.00", 999.995, "1000,00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value), c.text) << c.picture << " " << c.value;
  FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(FormatFloat("0.000", 8.5), "8.500");
}

TEST_F(WithSettings, FloatToStrIsTheShortestText) {
  UseComma();
  EXPECT_EQ(FloatToStr(150.5), "150,5");
  EXPECT_EQ(FloatToStr(150.0), "150");
  // The sum is really 0.30000000000000004; the text stops short of the digits that would show the
  // error.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
  EXPECT_EQ(FloatToStr(-12.25), "-12,25");
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(0.00001), "0,00001");
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(FloatToStr(150.5), "150.5");
}

TEST_F(WithSettings, StrToFloatUsesTheDecimalSeparator) {
  UseComma();
  EXPECT_DOUBLE_EQ(StrToFloat("8,5"), 8.5);
  EXPECT_DOUBLE_EQ(StrToFloat(" -2 "), -2);
  // A point is not accepted as an alternative while the separator is a comma, so "8.5" raises an
  // error and is never read as 85.
  EXPECT_THROW(StrToFloat("8.5"), EConvertError);
  EXPECT_THROW(StrToFloat(""), EConvertError);
  EXPECT_THROW(StrToFloat("1x"), EConvertError);
}

TEST_F(WithSettings, DateTimePictures) {
  UseComma();
  // Plain addition of day and time is correct only from day zero, 30 December 1899, onwards;
  // ComposeDateTime is needed before it.
  TDateTime t = EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 0);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", t), "05/03/2024 09:07:03");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", t), "2024-03-05");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", 0), "1899-12-30");
  // Year 24 is taken literally and not moved into the present century.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd yy", EncodeDate(24, 3, 5)), "0024-03-05 24");
  // Before 30 December 1899 the whole part is still the day, the fraction the time of day.
  const TDateTime noonBefore = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(12, 0, 0, 0));
  // Day -1 with the fraction 0.5 is -1.5. Adding the two would give -0.5, which is noon on 30
  // December, a day late.
  EXPECT_DOUBLE_EQ(noonBefore, -1.5);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", noonBefore), "1899-12-29 12:00:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", ComposeDateTime(EncodeDate(999, 12, 31), EncodeTime(8, 0, 0, 0))),
            "0999-12-31 08:00:00");
  EXPECT_DOUBLE_EQ(ComposeDateTime(EncodeDate(2024, 3, 5), EncodeTime(12, 0, 0, 0)), 45356.5);
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_DOUBLE_EQ(EncodeDate(2024, 3, 5), 45356);
  // A value with no time of day is written as the date alone; the next line has a time and shows
  // both.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
  EXPECT_EQ(DateTimeToStr(t), "05/03/2024 09:07:03");
  FormatSettings.DateSeparator = '.';
  FormatSettings.TimeSeparator = 'h';
  // In a picture '/' and ':' stand for the configured separators and are not copied as they are.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", t), "05.03.2024 09h07h03");
}

TEST_F(WithSettings, HalfDayPicturesCountHoursFromOneToTwelve) {
  FormatSettings.TimeSeparator = ':';
  FormatSettings.TimeAMString = "da manh\xE3";
  FormatSettings.TimePMString = "da tarde";
  // Hours 0 and 12 both show as 12, and 13 shows as 1. The am/pm and a/p marks keep the letter
  // case of the picture, while ampm in either case takes the texts from the settings. Quoted text
  // is copied and does not switch to the half-day count, so 'am' hh at 21 stays 21.
  struct Case {
    const char* picture;
    int hour;
    const char* text;
  } cases[] = {
      {"h:nn:ss AM/PM", 21, "9:07:03 PM"}, {"h:nn:ss am/pm", 9, "9:07:03 am"}, {"hh:nn a/p", 0, "12:07 a"},
      {"h:nn A/P", 12, "12:07 P"},        {"h:nn ampm", 13, "1:07 da tarde"}, {"h:nn AMPM", 11, "11:07 da manh\xE3"},
      {"hh:nn", 21, "21:07"},              {"'am' hh", 21, "am 21"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.picture, EncodeTime(c.hour, 7, 3, 0)), c.text) << c.picture;
}

TEST(FormatSettingsFromLocale, TheSeparatorsAndTextsOfSixLocales) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: the C library's locales; Windows' regional settings are tested in tests/win32";
#else
  // The zone is fixed because the en_IN time form ends in the zone's name, expected below as
  // "UTC".
  TestTimeZone zone("UTC0");
  struct Case {
    const char* locale;
    char decimal, date, time;
    const char* shortDate;
    const char* longTime;
  } cases[] = {
      {"C", '.', '/', ':', "11/05/23", "15:04:05"},
      {"pt_BR.UTF-8", ',', '/', ':', "05/11/2023", "15:04:05"},
      {"en_US.UTF-8", '.', '/', ':', "11/05/2023", "03:04:05 PM"},
      {"en_IN.UTF-8", '.', '/', ':', "05/11/23", "03:04:05 PM UTC"},
      {"de_DE.UTF-8", ',', '.', ':', "05.11.2023", "15:04:05"},
      {"cs_CZ.UTF-8", ',', '.', ':', "5.11.2023", "15:04:05"},
  };
  // Day 5 and month 11 differ, so a swapped order shows; hour 15 tells the 24-hour forms from the
  // 12-hour ones.
  const TDateTime value = EncodeDate(2023, 11, 5) + EncodeTime(15, 4, 5, 0);
  for (const Case& c : cases) {
    TestLocale locale(c.locale);
    EXPECT_EQ(FormatSettings.DecimalSeparator, c.decimal) << c.locale;
    EXPECT_EQ(FormatSettings.DateSeparator, c.date) << c.locale;
    EXPECT_EQ(FormatSettings.TimeSeparator, c.time) << c.locale;
    EXPECT_EQ(DateToStr(value), c.shortDate) << c.locale;
    EXPECT_EQ(TimeToStr(value), c.longTime) << c.locale;
    EXPECT_EQ(DateTimeToStr(value), std::string(c.shortDate) + " " + c.longTime) << c.locale;
    EXPECT_EQ(DateTimeToStr(EncodeDate(2023, 11, 5)), c.shortDate) << c.locale;
  }
#endif
}

TEST(FormatSettingsFromLocale, TheShortDateAndLongTimeAreTheCLibrarysInEveryLocale) {
#ifdef _WIN32
  GTEST_SKIP() << "Linux only: the C library's locales; Windows' regional settings are tested in tests/win32";
#else
  // A zone with summer time, so that a time form's zone changes with the date.
  TestTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
  // Chosen for the edges, in the zone's own time: 1720099800 is 09:30 on 4 July 2024, in summer
  // time; 1709614800 is midnight on 5 March 2024; -2209186800 is noon on 29 December 1899, the day
  // value -1.5; and -61404264000 falls in the year 24.
  const std::time_t moments[] = {1699196645, 1797624245, 1720099800, 1709614800,
                                 946746000,  -14182940,  -2209186800, -61404264000};
  for (const char* name : {"C", "pt_BR.UTF-8", "en_US.UTF-8", "en_IN.UTF-8", "de_DE.UTF-8", "cs_CZ.UTF-8"}) {
    TestLocale locale(name);
    // A locale object of its own lets strftime_l give the expected text without relying on the
    // locale that TestLocale has set.
    const locale_t reference = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    // newlocale gives zero for a locale that is not installed, and strftime_l must not be called
    // with that.
    ASSERT_NE(reference, static_cast<locale_t>(0)) << name;
    for (std::time_t moment : moments) {
      std::tm local{};
      localtime_r(&moment, &local);
      char date[128], time[128];
      strftime_l(date, sizeof date, "%x", &local, reference);
      strftime_l(time, sizeof time, "%X", &local, reference);
      // tm_year counts from 1900 and tm_mon from 0, hence the additions. ComposeDateTime keeps the
      // moments before day zero right.
      const TDateTime value = ComposeDateTime(EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                                              EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0));
      EXPECT_EQ(DateToStr(value), date) << name << " at " << moment;
      EXPECT_EQ(TimeToStr(value), time) << name << " at " << moment;
    }
    freelocale(reference);
  }
#endif
}
