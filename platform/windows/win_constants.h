/*
 * Gives code that does without <windows.h> the key codes and message box values under the names
 * Windows uses.
 */
#pragma once
#include <cstdint>

using WORD = std::uint16_t;

// Virtual-key codes.
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_F2 = 0x71;
inline constexpr WORD VK_F3 = 0x72;

// Message box flags and results.
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
