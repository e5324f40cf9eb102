// Layouts 18 (clients) and 19 (receivables), read back from the export file.
#include <gtest/gtest.h>

#include <map>

#include "platform/runtime/cp1252.h"
#include "tests/support/export_test.h"

namespace {

using ClientLayouts = ExportTest;

// Rows shared by the receivable tests: a bank slip of kind 'BO', a card of kind 'CC', and client 1
// with a usable CNPJ. The text ends in a semicolon because the tests append further statements to
// it. The suffix after the last piece converts the whole joined literal, accents included.
const std::string kReceivableTables =
    "INSERT INTO cadmoeda VALUES (4, 'Boleto Bancário', 'BO'), (5, 'Cartão', 'CC');"
    "INSERT INTO cadcliente (codcli, cnpj, cpf) VALUES (1, '12.345.678/0001-90', NULL);"_cp1252;

}  // namespace

TEST_F(ClientLayouts, TheTwoExampleClients) {
  // Client 15 has its columns filled and client 7 has little more than a CPF, so together they
  // show which fields come from the table and which are fixed: the "1" values remain in the record
  // of client 7 although its columns are NULL. Client 8 has a usable CPF but 'B' as tipovenda, and
  // gets no record.
  db.Exec(
      "INSERT INTO cadcliente (codcli, cnpj, cpf, codfunc, codmunicipio, cliente, fantasia, periodicidade, ie, rg, "
      "tel1, tel2, contato, endereco, bairro, cep, uf, obs, numero, complemento, tipovenda) VALUES "
      "(15, '12.345.678/0001-90', NULL, 3, 310, 'Padaria São José', 'Pão Quente', 'S', '123.456.789.110', NULL, "
      "'(11) 5555-0101', NULL, 'Ana', 'Rua das Flores', 'Centro', '01001-000', 'SP', 'Entregar\r\npela manhã', "
      "'120', 'Loja 2', 'A'),"
      "(7, NULL, '123.456.789-09', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
      "NULL, NULL, NULL, NULL, 'A'),"
      "(8, NULL, '123.456.789-09', NULL, NULL, 'Outro', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
      "NULL, NULL, NULL, NULL, 'B')"_cp1252);
  // Tick leaves just the listed boxes ticked, so the boxes that are on at start add no records to
  // the file.
  Tick({&TForm1::cb18});
  Export();
  // Records come in order of codcli, 7 before 15, although 15 was inserted first. Accents are
  // dropped, and the CR and LF in the note become one space each, which gives "Entregar  pela
  // manha".
  EXPECT_EQ(ExportFile(),
            "18|7|123.456.789-09|||||1||1|||F||||||||||||||1|0|||||1|1|0|0||\r\n"
            "18|15|12.345.678/0001-90||||3|1|310|1|Padaria Sao Jose|Pao Quente|J|S|123.456.789.110|(11) 5555-0101|||||"
            "Ana|Rua das Flores|Centro|01001-000|SP|Entregar  pela manha|1|0|120|Loja 2|||1|1|0|0||\r\n");
}

