#pragma once
// A machine of its own for one test: a drives folder standing for C:, D:...,
// and a program folder holding the option file with the test server's login.
// The window library sees the program file in that folder.
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class TForm1;
class TestDatabase;

class TestMachine {
 public:
  // The label goes into the host path of every folder of the machine.
  explicit TestMachine(const std::string& label = "");
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  std::string root;
  std::string programFolder;  // host path

  // Host path of a Windows path ("C:\x"); a host path ("/x") as it stands.
  static std::string Host(const std::string& path);
  static void Write(const std::string& path, const std::string& bytes);
  static std::string Read(const std::string& path);
  // Hides a file as the system knows it: by its leading dot on Linux, by an attribute on Windows.
  static void Hide(const std::string& path);
  static bool Exists(const std::string& path);
  // Names in a folder, sorted; empty when it does not exist.
  static std::vector<std::string> List(const std::string& folder);

  // sys.txt and banco.txt beside the program.
  void WriteConfig(const std::string& host, const std::string& database) const;
  // A file in the synchronisation tool's inbox.
  static void Receive(const std::string& name, const std::string& bytes);
  static std::vector<std::string> Inbox();
  static std::vector<std::string> Backups();

  // Runs the program file itself in the program folder, from another working
  // folder; returns its exit code and fills what it wrote to standard error.
  int RunProgram(std::string& errors);
  // Starts it the same way without waiting; setup is run by the shell first.
  pid_t StartProgram(const std::string& setup = "cd /");
  // Waits for a started program (two minutes at most): its exit code, or 128
  // and the signal that ended it; the wait status too when asked.
  int WaitProgram(pid_t program, std::string& errors, int* status = nullptr);

 private:
  std::map<pid_t, std::string> errorFiles_;
  int started_ = 0;
};

// The window, created as start-up creates it (connected to "lumora"), then
// pointed at the test's database. Its OnCreate has not run.
std::unique_ptr<TForm1> OpenWindow(const TestDatabase& db);

// Received lines joined with CR LF, the last one ended too.
std::string Lines(const std::vector<std::string>& lines);
