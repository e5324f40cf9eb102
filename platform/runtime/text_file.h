#pragma once
// The runtime's text-file variable: bind to a path, then create it for writing
// or open it for reading. Failures raise EInOutError.
#include <string>
#include <string_view>

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(const std::string& path);
  // Creates or truncates the file and opens it for writing. Holds an exclusive
  // lock while open, so that others see it is being written.
  void Rewrite();
  // Opens the file for reading under a shared lock.
  void Reset();
  // Reads up to the next CR, LF or CR LF; at the end of the file gives an empty text.
  std::string ReadLn();
  void Write(std::string_view text);
  // Hands everything written so far to the operating system.
  void Flush();
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  void Fail(const std::string& what) const;
  // Opens the bound file and takes the lock without waiting.
  void OpenLocked(int flags, int lock, const char* failure);
  bool FillBuffer();

  std::string path_;
  int fd_ = -1;
  bool writing_ = false;
  std::string buffer_;
  std::size_t readPos_ = 0;
};
