// Layout 15: the products, read back from the export file.
#include <gtest/gtest.h>

#include "platform/runtime/cp1252.h"
#include "platform/windows/file_services.h"
#include "tests/support/export_test.h"

namespace {

// Every test starts from one section and one product, 42, with cb15 ticked, and then changes the
// row it needs. A test that adds rows or boxes does so itself.
class ProductLayout : public ExportTest {
 protected:
  ProductLayout() {
    db.Exec(
        "INSERT INTO cadsecao VALUES (3, 'Limpeza');"
        "INSERT INTO cadprod (codprod, descricao, codsecao, CodMarca, MultiploAtacado, qtestoque, und, "
        "MenorPrAtacado, PrAtacado, punit, vlmenorpreco, referencia, EnviaTablet, Excluido, ForaDeLinha) VALUES "
        "(42, 'Sabão em pó 1kg', 3, 7, 12, 150, 'UN', 0, 8.5, 9.9, 9, 'REF-9', 'S', 'N', 'N')"_cp1252);
    Tick({&TForm1::cb15});
  }
  // The product's record after the assignments.
  std::vector<std::string> ExportWith(const std::string& assignments) {
    // The UPDATE has no WHERE, so it changes every product in the table. Assignments stay in force
    // for the next call, as nothing puts the row back.
    db.Exec("UPDATE cadprod SET " + assignments);
    Export();
    const auto lines = ExportLines();
    // Anything but exactly one line gives an empty vector, so check the size before indexing the
    // fields, or a missing record reads past the end.
    return lines.size() == 1 ? Fields(lines[0]) : std::vector<std::string>{};
  }
};

}  // namespace

TEST_F(ProductLayout, TheExampleProduct) {
  Export();
  // MenorPrAtacado is 0, so the price comes from PrAtacado, 8.5. The 9.09 is (9.9 - 9) / 9.9 *
  // 100, from punit and vlmenorpreco. The description loses its accents, while the fixed label
  // "Preço Unitário" keeps them.
  EXPECT_EQ(ExportFile(),
            "15|042|3|7|Sabao em po 1kg 1X12|150|UN|8.500|1|0|9.09||0|0|0|0|0|Embalagem: 1X12|"
            "Preço Unitário: 8,50|0|1|0|REF-9|\r\n"_cp1252);
  EXPECT_EQ(window->Label7->Caption, "Processo");
}

TEST_F(ProductLayout, TheSellingPriceWithItsPicturesAndCut) {
  // The price is the first of MenorPrAtacado, PrAtacado and punit that is not 0, so -1 counts as a
  // price. Field 7 has three decimals and is then cut to eight characters: 12345.678 becomes
  // 12345.67, and 1234567.000 keeps its bare point. Field 18 is rounded to two decimals, halves
  // away from zero, and -0.004 shows no minus.
  struct Case {
    const char* prices;
    const char* field7;
    const char* field18;
  } cases[] = {
      {"MenorPrAtacado = 7.25", "7.250", "7,25"},
      {"MenorPrAtacado = 0, PrAtacado = 0", "9.900", "9,90"},
      {"MenorPrAtacado = -1", "-1.000", "-1,00"},
      {"MenorPrAtacado = 12345.678", "12345.67", "12345,68"},
      {"MenorPrAtacado = 1234567", "1234567.", "1234567,00"},
      {"MenorPrAtacado = 2.125", "2.125", "2,13"},
      {"MenorPrAtacado = -2.125", "-2.125", "-2,13"},
      {"MenorPrAtacado = -0.004", "-0.004", "0,00"},
  };
  for (const Case& c : cases) {
    const auto fields = ExportWith(c.prices);
    ASSERT_EQ(fields.size(), 23u) << c.prices;
    EXPECT_EQ(fields[7], c.field7) << c.prices;
    EXPECT_EQ(fields[18], "Preço Unitário: "_cp1252 + c.field18) << c.prices;
  }
}

