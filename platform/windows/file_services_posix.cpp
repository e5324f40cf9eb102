/*
 * Reads, copies and removes files on Linux while guarding against concurrent writers, using
 * advisory locks, read leases and comparisons of file state. A held file is opened first, which
 * fills its state with the descriptor, the bytes and the stat result; copying then writes those
 * bytes rather than reading the disk again, and deleting compares the disk with that stat result
 * before it unlinks. New names are made durable by syncing the folder that holds them. A scan
 * collects and sorts all matching entries at once, and FindNext then walks the list.
 */
#include "platform/windows/file_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/scope_guard.h"
#include "platform/windows/system_errors.h"
#include "platform/windows/temporary_names.h"

namespace {

constexpr std::size_t kMaxPath = 260;  // Windows' MAX_PATH, the terminating NUL included

// errno as the result of a failed call.
TOSError LastError() { return errno; }

// A write may take fewer bytes than asked, so the loop goes on from where it stopped, and a signal
// before any byte was written just repeats the call.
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

TOSError ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  // Reading by explicit offset starts at byte 0 whatever the descriptor's position, and leaves
  // that position alone. A result of 0 is the end of the file.
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// Syncing a file does not save its name; the folder needs an fsync of its own for a new entry to
// survive a crash.
TOSError SyncFolder(const std::string& hostFolder) {
  const int folder = ::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return LastError();
  const ScopeGuard closeFolder([folder] { ::close(folder); });
  return ::fsync(folder) != 0 ? LastError() : 0;
}

std::string FolderOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  // "/in/a.txt" gives "/in", "/a.txt" gives "/", and a bare "a.txt" gives ".", so the result can
  // always be opened as a folder.
  return slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

// Removes what interrupted copies left in a folder, once per folder and process.
// A copy holds its temporary locked while it writes it, so a temporary that
// can be locked has no writer any more.
void RemoveLeftTemporaries(const std::string& hostFolder) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  std::lock_guard lock(mutex);
  // The folder is recorded before it is opened, so one that cannot be read is not tried again in
  // this process.
  if (!cleaned.insert(hostFolder).second) return;
  DIR* dir = ::opendir(hostFolder.c_str());
  if (!dir) return;
  const ScopeGuard closeDir([dir] { ::closedir(dir); });
  while (dirent* d = ::readdir(dir)) {
    if (!IsTemporaryName(std::string_view(d->d_name))) continue;
    const std::string path = hostFolder + "/" + d->d_name;
    // O_NONBLOCK keeps a FIFO with a matching name from blocking the open, and O_NOFOLLOW refuses
    // a link.
    const int temporary = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (temporary < 0) continue;
    const ScopeGuard closeTemporary([temporary] { ::close(temporary); });
    if (::flock(temporary, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  }
}

// A lease makes the kernel tell us (SIGIO) when a writer opens the file; we
// never wait for that signal, we only need the lease to be refused or held.
void IgnoreLeaseBreaks() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    // The default action of SIGIO ends the process, so it is ignored before the first lease is
    // taken. A handler the program has already installed is left in place.
    if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGIO, SIG_IGN);
  });
}

enum class Lease { Held, Refused, Unavailable };

// A read lease is refused while any process has the file open for writing,
// and while it is held, a writer's open waits for its release.
Lease TakeReadLease(int fd) {
  IgnoreLeaseBreaks();
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) return Lease::Held;
  return errno == EAGAIN ? Lease::Refused : Lease::Unavailable;  // not our file, or a file system without leases
}

void ReleaseLease(int fd, Lease lease) {
  if (lease == Lease::Held) ::fcntl(fd, F_SETLEASE, F_UNLCK);
}

// Device and inode identify the file; size and modification time reveal a change of content. A
// change of mode or owner alone does not count.
bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

unsigned char UpperCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // In Windows-1252 the accented letters lie 0x20 apart, as 0xE9 and 0xC9 do. 0xF7 is the division
  // sign, not a letter, and must stay as it is; the cases below are the letters outside that
  // pattern.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