// A document counts when its digits form a number above 10: "00000000011" passes, "00000000010"
// does not. The CNPJ is tried first, then the CPF, and a client with neither gets no record. The
// person type is decided apart from that: in case 4 the CNPJ is only 5, so the CPF becomes the
// document, yet the type is still "J"; in case 5 the CNPJ is all zeros and the type is "F".
TEST_F(ClientLayouts, TheDocumentTestAndThePersonType) {
  struct Case {
    int codcli;
    const char* cnpj;  // nullptr for NULL
    const char* cpf;
    const char* document;  // nullptr: no record
    const char* personType;
  } cases[] = {
      {1, "12.345.678/0001-90", "123.456.789-09", "12.345.678/0001-90", "J"},
      {2, nullptr, "123.456.789-09", "123.456.789-09", "F"},
      {3, "", "123.456.789-09", "123.456.789-09", "F"},
      {4, "0000000005", "123.456.789-09", "123.456.789-09", "J"},
      {5, "00.000.000/0000-00", "123.456.789-09", "123.456.789-09", "F"},
      {6, "00000000011", nullptr, "00000000011", "J"},
      {7, nullptr, "00000000011", "00000000011", "F"},
      {8, nullptr, "00000000010", nullptr, nullptr},
      {9, "00.000.000/0000-10", "10", nullptr, nullptr},
      {10, "sem", "- . /", nullptr, nullptr},
      {11, "00000000000000000000", "000.000.000-00", nullptr, nullptr},
      {12, nullptr, nullptr, nullptr, nullptr},
  };
  // Keeps NULL and an empty text apart, which cases 2 and 3 need. Quotes are not escaped, so a
  // case must not contain one.
  auto literal = [](const char* text) { return text ? "'" + std::string(text) + "'" : std::string("NULL"); };
  for (const Case& c : cases)
    db.Exec("INSERT INTO cadcliente (codcli, cnpj, cpf, tipovenda) VALUES (" + std::to_string(c.codcli) + ", " +
            literal(c.cnpj) + ", " + literal(c.cpf) + ", 'A')");
  Tick({&TForm1::cb18});
  Export();

  std::map<std::string, std::vector<std::string>> records;
  // Keyed by the client code in field 1, so the checks do not depend on the order of the records
  // and a skipped client is simply absent.
  for (const std::string& line : ExportLines()) records[Fields(line)[1]] = Fields(line);
  for (const Case& c : cases) {
    auto found = records.find(std::to_string(c.codcli));
    if (!c.document) {
      EXPECT_EQ(found, records.end()) << c.codcli;
      continue;
    }
    // This stops the test rather than going on, since the lines below read through the iterator.
    ASSERT_NE(found, records.end()) << c.codcli;
    EXPECT_EQ(found->second[2], c.document) << c.codcli;
    EXPECT_EQ(found->second[12], c.personType) << c.codcli;
  }
  // The gauge counts rows read, not records written: twelve clients were read and seven were
  // written.
  EXPECT_EQ(window->Gauge1->Progress, 12);
}

// The state registration is used when it has at least six characters without its outer spaces,
// otherwise the RG takes its place. '  12345  ' has five and gives "MG-1"; ' 123456 ' has six and
// is written with its spaces.
TEST_F(ClientLayouts, RegistrationNumberNotesAndCleanedSeparators) {
  db.Exec(
      "INSERT INTO cadcliente (codcli, cnpj, ie, rg, cliente, obs, endereco, tipovenda) VALUES "
      "(1, '12.345.678/0001-90', '  12345  ', 'MG-1', 'Bar | Lanches', 'a\r\nb\nc', 'Rua D''Ávila', 'A'),"
      "(2, '12.345.678/0001-90', ' 123456 ', 'MG-2', 'Bar # 2', NULL, NULL, 'A')"_cp1252);
  Tick({&TForm1::cb18});
  Export();
  const auto lines = ExportLines();
  ASSERT_EQ(lines.size(), 2u);
  const auto first = Fields(lines[0]), second = Fields(lines[1]);
  // A "|" inside a name would split the record if it were written as it is. It becomes a space, so
  // both records keep 37 fields.
  EXPECT_EQ(first.size(), 37u);
  EXPECT_EQ(first[14], "MG-1");
  EXPECT_EQ(first[10], "Bar   Lanches");
  // CR and LF count separately: "\r\n" leaves two spaces and the single "\n" one.
  EXPECT_EQ(first[25], "a  b c");
  EXPECT_EQ(first[21], "Rua D Avila");
  EXPECT_EQ(second.size(), 37u);
  EXPECT_EQ(second[14], " 123456 ");
  EXPECT_EQ(second[10], "Bar   2");
}

