/*
 * Keeps the Win32 handle as an integer. INVALID_HANDLE_VALUE is -1, so a refused open gives the
 * same mark that IsOpen tests and Close leaves behind.
 */
#include "platform/windows/paths.h"
#include "tests/support/open_writer.h"
// After the platform's headers: their constants are macros of <windows.h>.
#include "platform/windows/windows_api.h"

// FILE_APPEND_DATA without FILE_WRITE_DATA sends each write to the end of the file. OPEN_ALWAYS
// makes a missing file and keeps the contents of an existing one.
OpenWriter::OpenWriter(const std::string& path)
    : handle_(reinterpret_cast<std::intptr_t>(::CreateFileW(HostPath(path).c_str(), FILE_APPEND_DATA,
                                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                                            FILE_ATTRIBUTE_NORMAL, nullptr))) {}

OpenWriter::~OpenWriter() { Close(); }

bool OpenWriter::Write(const std::string& bytes) {
  DWORD written = 0;
  return ::WriteFile(reinterpret_cast<HANDLE>(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
         written == bytes.size();
}

void OpenWriter::Close() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}
