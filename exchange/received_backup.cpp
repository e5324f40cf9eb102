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

// An older copy of the same name stays; this one takes the first free numbered
// name, unless one of those copies holds these very bytes already.
TOSError WriteBackup(const THeldFile& file, const std::string& backupName) {
  std::string target = backupName;
  for (int n = 1;; ++n) {
    const std::string path = kReceivedBackupFolder + "\\" + target;
    const TOSError error = file.CopyTo(path);
    if (error != kFileExists) return error;
    std::string existing;
    if (ReadWholeFile(path, existing) == 0 && existing == file.Bytes()) return 0;
    target = NumberedName(backupName, n);
  }
}

}  // namespace

void TForm1::BackUpReceivedFile(const std::string& path, THeldFile& file, bool removal) {
  ForceDirectories(kReceivedBackupFolder);
  const std::string name = ExtractFileName(path);
  BackupName = name.size() > kBackupNameLength ? name.substr(name.size() - kBackupNameLength) : name;
  Label5->Caption = BackupName;
  // A file that could not be read has nothing to copy; its failure says why.
  if (file.IsOpen()) {
    if (const TOSError copy = WriteBackup(file, BackupName)) {
      ReportReceivedFile("Cópia de segurança não gravada"_cp1252, path, SysErrorMessage(copy));
    } else if (removal) {
      if (const TOSError removed = file.Delete())
        ReportReceivedFile("Arquivo não removido da pasta de recebidos, fica para a próxima execução"_cp1252, path,
                           SysErrorMessage(removed));
    }
  }
  Label6->Caption = path;
  file.Close();
  memLista->Lines.Clear();
  ListReceivedFiles(kInboxFolder, true);
}

void TForm1::ReportReceivedFile(const std::string& what, const std::string& path, const std::string& reason) {
  const std::string text = what + ": " + path + " - " + reason;
  LogLine(text);
  Application.MessageBox(text, Application.Title, MB_OK | MB_ICONERROR);
  Application.ExitCode = 1;
}
