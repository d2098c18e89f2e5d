#pragma once

#include <optional>
#include <string_view>

/// How the inspector reads what is typed into its number fields.
namespace velkor::InspectorValues {

inline constexpr float MIN_HP_MULTIPLIER = 0.1f;
inline constexpr float MIN_ALTITUDE_ABOVE_TERRAIN = 20;  ///< metres above the map's lowest ground

/// A decimal number in any culture's way of writing it: commas read as points, white space round it, a sign, an
/// exponent. Only a finite number that fits a float is one.
std::optional<float> TryParseNumber(std::string_view text);

/// The hit-point factor typed, or none when it is no number or below the least.
std::optional<float> TryParseHpMultiplier(std::string_view text);
/// The altitude typed, raised to `minimum`; none when it is no number.
std::optional<float> TryParseAltitude(std::string_view text, float minimum);

}  // namespace velkor::InspectorValues
