/*
 * Runs the helper as a child process joined to this one by two pipes. One brings its answer back;
 * closing the other tells it to let go. The constructor waits for the answer, so a finished object
 * means the helper has reported its hold. Release closes the input and waits for the end, and Kill
 * terminates first, then leaves the handles to Release.
 */
#include "tests/support/helper_process.h"

#include <stdexcept>

#include "platform/windows/windows_api.h"

// The helper says "held" on its standard output, and keeps hold until its
// standard input ends.
HelperProcess::HelperProcess(const std::wstring& arguments) {
  // Inheritable pipes reach the child, but the parent's two ends lose that flag below: a copy of
  // inputWrite in the child would keep its input from ever ending.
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
  std::wstring commandLine = L"\"" ZIBALTO_HOLD_FILE L"\" " + arguments;
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
  ::CloseHandle(inputRead);
  ::CloseHandle(outputWrite);
  if (!started) {
    ::CloseHandle(inputWrite);
    ::CloseHandle(outputRead);
    throw std::runtime_error("cannot start the helper program");
  }
  ::CloseHandle(process.hThread);
  process_ = process.hProcess;
  input_ = inputWrite;
  char answer[8] = {};
  DWORD n = 0;
  // With the parent's outputWrite closed, a helper that ends without answering makes this read
  // fail instead of waiting on.
  const bool held = ::ReadFile(outputRead, answer, 4, &n, nullptr) && n == 4 && std::string(answer, 4) == "held";
  ::CloseHandle(outputRead);
  if (!held) {
    // A constructor that throws gets no destructor call, so the handles are given back here.
    Release();
    throw std::runtime_error("the helper program could not take hold");
  }
}

HelperProcess::~HelperProcess() { Release(); }

// Clears both handles, so that the destructor after an explicit Release or Kill does nothing more.
void HelperProcess::Release() {
  if (input_) ::CloseHandle(input_);
  input_ = nullptr;
  if (process_) {
    ::WaitForSingleObject(process_, 30000);
    ::CloseHandle(process_);
  }
  process_ = nullptr;
}

void HelperProcess::Kill() {
  if (process_) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, 30000);
  }
  Release();
}
