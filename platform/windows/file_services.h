#pragma once
// File services of the operating system, over Windows paths (see paths.h).
// Failures set the calling thread's last error, an errno value.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows/paths.h"

inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faAnyFile = 0x3F;

int GetLastError();
void SetLastError(int error);
// The system's text for an error code.
std::string SysErrorMessage(int error);

// Whether a file, not a folder, exists at the path.
bool FileExists(const std::string& path);
// Creates the folder and any missing parent folders; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
// Copies a file. The copy is written under a temporary name beside the target,
// synced, then put in place, so a failed copy never leaves a partial file under
// the target's name. With failIfExists an existing target is never overwritten
// (the last error is then EEXIST). The source is read under a shared lock.
bool CopyFile(const std::string& source, const std::string& target, bool failIfExists);
bool DeleteFile(const std::string& path);
// Reads a whole file under a shared lock taken without waiting: a file another
// program holds with an exclusive lock is not read.
bool ReadWholeFileShared(const std::string& path, std::string& bytes);

// Pauses the calling thread, or calls the pause hook in its place.
void Sleep(unsigned milliseconds);
// Stands in for the pause, for measurements and tests; an empty hook restores it.
void SetPauseHook(std::function<void(unsigned milliseconds)> hook);

// A directory scan by name pattern ("folder\*.txt", matched without regard to
// case) and attribute mask. Entries come sorted by name without regard to case,
// the order an NTFS folder gives them; on Windows, in the file system's order.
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

// 0 when an entry was found; otherwise an error code.
int FindFirst(const std::string& pattern, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// Case-insensitive wildcard match (* and ?), as Windows matches file names.
bool MatchesMask(const std::string& name, const std::string& mask);
