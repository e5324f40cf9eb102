// Holds the file named by its argument open for writing, sharing nothing, as a
// program still writing it would, until its standard input ends. Writes "held"
// on its standard output once the file is open. Used by FileHolder.
#include "platform/windows/windows_api.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HANDLE file = ::CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD n = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held", 4, &n, nullptr);
  char byte;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &n, nullptr) && n > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
