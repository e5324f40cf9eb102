/*
 * Holds sample values for records 16, 17 and 18 as text. A test changes the members it cares about
 * and calls Line, which puts them in their places unchecked and adds no line end.
 */
#pragma once
// Received records as the tablets send them: every field followed by "|".
#include <string>
#include <vector>

// An empty field keeps its place, as in "18||5|", but a "|" inside a value would shift the fields
// after it.
std::string RecordLine(const std::vector<std::string>& fields);

struct OrderRecord {
  std::string external = "1001";  // fields 2 and 12
  std::string paymentTerm = "3";
  std::string client = "152";
  // Empty by default, so field 8 goes out empty rather than as "x".
  std::string document;
  std::string seller = "7";
  std::string total = "1234,50";
  std::string net = "1200,00";
  std::string items = "2";
  std::string note = "Entregar cedo";
  std::string Line() const;
};

// The values are independent texts: the defaults agree (2 times 5,25 is 10,50), but changing the
// quantity leaves net as it was.
struct ItemRecord {
  std::string code = "1";
  std::string product = "42";
  std::string net = "10,50";
  std::string unitPrice = "5,25";
  std::string quantity = "2";
  std::string Line() const;
};

// The 37 fields of record 18; those the import reads are named.
struct ClientRecord {
  std::string document = "98.765.432/0001-10";
  std::string seller = "7";
  std::string municipality = "310";
  std::string name = "Padaria Central";
  std::string tradeName = "Pao Quente";
  std::string phone1 = "(11) 5555-0101";
  std::string phone2;
  std::string email = "padaria@example.com";
  std::string contact = "Ana";
  std::string address = "Rua das Flores";
  std::string district = "Centro";
  std::string postcode = "01001-000";
  std::string state = "SP";
  std::string Line() const;
};
