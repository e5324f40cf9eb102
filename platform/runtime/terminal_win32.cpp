#include "platform/runtime/terminal.h"

#include <io.h>

#include "platform/runtime/cp1252.h"
#include "platform/runtime/utf16.h"
#include "platform/windows/windows_api.h"

// A console shows every character of the text in its own wide form; anything
// else (a file, a pipe, the Task Scheduler's output) gets UTF-8.
void WriteToTerminal(std::FILE* stream, const std::string& text) {
  std::fflush(stream);
  HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
    const std::wstring wide = cp1252::ToUtf16(text);
    DWORD written = 0;
    if (::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
  }
  const std::string utf8 = cp1252::ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fflush(stream);
}
