/*
 * Imports the received files line by line into the database. The click handler locks the inbox,
 * lists its files and passes them one at a time to ImportReceivedFile, which loads a file, hands
 * its lines to ImportLine and then backs it up. ImportLine chooses the handler by the first field.
 * A failure ends the run after that file's backup step, and the program terminates in either case.
 */
#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "platform/scope_guard.h"
#include "platform/windows/file_services.h"

namespace {

// The pieces of a line between "|"; the piece after the last "|" only when it is not empty.
void SplitFields(const std::string& line, TStringList& fields) {
  std::string text;
  text.reserve(line.size() + 16);
  for (char c : line) {
    if (c == '|') text += "\r\n";
    else text += c;
  }
  fields.SetText(text);
}

}  // namespace

void TForm1::BitBtn2Click(TObject*) {
  // ImportLine handles window messages, so a second click can arrive in the middle of a run.
  if (CommandRunning) return;
  CommandRunning = true;
  const ScopeGuard running([this] { CommandRunning = false; });
  // One import at a time per inbox: a run started meanwhile waits for this one to end.
  TFolderLock inboxLock(kInboxFolder);
  newOrders = false;
  SkippedEntries.clear();
  memLista->Lines.Clear();
  ListReceivedFiles(kInboxFolder, true);
  if (Trim(memLista->Lines.Text()).empty()) {
    Application.MessageBox("Não há itens a serem importados..."_cp1252, "Atenção"_cp1252, MB_OK | MB_ICONWARNING);
  } else {
    try {
      // The loop walks a copy, so a change to the visible list during message handling cannot
      // disturb it.
      const TStringList workList = memLista->Lines;
      for (const std::string& entry : workList) ImportReceivedFile(entry);
      if (newOrders) Application.ShowMessage("Novos pedidos importados do Quorta! Verifique no retaguarda!");
    } catch (const std::exception& e) {
      ShowFailure(e);
    }
  }
  Application.Terminate();
}

void TForm1::ImportReceivedFile(const std::string& path) {
  Label1->Caption = path;
  if (!FileExists(path)) return;
  THeldFile file;
  // The failure is kept until the backup step has run, then rethrown, which stops the remaining
  // files.
  std::exception_ptr failure;
  bool removal = true;
  {
    TStringList LineList;
    TStringList FieldList;
    LogLine("Importando Arquivo " + path);
    try {
      LoadReceivedFile(file, path, LineList);
      const int count = LineList.Count();
      for (int i = 0; i < count; ++i) ImportLine(LineList[i], FieldList);
    } catch (const EmySQLDatabaseError& e) {
      // Not the file's fault: it stays for the next run, which completes it.
      removal = !e.IsConnectionFailure();
      failure = removal ? std::current_exception()
                        : std::make_exception_ptr(EmySQLDatabaseError(
                              "Importação interrompida, o arquivo fica para a próxima execução: "_cp1252 + path +
                                  " - " + e.Message(),
                              e.ErrorCode));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  BackUpReceivedFile(path, file, removal);
  if (failure) std::rethrow_exception(failure);
}

void TForm1::LoadReceivedFile(THeldFile& file, const std::string& path, TStringList& LineList) {
  if (const TOSError error = file.Open(path))
    throw EInOutError("Cannot open file \"" + path + "\". " + SysErrorMessage(error));
  LineList.SetText(file.Bytes());
}

void TForm1::ImportLine(const std::string& line, TStringList& FieldList) {
  // The count is not reset here, so it runs on from one file to the next.
  ++LinesRead;
  Label2->Caption = "Lendo Linha..: " + IntToStr(LinesRead);
  Sleep(5);
  Application.ProcessMessages();
  SplitFields(line, FieldList);
  // An empty line carries no record.
  if (FieldList.Count() == 0) return;
  const std::string& type = FieldList[0];
  // Lines of other types are passed over without an error.
  if (type == "16") {
    if (ImportOrder(FieldList)) newOrders = true;
  } else if (type == "17") {
    ImportOrderItem(FieldList);
  } else if (type == "18") {
    ImportClient(FieldList);
  } else if (type == "14") {
    ImportVisitWithoutSale(FieldList);
  }
}
