#include "app/form1.h"
#include "platform/runtime/cp1252.h"
#include "platform/scope_guard.h"
#include "platform/windows/file_services.h"

bool TForm1::HasAttribute(int value, int mask) { return (value & mask) == mask; }

// Only regular files and real folders inside the inbox are taken: a name that
// Windows would not accept (it could reach outside the folder), a link or a
// device stays where it is and is reported.
void TForm1::ListReceivedFiles(const std::string& folder, bool recursive) {
  auto skip = [this](const std::string& path, const std::string& reason) {
    if (SkippedEntries.insert(path).second) ReportReceivedFile("Arquivo recebido não importado"_cp1252, path, reason);
  };
  TSearchRec rec;
  if (const TOSError found = FindFirst(folder + "\\*.txt", faAnyFile, rec); found != 0) {
    if (!NothingFound(found)) skip(folder, SysErrorMessage(found));
    return;
  }
  const ScopeGuard endScan([&rec] { FindClose(rec); });
  do {
    const std::string path = folder + "\\" + rec.Name;
    if (rec.Name == "." || rec.Name == "..") continue;
    if (!IsValidFileName(rec.Name)) {
      skip(path, "o nome não é um nome de arquivo do Windows"_cp1252);
    } else if (HasAttribute(rec.Attr, faSymLink)) {
      skip(path, "é um link, que não é seguido"_cp1252);
    } else if (HasAttribute(rec.Attr, faDevice)) {
      skip(path, "não é um arquivo comum"_cp1252);
    } else if (HasAttribute(rec.Attr, faDirectory)) {
      if (recursive) ListReceivedFiles(path, true);
    } else {
      memLista->Lines.Add(path);
    }
  } while (FindNext(rec) == 0);
}
