#pragma once
// Colours of the window library: 0x00BBGGRR, or clNone for "no colour of its own".
#include <cstdint>

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
