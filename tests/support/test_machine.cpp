// The parts of the test machine that are the same on both systems.
#include "tests/support/test_machine.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "tests/support/test_database.h"

namespace fs = std::filesystem;

// Makes missing parent folders and replaces earlier contents. Binary mode keeps CR LF exactly as
// given.
void TestMachine::Write(const std::string& path, const std::string& bytes) {
  const fs::path host = HostFile(path);
  fs::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as empty text; Exists tells it from an empty file.
std::string TestMachine::Read(const std::string& path) {
  std::ifstream in(HostFile(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TestMachine::Exists(const std::string& path) { return fs::exists(HostFile(path)); }

std::vector<std::string> TestMachine::List(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With an error code, a folder that cannot be opened gives an empty range instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(HostFile(folder), error)) names.push_back(NameOf(entry.path().filename()));
  // The file system lists names in no set order, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// "/" is a separator of both systems' paths.
void TestMachine::WriteConfig(const std::string& host, const std::string& database) const {
  Write(programFolder + "/sys.txt", host + "\r\n");
  Write(programFolder + "/banco.txt", database + "\r\n");
}

void TestMachine::Receive(const std::string& name, const std::string& bytes) {
  Write(kInboxFolder + "\\" + name, bytes);
}

std::vector<std::string> TestMachine::Inbox() { return List(kInboxFolder); }

std::vector<std::string> TestMachine::Backups() { return List(kReceivedBackupFolder); }

// Blocks until the program ends, passing the new run straight to WaitProgram.
int TestMachine::RunProgram(std::string& errors) { return WaitProgram(StartProgram(), errors); }

std::unique_ptr<TForm1> OpenWindow(const TestDatabase& db) {
  auto window = std::make_unique<TForm1>(nullptr);
  // The connection is closed before its database name changes, and the reopening below makes the
  // window use the test's database.
  window->mySQLDatabase1->SetConnected(false);
  window->mySQLDatabase1->DatabaseName = db.Name();
  window->mySQLDatabase1->SetConnected(true);
  return window;
}

// {"a", "b"} gives "a\r\nb\r\n", and an empty list gives an empty text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}
