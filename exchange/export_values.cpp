/*
 * Reads columns of a query's current row and tests document numbers for the layout writers.
 */
#include "exchange/export_values.h"

#include "exchange/text_helpers.h"

std::string FieldText(TmySQLQuery* query, const std::string& column) { return query->FieldByName(column).AsString(); }

double FieldNumber(TmySQLQuery* query, const std::string& column) { return query->FieldByName(column).AsFloat(); }

std::string FirstChars(const std::string& text, std::size_t n) { return text.substr(0, n); }

bool DigitValueAbove(const std::string& document, unsigned bound) {
  // Compared as digit texts, so a document of any length has its value.
  std::string digits = DigitsOnly(document);
  // Without leading zeros the longer text is the larger number, and equal lengths compare digit by
  // digit. "000" becomes empty, shorter than "0", so it exceeds no bound.
  digits.erase(0, digits.find_first_not_of('0'));
  const std::string limit = std::to_string(bound);
  if (digits.size() != limit.size()) return digits.size() > limit.size();
  return digits > limit;
}
