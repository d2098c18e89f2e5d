/*
 * Builds the interface's shared colours from packed hexadecimal numbers at compile time.
 */
#pragma once

#include "engine/base/color.h"

/// The colours of content/ui/kit/, for what code paints itself.
namespace velkor::Theme {

// The top byte is red and the lowest blue: 0xFFB020 gives 255, 176 and 32, or about 1, 0.69 and
// 0.13.
constexpr Color Rgb(unsigned rgb, float alpha = 1) {
  return {(rgb >> 16 & 255) / 255.0f, (rgb >> 8 & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

inline constexpr Color ACCENT = Rgb(0xFFB020);
inline constexpr Color ON_ACCENT = Rgb(0x16120A);
inline constexpr Color PANEL = Rgb(0x0E131A, 0.88f);
inline constexpr Color CONTROL = Rgb(0x232C38, 0.92f);
inline constexpr Color TEXT = Rgb(0xEEF2F6);
inline constexpr Color MUTED = Rgb(0x97A3B3);
inline constexpr Color GOOD = Rgb(0x5AD18A);
inline constexpr Color DANGER = Rgb(0xFF5A4D);

}  // namespace velkor::Theme
