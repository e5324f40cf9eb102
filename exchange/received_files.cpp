#include "app/form1.h"
#include "platform/windows/file_services.h"

namespace {

// Ends the scan however the lister is left.
struct ScanGuard {
  TSearchRec& rec;
  ~ScanGuard() { FindClose(rec); }
};

}  // namespace

bool TForm1::HasAttribute(int value, int mask) { return (value & mask) == mask; }

void TForm1::ListReceivedFiles(const std::string& folder, bool recursive) {
  TSearchRec rec;
  if (FindFirst(folder + "\\*.txt", faAnyFile, rec) != 0) return;
  ScanGuard guard{rec};
  do {
    if (HasAttribute(rec.Attr, faDirectory)) {
      if (rec.Name != "." && rec.Name != ".." && recursive) ListReceivedFiles(folder + "\\" + rec.Name, true);
    } else {
      memLista->Lines.Add(folder + "\\" + rec.Name);
    }
  } while (FindNext(rec) == 0);
}
