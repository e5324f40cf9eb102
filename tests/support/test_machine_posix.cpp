#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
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

TestMachine::TestMachine(const std::string& label) {
  std::string pattern = "/tmp/zibalto-test" + label + ".XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a test folder");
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

std::string TestMachine::Host(const std::string& path) { return path.rfind('/', 0) == 0 ? path : HostPath(path); }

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

int TestMachine::RunProgram(std::string& errors) { return WaitProgram(StartProgram(), errors); }

pid_t TestMachine::StartProgram(const std::string& setup) {
  const std::string program = programFolder + "/zibalto";
  if (!fs::exists(program)) fs::copy_file(ZIBALTO_BINARY, program);
  const std::string errorFile = root + "/stderr-" + std::to_string(++started_) + ".txt";
  // Messages in UTF-8 whatever the caller's locale.
  const std::string command = setup + " && LC_ALL=C.UTF-8 exec '" + program + "' 2>'" + errorFile + "'";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) throw std::runtime_error("cannot start the program");
  errorFiles_[pid] = errorFile;
  return pid;
}

int TestMachine::WaitProgram(pid_t program, std::string& errors, int* status) {
  int waited = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (::waitpid(program, &waited, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(program, SIGKILL);
      ::waitpid(program, &waited, 0);
      ADD_FAILURE() << "the program did not end within two minutes";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  errors = Read(errorFiles_[program]);
  if (status) *status = waited;
  return WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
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
