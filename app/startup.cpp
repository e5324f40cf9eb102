/*
 * Points the connection at the configured server and database, read from one-line text files, and
 * then starts the import by clicking BitBtn2. FormCreate reads each file with ReadConfigLine,
 * which uses the shared ExchangeFile and closes it again, and hands a failure to ShowFailure.
 */
#include "app/form1.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/file_services.h"

std::string GetWindowsDriveRoot() { return GetWindowsDirectory().substr(0, 3); }

void TForm1::ShowFailure(const std::exception& e) {
  Application.ShowException(e);
  Application.ExitCode = 1;
}

std::string TForm1::ReadConfigLine(const std::string& path) {
  ExchangeFile.Assign(path);
  ExchangeFile.Reset();
  std::string line = ExchangeFile.ReadLn();
  ExchangeFile.Close();
  return line;
}

void TForm1::FormCreate(TObject*) {
  const std::string programFolder = ExtractFileDir(Application.ExeName());
  SysFilePath = programFolder + "\\sys.txt";
  if (!FileExists(SysFilePath)) SysFilePath = GetWindowsDriveRoot() + "\\bkp\\sys.txt";
  if (FileExists(SysFilePath)) {
    try {
      ConfigLine = ReadConfigLine(SysFilePath);
      // The constructor has already connected, so that connection is closed before the new host
      // and database name go in.
      mySQLDatabase1->SetConnected(false);
      mySQLDatabase1->Host = ConfigLine;
      const std::string besideProgram = programFolder + "\\banco.txt";
      const std::string fallback = "C:\\bkp\\banco.txt";
      // This file is optional: with neither copy present, the database name set in
      // CreateDataComponents stays.
      if (FileExists(besideProgram)) {
        ConfigLine = ReadConfigLine(besideProgram);
        mySQLDatabase1->DatabaseName = ConfigLine;
      } else if (FileExists(fallback)) {
        ConfigLine = ReadConfigLine(fallback);
        mySQLDatabase1->DatabaseName = ConfigLine;
      }
      mySQLDatabase1->SetConnected(true);
    } catch (const std::exception& e) {
      ShowFailure(e);
      Application.Terminate();
      // Leaves before the click below, so a failed connection starts no import.
      return;
    }
  } else {
    Application.MessageBox(
        "Está faltando o arquivo de configuração do sistema procure o responsável pelo sistema."_cp1252,
        "Atenção!"_cp1252, MB_OK | MB_ICONERROR);
    Application.Terminate();
  }
  BitBtn2->Click();
}
