#include "game/editor/inspector/inspector_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/base/text.h"

namespace velkor::InspectorValues {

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

}  // namespace velkor::InspectorValues
