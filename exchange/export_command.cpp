#include "app/form1.h"
#include "app/statements.h"
#include "exchange/exchange_folders.h"
#include "platform/scope_guard.h"
#include "platform/windows/file_services.h"

namespace {

// The writers in the order of the export file, each gated by its box, which is
// read only when its turn comes. cb10, cb21 and cb22 have no writer.
struct Writer {
  TCheckBox* TForm1::*box;
  void (TForm1::*write)();
};

}  // namespace

void TForm1::BitBtn1Click(TObject*) {
  if (CommandRunning) return;
  CommandRunning = true;
  const ScopeGuard running([this] { CommandRunning = false; });
  static const Writer writers[] = {
      {&TForm1::cb01, &TForm1::ExportLayoutVersion}, {&TForm1::cb02, &TForm1::ExportSellers},
      {&TForm1::cb03, &TForm1::ExportCities},        {&TForm1::cb04, &TForm1::ExportPaymentConditions},
      {&TForm1::cb05, &TForm1::ExportBranches},      {&TForm1::cb06, &TForm1::ExportPaymentForms},
      {&TForm1::cb07, &TForm1::ExportProductGroups}, {&TForm1::cb08, &TForm1::ExportBrands},
      {&TForm1::cb09, &TForm1::ExportPriceLists},    {&TForm1::cb11, &TForm1::ExportVisitReasons},
      {&TForm1::cb13, &TForm1::ExportProductPrices}, {&TForm1::cb15, &TForm1::ExportProducts},
      {&TForm1::cb18, &TForm1::ExportClients},       {&TForm1::cb19, &TForm1::ExportReceivables},
      {&TForm1::cb20, &TForm1::ExportRoutes},
  };

  // Whether the folders exist shows when the file is created.
  ForceDirectories(kExportBackupFolder);
  ForceDirectories(kOutboxFolder);
  ExchangeFile.Assign(kExportFile);
  ExchangeFile.Rewrite();
  // Closed when the command ends, after a failure too, so that the next run
  // can create it again. A failing close is of no consequence.
  const ScopeGuard closeAtEnd([this] {
    try {
      ExchangeFile.Close();
    } catch (const std::exception&) {
    }
  });
  DefaultOutOfLineFlags();
  for (const Writer& writer : writers)
    if ((this->*writer.box)->Checked) (this->*writer.write)();
}

// The product layouts select only products flagged 'N'; a product without a
// flag counts as in line.
void TForm1::DefaultOutOfLineFlags() {
  SetStatement(qryProd, "update cadprod set foradelinha='N' where foradelinha is null");
  qryProd->ExecSQL();
}

void TForm1::ExportLayoutVersion() {
  WriteField("01");
  WriteField("2.7");
  EndRecord();
}
