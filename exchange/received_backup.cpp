#include <cerrno>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/file_services.h"

namespace {

constexpr std::size_t kBackupNameLength = 12;

// "NAME.txt" with "_n" put before its extension.
std::string NumberedName(const std::string& name, int n) {
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return name + "_" + std::to_string(n);
  return name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot);
}

}  // namespace

void TForm1::BackUpReceivedFile(const std::string& path) {
  ForceDirectories(kReceivedBackupFolder);
  const std::string name = ExtractFileName(path);
  BackupName = name.size() > kBackupNameLength ? name.substr(name.size() - kBackupNameLength) : name;
  Label5->Caption = BackupName;
  // An older copy of the same name stays; this one takes the first free numbered name.
  std::string target = BackupName;
  bool copied = CopyFile(path, kReceivedBackupFolder + "\\" + target, true);
  for (int n = 1; !copied && GetLastError() == EEXIST; ++n) {
    target = NumberedName(BackupName, n);
    copied = CopyFile(path, kReceivedBackupFolder + "\\" + target, true);
  }
  Label6->Caption = path;
  if (copied) DeleteFile(path);
  else LogLine("Cópia de segurança não gravada: "_cp1252 + path + " - " + SysErrorMessage(GetLastError()));
  memLista->Lines.Clear();
  ListReceivedFiles(kInboxFolder, true);
}
