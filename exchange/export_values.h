#pragma once
// Values of a query's current row as the export's layouts write them.
#include <cstddef>
#include <string>

#include "platform/mysql/query.h"

// The column's text as the database components give it; NULL gives "".
std::string FieldText(TmySQLQuery* query, const std::string& column);
// The column as a floating-point number; NULL gives 0, a text that is no number fails.
double FieldNumber(TmySQLQuery* query, const std::string& column);
// The text cut after its n-th character.
std::string FirstChars(const std::string& text, std::size_t n);
// Whether the digits of a document, read as one whole number, exceed the bound.
bool DigitValueAbove(const std::string& document, unsigned bound);
