// Our GetLastError differs from the system's only in its return type: this
// file calls the system's, so it sees ours under another name (ours is in
// last_error_win32.cpp).
#define GetLastError PlatformGetLastError
#include "platform/windows/file_services.h"
#undef GetLastError

#include "platform/runtime/utf16.h"
#include "platform/windows/windows_api.h"

namespace {

std::function<void(unsigned)> pauseHook;

bool Fail(DWORD error) {
  SetLastError(ErrnoOf(error));
  return false;
}

// A handle, closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (ok()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Opens a file for reading while others may read it but not write it: a file
// that another program holds open for writing gives a sharing violation.
HANDLE OpenShared(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

bool WriteAll(HANDLE file, const char* data, DWORD size) {
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(file, data, size, &written, nullptr)) return false;
    data += written;
    size -= written;
  }
  return true;
}

// A new file beside the target under a hidden temporary name.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& temp) {
  std::size_t cut = target.find_last_of(L"\\/:");
  std::wstring folder = cut == std::wstring::npos ? L"" : target.substr(0, cut + 1);
  std::wstring name = cut == std::wstring::npos ? target : target.substr(cut + 1);
  for (unsigned attempt = 0;; ++attempt) {
    temp = folder + L"." + name + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(::GetTickCount() + attempt) + L".tmp";
    HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS || attempt == 100) return file;
  }
}

}  // namespace

bool FileExists(const std::string& path) {
  DWORD attributes = ::GetFileAttributesW(cp1252::ToUtf16(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ForceDirectories(const std::string& path) {
  const std::wstring wide = cp1252::ToUtf16(path);
  // Each folder of the path from the top down, the drive itself excepted.
  for (std::size_t i = 1; i <= wide.size(); ++i) {
    if (i < wide.size() && wide[i] != L'\\' && wide[i] != L'/') continue;
    const std::wstring folder = wide.substr(0, i);
    if (folder.back() == L':' || folder.back() == L'\\' || folder.back() == L'/') continue;
    DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
      return Fail(::GetLastError());
  }
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(::GetLastError());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || Fail(ERROR_DIRECTORY);
}

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
  Handle in(OpenShared(cp1252::ToUtf16(source)));
  if (!in.ok()) return Fail(::GetLastError());
  const std::wstring wideTarget = cp1252::ToUtf16(target);
  std::wstring temp;
  bool copied = false;
  DWORD error = ERROR_SUCCESS;
  {
    Handle out(CreateTemporaryBeside(wideTarget, temp));
    if (!out.ok()) return Fail(::GetLastError());
    char buffer[1 << 16];
    for (;;) {
      DWORD n = 0;
      if (!::ReadFile(in.get(), buffer, sizeof buffer, &n, nullptr) || (n > 0 && !WriteAll(out.get(), buffer, n))) {
        error = ::GetLastError();
        break;
      }
      if (n == 0) {
        FILETIME created, accessed, written;
        if (::GetFileTime(in.get(), &created, &accessed, &written)) ::SetFileTime(out.get(), nullptr, nullptr, &written);
        copied = ::FlushFileBuffers(out.get()) != 0;
        if (!copied) error = ::GetLastError();
        break;
      }
    }
  }
  // Put in place whole or not at all; without replacing, an existing target stays.
  if (copied && !::MoveFileExW(temp.c_str(), wideTarget.c_str(),
                               MOVEFILE_WRITE_THROUGH | (failIfExists ? 0 : MOVEFILE_REPLACE_EXISTING))) {
    copied = false;
    error = ::GetLastError();
  }
  if (!copied) {
    ::DeleteFileW(temp.c_str());
    return Fail(error);
  }
  // The copy has the source's attributes, not the temporary's.
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(in.get(), &info)) {
    DWORD kept = info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                          FILE_ATTRIBUTE_ARCHIVE);
    ::SetFileAttributesW(wideTarget.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
  }
  return true;
}

bool DeleteFile(const std::string& path) {
  return ::DeleteFileW(cp1252::ToUtf16(path).c_str()) || Fail(::GetLastError());
}

bool ReadWholeFileShared(const std::string& path, std::string& bytes) {
  Handle file(OpenShared(cp1252::ToUtf16(path)));
  if (!file.ok()) return Fail(::GetLastError());
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) return Fail(::GetLastError());
    if (n == 0) return true;
    bytes.append(buffer, n);
  }
}

void SetPauseHook(std::function<void(unsigned)> hook) { pauseHook = std::move(hook); }

void Sleep(unsigned milliseconds) {
  if (pauseHook) {
    pauseHook(milliseconds);
    return;
  }
  ::Sleep(static_cast<DWORD>(milliseconds));
}

// The entries in the order the file system gives them (by name without regard
// to case, on NTFS), taken at once so that the search handle is never left open.
int FindFirst(const std::string& pattern, int attr, TSearchRec& rec) {
  rec = TSearchRec{};
  WIN32_FIND_DATAW data;
  HANDLE search = ::FindFirstFileW(cp1252::ToUtf16(pattern).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return ErrnoOf(::GetLastError());
  const DWORD excluded = ~static_cast<DWORD>(attr) & (faHidden | faSysFile | faVolumeID | faDirectory);
  do {
    if (data.dwFileAttributes & excluded) continue;
    std::int64_t size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rec.entries.push_back({cp1252::FromUtf16(data.cFileName), static_cast<int>(data.dwFileAttributes), size});
  } while (::FindNextFileW(search, &data));
  ::FindClose(search);
  return FindNext(rec);
}

int FindNext(TSearchRec& rec) {
  if (rec.next >= rec.entries.size()) return ENOENT;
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
