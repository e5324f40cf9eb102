#pragma once
// The runtime's text-file variable: bind to a path, then create it for writing
// or open it for reading. Failures raise EInOutError.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/windows/file_services.h"

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(const std::string& path);
  // Creates or truncates the file and opens it for writing. While it is open,
  // others may read it but not write it (on Linux: it holds an exclusive lock).
  void Rewrite();
  // Opens the file for reading; others may read it meanwhile, but not write
  // it (on Linux: it holds a shared lock).
  void Reset();
  // Reads up to the next CR, LF or CR LF; at the end of the file gives an empty text.
  std::string ReadLn();
  void Write(std::string_view text);
  // Hands everything written so far to the operating system.
  void Flush();
  void Close();
  bool IsOpen() const { return handle_ != kNoHandle; }

 private:
  [[noreturn]] void Fail(const std::string& what, TOSError error) const;
  void Open(bool writing, const char* failure);
  bool FillBuffer();

  // The system's part (text_file_posix.cpp, text_file_win32.cpp), each giving
  // 0 or the error. A file another program holds against it is kFileInUse.
  TOSError OpenHandle(bool writing);
  TOSError ReadSome(char* buffer, std::size_t size, std::size_t& read) const;
  TOSError WriteSome(const char* data, std::size_t size, std::size_t& written) const;
  // Lets the handle go, whatever the result.
  TOSError ReleaseHandle();
  // The error of a file used when it is not open as it would need to be.
  static const TOSError kNotOpen;

  // A descriptor on Linux, a handle on Windows: -1 is neither.
  static constexpr std::intptr_t kNoHandle = -1;
  std::string path_;
  std::intptr_t handle_ = kNoHandle;
  bool writing_ = false;
  std::string buffer_;
  std::size_t readPos_ = 0;
};
