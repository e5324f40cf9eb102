#pragma once
// Text clean-up shared by the import's statements and the export's fields.
// Byte by byte over Windows-1252; the caller's text is never changed.
#include <string>

// CR, "#", "'" and "|" become blanks; the accented letters their base letters.
std::string CleanText(std::string text);
// Each CR and each LF becomes one blank.
std::string LineBreaksToSpaces(std::string text);
// The digits in order; "00000000000" when there are none.
std::string DigitsOnly(const std::string& text);
// Each "," becomes ".".
std::string CommaToPoint(std::string text);
