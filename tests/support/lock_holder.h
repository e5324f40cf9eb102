#pragma once
// A second process of the machine that holds a folder's lock (TFolderLock)
// until it is let go or killed.
#include <memory>
#include <string>

class LockHolder {
 public:
  // Returns once the lock is held.
  explicit LockHolder(const std::string& folder);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  // Lets the lock go, and waits for the process to end.
  void Release();
  // Ends the process at once, without letting go.
  void Kill();

 private:
  struct Process;
  std::unique_ptr<Process> process_;
};
