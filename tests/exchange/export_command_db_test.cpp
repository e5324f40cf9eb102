// The export command: its file, its writer order and gating, its failures.
#include <gtest/gtest.h>

#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/file_services.h"
#include "tests/support/export_test.h"

namespace {

using ExportCommand = ExportTest;

// One row for every layout, so that each ticked writer shows in the file.
void FillEveryTable(TestDatabase& db) {
  // The rows depend on each other and on the filters of the writers. The receivable belongs to
  // client 15 while cadparametos names client 1, and its currency is of kind 'BO'; with client 15
  // there, or a card, layout 19 would be missing. The route joins seller 7 to client 15. Some
  // tests also rely on there being one seller, so a second one would change their results.
  db.Exec(
      "INSERT INTO cadfunc (codfunc, nome, supervisor, recebecomissao, Ativo) VALUES (7, 'Ana', 'N', 'S', 'S');"
      "INSERT INTO cadcliente (codcli, cnpj, cliente, cidade, uf, codmunicipio, tipovenda) "
      "  VALUES (15, '12.345.678/0001-90', 'Padaria', 'Santos', 'SP', 310, 'A');"
      "INSERT INTO cadformapagamento VALUES (1, 'A vista', 0, 0);"
      "INSERT INTO cadempresa (codempresa, fantasia, cidade) VALUES (1, 'Matriz', 'Santos');"
      "INSERT INTO cadmoeda VALUES (4, 'Boleto', 'BO');"
      "INSERT INTO cadsecao VALUES (3, 'Limpeza');"
      "INSERT INTO cadmarcas VALUES (2, 'Marca');"
      "INSERT INTO CadTabPrecos VALUES (1, 'Varejo', '0', 0);"
      "INSERT INTO cadmotivos VALUES (5, 'Fechado');"
      "INSERT INTO cadprod (codprod, descricao, codsecao, punit, EnviaTablet, Excluido) "
      "  VALUES (42, 'Sabao em po', 3, 9.9, 'S', 'N');"
      "INSERT INTO contasreceber VALUES (501, 1, 15, '2024-03-05', '2024-04-04', 4, 10, NULL);"
      "INSERT INTO cadparametos (CodCliConsumidor) VALUES (1);"
      "INSERT INTO CadRotaVenda VALUES (1, 7, 'Centro', 1);"
      "INSERT INTO clienterota VALUES (1, 15, 1);");
}

// Takes the first two characters of each line in file order and keeps repeats, so a layout written
// twice or out of turn shows up in the comparison.
std::vector<std::string> LayoutNumbers(const std::vector<std::string>& lines) {
  std::vector<std::string> numbers;
  for (const auto& line : lines) numbers.push_back(line.substr(0, 2));
  return numbers;
}

}  // namespace

TEST_F(ExportCommand, OnlyTheLayoutVersionGivesItsNineBytes) {
  Tick({&TForm1::cb01});
  Export();
  // Seven characters of text and the CRLF make the nine bytes.
  EXPECT_EQ(ExportFile(), "01|2.7|\r\n");
  EXPECT_TRUE(TestMachine::Exists(kExportBackupFolder));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ExportCommand, BoxesWithoutAWriterGiveAnEmptyFileAfterTheFlagUpdate) {
  FillEveryTable(db);
  // The missing flag is set to 'N' by the export itself, even when no box is ticked.
  db.Exec("UPDATE cadprod SET ForaDeLinha = NULL");
  for (std::initializer_list<Box> boxes : {std::initializer_list<Box>{},
                                           {&TForm1::cb10},
                                           {&TForm1::cb21},
                                           {&TForm1::cb22},
                                           {&TForm1::cb10, &TForm1::cb21, &TForm1::cb22}}) {
    // Old content makes the check for an empty file meaningful: the export must have rewritten the
    // file, not left it alone.
    TestMachine::Write(kExportFile, "old");
    Tick(boxes);
    Export();
    EXPECT_TRUE(TestMachine::Exists(kExportFile));
    EXPECT_EQ(ExportFile(), "");
    EXPECT_EQ(db.Scalar("SELECT ForaDeLinha FROM cadprod"), "N");
  }
}

