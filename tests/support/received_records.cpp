/*
 * Places each struct's values at fixed positions in a list of fields and joins them into one line.
 * Positions without a value hold "x" in records 16 and 17 but stay empty in record 18.
 */
#include "tests/support/received_records.h"

// The last field is closed too: {"17", "1"} gives "17|1|". No fields give an empty text.
std::string RecordLine(const std::vector<std::string>& fields) {
  std::string line;
  for (const auto& field : fields) line += field + "|";
  return line;
}

std::string OrderRecord::Line() const {
  std::vector<std::string> f(22, "x");
  f[0] = "16";
  f[2] = external;
  f[3] = paymentTerm;
  f[7] = client;
  f[8] = document;
  f[10] = seller;
  f[12] = external;
  f[16] = total;
  f[17] = net;
  f[18] = items;
  f[21] = note;
  return RecordLine(f);
}

// The defaults give "17|1|42|x|x|x|10,50|5,25|x|2|".
std::string ItemRecord::Line() const {
  std::vector<std::string> f(10, "x");
  f[0] = "17";
  f[1] = code;
  f[2] = product;
  f[6] = net;
  f[7] = unitPrice;
  f[9] = quantity;
  return RecordLine(f);
}

std::string ClientRecord::Line() const {
  std::vector<std::string> f(37, "");
  f[0] = "18";
  f[2] = document;
  f[6] = seller;
  f[8] = municipality;
  f[10] = name;
  f[11] = tradeName;
  f[15] = phone1;
  f[16] = phone2;
  f[17] = email;
  f[20] = contact;
  f[21] = address;
  f[22] = district;
  f[23] = postcode;
  f[24] = state;
  return RecordLine(f);
}
