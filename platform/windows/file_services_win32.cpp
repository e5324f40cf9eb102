#include "platform/windows/file_services.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/scope_guard.h"
#include "platform/windows/system_errors.h"
#include "platform/windows/temporary_names.h"
// After the platform's headers: its constants are macros of <windows.h>.
#include "platform/windows/windows_api.h"
#include <aclapi.h>
#include <sddl.h>

namespace {

// Users who may change a file without counting as others: its owner, the
// system and the administrators.
bool IsTrusted(PSID sid, PSID owner) {
  return (owner && ::EqualSid(sid, owner)) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
         ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || ::IsWellKnownSid(sid, WinCreatorOwnerRightsSid);
}

constexpr ACCESS_MASK kChangeRights =
    FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// The thread's last error; a locked range of the file counts as the file being in use.
TOSError LastError() {
  const DWORD error = ::GetLastError();
  return error == ERROR_LOCK_VIOLATION ? kFileInUse : static_cast<TOSError>(error);
}

TOSError ReadAll(HANDLE file, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) return LastError();
    if (n == 0) return 0;
    bytes.append(buffer, n);
  }
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  const char* data = bytes.data();
  for (std::size_t left = bytes.size(); left > 0;) {
    DWORD written = 0;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    if (!::WriteFile(file, data, chunk, &written, nullptr)) return false;
    data += written;
    left -= written;
  }
  return true;
}

// A file on a disk, not a device or a pipe, and not a reparse point (a link).
// A folder does not open as a file at all.
TOSError CheckRegularFile(HANDLE file) {
  if (::GetFileType(file) != FILE_TYPE_DISK) return ERROR_NOT_SUPPORTED;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return LastError();
  return info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT ? ERROR_CANT_RESOLVE_FILENAME : 0;
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? L"" : path.substr(0, cut + 1);
}

// Flushes a folder's entries to the disk, as far as the system lets this user.
void FlushFolder(const std::wstring& folder) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE handle =
      ::CreateFileW(folder.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  ::FlushFileBuffers(handle);
  ::CloseHandle(handle);
}

// Full control for the system, the administrators and this user, reading for
// the other users, as 0755 and 0644 give on Linux; the files and folders made
// inside inherit it.
bool CreatePrivateFolder(const std::wstring& folder) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const ScopeGuard closeToken([token] { ::CloseHandle(token); });
  char user[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
  DWORD size = 0;
  wchar_t* sid = nullptr;
  if (!::GetTokenInformation(token, TokenUser, user, sizeof user, &size) ||
      !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid))
    return false;
  const ScopeGuard freeSid([sid] { ::LocalFree(sid); });
  const std::wstring sddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + std::wstring(sid) +
                            L")(A;OICI;0x1200a9;;;BU)";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  const ScopeGuard freeDescriptor([descriptor] { ::LocalFree(descriptor); });
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  return ::CreateDirectoryW(folder.c_str(), &attributes) != 0;
}

// Removes what interrupted copies left in a folder, once per folder and process.
// A copy keeps its temporary open until it is in place, so a temporary that
// can be opened without sharing has no writer any more.
void RemoveLeftTemporaries(const std::wstring& folder) {
  static std::mutex mutex;
  static std::set<std::wstring> cleaned;
  std::lock_guard lock(mutex);
  if (!cleaned.insert(folder).second) return;
  WIN32_FIND_DATAW data;
  const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  const ScopeGuard endSearch([search] { ::FindClose(search); });
  do {
    if (!IsTemporaryName(std::wstring_view(data.cFileName)) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      continue;
    const HANDLE left = ::CreateFileW((folder + data.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (left == INVALID_HANDLE_VALUE) continue;
    FILE_DISPOSITION_INFO dispose{TRUE};
    ::SetFileInformationByHandle(left, FileDispositionInfo, &dispose, sizeof dispose);
    ::CloseHandle(left);
  } while (::FindNextFileW(search, &data));
}

// A new temporary beside the target, shared only for its removal and renaming.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& temporary) {
  static std::atomic<unsigned> counter = 0;
  const std::wstring folder = FolderOf(target);
  const std::wstring name = target.substr(folder.size());
  for (int attempt = 0;; ++attempt) {
    wchar_t unique[32];
    std::swprintf(unique, sizeof unique / sizeof unique[0], L"%lx-%x", ::GetCurrentProcessId(), ++counter);
    temporary = folder + TemporaryName(std::wstring_view(name), std::wstring_view(unique));
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS || attempt == 100) return file;
  }
}

int Attributes(DWORD attributes) {
  int attr = static_cast<int>(attributes) & (faReadOnly | faHidden | faSysFile | faDirectory | faArchive);
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) attr |= faSymLink;
  return attr;
}

