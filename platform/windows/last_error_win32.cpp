// The platform's last error on Windows. Apart from the other Windows files,
// which include <windows.h>: its GetLastError is not ours.
#include <cerrno>
#include <cstring>

#include "platform/windows/file_services.h"

namespace {
thread_local int lastError = 0;
}

int GetLastError() { return lastError; }
void SetLastError(int error) { lastError = error; }

std::string SysErrorMessage(int error) {
  if (error == EWOULDBLOCK) return "The file is in use by another process.";
  return std::strerror(error);
}
