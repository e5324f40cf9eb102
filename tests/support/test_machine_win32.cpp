// The test machine on Windows: the real drive C: of a Wine prefix that the
// tests have to themselves (they run one at a time there), cleared of
// whatever a test put on it, before and after each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "app/form1.h"
#include "platform/runtime/cp1252.h"
#include "platform/windows/paths.h"
#include "tests/support/test_database.h"
#include "tests/support/test_machine.h"
// After the platform's headers: their constants are macros of <windows.h>.
#include "platform/windows/windows_api.h"

namespace fs = std::filesystem;

namespace {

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

std::wstring Utf16OfUtf8(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  wide.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  return wide;
}

}  // namespace

struct TestMachine::Started {
  HANDLE process;
  std::string errorFile;
};

TestMachine::TestMachine(const std::string& label) {
  RequireWine();
  ClearDriveC();
  root = "C:\\zibalto-test" + TextOfHostName(Utf16OfUtf8(label));
  programFolder = root + "\\program";
  fs::create_directories(HostFile(programFolder));
  if (fs::exists(TestServerOptionFile())) fs::copy_file(TestServerOptionFile(), HostFile(programFolder + "\\zibalto.cnf"));
  Application.Initialize();
  Application.Title = "Zibalto - Automático v 1.00.00"_cp1252;
  Application.SetExeName(programFolder + "\\zibalto.exe");
}

TestMachine::~TestMachine() {
  for (const auto& [run, started] : started_) {
    ::TerminateProcess(started->process, 1);
    ::WaitForSingleObject(started->process, 10000);
    ::CloseHandle(started->process);
  }
  Application.Initialize();
  ClearDriveC();
}

std::string TestMachine::Host(const std::string& path) { return path; }

fs::path TestMachine::HostFile(const std::string& path) { return HostPath(path); }

std::string TestMachine::NameOf(const fs::path& name) { return TextOfHostName(name.wstring()); }

void TestMachine::Hide(const std::string& path) {
  const std::wstring host = HostPath(path);
  ::SetFileAttributesW(host.c_str(), FILE_ATTRIBUTE_HIDDEN | ::GetFileAttributesW(host.c_str()));
}

TestMachine::Run TestMachine::StartProgram(const std::string& workingFolder) {
  const std::string program = programFolder + "\\zibalto.exe";
  if (!fs::exists(HostFile(program))) fs::copy_file(ZIBALTO_BINARY, HostFile(program));
  const Run run = ++runs_;
  const std::string errorFile = root + "\\stderr-" + std::to_string(run) + ".txt";

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE errorHandle = ::CreateFileW(HostPath(errorFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (errorHandle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make the file for standard error");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = errorHandle;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + HostPath(program) + L"\"";
  // From another working folder, as a scheduler starts it.
  const std::wstring folder = HostPath(workingFolder.empty() ? "C:\\" : workingFolder);
  const BOOL created = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                                        &startup, &process);
  ::CloseHandle(errorHandle);
  if (!created) throw std::runtime_error("cannot start the program");
  ::CloseHandle(process.hThread);
  started_[run] = std::make_unique<Started>(Started{process.hProcess, errorFile});
  return run;
}

int TestMachine::WaitProgram(Run run, std::string& errors, int* status) {
  const HANDLE process = started_.at(run)->process;
  DWORD exitCode = 124;
  if (::WaitForSingleObject(process, 120000) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(process, &exitCode);
  } else {
    ::TerminateProcess(process, exitCode);
    ::WaitForSingleObject(process, 10000);
    ADD_FAILURE() << "the program did not end within two minutes";
  }
  ::CloseHandle(process);
  // Standard error is a text stream: its lines end in CR LF on Windows.
  errors = Read(started_.at(run)->errorFile);
  for (std::size_t at = errors.find("\r\n"); at != std::string::npos; at = errors.find("\r\n", at)) errors.erase(at, 1);
  started_.erase(run);
  if (status) *status = static_cast<int>(exitCode);
  return static_cast<int>(exitCode);
}

void TestMachine::Kill(Run run) { ::TerminateProcess(started_.at(run)->process, 137); }
