/*
 * Formats numbers with fixed pictures, cutting codes and prices to their field lengths.
 */
#include "exchange/number_pictures.h"

#include <cmath>

#include "exchange/export_values.h"
#include "exchange/text_helpers.h"
#include "platform/runtime/exceptions.h"
#include "platform/runtime/numbers.h"

std::string CodeText(double value) { return FirstChars(FormatFloat("000", value), 15); }

// 12345.678 gives nine characters, so the cut drops the last decimal: 12345.67.
std::string PriceText(double value) { return CommaToPoint(FirstChars(FormatFloat("0.000", value), 8)); }

std::string PercentageText(double value) {
  if (!std::isfinite(value)) throw EInvalidOp("Invalid floating point operation");
  return CommaToPoint(FormatFloat("0.00", value));
}
