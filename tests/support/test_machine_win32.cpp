// The test machine on Windows: the real drive C: of a Wine prefix that the
// tests have to themselves (they run one at a time there), cleared of
// whatever a test put on it, before and after each test.
#include "tests/support/test_machine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/form1.h"
#include "exchange/exchange_folders.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/utf16.h"
#include "tests/support/test_database.h"
// After the platform's headers: their constants are macros of <windows.h>.
#include "platform/windows/windows_api.h"

namespace fs = std::filesystem;

namespace {

fs::path Wide(const std::string& path) { return fs::path(cp1252::ToUtf16(path)); }

// The test takes over drive C:, which only a Wine prefix of the tests' own can give it.
void RequireWine() {
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (!ntdll || !::GetProcAddress(ntdll, "wine_get_version"))
    throw std::runtime_error("these tests clear drive C: and run only in a Wine prefix of their own");
}

// Removes from C:\ everything but what a fresh Wine prefix holds there.
void ClearDriveC() {
  const std::set<std::wstring> kept = {L"windows", L"users", L"program files", L"program files (x86)",
                                       L"programdata"};
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(L"C:\\", error)) {
    std::wstring name = entry.path().filename().wstring();
    std::transform(name.begin(), name.end(), name.begin(), ::towlower);
    if (kept.count(name)) continue;
    // Windows deletes no read-only file.
    ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    for (const auto& inner : fs::recursive_directory_iterator(entry.path(), error))
      ::SetFileAttributesW(inner.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(entry.path(), error);
  }
}

}  // namespace

TestMachine::TestMachine() {
  RequireWine();
  ClearDriveC();
  root = "C:\\zibalto-test";
  programFolder = root + "\\program";
  fs::create_directories(Wide(programFolder));
  if (fs::exists(TestServerOptionFile())) fs::copy_file(TestServerOptionFile(), Wide(programFolder + "\\zibalto.cnf"));
  Application.Initialize();
  Application.Title = "Zibalto - Automático v 1.00.00"_cp1252;
  Application.SetExeName(programFolder + "\\zibalto.exe");
}

TestMachine::~TestMachine() {
  Application.Initialize();
  ClearDriveC();
}

std::string TestMachine::Host(const std::string& path) { return path; }

void TestMachine::Write(const std::string& path, const std::string& bytes) {
  fs::path host = Wide(path);
  fs::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary) << bytes;
}

std::string TestMachine::Read(const std::string& path) {
  std::ifstream in(Wide(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void TestMachine::Hide(const std::string& path) {
  ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN | ::GetFileAttributesW(Wide(path).c_str()));
}

bool TestMachine::Exists(const std::string& path) { return fs::exists(Wide(path)); }

std::vector<std::string> TestMachine::List(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Wide(folder), error))
    names.push_back(cp1252::FromUtf16(entry.path().filename().wstring()));
  std::sort(names.begin(), names.end());
  return names;
}

void TestMachine::WriteConfig(const std::string& host, const std::string& database) const {
  Write(programFolder + "\\sys.txt", host + "\r\n");
  Write(programFolder + "\\banco.txt", database + "\r\n");
}

void TestMachine::Receive(const std::string& name, const std::string& bytes) {
  Write(kInboxFolder + "\\" + name, bytes);
}

std::vector<std::string> TestMachine::Inbox() { return List(kInboxFolder); }

std::vector<std::string> TestMachine::Backups() { return List(kReceivedBackupFolder); }

int TestMachine::RunProgram(std::string& errors) const {
  const std::string program = programFolder + "\\zibalto.exe";
  fs::create_directories(Wide(programFolder));
  if (!fs::exists(Wide(program))) fs::copy_file(ZIBALTO_BINARY, Wide(program));
  const std::wstring errorFile = cp1252::ToUtf16(root + "\\stderr.txt");

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE errorHandle = ::CreateFileW(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (errorHandle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make the file for standard error");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = errorHandle;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + cp1252::ToUtf16(program) + L"\"";
  // From another working folder, as a scheduler starts it.
  BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, L"C:\\", &startup,
                                  &process);
  ::CloseHandle(errorHandle);
  if (!started) throw std::runtime_error("cannot start the program");
  DWORD exitCode = 124;  // a run that hangs is cut after two minutes
  if (::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &exitCode);
  else ::TerminateProcess(process.hProcess, exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);

  // Standard error is a text stream: its lines end in CR LF on Windows.
  errors = Read(root + "\\stderr.txt");
  for (std::size_t at = errors.find("\r\n"); at != std::string::npos; at = errors.find("\r\n", at)) errors.erase(at, 1);
  return static_cast<int>(exitCode);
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