TEST_F(ExportCommand, TheBoxesAsAtStartWriteTheirLayoutsInTheTableOrder) {
  FillEveryTable(db);
  Export();
  EXPECT_EQ(LayoutNumbers(ExportLines()), (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08",
                                                                    "09", "11", "13", "15", "18", "19"}));

  // Routes come last; the second run's file holds only its own records.
  Tick({&TForm1::cb20, &TForm1::cb19, &TForm1::cb01});
  Export();
  EXPECT_EQ(LayoutNumbers(ExportLines()), (std::vector<std::string>{"01", "19", "20", "21"}));
}

TEST_F(ExportCommand, ABoxIsReadOnlyWhenItsTurnComes) {
  FillEveryTable(db);
  Tick({&TForm1::cb02, &TForm1::cb19});
  std::vector<std::string> labels;
  std::string fileMeanwhile;
  // The handler runs in the middle of the export and records what the label and the file hold at
  // that moment. cb10 has no writer, so clicking it changes nothing in the file.
  window->cb10->OnClick = [&](TObject*) {
    labels.push_back(window->Label7->Caption);
    fileMeanwhile = ExportFile();
  };
  db.Exec("UPDATE cadfunc SET nome = 'João'"_cp1252);
  // Both clicks wait in the queue and are handled inside the sellers' row loop.
  Application.PostClick(window->BitBtn1);
  // cb19 is ticked when the export starts and this click unticks it. Its turn comes after the
  // sellers, so layout 19 is not written.
  Application.PostClick(window->cb19);
  Application.PostClick(window->cb10);
  Application.ProcessMessages();
  EXPECT_EQ(LayoutNumbers(ExportLines()), (std::vector<std::string>{"02"}));
  EXPECT_FALSE(window->cb19->Checked);
  // The label shows the name as the database gives it, not cleaned.
  EXPECT_EQ(labels, (std::vector<std::string>{"João"_cp1252}));
  // Each field reaches the file at once; the record end waits for the next field or the close.
  EXPECT_EQ(fileMeanwhile, "02|7|Joao|||1||||1|||");
  EXPECT_EQ(ExportFile(), "02|7|Joao|||1||||1|||\r\n");
}

TEST_F(ExportCommand, KeysDuringAnExportStartNoSecondCommandAndEscClosesAfterIt) {
  FillEveryTable(db);
  Tick({&TForm1::cb01, &TForm1::cb02, &TForm1::cb03});
  window->Visible = true;
  Application.PostClick(window->BitBtn1);
  // The keys and the second click stand behind the first click in the queue, so the export it
  // starts is already running when they are handled.
  Application.PostKeyDown(window.get(), VK_F2);
  Application.PostClick(window->BitBtn1);
  Application.PostKeyDown(window.get(), VK_F3);
  Application.PostKeyDown(window.get(), VK_ESCAPE);
  Application.ProcessMessages();
  // A second export would have rewritten the file with the same layouts, and an import would have
  // shown a box, so the file and the messages are checked together.
  EXPECT_EQ(LayoutNumbers(ExportLines()), (std::vector<std::string>{"01", "02", "03"}));
  // The import would have warned that there is nothing to import.
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(window->Visible);  // closing the main window would end the program
}

