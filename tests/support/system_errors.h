#pragma once
// The system's codes for the errors the tests bring about, and the program file's name.
#include <string>

#include "platform/windows/file_services.h"

#ifdef _WIN32
inline constexpr TOSError kNoSuchFolder = 3;      // ERROR_PATH_NOT_FOUND
inline constexpr TOSError kNotAFolder = 3;        // a file where a folder should be: no such path
inline constexpr TOSError kNameTooLong = 206;     // ERROR_FILENAME_EXCED_RANGE
inline constexpr TOSError kCannotRemove = 5;      // ERROR_ACCESS_DENIED, for a read-only file
// The resolver's code for a name that does not exist, and the program file.
inline const std::string kUnknownHostCode = "(11001)";
inline const std::string kProgramFile = "\\zibalto.exe";
#else
#include <cerrno>
inline constexpr TOSError kNoSuchFolder = ENOENT;
inline constexpr TOSError kNotAFolder = ENOTDIR;
inline constexpr TOSError kNameTooLong = ENAMETOOLONG;
inline constexpr TOSError kCannotRemove = EROFS;  // the inbox on a read-only mount
inline const std::string kUnknownHostCode = "(-2)";
inline const std::string kProgramFile = "/zibalto";
#endif