// The mutex of a folder: one name for every spelling of its full path that
// differs only in case.
std::wstring MutexName(const std::wstring& folder) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD size = ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (size >= full.size()) {
    full.resize(size);
    size = ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  full.resize(size < full.size() ? size : 0);
  if (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  std::wstring folded(full.size(), L'\0');
  if (!full.empty())
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(full.size()), folded.data(),
                    static_cast<int>(folded.size()), nullptr, nullptr, 0);
  // A mutex name holds no backslash and is short: the path goes in as a digest.
  std::uint64_t digest = 14695981039346656037ull;
  for (wchar_t unit : folded) digest = (digest ^ static_cast<std::uint16_t>(unit)) * 1099511628211ull;
  wchar_t name[64];
  std::swprintf(name, sizeof name / sizeof name[0], L"Global\\folder-lock-%016llx",
                static_cast<unsigned long long>(digest));
  return name;
}

}  // namespace

const TOSError kFileExists = ERROR_ALREADY_EXISTS;
const TOSError kFileInUse = ERROR_SHARING_VIOLATION;
const TOSError kNoMoreFiles = ERROR_NO_MORE_FILES;

// As the runtime gives it: without the line end and final period.
std::string SystemErrorText(TOSError error) {
  wchar_t* text = nullptr;
  const DWORD size = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (size == 0) return "Unknown error " + std::to_string(error);
  const ScopeGuard freeText([text] { ::LocalFree(text); });
  std::wstring_view message(text, size);
  while (!message.empty() && (message.back() <= L' ' || message.back() == L'.')) message.remove_suffix(1);
  return TextOfHostName(message);
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(HostPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ForceDirectories(const std::string& path) {
  const std::wstring wide = HostPath(path);
  // Each folder of the path from the top down, the drive and its root excepted.
  for (std::size_t i = 1; i <= wide.size(); ++i) {
    if (i < wide.size() && wide[i] != L'\\' && wide[i] != L'/') continue;
    const std::wstring folder = wide.substr(0, i);
    if (folder.back() == L':' || folder.back() == L'\\' || folder.back() == L'/') continue;
    if (::GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    if (CreatePrivateFolder(folder)) FlushFolder(FolderOf(folder));
    else if (::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsWritableByOthers(const std::string& path) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  constexpr SECURITY_INFORMATION kWanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  if (::GetNamedSecurityInfoW(HostPath(path).c_str(), SE_FILE_OBJECT, kWanted, &owner, nullptr, &dacl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
    return false;
  const ScopeGuard freeDescriptor([descriptor] { ::LocalFree(descriptor); });
  if (!dacl) return true;  // no list at all lets everyone do everything
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if ((allowed->Mask & kChangeRights) && !IsTrusted(&allowed->SidStart, owner)) return true;
  }
  return false;
}

TOSError ReadWholeFile(const std::string& path, std::string& bytes) {
  const HANDLE file = ::CreateFileW(HostPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  const ScopeGuard closeFile([file] { ::CloseHandle(file); });
  if (const TOSError error = CheckRegularFile(file)) return error;
  return ReadAll(file, bytes);
}

// ---- held files ----

struct THeldFile::State {
  ~State() {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string bytes;
};

THeldFile::THeldFile() = default;
THeldFile::~THeldFile() = default;

// Held sharing only reading, the file cannot be written, renamed or removed by
// anyone else until it is let go; a writer that has it open refuses us.
TOSError THeldFile::Open(const std::string& path) {
  Close();
  auto state = std::make_unique<State>();
  state->file = ::CreateFileW(HostPath(path).c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (state->file == INVALID_HANDLE_VALUE) return LastError();
  if (const TOSError error = CheckRegularFile(state->file)) return error;
  if (const TOSError error = ReadAll(state->file, state->bytes)) return error;
  state_ = std::move(state);
  return 0;
}

bool THeldFile::IsOpen() const { return state_ != nullptr; }

const std::string& THeldFile::Bytes() const {
  static const std::string none;
  return state_ ? state_->bytes : none;
}

TOSError THeldFile::CopyTo(const std::string& target) const {
  if (!state_) return ERROR_INVALID_HANDLE;
  const std::wstring wideTarget = HostPath(target);
  RemoveLeftTemporaries(FolderOf(wideTarget));
  std::wstring temporary;
  const HANDLE out = CreateTemporary(wideTarget, temporary);
  if (out == INVALID_HANDLE_VALUE) return LastError();
  const ScopeGuard closeOut([out] { ::CloseHandle(out); });
  // Put in place whole or not at all, and never over an existing file.
  if (!WriteAll(out, state_->bytes) || !::FlushFileBuffers(out) ||
      !::MoveFileExW(temporary.c_str(), wideTarget.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const TOSError error = LastError();
    ::DeleteFileW(temporary.c_str());  // gone once it is closed
    return error;
  }
  // A read-only received file gives a read-only copy, as its mode does on Linux.
  BY_HANDLE_FILE_INFORMATION source;
  if (::GetFileInformationByHandle(state_->file, &source) && (source.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_READONLY;
    ::SetFileInformationByHandle(out, FileBasicInfo, &basic, sizeof basic);
  }
  return 0;
}

TOSError THeldFile::Delete() {
  if (!state_) return ERROR_INVALID_HANDLE;
  // Removed through the handle it was read by, so it is that very file, and
  // held so since the reading, it is unchanged.
  FILE_DISPOSITION_INFO dispose{TRUE};
  const TOSError error =
      ::SetFileInformationByHandle(state_->file, FileDispositionInfo, &dispose, sizeof dispose) ? 0 : LastError();
  Close();
  return error;
}

void THeldFile::Close() { state_.reset(); }

// ---- folder locks ----

// A named mutex in the machine's global namespace, so that runs of every
// session share it, open to every signed-in account for waiting and letting
// go, so that runs of other accounts share it too. A holder that ended without
// letting go leaves it abandoned, and the wait takes it all the same. A mutex
// that cannot be had at all (another program's of that name) takes no lock,
// as for a folder that does not exist.
TFolderLock::TFolderLock(const std::string& folder) : handle_(0) {
  const std::wstring wide = HostPath(folder);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  constexpr DWORD kUse = SYNCHRONIZE | MUTEX_MODIFY_STATE;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;OW)(A;;0x100001;;;AU)",
                                                         SDDL_REVISION_1, &descriptor, nullptr);
  const ScopeGuard freeDescriptor([descriptor] { ::LocalFree(descriptor); });
  SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
  const HANDLE mutex = ::CreateMutexExW(descriptor ? &security : nullptr, MutexName(wide).c_str(), 0, kUse);
  if (!mutex) return;
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  ::WaitForSingleObject(mutex, INFINITE);
}

TFolderLock::~TFolderLock() {
  if (!handle_) return;
  const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}

// ---- directory scans ----

// The entries in the order the file system gives them (by name without regard
// to case, on NTFS), taken at once so that the search handle is never left open.
TOSError FindFirst(const std::string& pattern, int attr, TSearchRec& rec) {
  rec = TSearchRec{};
  const std::wstring wide = HostPath(pattern);
  if (wide.size() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
  WIN32_FIND_DATAW data;
  const HANDLE search = ::FindFirstFileW(wide.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return LastError();
  {
    const ScopeGuard endSearch([search] { ::FindClose(search); });
    const int excluded = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    do {
      const int entryAttr = Attributes(data.dwFileAttributes);
      if (entryAttr & excluded) continue;
      const std::int64_t size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      rec.entries.push_back({TextOfHostName(data.cFileName), entryAttr, size});
    } while (::FindNextFileW(search, &data));
  }
  return FindNext(rec);
}

bool NothingFound(TOSError findResult) {
  return findResult == ERROR_FILE_NOT_FOUND || findResult == ERROR_PATH_NOT_FOUND || findResult == ERROR_NO_MORE_FILES;
}
