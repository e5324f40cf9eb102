#pragma once
// What the file services' common part (file_services.cpp) takes from the
// system's (file_services_posix.cpp, file_services_win32.cpp).
#include <string>

#include "platform/windows/file_services.h"

// The result of a scan that has no further entry.
extern const TOSError kNoMoreFiles;
// The system's own text for one of its errors.
std::string SystemErrorText(TOSError error);
