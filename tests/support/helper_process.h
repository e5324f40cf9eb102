#pragma once
// Windows only: the tests' helper program (hold_file.exe) as a second process
// of the machine. It takes hold of what its arguments name, says so, and lets
// go when this lets it go or kills it.
#include <string>

class HelperProcess {
 public:
  // Returns once the helper holds what it was given.
  explicit HelperProcess(const std::wstring& arguments);
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;
  // Lets it go and waits for the helper to end.
  void Release();
  // Ends the helper at once, without letting go.
  void Kill();

 private:
  void* process_ = nullptr;
  void* input_ = nullptr;
};
