#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/scalar.h"

namespace velkor {

/// A colour as an artist gives it: sRGB, with straight alpha. Channels above 1 glow.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static const Color WHITE, BLACK, CLEAR, GRAY, RED, GREEN, BLUE, YELLOW, CYAN, MAGENTA;

  /// "#RGB", "#RRGGBB", "#RRGGBBAA" or a common English name.
  static std::optional<Color> Parse(std::string_view text);
  static Color FromHsv(float hue01, float saturation, float value);

  /// "RRGGBB" or "RRGGBBAA".
  std::string ToHex(bool withAlpha = false) const;
  Color ToLinear() const;
  Color ToSrgb() const;

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color Brightened(float factor) const { return {r * factor, g * factor, b * factor, a}; }
  constexpr Color operator*(Color c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
  constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color Color::WHITE{1, 1, 1}, Color::BLACK{0, 0, 0}, Color::CLEAR{0, 0, 0, 0};
inline constexpr Color Color::GRAY{0.5f, 0.5f, 0.5f}, Color::RED{1, 0, 0}, Color::GREEN{0, 1, 0}, Color::BLUE{0, 0, 1};
inline constexpr Color Color::YELLOW{1, 0.92f, 0.02f}, Color::CYAN{0, 1, 1}, Color::MAGENTA{1, 0, 1};

constexpr Color Lerp(Color from, Color to, float t) {
  return {Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), Lerp(from.a, to.a, t)};
}

}  // namespace velkor
