// The tests' second process (see tests/support/helper_process.h). Holds the
// file named by its argument open for writing, as a program still writing it
// would: sharing nothing, or with "share" letting others read and write it
// too. With "--lock FOLDER" it holds the folder's lock instead. Writes "held"
// on its standard output once it holds it, and lets go when its standard
// input ends.
#include <memory>
#include <string>

#include "platform/windows/file_services.h"
#include "platform/windows/windows_api.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3) return 2;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::unique_ptr<TFolderLock> lock;
  if (argc == 3 && std::wstring(argv[1]) == L"--lock") {
    lock = std::make_unique<TFolderLock>(TextOfHostName(argv[2]));
  } else {
    const DWORD sharing = argc == 3 && std::wstring(argv[2]) == L"share" ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    file = ::CreateFileW(argv[1], GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
  }
  DWORD n = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held", 4, &n, nullptr);
  char byte;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr) && n > 0) {
  }
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  return 0;
}