TEST_F(ProductLayout, TheGuardedLowestPriceFields) {
  // The flag is 1 when the two prices differ. The percentage is (punit - vlmenorpreco) / punit *
  // 100, so 10 and 12.5 give -25.00. A plain "0" means it was not worked out, as with punit 0,
  // while "0.00" is a computed result. A NULL in the numeric column counts as 0, hence 100.00.
  struct Case {
    const char* prices;
    const char* flag;
    const char* percentage;
  } cases[] = {
      {"punit = 0, vlmenorpreco = 0", "0", "0"},          {"punit = 0, vlmenorpreco = 5", "1", "0"},
      {"punit = 9.9, vlmenorpreco = 9.9", "0", "0.00"},   {"punit = 10, vlmenorpreco = 12.5", "1", "-25.00"},
      {"punit = 10, vlmenorpreco = NULL", "1", "100.00"},
  };
  for (const Case& c : cases) {
    const auto fields = ExportWith(c.prices);
    ASSERT_EQ(fields.size(), 23u) << c.prices;
    EXPECT_EQ(fields[8], c.flag) << c.prices;
    EXPECT_EQ(fields[10], c.percentage) << c.prices;
  }

  // In a text column a NULL is an empty text, which is no number: those two fields fail.
  db.Exec("ALTER TABLE cadprod MODIFY vlmenorpreco VARCHAR(20)");
  // The text '12,5' is read with the decimal comma, as 12.5.
  for (const Case& c : {Case{"punit = 10, vlmenorpreco = NULL", "0", "0"},
                        Case{"punit = 10, vlmenorpreco = '12,5'", "1", "-25.00"}}) {
    const auto fields = ExportWith(c.prices);
    ASSERT_EQ(fields.size(), 23u) << c.prices;
    EXPECT_EQ(fields[8], c.flag) << c.prices;
    EXPECT_EQ(fields[10], c.percentage) << c.prices;
  }

  // A column the result lacks fails only those two fields.
  db.Exec("ALTER TABLE cadprod DROP COLUMN vlmenorpreco");
  const auto fields = ExportWith("punit = 9.9");
  ASSERT_EQ(fields.size(), 23u);
  EXPECT_EQ(fields[8], "0");
  EXPECT_EQ(fields[10], "0");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ProductLayout, AnUnguardedFailureEndsTheExportWithTheRecordCutShort) {
  db.Exec(
      "ALTER TABLE cadprod MODIFY punit VARCHAR(20);"
      "UPDATE cadprod SET PrAtacado = 0, punit = 'abc';"
      "INSERT INTO cadcliente (codcli, cnpj, tipovenda) VALUES (1, '12.345.678/0001-90', 'A')");
  // The client and cb18 would give the export more to write after the products. Their absence from
  // the file shows that the failure ends the whole export and not just this layout.
  Tick({&TForm1::cb15, &TForm1::cb18});
  Export();
  // With both wholesale prices at 0 the price falls to punit, whose text cannot be read. Fields 0
  // to 6 are already in the file by then, and no line end follows.
  EXPECT_EQ(ExportFile(), "15|042|3|7|Sabao em po 1kg 1X12|150|UN|");
  EXPECT_EQ(Messages(), std::vector<std::string>{"'abc' is not a valid floating point value"});

  // A NULL in a text column is an empty text, which is no number either.
  db.Exec("UPDATE cadprod SET punit = NULL");
  Export();
  EXPECT_EQ(ExportFile(), "15|042|3|7|Sabao em po 1kg 1X12|150|UN|");
  EXPECT_EQ(Messages().back(), "'' is not a valid floating point value");
}

TEST_F(ProductLayout, DescriptionMultipleStockAndCode) {
  const std::string ninetySeven(97, 'd'), hundred(100, 'd');
  auto fields = ExportWith("descricao = '" + ninetySeven + "'");
  // The suffix " 1X12" would make 102 characters. The cut at 100 leaves 97 + 3, while field 17
  // still shows the whole multiple.
  EXPECT_EQ(fields[4], ninetySeven + " 1X");
  EXPECT_EQ(fields[17], "Embalagem: 1X12");
  fields = ExportWith("descricao = '" + hundred + "', MultiploAtacado = NULL");
  EXPECT_EQ(fields[4], hundred);
  EXPECT_EQ(fields[17], "Embalagem: 1X");
  // MultiploAtacado is still NULL from the update before, so nothing follows the X. The stock is
  // cut to eight characters; rounding would have given 1234.568.
  fields = ExportWith("descricao = 'Sabonete', qtestoque = 1234.5678");
  EXPECT_EQ(fields[4], "Sabonete 1X");
  EXPECT_EQ(fields[5], "1234.567");

  // A back office whose codes carry decimals: rounded by the picture, not cut.
  db.Exec("ALTER TABLE cadprod MODIFY codprod DECIMAL(10,1)");
  fields = ExportWith("codprod = 3.6");
  EXPECT_EQ(fields[1], "004");
}

TEST_F(ProductLayout, TheSelectionAfterAPauseBeforeTheFirstRow) {
  // Row 1 shows that a NULL ForaDeLinha still passes. The others each miss one condition: row 4
  // has only five letters once its outer spaces are gone, and row 6 names a section that is not in
  // cadsecao.
  db.Exec(
      "INSERT INTO cadprod (codprod, descricao, codsecao, EnviaTablet, Excluido, ForaDeLinha) VALUES "
      "(1, 'Sem linha definida', 3, 'S', 'N', NULL),"
      "(2, 'Fora de linha', 3, 'S', 'N', 'S'),"
      "(3, 'Excluido', 3, 'S', 'S', 'N'),"
      "(4, '  abcde  ', 3, 'S', 'N', 'N'),"
      "(5, 'Nao vai ao tablet', 3, 'N', 'N', 'N'),"
      "(6, 'Sem grupo cadastrado', 99, 'S', 'N', 'N')");
  std::vector<std::pair<unsigned, std::string>> pauses;
  // The hook keeps the file's content at the moment of each pause, so the empty text expected
  // below proves that nothing was written before it.
  SetPauseHook([&](unsigned ms) { pauses.emplace_back(ms, ExportFile()); });
  Export();
  // The hook holds a reference to the local pauses, so it must be gone before the test returns.
  SetPauseHook({});
  std::vector<std::string> codes;
  for (const auto& line : ExportLines()) codes.push_back(Fields(line)[1]);
  EXPECT_EQ(codes, (std::vector<std::string>{"001", "042"}));
  EXPECT_EQ(pauses, (std::vector<std::pair<unsigned, std::string>>{{10, ""}}));
  EXPECT_EQ(window->Gauge1->MaxValue, 2);

  db.Exec("DELETE FROM cadprod");
  Export();
  EXPECT_EQ(ExportFile(), "");
  EXPECT_EQ(window->Label7->Caption, "Processo");
}