// The third column of contasreceber is the client. Receivable 502 shows the empty values: the
// all-zero CNPJ leaves the document blank, the NULL issue date becomes 1899-12-30, the NULL amount
// stays empty, and the filled last column turns the 0 into 1. No record comes from 504, whose
// client has only '123' and '1', from 505, whose client is the one named in cadparametos, or from
// 506, which is paid by card.
TEST_F(ClientLayouts, TheExampleReceivableAndItsEdges) {
  db.Exec(kReceivableTables +
          "INSERT INTO cadcliente (codcli, cnpj, cpf) VALUES (2, '00.000.000/0000-00', NULL), "
          "  (3, NULL, '123.456.789-09'), (4, '123', '1'), (99, '99.999.999/0001-99', NULL);"
          "INSERT INTO cadparametos (CodCliConsumidor) VALUES (99);"
          "INSERT INTO contasreceber VALUES (501, 2, 1, '2024-03-05', '2024-04-04', 4, 150.50, NULL),"
          "  (502, 1, 2, NULL, '2024-04-04', 4, NULL, '2024-05-01'),"
          "  (503, 1, 3, '2024-01-31', '2024-02-29', 4, 10, NULL),"
          "  (504, 1, 4, '2024-01-31', '2024-02-29', 4, 10, NULL),"
          "  (505, 1, 99, '2024-01-31', '2024-02-29', 4, 10, NULL),"
          "  (506, 1, 1, '2024-01-31', '2024-02-29', 5, 10, NULL)");
  Tick({&TForm1::cb19});
  Export();
  EXPECT_EQ(ExportLines(), (std::vector<std::string>{
                               "19|501|2|12.345.678/0001-90|2024-03-05|2024-04-04|Boleto Bancario|150.5|0|1|",
                               "19|502|1||1899-12-30|2024-04-04|Boleto Bancario||1|1|",
                               "19|503|1|123.456.789-09|2024-01-31|2024-02-29|Boleto Bancario|10|0|1|",
                           }));
  EXPECT_EQ(window->Label7->Caption, "Processo");
}

TEST_F(ClientLayouts, ReceivableDatesOfEarlyYearsAndBeforeTheEpoch) {
  // Dates of a back office that keeps the time of day, on either side of 30 December 1899.
  db.Exec(kReceivableTables +
          "INSERT INTO cadparametos (CodCliConsumidor) VALUES (99);"
          "ALTER TABLE contasreceber MODIFY dtvencimento DATETIME;"
          "INSERT INTO contasreceber VALUES (501, 1, 1, '0024-03-05', '1899-12-29 12:00:00', 4, 1, NULL),"
          "  (502, 1, 1, '0999-12-31', '0999-12-31 08:00:00', 4, 1, NULL),"
          "  (503, 1, 1, '1899-12-30', '1899-12-30 23:59:59', 4, 1, NULL),"
          "  (504, 1, 1, '0001-01-01', '1899-12-31 06:00:00', 4, 1, NULL)");
  Tick({&TForm1::cb19});
  Export();
  EXPECT_EQ(ExportLines(), (std::vector<std::string>{
                               "19|501|1|12.345.678/0001-90|0024-03-05|1899-12-29|Boleto Bancario|1|0|1|",
                               "19|502|1|12.345.678/0001-90|0999-12-31|0999-12-31|Boleto Bancario|1|0|1|",
                               "19|503|1|12.345.678/0001-90|1899-12-30|1899-12-30|Boleto Bancario|1|0|1|",
                               "19|504|1|12.345.678/0001-90|0001-01-01|1899-12-31|Boleto Bancario|1|0|1|",
                           }));
}

TEST_F(ClientLayouts, AReceivableOncePerParameterRowThatDoesNotNameItsClient) {
  db.Exec(kReceivableTables + "INSERT INTO contasreceber VALUES (501, 1, 1, '2024-03-05', '2024-04-04', 4, 1, NULL)");
  Tick({&TForm1::cb19});
  // Each parameter row whose client differs from the receivable's adds one record. No row and a
  // NULL both give none, as a comparison with NULL is not true; 98 and 99 both differ from client
  // 1 and give two; with 1 and 99 only 99 differs.
  for (const auto& [parameters, records] :
       std::vector<std::pair<std::string, std::size_t>>{{"", 0}, {"(NULL)", 0}, {"(98), (99)", 2}, {"(1), (99)", 1}}) {
    // Removes the rows of the pass before, which would otherwise add their own records to this
    // count.
    db.Exec("DELETE FROM cadparametos");
    if (!parameters.empty()) db.Exec("INSERT INTO cadparametos (CodCliConsumidor) VALUES " + parameters);
    Export();
    EXPECT_EQ(ExportLines().size(), records) << parameters;
  }
}
