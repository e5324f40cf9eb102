#include "platform/runtime/text_file.h"

// After the platform's headers: their constants are macros of <windows.h>.
#include "platform/windows/windows_api.h"

const TOSError TextFile::kNotOpen = ERROR_INVALID_HANDLE;

// Reading or writing, others may read the file but not write it: a file that
// another program has open for writing, or open against writers while this
// one would write, gives a sharing violation. Creating it truncates it.
TOSError TextFile::OpenHandle(bool writing) {
  const HANDLE file =
      ::CreateFileW(HostPath(path_).c_str(), writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                    writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<TOSError>(::GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return 0;
}

TOSError TextFile::ReadSome(char* buffer, std::size_t size, std::size_t& read) const {
  DWORD n = 0;
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, static_cast<DWORD>(size), &n, nullptr))
    return static_cast<TOSError>(::GetLastError());
  read = n;
  return 0;
}

TOSError TextFile::WriteSome(const char* data, std::size_t size, std::size_t& written) const {
  DWORD n = 0;
  const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (!::WriteFile(reinterpret_cast<HANDLE>(handle_), data, chunk, &n, nullptr))
    return static_cast<TOSError>(::GetLastError());
  written = n;
  return 0;
}

TOSError TextFile::ReleaseHandle() {
  if (handle_ == kNoHandle) return 0;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  handle_ = kNoHandle;
  return ::CloseHandle(file) ? 0 : static_cast<TOSError>(::GetLastError());
}
