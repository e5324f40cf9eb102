#pragma once
// A file open for writing in this process, as a program that takes no lock
// writes it (on Windows it lets others read and write it meanwhile); closed
// when this ends.
#include <cstdint>
#include <string>

class OpenWriter {
 public:
  // Opens the file at a Windows path, made when missing, for appending; a
  // writer the system refuses gives IsOpen() false.
  explicit OpenWriter(const std::string& path);
  ~OpenWriter();
  OpenWriter(const OpenWriter&) = delete;
  OpenWriter& operator=(const OpenWriter&) = delete;
  bool IsOpen() const { return handle_ != -1; }
  // Whether all the bytes were written.
  bool Write(const std::string& bytes);
  void Close();

 private:
  std::intptr_t handle_ = -1;
};
