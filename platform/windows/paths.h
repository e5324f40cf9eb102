#pragma once
// Windows paths over a Linux file system. "X:\a\b" names a/b in the folder of
// drive X: the sub-folder named by the lower-case letter of the drives folder
// (/mnt by default, as WSL lays drives out, or $ZIBALTO_DRIVES). A doubled
// backslash counts as one separator. Any other path is a host path, with
// backslashes read as slashes.
//
// Windows paths are Windows-1252 text; host paths are bytes, normally UTF-8.
// A host name turned into text keeps every byte: a character that has no
// Windows-1252 byte becomes "<U+XXXX>", a byte that is no UTF-8 "<XX>", and a
// "<" or "\" of the name "<U+003C>" and "<U+005C>". "<" is no character of a
// Windows name, so HostPath reads these back without ambiguity. On Windows
// the paths are the system's own.
#include <string>
#include <string_view>

std::string HostPath(const std::string& windowsPath);
// A host name or path as text, without loss (see above).
std::string TextOfHostName(std::string_view hostName);

// The Windows directory: $WINDIR, or "C:\Windows" when it is unset.
std::string GetWindowsDirectory();

// The folder part of a path, without its last separator ("C:\a\b.txt" gives "C:\a").
std::string ExtractFileDir(const std::string& path);
// The name after the last separator or drive colon.
std::string ExtractFileName(const std::string& path);

// Whether Windows accepts the text as the name of a file or folder: not empty,
// and none of < > : " / \ | ? * or a control character.
bool IsValidFileName(std::string_view name);