TEST_F(ExportCommand, AnErrorEndsTheExportKeepsWhatWasWrittenAndClosesTheFile) {
  FillEveryTable(db);
  // Without this column the writer of layout 4 fails in the middle of its record, after the fields
  // before it have gone out.
  db.Exec("ALTER TABLE cadformapagamento DROP COLUMN desconto");
  Tick({&TForm1::cb01, &TForm1::cb02, &TForm1::cb04, &TForm1::cb05, &TForm1::cb19});
  Export();
  // The last record stops after its fourth field and has no line end. Layouts 5 and 19 are missing
  // although ticked, because the error ends the whole export and not just one writer.
  EXPECT_EQ(ExportFile(), "01|2.7|\r\n02|7|Ana|||1||||1|||\r\n04|1|A vista|0|");
  ASSERT_EQ(Application.ShownMessages().size(), 1u);
  const TShownMessage& box = Application.ShownMessages()[0];
  EXPECT_EQ(box.Text, "qryCondPgto: Field 'desconto' not found");
  EXPECT_EQ(box.Caption, "Zibalto - Automático v 1.00.00"_cp1252);
  EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
  // Closed: no longer held against readers.
  std::string bytes;
  // Zero means the file could be opened and read, which a handle left open by the failed export
  // would prevent.
  EXPECT_EQ(ReadWholeFile(kExportFile, bytes), 0);

  // A new export works after the failure and rewrites the file. The count of boxes is still one,
  // so the second run added none.
  Tick({&TForm1::cb01});
  Export();
  EXPECT_EQ(ExportFile(), "01|2.7|\r\n");
  EXPECT_EQ(Application.ShownMessages().size(), 1u);
}

TEST_F(ExportCommand, AFileHeldByAnotherProgramStopsTheExportBeforeTheFlagUpdate) {
  FillEveryTable(db);
  db.Exec("UPDATE cadprod SET ForaDeLinha = NULL");
  // The other program's file is created before any export has run, so its folder has to be made
  // here.
  ForceDirectories(kOutboxFolder);
  TextFile other;
  other.Assign(kExportFile);
  // Rewrite keeps the file open for writing until the variable goes out of scope, so it is held
  // during the whole export.
  other.Rewrite();
  Export();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].rfind("Cannot create file", 0), 0u) << Messages()[0];
  // Still NULL, so the export file is opened before the flag update, and a file in use leaves the
  // products untouched.
  EXPECT_EQ(db.Scalar("SELECT ForaDeLinha FROM cadprod"), "NULL");
}

TEST_F(ExportCommand, ProgressAfterAWriterWithProgressAfterPriceListsAndAfterClientsWithoutRecords) {
  // Two brands and three price lists: the counts differ, so a gauge moved by the price lists would
  // show 3 instead of 2.
  db.Exec(
      "INSERT INTO cadmarcas VALUES (1, 'Um'), (2, 'Dois');"
      "INSERT INTO CadTabPrecos VALUES (1, 'A', '1', 0), (2, 'B', '1', 0), (3, 'C', '1', 0);");
  Tick({&TForm1::cb08});
  Export();
  EXPECT_EQ(window->Label7->Caption, "Processo");
  EXPECT_EQ(window->Gauge1->MaxValue, 2);
  EXPECT_EQ(window->Gauge1->Progress, 2);

  // Price lists touch neither.
  Tick({&TForm1::cb08, &TForm1::cb09});
  Export();
  // Two brand records and three price lists were written, yet the gauge keeps the state the brands
  // left.
  EXPECT_EQ(ExportLines().size(), 5u);
  EXPECT_EQ(window->Label7->Caption, "Processo");
  EXPECT_EQ(window->Gauge1->MaxValue, 2);
  EXPECT_EQ(window->Gauge1->Progress, 2);

  // Clients without a document still move the gauge.
  db.Exec(
      "INSERT INTO cadcliente (codcli, cnpj, cliente, tipovenda) VALUES (1, '12.345.678/0001-90', 'A', 'A'), "
      "(2, NULL, 'B', 'A'), (3, '', 'C', 'A')");
  Tick({&TForm1::cb18});
  Export();
  EXPECT_EQ(ExportLines().size(), 1u);
  EXPECT_EQ(window->Label7->Caption, "Processo");
  // Three clients were read and only the one with a CNPJ was written; the maximum and the progress
  // follow the rows.
  EXPECT_EQ(window->Gauge1->MaxValue, 3);
  EXPECT_EQ(window->Gauge1->Progress, 3);
}
