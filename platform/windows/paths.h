#pragma once
// Windows paths, the program's text (Windows-1252), and the host paths the
// system takes.
//
// On Linux, "X:\a\b" names a/b in the folder of drive X: the sub-folder named
// by the lower-case letter of the drives folder (/mnt by default, as WSL lays
// drives out, or $ZIBALTO_DRIVES). A doubled backslash counts as one
// separator. Any other path is a host path, with backslashes read as slashes.
// Host paths are bytes, normally UTF-8. On Windows the paths are the system's
// own, and host paths are UTF-16.
//
// A host name turned into text keeps every character: one that has no
// Windows-1252 byte becomes "<U+XXXX>" (so does an unpaired surrogate of a
// UTF-16 name), a byte that is no UTF-8 "<XX>", and a "<" of the name
// "<U+003C>" (on Linux a "\" "<U+005C>" too, since a Linux name may hold one).
// "<" is no character of a Windows name, so HostPath reads these back without
// ambiguity.
#include <string>
#include <string_view>

#ifdef _WIN32
using HostString = std::wstring;
#else
using HostString = std::string;
#endif

HostString HostPath(const std::string& windowsPath);
// A host name or path as text, without loss (see above).
std::string TextOfHostName(std::basic_string_view<HostString::value_type> hostName);

// The Windows directory: on Linux $WINDIR, or "C:\Windows" when it is unset.
std::string GetWindowsDirectory();

// The folder part of a path, without its last separator ("C:\a\b.txt" gives "C:\a").
std::string ExtractFileDir(const std::string& path);
// The name after the last separator or drive colon.
std::string ExtractFileName(const std::string& path);

// Whether Windows accepts the text as the name of a file or folder: not empty,
// and none of < > : " / \ | ? * or a control character.
bool IsValidFileName(std::string_view name);
