#include "tests/support/test_machine.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/paths.h"
#include "tests/support/test_database.h"

namespace fs = std::filesystem;

TestMachine::TestMachine() {
  char pattern[] = "/tmp/zibalto-test.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a test folder");
  root = pattern;
  programFolder = root + "/program";
  fs::create_directories(root + "/drives/c");
  fs::create_directories(programFolder);
  if (fs::exists(TestServerOptionFile())) fs::copy_file(TestServerOptionFile(), programFolder + "/zibalto.cnf");
  setenv("ZIBALTO_DRIVES", (root + "/drives").c_str(), 1);
  unsetenv("WINDIR");
  Application.Initialize();
  Application.Title = "Zibalto - Automático v 1.00.00"_cp1252;
  Application.SetExeName(programFolder + "/zibalto");
}

TestMachine::~TestMachine() {
  Application.Initialize();
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

std::string TestMachine::Host(const std::string& path) { return HostPath(path); }

void TestMachine::Write(const std::string& path, const std::string& bytes) {
  fs::path host = Host(path);
  fs::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary) << bytes;
}

std::string TestMachine::Read(const std::string& path) {
  std::ifstream in(Host(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void TestMachine::Hide(const std::string&) {}

bool TestMachine::Exists(const std::string& path) { return fs::exists(Host(path)); }

std::vector<std::string> TestMachine::List(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Host(folder), error)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void TestMachine::WriteConfig(const std::string& host, const std::string& database) const {
  Write(programFolder + "/sys.txt", host + "\r\n");
  Write(programFolder + "/banco.txt", database + "\r\n");
}

void TestMachine::Receive(const std::string& name, const std::string& bytes) {
  Write(kInboxFolder + "\\" + name, bytes);
}

std::vector<std::string> TestMachine::Inbox() { return List(kInboxFolder); }

std::vector<std::string> TestMachine::Backups() { return List(kReceivedBackupFolder); }

int TestMachine::RunProgram(std::string& errors) const {
  const std::string program = programFolder + "/zibalto";
  if (!fs::exists(program)) fs::copy_file(ZIBALTO_BINARY, program);
  const std::string errorFile = root + "/stderr.txt";
  // Messages in UTF-8 whatever the caller's locale; a run that hangs is cut after two minutes (exit code 124).
  int status =
      std::system(("cd / && LC_ALL=C.UTF-8 timeout 120 '" + program + "' 2>'" + errorFile + "'").c_str());
  errors = Read(errorFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::unique_ptr<TForm1> OpenWindow(const TestDatabase& db) {
  auto window = std::make_unique<TForm1>(nullptr);
  window->mySQLDatabase1->SetConnected(false);
  window->mySQLDatabase1->DatabaseName = db.Name();
  window->mySQLDatabase1->SetConnected(true);
  return window;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}
