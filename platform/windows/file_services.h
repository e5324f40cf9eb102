#pragma once
// File services of the operating system, over Windows paths (see paths.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/paths.h"

inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faDevice = 0x40;    // neither a file nor a folder: a pipe, a socket, a device
inline constexpr int faSymLink = 0x400;  // a link, never followed
inline constexpr int faAnyFile = 0x3F;

// An error of the operating system (errno on Linux, a Win32 error code on
// Windows); 0 for none.
using TOSError = int;
// Errors of our own carry bit 29, which Windows leaves to applications.
inline constexpr TOSError kFileChanged = 0x20000001;  // changed since it was read
// The target of a copy exists already.
extern const TOSError kFileExists;
// Another program holds the file, for writing or against our reading.
extern const TOSError kFileInUse;
// The system's text for an error.
std::string SysErrorMessage(TOSError error);

// Whether a file, not a folder, exists at the path.
bool FileExists(const std::string& path);
// Creates the folder and any missing parent folders, none of them writable by
// other users, and makes their entries durable; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
// Whether users other than the file's owner may change it (on Windows: users
// other than the owner, the system and the administrators).
bool IsWritableByOthers(const std::string& path);
// Reads a whole file while other programs may read it but not write it: a
// file that another program holds for writing is not read.
TOSError ReadWholeFile(const std::string& path, std::string& bytes);

// A file held open from its reading until it is removed or let go, so that
// what is copied and removed is exactly what was read. While it is held, other
// programs may read it (on Windows those that let it be removed meanwhile); a
// writer is refused, or (a writer that takes no lock, on Linux) seen when it
// opens the file and keeps the file from removal. On Windows no other program
// can write, rename or remove it until it is let go.
class THeldFile {
 public:
  THeldFile();
  ~THeldFile();
  THeldFile(const THeldFile&) = delete;
  THeldFile& operator=(const THeldFile&) = delete;

  // Opens the regular file at the path, never through a link, and reads it
  // whole. A file that another program has open for writing is not read.
  TOSError Open(const std::string& path);
  bool IsOpen() const;
  const std::string& Bytes() const;
  // Writes the bytes read into a new file at the target, which it never
  // overwrites (kFileExists), and makes the file and its folder entry durable
  // before it returns. A failed copy leaves nothing under the target's name,
  // and what an interrupted one leaves is removed by the next copy into that
  // folder. The copy is never writable by other users.
  TOSError CopyTo(const std::string& target) const;
  // Removes the file, when its path still names the file that was read and it
  // has not changed since (kFileChanged otherwise), then lets it go.
  TOSError Delete();
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// An exclusive lock tied to a folder, between the processes of this machine.
// Taking it waits while another process holds it; it goes with the object, or
// with the process however the process ends.
class TFolderLock {
 public:
  // No lock is taken on a folder that does not exist.
  explicit TFolderLock(const std::string& folder);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

 private:
  std::intptr_t handle_;
};

// Pauses the calling thread, or calls the pause hook in its place.
void Sleep(unsigned milliseconds);
// Stands in for the pause, for measurements and tests; an empty hook restores it.
void SetPauseHook(std::function<void(unsigned milliseconds)> hook);

// A directory scan by name pattern ("folder\*.txt", matched without regard to
// case) and attribute mask. Entries come sorted by name without regard to case,
// the order an NTFS folder gives them; names are host names as text (see
// paths.h). A pattern of MAX_PATH characters or more is refused, as Windows
// refuses it. On Windows, entries come in the file system's order.
struct TSearchRec {
  std::string Name;
  int Attr = 0;
  std::int64_t Size = 0;

  struct Entry {
    std::string name;
    int attr;
    std::int64_t size;
  };
  std::vector<Entry> entries;
  std::size_t next = 0;
};

// 0 when an entry was found; otherwise an error.
TOSError FindFirst(const std::string& pattern, int attr, TSearchRec& rec);
TOSError FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);
// Whether a scan's result only says that there is no (further) entry, or no such folder.
bool NothingFound(TOSError findResult);
