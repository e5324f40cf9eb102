#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/text_file.h"

const TOSError TextFile::kNotOpen = EBADF;

// The lock is taken without waiting: a file locked by another program is in use.
TOSError TextFile::OpenHandle(bool writing) {
  const int fd = ::open(HostPath(path_).c_str(), (writing ? O_WRONLY | O_CREAT : O_RDONLY) | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  handle_ = fd;
  // Truncated only once the lock shows that no one else is writing it.
  if (::flock(fd, (writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    ReleaseHandle();
    return kFileInUse;
  }
  if (writing && ::ftruncate(fd, 0) != 0) {
    const TOSError error = errno;
    ReleaseHandle();
    return error;
  }
  return 0;
}

TOSError TextFile::ReadSome(char* buffer, std::size_t size, std::size_t& read) const {
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    read = static_cast<std::size_t>(n);
    return 0;
  }
}

TOSError TextFile::WriteSome(const char* data, std::size_t size, std::size_t& written) const {
  for (;;) {
    const ssize_t n = ::write(static_cast<int>(handle_), data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    written = static_cast<std::size_t>(n);
    return 0;
  }
}

TOSError TextFile::ReleaseHandle() {
  if (handle_ == kNoHandle) return 0;
  const int fd = static_cast<int>(handle_);
  handle_ = kNoHandle;
  return ::close(fd) != 0 ? errno : 0;
}
