/*
 * Converts colours between text, HSV, sRGB and linear light. Names are looked up in a table of hex
 * strings that go back through `Parse`, so `ParseHex` alone turns digits into channels. Text that
 * is neither a listed name nor well-formed hex gives nothing rather than a default colour.
 */
#include "engine/base/color.h"

#include <fmt/format.h>

#include <charconv>

#include "engine/base/text.h"

namespace velkor {
namespace {

constexpr std::pair<std::string_view, std::string_view> NAMED_COLORS[] = {
    {"white", "#fff"},   {"black", "#000"},     {"clear", "#0000"},    {"gray", "#808080"},  {"grey", "#808080"},
    {"red", "#f00"},     {"green", "#008000"},  {"lime", "#0f0"},      {"blue", "#00f"},     {"yellow", "#ff0"},
    {"cyan", "#0ff"},    {"orange", "#ffa500"}, {"purple", "#800080"}, {"magenta", "#f0f"},  {"silver", "#c0c0c0"},
    {"navy", "#000080"}, {"teal", "#008080"},   {"olive", "#808000"},  {"brown", "#a52a2a"}, {"maroon", "#800000"}};

// Negative channels take the straight branch; `pow` would give NaN for those far enough below
// zero.
float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float LinearToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; }
int ToByte(float channel) { return RoundToInt(Clamp01(channel) * 255); }

std::optional<Color> ParseHex(std::string_view digits) {
  // Up to four digits means one per channel, otherwise two. Five digits give a count of 2 and
  // seven leave one over, so both are refused below.
  const std::size_t width = digits.size() <= 4 ? 1 : 2;
  const std::size_t count = digits.size() / width;
  if (count < 3 || count > 4 || count * width != digits.size()) return std::nullopt;
  float channels[] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < count; ++i) {
    const char* start = digits.data() + i * width;
    unsigned value = 0;
    if (std::from_chars(start, start + width, value, 16).ptr != start + width) return std::nullopt;
    // A single digit counts as if doubled: 8 / 15 equals 0x88 / 255.
    channels[i] = value / (width == 1 ? 15.0f : 255.0f);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (text.starts_with('#')) return ParseHex(text.substr(1));
  for (const auto& [name, hex] : NAMED_COLORS) {
    if (EqualsIgnoreCase(text, name)) return Parse(hex);
  }
  return std::nullopt;
}

Color Color::FromHsv(float hue01, float saturation, float value) {
  // For hue 0 the phases 5, 3 and 1 give k = 5, 3 and 1, and the clamp yields 0, 1 and 1: red
  // keeps `value`, while green and blue drop to `value * (1 - saturation)`.
  const auto channel = [&](float phase) {
    const float k = Repeat(phase + hue01 * 6, 6);
    return value * (1 - saturation * Clamp01(Min(k, 4 - k)));
  };
  return {channel(5), channel(3), channel(1)};
}

std::string Color::ToHex(bool withAlpha) const {
  return fmt::format("{:02X}{:02X}{:02X}{:02X}", ToByte(r), ToByte(g), ToByte(b), ToByte(a))
      .substr(0, withAlpha ? 8 : 6);
}

Color Color::ToLinear() const { return {SrgbToLinear(r), SrgbToLinear(g), SrgbToLinear(b), a}; }
Color Color::ToSrgb() const { return {LinearToSrgb(r), LinearToSrgb(g), LinearToSrgb(b), a}; }

}  // namespace velkor
