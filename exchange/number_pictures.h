#pragma once
// Numbers of the product and price layouts, written with the pictures "000",
// "0.000" and "0.00" in the machine's regional form.
#include <string>

// The first 15 characters of the picture "000": a product code.
std::string CodeText(double value);
// The first 8 characters of the picture "0.000", with a point.
std::string PriceText(double value);
// The picture "0.00", with a point. A value that is no finite number, as a
// division by zero or an overflow leaves it, fails.
std::string PercentageText(double value);
