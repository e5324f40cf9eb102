#include "tests/support/file_holder.h"

#include <stdexcept>

#include "platform/runtime/utf16.h"
#include "platform/windows/windows_api.h"

// The helper program (hold_file.exe) opens the file, says so on its standard
// output, and keeps it until its standard input ends.
FileHolder::FileHolder(const std::string& path, Sharing sharing) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inputRead, inputWrite, outputRead, outputWrite;
  if (!::CreatePipe(&inputRead, &inputWrite, &inherited, 0)) throw std::runtime_error("cannot make a pipe");
  if (!::CreatePipe(&outputRead, &outputWrite, &inherited, 0)) throw std::runtime_error("cannot make a pipe");
  ::SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inputRead;
  startup.hStdOutput = outputWrite;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + cp1252::ToUtf16(ZIBALTO_HOLD_FILE) + L"\" \"" + cp1252::ToUtf16(path) + L"\"" +
                            (sharing == Sharing::ReadingAndWriting ? L" share" : L"");
  BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process);
  ::CloseHandle(inputRead);
  ::CloseHandle(outputWrite);
  if (!started) {
    ::CloseHandle(inputWrite);
    ::CloseHandle(outputRead);
    throw std::runtime_error("cannot start the program that holds " + path);
  }
  ::CloseHandle(process.hThread);
  process_ = process.hProcess;
  input_ = inputWrite;
  char answer[8] = {};
  DWORD n = 0;
  bool held = ::ReadFile(outputRead, answer, 4, &n, nullptr) && n == 4 && std::string(answer, 4) == "held";
  ::CloseHandle(outputRead);
  if (!held) {
    Release();
    throw std::runtime_error("the file " + path + " could not be held");
  }
}

FileHolder::~FileHolder() { Release(); }

void FileHolder::Release() {
  if (input_) ::CloseHandle(input_);
  input_ = nullptr;
  if (process_) {
    ::WaitForSingleObject(process_, 30000);
    ::CloseHandle(process_);
  }
  process_ = nullptr;
}
