// The test machine on Linux: a temporary folder holding the drives folder
// and the program folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "app/form1.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/paths.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

struct TestMachine::Started {
  pid_t pid;
  std::string errorFile;
};

TestMachine::TestMachine(const std::string& label) {
  // mkdtemp overwrites the six X's in place, so pattern itself becomes the folder's name: the
  // label "-a" gives something like /tmp/zibalto-test-a.k3Xp9q.
  std::string pattern = "/tmp/zibalto-test" + label + ".XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a test folder");
  root = pattern;
  programFolder = root + "/program";
  fs::create_directories(root + "/drives/c");
  fs::create_directories(programFolder);
  if (fs::exists(TestServerOptionFile())) fs::copy_file(TestServerOptionFile(), programFolder + "/zibalto.cnf");
  // Set for the whole process, so a program started later inherits it; the 1 replaces a value left
  // by an earlier machine.
  setenv("ZIBALTO_DRIVES", (root + "/drives").c_str(), 1);
  unsetenv("WINDIR");
  Application.Initialize();
  Application.Title = "Zibalto - Automático v 1.00.00"_cp1252;
  Application.SetExeName(programFolder + "/zibalto");
}

TestMachine::~TestMachine() {
  Application.Initialize();
  // Takes the error of remove_all, which could otherwise throw out of the destructor and end the
  // test process.
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

// A leading slash marks a path that is already the host's, such as one under root; others, such as
// C:\in\a.txt, go through HostPath.
std::string TestMachine::Host(const std::string& path) { return path.rfind('/', 0) == 0 ? path : HostPath(path); }

fs::path TestMachine::HostFile(const std::string& path) { return Host(path); }

std::string TestMachine::NameOf(const fs::path& name) { return name.string(); }

void TestMachine::Hide(const std::string&) {}

TestMachine::Run TestMachine::StartProgram(const std::string& workingFolder) {
  const std::string program = programFolder + "/zibalto";
  if (!fs::exists(program)) fs::copy_file(ZIBALTO_BINARY, program);
  const std::string errorFile = root + "/stderr-" + std::to_string(++runs_) + ".txt";
  // Messages in UTF-8 whatever the caller's locale.
  const std::string command = "cd '" + (workingFolder.empty() ? std::string("/") : workingFolder) +
                              "' && LC_ALL=C.UTF-8 exec '" + program + "' 2>'" + errorFile + "'";
  // The shell's exec keeps its process number, so this pid becomes the program's own and Kill
  // reaches it directly. A failed cd skips the exec, and the shell's failure becomes the run's
  // result.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) throw std::runtime_error("cannot start the program");
  started_[pid] = std::make_unique<Started>(Started{pid, errorFile});
  return pid;
}

int TestMachine::WaitProgram(Run run, std::string& errors, int* status) {
  const pid_t program = started_.at(run)->pid;
  int waited = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  // WNOHANG gives 0 while the program still runs, which lets the loop watch the deadline between
  // short sleeps.
  while (::waitpid(program, &waited, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(program, SIGKILL);
      ::waitpid(program, &waited, 0);
      ADD_FAILURE() << "the program did not end within two minutes";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  errors = Read(started_.at(run)->errorFile);
  started_.erase(run);
  if (status) *status = waited;
  // An exit with 3 returns 3; an end by SIGKILL (9) returns 128 + 9 = 137. The caller's status
  // gets the undecoded value.
  return WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
}

// The entry stays in started_, so WaitProgram can still collect the process and its messages.
void TestMachine::Kill(Run run) { ::kill(started_.at(run)->pid, SIGKILL); }
