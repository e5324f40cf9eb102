#pragma once
// Windows only: a file held open for writing, sharing nothing, by another
// process, as a program still writing it holds it; released when this ends.
#include <string>

class FileHolder {
 public:
  explicit FileHolder(const std::string& path);
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  void Release();

 private:
  void* process_ = nullptr;
  void* input_ = nullptr;
};
