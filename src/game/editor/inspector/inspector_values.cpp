/*
 * Turns typed text into checked numbers, and hours and bearings into text for display. The text
 * parsers build on one number reader and answer with an empty optional on refusal, so a caller can
 * keep its stored value. Nothing here holds state.
 */
#include "game/editor/inspector/inspector_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <array>

#include <fmt/format.h>

#include "engine/base/scalar.h"
#include "engine/base/text.h"

namespace velkor::InspectorValues {

// from_chars knows only the point and takes no leading plus, hence the rewriting first. "+1,5"
// gives 1.5, while "1,234.5" becomes "1.234.5" and is refused for its unread tail.
std::optional<float> TryParseNumber(std::string_view text) {
  std::string number(Trim(text));
  std::ranges::replace(number, ',', '.');
  if (number.starts_with('+')) number.erase(0, 1);
  if (number.empty() || number.front() == '+') return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Out of range, "inf" and "nan" are all refused: none of them is a value a field can hold.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<float> TryParseHpMultiplier(std::string_view text) {
  const std::optional<float> value = TryParseNumber(text);
  if (!value || *value < MIN_HP_MULTIPLIER) return std::nullopt;
  return value;
}

std::optional<float> TryParseAltitude(std::string_view text, float minimum) {
  const std::optional<float> value = TryParseNumber(text);
  if (!value) return std::nullopt;
  return std::max(*value, minimum);
}

std::optional<float> TryParseAtLeast(std::string_view text, float minimum) {
  const std::optional<float> value = TryParseNumber(text);
  if (!value || *value < minimum) return std::nullopt;
  return value;
}

std::optional<float> TryParseDirection(std::string_view text) {
  const std::optional<float> value = TryParseNumber(text);
  if (!value) return std::nullopt;
  return std::fmod(*value, 360.0f);
}

std::optional<int> TryParseCount(std::string_view text) {
  const std::optional<int> value = ParseInt(Trim(text));
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

// 7.2 hours is 43.2 steps, rounded to 43, which is 7.1667 hours or 07:10.
float SnapToTenMinutes(float hours) { return Round(hours * TIME_STEPS_PER_HOUR) / TIME_STEPS_PER_HOUR; }

std::string FormatTimeOfDay(float hours) {
  int whole = static_cast<int>(std::floor(hours));
  int minutes = static_cast<int>(Round((hours - static_cast<float>(whole)) * 60));
  // Rounding can fill the hour: 7.999 gives 59.94 minutes, rounded to 60, which must carry to show
  // 08:00 instead of 07:60.
  if (minutes == 60) {
    minutes = 0;
    ++whole;
  }
  return fmt::format("{:02}:{:02}", whole, minutes);
}

std::string_view CompassPoint(float degrees) {
  static constexpr std::array<std::string_view, 8> POINTS = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  static constexpr float SECTOR = 45;
  // The second fmod brings negative bearings into the turn: -30 becomes 330.
  const float bearing = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
  // Half a sector is added so that each point sits mid-sector; 350 gives sector 8, which wraps to
  // N.
  const auto sector = static_cast<int>(std::floor((bearing + SECTOR / 2) / SECTOR)) % 8;
  return POINTS[static_cast<std::size_t>(sector)];
}

}  // namespace velkor::InspectorValues
