// Layouts 20 and 21: the routes and their clients, read back from the export file.
#include <gtest/gtest.h>

#include "tests/support/export_test.h"

namespace {

class RouteLayouts : public ExportTest {
 protected:
  RouteLayouts() {
    // Clients 15 and 16 have only a cpf, but the cnpj of 15 is NULL and that of 16 is an empty
    // text. The tests need that difference.
    db.Exec(
        "INSERT INTO cadcliente (codcli, cnpj, cpf) VALUES (15, NULL, '123.456.789-09'), (16, '', '987.654.321-00'),"
        "  (17, '12.345.678/0001-90', NULL), (18, '98.765.432/0001-10', NULL);");
    Tick({&TForm1::cb20});
  }
};

}  // namespace

TEST_F(RouteLayouts, RoutesFirstThenTheClientsOfEachRouteInRouteOrder) {
  // Route 5 is inactive and gives no record of either kind. Client 99 has no row in cadcliente, so
  // route 4 stands without clients.
  db.Exec(
      "INSERT INTO CadRotaVenda VALUES (1, 7, 'Centro|Norte', 1), (2, 8, 'Sul', 1), (3, 9, 'Vazia', 1),"
      "  (4, 9, 'Sem cadastro', 1), (5, 9, 'Inativa', 0);"
      "INSERT INTO clienterota VALUES (1, 15, 2), (1, 16, 1), (2, 17, 1), (2, 17, 3), (2, 18, 2), (4, 99, 1),"
      "  (5, 15, 1)");
  window->Label7->Caption = "before";
  window->Gauge1->Progress = 4;
  Export();
  // The cpf stands in only for a NULL cnpj, so client 16 has no document. Client 17 is on route 2
  // twice and gets a record for each position. The positions do not sort the records: 15 at
  // position 2 comes before 16 at position 1. The bar in 'Centro|Norte' is written as it is.
  EXPECT_EQ(ExportLines(), (std::vector<std::string>{
                               "20|1|7|Centro|Norte|1|",
                               "20|2|8|Sul|1|",
                               "20|3|9|Vazia|1|",
                               "20|4|9|Sem cadastro|1|",
                               "21|1|123.456.789-09|15|2|7|1|",
                               "21|1||16|1|7|1|",
                               "21|2|12.345.678/0001-90|17|1|8|1|",
                               "21|2|12.345.678/0001-90|17|3|8|1|",
                               "21|2|98.765.432/0001-10|18|2|8|1|",
                           }));
  EXPECT_EQ(window->Label7->Caption, "before");
  EXPECT_EQ(window->Gauge1->Progress, 4);
}

TEST_F(RouteLayouts, AFloatPositionReadsAsItsTextThroughTheClientStatement) {
  // A FLOAT holds 2.3 only nearly. The record must show 2,3, not a rounded 2 or a long row of
  // decimals.
  db.Exec("ALTER TABLE clienterota MODIFY PosicaoCliente FLOAT;"
          "INSERT INTO CadRotaVenda VALUES (1, 7, 'Centro', 1); INSERT INTO clienterota VALUES (1, 17, 2.3), (1, 18, 9.9)");
  Export();
  EXPECT_EQ(ExportLines(), (std::vector<std::string>{"20|1|7|Centro|1|", "21|1|12.345.678/0001-90|17|2,3|7|1|",
                                                     "21|1|98.765.432/0001-10|18|9,9|7|1|"}));
}

TEST_F(RouteLayouts, NothingWithoutAnActiveRouteOrWithOnlyTheClientsBox) {
  db.Exec("INSERT INTO CadRotaVenda VALUES (5, 9, 'Inativa', 0); INSERT INTO clienterota VALUES (5, 15, 1)");
  Export();
  EXPECT_EQ(ExportFile(), "");

  db.Exec("UPDATE CadRotaVenda SET Ativo = 1");
  // Tick leaves only the boxes it is given ticked. Were cb20 still on, the route activated above
  // would be written.
  Tick({&TForm1::cb21});
  Export();
  EXPECT_EQ(ExportFile(), "");
}

TEST_F(RouteLayouts, TheRouteCodeReachesTheClientStatementOnlyAsANumber) {
  // A back office whose route codes are texts: one that is no number fails, it never widens the statement.
  db.Exec(
      "ALTER TABLE CadRotaVenda MODIFY CodRotaVenda VARCHAR(20);"
      "INSERT INTO CadRotaVenda VALUES ('1 or 1=1', 7, 'Centro', 1); INSERT INTO clienterota VALUES (1, 15, 1)");
  Export();
  // The route's own record is written before the client statement is prepared, so it stays in the
  // file. Put into the statement as text, "1 or 1=1" would be true for every row, and client 15
  // would appear here.
  EXPECT_EQ(ExportFile(), "20|1 or 1=1|7|Centro|1|\r\n");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"qryClienteRota: '1 or 1=1' is not a valid number for parameter 'CodRota'"});
}
