#pragma once
// Date-times as the runtime keeps them: days since 30 December 1899, the time
// of day as the fraction. Before that day the value is negative and its
// fraction still the time of day: 29 December 1899 at 12:00 is -1.5.
#include <functional>
#include <string>

using TDateTime = double;

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
// A day and a time of day as one value, on either side of 30 December 1899.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
// The current local date and time, or the clock hook's.
TDateTime Now();
// Stands in for the clock, for tests; an empty hook restores it.
void SetClockHook(std::function<TDateTime()> hook);

// Pictures of d, dd, m, mm, yy, yyyy (always four digits), h, hh, n, nn, s,
// ss; "am/pm" and "a/p" (written in the case of the picture) and "ampm" (the
// texts of FormatSettings), with which h counts 1 to 12; "/" and ":" stand
// for the separators of FormatSettings; "%" and a
// conversion of the C library's strftime ("%x", "%X") are written as the C
// library writes them in the locale of FormatSettings; quoted text and any
// other character are written as they stand.
std::string FormatDateTime(const std::string& picture, TDateTime value);
std::string DateToStr(TDateTime value);  // the short date form
std::string TimeToStr(TDateTime value);  // the long time form
// The short date and the long time; the date alone at midnight.
std::string DateTimeToStr(TDateTime value);