// Case-insensitive wildcard match (* and ?), as Windows matches file names.
bool MatchFrom(const std::string& name, std::size_t n, const std::string& mask, std::size_t m) {
  while (m < mask.size()) {
    if (mask[m] == '*') {
      // Tries every tail of the name, the empty one included, so a star can stand for nothing. For
      // "ab.txt" and "*.txt", k = 0 and 1 fail and k = 2 matches.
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
  // Names equal but for case and length sort shorter first; the plain comparison below then
  // separates "A" from "a", which can both exist in a Linux folder, so the order does not depend
  // on readdir.
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

int Attributes(const std::string& name, const struct stat& st) {
  int attr = 0;
  // The stat comes from lstat, so a link to a folder is marked faSymLink and faArchive, not
  // faDirectory.
  if (S_ISLNK(st.st_mode)) attr |= faSymLink;
  else if (S_ISDIR(st.st_mode)) attr |= faDirectory;
  else if (!S_ISREG(st.st_mode)) attr |= faDevice;
  if (!S_ISDIR(st.st_mode)) attr |= faArchive;
  if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= faHidden;
  return attr;
}

}  // namespace

const TOSError kFileExists = EEXIST;
// The code flock gives when LOCK_NB meets a lock held elsewhere.
const TOSError kFileInUse = EWOULDBLOCK;
// A missing folder fails with the same code, so NothingFound covers both cases.
const TOSError kNoMoreFiles = ENOENT;

std::string SystemErrorText(TOSError error) { return std::strerror(error); }

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  std::string host = HostPath(path);
  // Starting at 1 skips the root: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4. Existing parts
  // give EEXIST and are passed over; the final stat catches a path that ends in something other
  // than a folder.
  for (std::size_t i = 1; i <= host.size(); ++i) {
    if (i < host.size() && host[i] != '/') continue;
    std::string prefix = host.substr(0, i);
    if (::mkdir(prefix.c_str(), 0755) == 0) SyncFolder(FolderOf(prefix));
    else if (errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWritableByOthers(const std::string& path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

TOSError ReadWholeFile(const std::string& path, std::string& bytes) {
  // With O_NONBLOCK, opening a FIFO returns at once instead of waiting for a writer, and the type
  // check below then turns it away. Links are followed here, unlike in THeldFile::Open.
  const int fd = ::open(HostPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LastError();
  const ScopeGuard closeFile([fd] { ::close(fd); });
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LastError();
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return kFileInUse;
  return ReadAll(fd, bytes);
}

// ---- held files ----

struct THeldFile::State {
  // Closing the descriptor also drops its flock, so each early return from Open lets the file go.
  ~State() {
    if (fd >= 0) ::close(fd);
  }
  std::string hostPath;
  int fd = -1;
  struct stat read {};  // the file as it was read
  std::string bytes;
};

THeldFile::THeldFile() = default;
THeldFile::~THeldFile() = default;

TOSError THeldFile::Open(const std::string& path) {
  // Whatever was held is let go first, and state_ is set only on success, so a failed Open leaves
  // the object closed.
  Close();
  auto state = std::make_unique<State>();
  state->hostPath = HostPath(path);
  state->fd = ::open(state->hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const int fd = state->fd;
  if (fd < 0) return LastError();
  struct stat before {};
  if (::fstat(fd, &before) != 0) return LastError();
  if (!S_ISREG(before.st_mode)) return S_ISDIR(before.st_mode) ? EISDIR : ENXIO;
  // A writer that locks the file, or one that has it open, is still writing it.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return kFileInUse;
  const Lease lease = TakeReadLease(fd);
  if (lease == Lease::Refused) return kFileInUse;
  TOSError error = ReadAll(fd, state->bytes);
  if (!error && ::fstat(fd, &state->read) != 0) error = LastError();
  // The lease covers just the reading, because a writer's open would wait on it; the shared flock
  // stays until Close.
  ReleaseLease(fd, lease);
  if (error) return error;
  // Without a lease a change while reading is the only sign of a writer.
  if (!SameState(before, state->read) || static_cast<std::size_t>(state->read.st_size) != state->bytes.size())
    return kFileInUse;
  state_ = std::move(state);
  return 0;
}

bool THeldFile::IsOpen() const { return state_ != nullptr; }

const std::string& THeldFile::Bytes() const {
  static const std::string none;
  return state_ ? state_->bytes : none;
}

TOSError THeldFile::CopyTo(const std::string& target) const {
  if (!state_) return EBADF;
  const std::string hostTarget = HostPath(target);
  const std::string folder = FolderOf(hostTarget);
  RemoveLeftTemporaries(folder);
  const std::string name = NameOf(hostTarget);
  std::string temporary = folder + "/" + TemporaryName(std::string_view(name), std::string_view("XXXXXX"));
  // The suffix length leaves out the NUL. The temporary lies in the target's folder because a hard
  // link cannot cross file systems.
  const int out = ::mkostemps(temporary.data(), sizeof kTemporarySuffix - 1, O_CLOEXEC);
  if (out < 0) return LastError();
  TOSError error = 0;
  {
    const ScopeGuard closeOut([out] { ::close(out); });
    // The order matters: the lock marks the temporary as in use before any byte is written, and
    // the fsync comes before the link, so the target's name never appears on unsaved content.
    // Unlike rename, link fails with EEXIST when the target exists. Masking with 0644 turns mode
    // 0664 into 0644 and keeps 0400.
    if (::flock(out, LOCK_EX) != 0 || !WriteAll(out, state_->bytes.data(), state_->bytes.size()) ||
        ::fchmod(out, state_->read.st_mode & 0644) != 0 || ::fsync(out) != 0 ||
        ::link(temporary.c_str(), hostTarget.c_str()) != 0)
      error = LastError();
    ::unlink(temporary.c_str());
  }
  if (error) return error;
  return SyncFolder(folder);
}

TOSError THeldFile::Delete() {
  if (!state_) return EBADF;
  const int fd = state_->fd;
  // Held through the check and the removal, the lease keeps writers from opening it in between.
  const Lease lease = TakeReadLease(fd);
  TOSError error = 0;
  // One stat goes through the descriptor and the other through the path: the first shows a change
  // to the file itself, the second a different file put under its name.
  struct stat now {}, named {};
  if (lease == Lease::Refused) error = kFileInUse;
  else if (::fstat(fd, &now) != 0 || ::lstat(state_->hostPath.c_str(), &named) != 0) error = kFileChanged;
  else if (!SameState(now, state_->read) || !SameState(named, state_->read)) error = kFileChanged;
  else if (::unlink(state_->hostPath.c_str()) != 0) error = LastError();
  ReleaseLease(fd, lease);
  // The file is let go even when removal failed, so a second Delete returns EBADF until Open
  // succeeds again.
  Close();
  return error;
}

void THeldFile::Close() { state_.reset(); }

// ---- folder locks ----

TFolderLock::TFolderLock(const std::string& folder)
    : handle_(::open(HostPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (handle_ < 0) return;
  // Only an interrupting signal repeats the wait. Closing the descriptor in the destructor
  // releases the lock.
  while (::flock(static_cast<int>(handle_), LOCK_EX) != 0 && errno == EINTR) {
  }
}

TFolderLock::~TFolderLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

// ---- directory scans ----

TOSError FindFirst(const std::string& pattern, int attr, TSearchRec& rec) {
  rec = TSearchRec{};
  if (pattern.size() >= kMaxPath) return ENAMETOOLONG;
  // The separator stays with the folder: "C:\in\*.txt" splits into "C:\in\" and "*.txt". Without a
  // separator the current folder is scanned.
  std::size_t cut = pattern.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? "." : pattern.substr(0, cut + 1);
  std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  std::string hostFolder = HostPath(folder);
  DIR* dir = ::opendir(hostFolder.c_str());
  if (!dir) return LastError();
  while (dirent* d = ::readdir(dir)) {
    std::string name = TextOfHostName(d->d_name);
    if (!MatchFrom(name, 0, mask, 0)) continue;
    struct stat st {};
    // The lookup uses the raw host name, while matching used its text form. An entry removed since
    // readdir is skipped.
    if (::lstat((hostFolder + "/" + d->d_name).c_str(), &st) != 0) continue;
    int entryAttr = Attributes(name, st);
    // Drops an entry with a listed attribute that the caller did not ask for: with attr 0, a
    // folder (0x10) is left out. Read-only, archive, link and device bits never exclude anything.
    if (entryAttr & ~attr & (faHidden | faSysFile | faVolumeID | faDirectory)) continue;
    rec.entries.push_back({name, entryAttr, static_cast<std::int64_t>(st.st_size)});
  }
  ::closedir(dir);
  std::sort(rec.entries.begin(), rec.entries.end(), NameLess);
  return FindNext(rec);
}

bool NothingFound(TOSError findResult) { return findResult == kNoMoreFiles || findResult == ENOTDIR; }
