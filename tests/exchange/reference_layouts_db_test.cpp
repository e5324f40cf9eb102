// Layouts 02 to 09 and 11, read back from the export file.
#include <gtest/gtest.h>

#include "platform/runtime/cp1252.h"
#include "tests/support/export_test.h"

namespace {

using ReferenceLayouts = ExportTest;

}  // namespace

TEST_F(ReferenceLayouts, SellersWithTheirTypeAndActiveFlag) {
  // Davi has 'N' in both supervisor and recebecomissao and gets no record; the others have an S in
  // one of them. Bia's 'S' as supervisor gives type 2, while Caio's small 's' is enough to select
  // him but leaves him at type 1. NULL numbers come out empty and zeros as 0.
  db.Exec(
      "INSERT INTO cadfunc (codfunc, nome, IMEI, email, supervisor, recebecomissao, NumPedAtual, NumPedInicial, "
      "NumPedFinal, Ativo) VALUES "
      "(7, 'João', NULL, NULL, 'N', 'S', 15, 1, 500, 'S'),"
      "(8, 'Bia', '3544', 'b@x.com', 'S', 'N', NULL, NULL, NULL, NULL),"
      "(9, 'Caio', '', '', 's', 'N', 0, 0, 0, 's'),"
      "(10, 'Davi', '', '', 'N', 'N', 0, 0, 0, 'S')"_cp1252);
  Tick({&TForm1::cb02});
  Export();
  EXPECT_EQ(ExportLines(), (std::vector<std::string>{
                               "02|7|Joao|||1|15|1|500|1|||", "02|8|Bia|3544|b@x.com|2||||0|||",
                               "02|9|Caio|||1|0|0|0|0|||",  // the statement takes 's', the type does not
                           }));
}

TEST_F(ReferenceLayouts, CodeAndNameLayoutsCleanBothAndPaymentTermsKeepTheRegionalSeparator) {
  // The two São Paulo rows make one record, and Niterói, with code 0, makes none. A section whose
  // name is NULL is left out, but an empty name is written. Of the six currencies only the one
  // with 'BO' is taken. The bar in 'Entrada|30 dias' has to become a space, or it would split the
  // field in two.
  db.Exec(
      "INSERT INTO cadcliente (codcli, cidade, uf, codmunicipio) VALUES (1, 'São Paulo', 'SP', 3550),"
      "  (2, 'São Paulo', 'SP', 3550), (3, 'X', 'RJ', 1), (4, 'Niterói', 'RJ', 0), (5, 'Rio d''Ouro', 'RJ', 33);"
      "INSERT INTO cadformapagamento VALUES (1, 'Entrada|30 dias', 2.5, 0.75);"
      "INSERT INTO cadempresa (codempresa, fantasia, cidade) VALUES (1, 'Matriz Açaí', 'Santos'), (2, 'Filial', 'X');"
      "INSERT INTO cadmoeda VALUES (4, 'Boleto Bancário', 'BO'), (5, 'Cartão', 'CC'), (6, 'Vale', 'VB'),"
      "  (7, 'Cheque', 'CP'), (8, 'Pix', 'PO'), (9, 'Dinheiro', NULL);"
      "INSERT INTO cadsecao VALUES (3, 'Higiene #1'), (4, NULL), (5, '');"
      "INSERT INTO cadmarcas VALUES (2, 'Marca''s');"
      "INSERT INTO cadmotivos VALUES (5, 'Loja fechada')"_cp1252);
  Tick({&TForm1::cb03, &TForm1::cb04, &TForm1::cb05, &TForm1::cb06, &TForm1::cb07, &TForm1::cb08, &TForm1::cb11});
  Export();
  EXPECT_EQ(ExportLines(), (std::vector<std::string>{
                               "03|33|Rio d Ouro|RJ|1|",
                               "03|3550|Sao Paulo|SP|1|",
                               "04|1|Entrada 30 dias|2,5|0,75|1||",
                               "05|1|Matriz Acai|1|",
                               "06|4|Boleto Bancario|1|",
                               "07|3|Higiene  1|1|",
                               "07|5||1|",
                               "08|2|Marca s|1|",
                               "11|5|Loja fechada|1|",
                           }));
}

TEST_F(ReferenceLayouts, PriceListsOrTheirDefaultRecordWithoutTouchingTheProgress) {
  Tick({&TForm1::cb09});
  // Neither value is one the export would set, so finding both again at the end shows that this
  // layout leaves the label and the gauge alone.
  window->Label7->Caption = "before";
  window->Gauge1->Progress = 4;
  Export();
  // With no price list in the table a fixed record stands in. Once the table has rows, as below,
  // that record is gone.
  EXPECT_EQ(ExportFile(), "09|01|UNICA|01|\r\n");

  // List 2 has a NULL name and is left out. List 3 has an empty one and is written, with its NULL
  // field empty.
  db.Exec("INSERT INTO CadTabPrecos VALUES (1, 'Varejo à vista', '1', 0), (2, NULL, '1', 0), (3, '', NULL, 0)"_cp1252);
  Export();
  EXPECT_EQ(ExportLines(), (std::vector<std::string>{"09|1|Varejo a vista|1|", "09|3|||"}));
  EXPECT_EQ(window->Label7->Caption, "before");
  EXPECT_EQ(window->Gauge1->Progress, 4);
}

TEST_F(ReferenceLayouts, AStatementWithoutRowsWritesNothingAndResetsTheRange) {
  // The only company is one the statement does not select, so the table has a row but the result
  // has none.
  db.Exec("INSERT INTO cadempresa (codempresa, fantasia, cidade) VALUES (2, 'Filial', 'X')");
  Tick({&TForm1::cb05});
  // Set to 9 beforehand, because a gauge that already stood at 0 could not show the reset.
  window->Gauge1->MaxValue = 9;
  window->Label7->Caption = "before";
  Export();
  EXPECT_EQ(ExportFile(), "");
  EXPECT_EQ(window->Gauge1->MinValue, 0);
  EXPECT_EQ(window->Gauge1->MaxValue, 0);
  EXPECT_EQ(window->Label7->Caption, "Processo");
}
