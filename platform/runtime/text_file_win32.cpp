#include "platform/runtime/text_file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/utf16.h"
// Our GetLastError differs from the system's only in its return type; this
// file calls the system's.
#define GetLastError PlatformGetLastError
#include "platform/windows/file_services.h"
#undef GetLastError
#include "platform/windows/windows_api.h"

namespace {
constexpr std::size_t kBufferSize = 4096;
}

TextFile::~TextFile() {
  if (fd_ >= 0) ::_close(fd_);
}

void TextFile::Assign(const std::string& path) {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  path_ = path;
  buffer_.clear();
  readPos_ = 0;
}

void TextFile::Fail(const std::string& what) const {
  throw EInOutError(what + " \"" + path_ + "\". " + SysErrorMessage(errno));
}

// Reading or writing, others may read the file but not write it; a file that
// another program holds open for writing, or reads while this one writes,
// gives a sharing violation.
void TextFile::OpenLocked(int flags, int, const char* failure) {
  Assign(path_);
  writing_ = (flags & _O_WRONLY) != 0;
  HANDLE file = ::CreateFileW(cp1252::ToUtf16(path_).c_str(), writing_ ? GENERIC_WRITE : GENERIC_READ,
                              FILE_SHARE_READ, nullptr, writing_ ? CREATE_ALWAYS : OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(::GetLastError());
    Fail(failure);
  }
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), flags);
  if (fd < 0) {
    ::CloseHandle(file);
    errno = EMFILE;
    Fail(failure);
  }
  fd_ = fd;
}

// Creating the file for writing truncates it.
void TextFile::Rewrite() { OpenLocked(_O_WRONLY | _O_BINARY, 0, "Cannot create file"); }

void TextFile::Reset() { OpenLocked(_O_RDONLY | _O_BINARY, 0, "Cannot open file"); }

bool TextFile::FillBuffer() {
  buffer_.erase(0, readPos_);
  readPos_ = 0;
  char chunk[kBufferSize];
  int n = ::_read(fd_, chunk, sizeof chunk);
  if (n < 0) Fail("Cannot read file");
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return n > 0;
}

std::string TextFile::ReadLn() {
  if (fd_ < 0 || writing_) {
    errno = EBADF;
    Fail("File not open for input");
  }
  for (std::size_t scanned = readPos_;;) {
    std::size_t end = buffer_.find_first_of("\r\n", scanned);
    if (end != std::string::npos && !(buffer_[end] == '\r' && end + 1 == buffer_.size())) {
      std::string line = buffer_.substr(readPos_, end - readPos_);
      readPos_ = end + ((buffer_[end] == '\r' && buffer_[end + 1] == '\n') ? 2 : 1);
      return line;
    }
    std::size_t consumed = buffer_.size() - readPos_;
    if (!FillBuffer()) {
      std::string line = buffer_.substr(readPos_);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      readPos_ = buffer_.size();
      return line;
    }
    scanned = consumed > 0 && buffer_[consumed - 1] == '\r' ? consumed - 1 : consumed;
  }
}

void TextFile::Write(std::string_view text) {
  if (fd_ < 0 || !writing_) {
    errno = EBADF;
    Fail("File not open for output");
  }
  buffer_ += text;
  if (buffer_.size() >= kBufferSize) Flush();
}

void TextFile::Flush() {
  if (fd_ < 0 || !writing_) return;
  const char* data = buffer_.data();
  std::size_t size = buffer_.size();
  while (size > 0) {
    int n = ::_write(fd_, data, static_cast<unsigned>(size));
    if (n < 0) {
      buffer_.clear();
      Fail("Cannot write file");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void TextFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  try {
    Flush();
  } catch (...) {
    fd_ = -1;
    ::_close(fd);
    throw;
  }
  fd_ = -1;
  if (::_close(fd) != 0) Fail("Cannot close file");
}
