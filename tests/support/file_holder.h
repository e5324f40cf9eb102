#pragma once
// Windows only: a file held open for writing by another process, as a program
// still writing it holds it; released when this ends.
#include <string>

class FileHolder {
 public:
  // What the writer lets others do with the file meanwhile.
  enum class Sharing { Nothing, ReadingAndWriting };
  explicit FileHolder(const std::string& path, Sharing sharing = Sharing::Nothing);
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  void Release();

 private:
  void* process_ = nullptr;
  void* input_ = nullptr;
};
