#include "platform/windows/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/runtime/cp1252.h"

namespace {

thread_local int lastError = 0;
std::function<void(unsigned)> pauseHook;

bool Fail(int error) {
  lastError = error;
  return false;
}

// An open descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Opens a regular file for reading under a shared lock, without waiting.
int OpenShared(const std::string& hostPath) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    errno = EWOULDBLOCK;
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

unsigned char UpperCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

bool MatchFrom(const std::string& name, std::size_t n, const std::string& mask, std::size_t m) {
  while (m < mask.size()) {
    if (mask[m] == '*') {
      for (std::size_t k = n; k <= name.size(); ++k)
        if (MatchFrom(name, k, mask, m + 1)) return true;
      return false;
    }
    if (n == name.size()) return false;
    if (mask[m] != '?' && UpperCase(static_cast<unsigned char>(mask[m])) != UpperCase(static_cast<unsigned char>(name[n])))
      return false;
    ++n;
    ++m;
  }
  return n == name.size();
}

bool NameLess(const TSearchRec::Entry& a, const TSearchRec::Entry& b) {
  std::size_t n = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = UpperCase(static_cast<unsigned char>(a.name[i]));
    unsigned char y = UpperCase(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

int Attributes(const std::string& name, const struct stat& st) {
  int attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= faDirectory;
  else attr |= faArchive;
  if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= faHidden;
  return attr;
}

constexpr int kNoMoreFiles = ENOENT;

}  // namespace

int GetLastError() { return lastError; }
void SetLastError(int error) { lastError = error; }

std::string SysErrorMessage(int error) {
  if (error == EWOULDBLOCK) return "The file is in use by another process.";
  return std::strerror(error);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  std::string host = HostPath(path);
  for (std::size_t i = 1; i <= host.size(); ++i) {
    if (i < host.size() && host[i] != '/') continue;
    std::string prefix = host.substr(0, i);
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return Fail(errno);
  }
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return Fail(errno);
  return S_ISDIR(st.st_mode) || Fail(ENOTDIR);
}

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
  Descriptor in(OpenShared(HostPath(source)));
  if (!in.ok()) return Fail(errno);
  std::string hostTarget = HostPath(target);
  std::size_t slash = hostTarget.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : hostTarget.substr(0, slash);
  std::string name = slash == std::string::npos ? hostTarget : hostTarget.substr(slash + 1);
  std::string temp = folder + "/." + name + ".XXXXXX";
  Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
  if (!out.ok()) return Fail(errno);

  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && !WriteAll(out.get(), buffer, static_cast<std::size_t>(n)))) {
      int error = errno;
      ::unlink(temp.c_str());
      return Fail(error);
    }
    if (n == 0) break;
  }
  struct stat st {};
  if (::fstat(in.get(), &st) == 0) {
    ::fchmod(out.get(), st.st_mode & 07777);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
  }
  if (::fsync(out.get()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return Fail(error);
  }
  int placed = failIfExists ? ::link(temp.c_str(), hostTarget.c_str()) : ::rename(temp.c_str(), hostTarget.c_str());
  int error = errno;
  if (failIfExists || placed != 0) ::unlink(temp.c_str());
  return placed == 0 || Fail(error);
}

bool DeleteFile(const std::string& path) {
  return ::unlink(HostPath(path).c_str()) == 0 || Fail(errno);
}

bool ReadWholeFileShared(const std::string& path, std::string& bytes) {
  Descriptor fd(OpenShared(HostPath(path)));
  if (!fd.ok()) return Fail(errno);
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(errno);
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

void SetPauseHook(std::function<void(unsigned)> hook) { pauseHook = std::move(hook); }

void Sleep(unsigned milliseconds) {
  if (pauseHook) {
    pauseHook(milliseconds);
    return;
  }
  struct timespec delay {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

bool MatchesMask(const std::string& name, const std::string& mask) { return MatchFrom(name, 0, mask, 0); }

int FindFirst(const std::string& pattern, int attr, TSearchRec& rec) {
  rec = TSearchRec{};
  std::size_t cut = pattern.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? "." : pattern.substr(0, cut + 1);
  std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  std::string hostFolder = HostPath(folder);
  DIR* dir = ::opendir(hostFolder.c_str());
  if (!dir) return errno;
  while (dirent* d = ::readdir(dir)) {
    std::string name = cp1252::FromUtf8(d->d_name);
    if (!MatchesMask(name, mask)) continue;
    struct stat st {};
    if (::stat((hostFolder + "/" + d->d_name).c_str(), &st) != 0) continue;
    int entryAttr = Attributes(name, st);
    if (entryAttr & ~attr & (faHidden | faSysFile | faVolumeID | faDirectory)) continue;
    rec.entries.push_back({name, entryAttr, static_cast<std::int64_t>(st.st_size)});
  }
  ::closedir(dir);
  std::sort(rec.entries.begin(), rec.entries.end(), NameLess);
  return FindNext(rec);
}

int FindNext(TSearchRec& rec) {
  if (rec.next >= rec.entries.size()) return kNoMoreFiles;
  const auto& entry = rec.entries[rec.next++];
  rec.Name = entry.name;
  rec.Attr = entry.attr;
  rec.Size = entry.size;
  return 0;
}

void FindClose(TSearchRec& rec) {
  rec.entries.clear();
  rec.next = 0;
}
