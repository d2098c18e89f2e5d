#pragma once

#include <optional>
#include <string>
#include <string_view>

/// How the inspector reads what is typed into its number fields.
namespace velkor::InspectorValues {

inline constexpr float MIN_HP_MULTIPLIER = 0.1f;
inline constexpr float MIN_ALTITUDE_ABOVE_TERRAIN = 20;  ///< metres above the map's lowest ground
inline constexpr float MIN_MISSILE_DISTANCE = 10;        ///< metres from the spawner to where the missiles start
inline constexpr float MIN_MISSILE_HEIGHT = 0;           ///< metres
inline constexpr float MIN_SPAWN_RADIUS = 1;             ///< metres
inline constexpr float MIN_SPAWN_INTERVAL = 0.5f;        ///< seconds
inline constexpr float HOURS_PER_DAY = 24;
inline constexpr float TIME_STEPS_PER_HOUR = 6;  ///< the time of day moves in ten minutes

/// A decimal number in any culture's way of writing it: commas read as points, white space round it, a sign, an
/// exponent. Only a finite number that fits a float is one.
std::optional<float> TryParseNumber(std::string_view text);

/// The hit-point factor typed, or none when it is no number or below the least.
std::optional<float> TryParseHpMultiplier(std::string_view text);
/// The altitude typed, raised to `minimum`; none when it is no number.
std::optional<float> TryParseAltitude(std::string_view text, float minimum);
/// A number of at least `minimum`, or none.
std::optional<float> TryParseAtLeast(std::string_view text, float minimum);
/// Any number, as degrees within a turn that keep the number's sign: 370 is 10, -30 stays -30.
std::optional<float> TryParseDirection(std::string_view text);
/// A whole number above 0, or none.
std::optional<int> TryParseCount(std::string_view text);

/// Hours of the day to the nearest ten minutes, halves to the even step.
float SnapToTenMinutes(float hours);
/// "07:10"; the end of the day is "24:00".
std::string FormatTimeOfDay(float hours);
/// The point of the compass nearest a direction in degrees, of eight; a boundary belongs to the next one.
std::string_view CompassPoint(float degrees);

}  // namespace velkor::InspectorValues
