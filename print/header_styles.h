#pragma once
// The styles of the printed-order page header.
#include <cstdint>

#include "platform/rdprint/rdprint.h"

inline constexpr std::uint8_t kTitleStyle = rdBold | rdExpanded;                  // 0x09
inline constexpr std::uint8_t kTextStyle = rd12cpp;                               // 0x20
inline constexpr std::uint8_t kBoldStyle = rdBold | rd12cpp;                      // 0x21
inline constexpr std::uint8_t kPaymentFormStyle = rdBold | rdItalic | rd12cpp;    // 0x23
inline constexpr std::uint8_t kColumnHeadStyle = rd17cpp;                         // 0x40
inline constexpr std::uint8_t kSmallStyle = rd20cpp;                              // 0x80
