#pragma once
// Windows only: a file held open for writing by another process, as a program
// still writing it holds it; released when this ends.
#include <string>

#include "tests/support/helper_process.h"

class FileHolder {
 public:
  // What the writer lets others do with the file meanwhile.
  enum class Sharing { Nothing, ReadingAndWriting };
  explicit FileHolder(const std::string& path, Sharing sharing = Sharing::Nothing);
  void Release() { helper_.Release(); }

 private:
  HelperProcess helper_;
};
