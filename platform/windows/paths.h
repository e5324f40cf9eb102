#pragma once
// Windows paths over a Linux file system. "X:\a\b" names a/b in the folder of
// drive X: the sub-folder named by the lower-case letter of the drives folder
// (/mnt by default, as WSL lays drives out, or $ZIBALTO_DRIVES). A doubled
// backslash counts as one separator. Any other path is a host path, with
// backslashes read as slashes. Windows paths are Windows-1252 text; host
// paths are UTF-8. On Windows the paths are the system's own, and the host
// path is the same path as the C runtime's narrow calls take it.
#include <string>

std::string HostPath(const std::string& windowsPath);

// The Windows directory: $WINDIR, or "C:\Windows" when it is unset.
std::string GetWindowsDirectory();

// The folder part of a path, without its last separator ("C:\a\b.txt" gives "C:\a").
std::string ExtractFileDir(const std::string& path);
// The name after the last separator or drive colon.
std::string ExtractFileName(const std::string& path);
