// Holds the file named by its argument open for writing, as a program still
// writing it would, until its standard input ends: sharing nothing, or with
// "share" letting others read and write it too. Writes "held" on its standard
// output once the file is open. Used by FileHolder.
#include <string>

#include "platform/windows/windows_api.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3) return 2;
  DWORD sharing = argc == 3 && std::wstring(argv[2]) == L"share" ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
  HANDLE file = ::CreateFileW(argv[1], GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD n = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held", 4, &n, nullptr);
  char byte;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr) && n > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
