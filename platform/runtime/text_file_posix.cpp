#include "platform/runtime/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/exceptions.h"
#include "platform/windows/file_services.h"

namespace {
constexpr std::size_t kBufferSize = 4096;
}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TextFile::Assign(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_ = path;
  buffer_.clear();
  readPos_ = 0;
}

void TextFile::Fail(const std::string& what) const {
  throw EInOutError(what + " \"" + path_ + "\". " + SysErrorMessage(errno));
}

void TextFile::OpenLocked(int flags, int lock, const char* failure) {
  Assign(path_);
  int fd = ::open(HostPath(path_).c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) Fail(failure);
  if (::flock(fd, lock | LOCK_NB) != 0) {
    ::close(fd);
    errno = EWOULDBLOCK;
    Fail(failure);
  }
  fd_ = fd;
  writing_ = (flags & O_WRONLY) != 0;
}

void TextFile::Rewrite() {
  OpenLocked(O_WRONLY | O_CREAT, LOCK_EX, "Cannot create file");
  const int fd = fd_;
  if (::ftruncate(fd, 0) != 0) {
    int error = errno;
    fd_ = -1;
    ::close(fd);
    errno = error;
    Fail("Cannot create file");
  }
}

void TextFile::Reset() { OpenLocked(O_RDONLY, LOCK_SH, "Cannot open file"); }

bool TextFile::FillBuffer() {
  buffer_.erase(0, readPos_);
  readPos_ = 0;
  char chunk[kBufferSize];
  for (;;) {
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot read file");
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return n > 0;
  }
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
    ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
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
    ::close(fd);
    throw;
  }
  fd_ = -1;
  if (::close(fd) != 0) Fail("Cannot close file");
}
