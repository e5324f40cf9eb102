#pragma once
// A machine of its own for one test, and a program folder holding the option
// file with the test server's login. On Linux a drives folder stands for C:,
// D:...; on Windows the machine is the real drive C: of a Wine prefix that
// the tests have to themselves, one at a time. The window library sees the
// program file in that folder.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TForm1;
class TestDatabase;

class TestMachine {
 public:
  // A started run of the program.
  using Run = int;

  // The label (UTF-8) goes into the path of every folder of the machine.
  explicit TestMachine(const std::string& label = "");
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  std::string root;
  // On Linux a host path; on Windows a Windows path, as the program's text.
  std::string programFolder;

  // On Linux the host path of a Windows path ("C:\x"), and a host path ("/x")
  // as it stands; on Windows the path itself.
  static std::string Host(const std::string& path);
  static void Write(const std::string& path, const std::string& bytes);
  static std::string Read(const std::string& path);
  // Hides a file as the system knows it: by its leading dot on Linux, by an attribute on Windows.
  static void Hide(const std::string& path);
  static bool Exists(const std::string& path);
  // Names in a folder as text, sorted; empty when it does not exist.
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
  // Starts it the same way without waiting, from the working folder given
  // (the root of the file system by default).
  Run StartProgram(const std::string& workingFolder = "");
  // Waits for a started program (two minutes at most): its exit code, or on
  // Linux 128 and the signal that ended it; the wait status too when asked.
  int WaitProgram(Run run, std::string& errors, int* status = nullptr);
  // Ends a started program at once, wherever it is, as a power cut or a
  // scheduler's time limit would (SIGKILL, TerminateProcess).
  void Kill(Run run);

 private:
  // The system's own path of a path, for the file system library.
  static std::filesystem::path HostFile(const std::string& path);
  // A name of the file system as the tests compare it.
  static std::string NameOf(const std::filesystem::path& name);

  struct Started;
  std::map<Run, std::unique_ptr<Started>> started_;
  int runs_ = 0;
};

// The window, created as start-up creates it (connected to "lumora"), then
// pointed at the test's database. Its OnCreate has not run.
std::unique_ptr<TForm1> OpenWindow(const TestDatabase& db);

// Received lines joined with CR LF, the last one ended too.
std::string Lines(const std::vector<std::string>& lines);
