#pragma once
// <windows.h> for the platform's Windows files. Some of the platform's own
// names are Windows' macros too: they are undone here (the files call the
// wide functions by their W names), and since the constants of
// win_constants.h are macros of <windows.h>, this header comes after the
// platform's own.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef GetWindowsDirectory
#undef MessageBox
