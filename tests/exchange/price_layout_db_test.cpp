// Layout 13: prices per product and active price table, read back from the export file.
#include <gtest/gtest.h>

#include "tests/support/export_test.h"

namespace {

class PriceLayout : public ExportTest {
 protected:
  PriceLayout() {
    db.Exec("INSERT INTO cadsecao VALUES (3, 'Limpeza')");
    Tick({&TForm1::cb13});
  }
  // The export file for product 42 with these assignments and these price tables.
  std::string ExportWith(const std::string& product, const std::string& tables = "") {
    db.Exec(
        "DELETE FROM CadTabPrecos; DELETE FROM cadprod WHERE codprod = 42;"
        "INSERT INTO cadprod (codprod, descricao, codsecao, und, MultiploAtacado, MenorPrAtacado, PrAtacado, punit, "
        "vlmenorpreco, TipoFracionamento, EnviaTablet, Excluido, ForaDeLinha) VALUES "
        "(42, 'Sabao em po', 3, 'UN', 1, 0, 0, 0, 0, 'INTEIRO', 'S', 'N', 'N');"
        "UPDATE cadprod SET " +
        product + " WHERE codprod = 42");
    if (!tables.empty()) db.Exec("INSERT INTO CadTabPrecos (CodTab, Descricao, Ativo, PercVariacao) VALUES " + tables);
    Export();
    return ExportFile();
  }
};

const char* const kTable3 = "(3, 'Tabela', '1', 10)";

}  // namespace

TEST_F(PriceLayout, TheCasesWithTheVariantOff) {
  struct Case {
    const char* product;
    const char* tables;
    const char* line;
  } cases[] = {
      // A3: no active table, no lowest wholesale price; "0" for the division by zero.
      {"MenorPrAtacado = 0, vlmenorpreco = 9", "", "13|042|1|UN||0.000|0|0||||"},
      {"MenorPrAtacado = -2, vlmenorpreco = -1", "(1, 'Inativa', '0', 10)", "13|042|1|UN||-2.000|50.00|0||||"},
      // A2: the multiple times the lowest wholesale price, the percentage over the wholesale price.
      {"MenorPrAtacado = 5, PrAtacado = 8, vlmenorpreco = 4, MultiploAtacado = 6", "",
       "13|042|1|UN|6|30.000|50.00|0||||"},
      {"MenorPrAtacado = 5, PrAtacado = 0, MultiploAtacado = 6", "", "13|042|1|UN|6|30.000|0|0||||"},
      {"MenorPrAtacado = 12345.6", "", "13|042|1|UN|1|12345.60|0|0||||"},
      {"MenorPrAtacado = 1234567", "", "13|042|1|UN|1|1234567.|0|0||||"},
      // B3 and B4: by the wholesale price, else by the unit price.
      {"PrAtacado = 8.5, MultiploAtacado = 12, vlmenorpreco = 8, TipoFracionamento = 'UNIDADE'", kTable3,
       "13|042|3|UN||112.200|90.88|1||||"},
      {"punit = 9.9, vlmenorpreco = 9, TipoFracionamento = 'UNIDADE'", kTable3, "13|042|3|UN||10.890|108.09|1||||"},
      {"PrAtacado = 8.5, MultiploAtacado = 12, vlmenorpreco = 8", "(3, 'Tabela', '1', NULL)",
       "13|042|3|UN||102.000|5.88|0||||"},
      {"punit = 0", kTable3, "13|042|3|UN||0.000|0|0||||"},
      // B2: the varied lowest wholesale price times the multiple, the percentage over the variation.
      {"MenorPrAtacado = 5, vlmenorpreco = 0.4, MultiploAtacado = 6, TipoFracionamento = 'inteiro'", kTable3,
       "13|042|3|UN|6|33.000|20.00|1||||"},
      {"MenorPrAtacado = 5, MultiploAtacado = 6, TipoFracionamento = NULL", "(3, 'Tabela', '1', 0)",
       "13|042|3|UN|6|30.000|0|1||||"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportWith(c.product, c.tables), std::string(c.line) + "\r\n") << c.product;
}

TEST_F(PriceLayout, TheVariantIsReadFromTheParametersQueryAsItStands) {
  db.Exec("ALTER TABLE cadparametos MODIFY PrecoTablet VARCHAR(3); INSERT INTO cadparametos VALUES (1, 'V', 'S')");
  const std::string product = "MenorPrAtacado = 5, vlmenorpreco = 4, MultiploAtacado = 6";
  // Closed: the variant is off (case B2).
  EXPECT_EQ(ExportWith(product, kTable3), "13|042|3|UN|6|33.000|-700.00|0||||\r\n");

  window->qryParametros->Open();
  EXPECT_EQ(ExportWith(product, kTable3), "13|042|3|UN|6|5.500|10|0||||\r\n");  // B1
  EXPECT_EQ(ExportWith(product), "13|042|1|UN|6|5.000|20.00|0||||\r\n");        // A1
  for (const char* text : {"v", " V", "V "}) {
    db.Exec(std::string("UPDATE cadparametos SET PrecoTablet = '") + text + "'");
    window->qryParametros->Refresh();
    EXPECT_EQ(ExportWith(product, kTable3), "13|042|3|UN|6|33.000|-700.00|0||||\r\n") << '"' << text << '"';
  }
}

TEST_F(PriceLayout, EveryProductUnderEachActiveTableInTableOrder) {
  db.Exec(
      "INSERT INTO cadprod (codprod, descricao, codsecao, und, MultiploAtacado, punit, EnviaTablet, Excluido, "
      "ForaDeLinha) VALUES (43, 'Detergente', 3, 'UN', 1, 2, 'S', 'N', 'N'), "
      "(44, 'Desinfetante', 3, 'CX', 1, 3, 'S', 'N', 'N')");
  ExportWith("punit = 1", "(5, 'Varejo', '1', 0), (7, 'Atacado', '1', 0), (6, 'Antiga', '0', 0)");
  std::vector<std::string> tableAndProduct;
  for (const auto& line : ExportLines()) tableAndProduct.push_back(Fields(line)[2] + "/" + Fields(line)[1]);
  EXPECT_EQ(tableAndProduct, (std::vector<std::string>{"5/042", "5/043", "5/044", "7/042", "7/043", "7/044"}));
  // The gauge counted the three products under each table.
  EXPECT_EQ(window->Gauge1->MaxValue, 3);
  EXPECT_EQ(window->Gauge1->Progress, 3);
  EXPECT_EQ(window->Label7->Caption, "Processo");
}

TEST_F(PriceLayout, NoProductWritesNothing) {
  for (const char* tables : {"", kTable3}) {
    window->Label7->Caption = "before";
    EXPECT_EQ(ExportWith("EnviaTablet = 'N'", tables), "");
    EXPECT_EQ(window->Label7->Caption, "Processo");
  }
}
