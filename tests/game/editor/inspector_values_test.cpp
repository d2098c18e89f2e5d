/*
 * Checks the functions that turn text typed into the inspector into numbers, where an empty
 * optional means the entry is refused, and those that format stored values for display.
 */
#include "game/editor/inspector/inspector_values.h"

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

namespace velkor {
namespace {

TEST(InspectorValues, ReadDecimalsOfEveryCultureAndOnlyFiniteOnes) {
  // A single comma is read as the decimal point, so "1,5" is 1.5, but "1,000,5" has two and is
  // refused. "1e99" is well formed yet too large for a float, and "1.5x" fails because the whole
  // text must be used up.
  const std::pair<std::string_view, std::optional<float>> cases[] = {
      {"1,5", 1.5f}, {" 2.25 ", 2.25f}, {"-3", -3.0f},   {"+4", 4.0f}, {"1e3", 1000.0f},
      {"1e99", {}},  {"-1e99", {}},     {"inf", {}},     {"nan", {}},  {"", {}},
      {"abc", {}},   {"1.5x", {}},      {"1,000,5", {}}, {"++1", {}},  {"-", {}},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(InspectorValues::TryParseNumber(text), value) << text;
}

TEST(InspectorValues, HitPointsHaveALeastAndAltitudeIsRaisedToIt) {
  EXPECT_EQ(InspectorValues::TryParseHpMultiplier("1,5"), 1.5f);
  EXPECT_EQ(InspectorValues::TryParseHpMultiplier("0.1"), 0.1f);
  EXPECT_FALSE(InspectorValues::TryParseHpMultiplier("0.05"));
  EXPECT_FALSE(InspectorValues::TryParseHpMultiplier("1e99"));
  // Unlike a multiplier below its least, which is refused, a low altitude is accepted and lifted
  // to the floor.
  EXPECT_EQ(InspectorValues::TryParseAltitude("5", 170), 170);
  EXPECT_EQ(InspectorValues::TryParseAltitude("400", 170), 400);
  EXPECT_FALSE(InspectorValues::TryParseAltitude("high", 170));
}

TEST(InspectorValues, SpawnerDirectionsKeepTheirSignAndNameTheirCompassPoint) {
  // Whole turns are removed but the sign stays: 370 becomes 10, -30 stays -30. Compass sectors are
  // 45 degrees wide and centred on their point, so N runs from 337.5 up to but not including 22.5.
  const std::tuple<std::string_view, float, std::string_view> cases[] = {
      {"370", 10, "N"}, {"-30", -30, "NW"},   {"22.5", 22.5f, "NE"}, {"337.5", 337.5f, "N"},
      {"360", 0, "N"},  {"22.4", 22.4f, "N"}, {"180", 180, "S"},     {"-90", -90, "W"},
  };
  for (const auto& [text, stored, point] : cases) {
    EXPECT_EQ(InspectorValues::TryParseDirection(text), stored) << text;
    EXPECT_EQ(InspectorValues::CompassPoint(stored), point) << text;
  }
  EXPECT_FALSE(InspectorValues::TryParseDirection("north"));
}

TEST(InspectorValues, CountsAreWholeAndAboveZeroAndLimitsAreInclusive) {
  EXPECT_EQ(InspectorValues::TryParseCount(" 7 "), 7);
  for (const std::string_view text : {"0", "-2", "2.5", "many", ""})
    EXPECT_FALSE(InspectorValues::TryParseCount(text)) << text;
  EXPECT_EQ(InspectorValues::TryParseAtLeast("10", InspectorValues::MIN_MISSILE_DISTANCE), 10);
  EXPECT_FALSE(InspectorValues::TryParseAtLeast("9,9", InspectorValues::MIN_MISSILE_DISTANCE));
  EXPECT_FALSE(InspectorValues::TryParseAtLeast("1e99", 0));
}

TEST(InspectorValues, TheClockMovesInTenMinutes) {
  // 0.3 of a day is 7.2 hours or 43.2 steps of ten minutes, which rounds to 43, or 07:10.
  const float hours = InspectorValues::SnapToTenMinutes(0.3f * InspectorValues::HOURS_PER_DAY);
  EXPECT_FLOAT_EQ(hours * InspectorValues::TIME_STEPS_PER_HOUR, 43);
  EXPECT_EQ(InspectorValues::FormatTimeOfDay(hours), "07:10");
  EXPECT_EQ(InspectorValues::FormatTimeOfDay(InspectorValues::HOURS_PER_DAY), "24:00");
  // Rounding to the minute has to carry into the hour, giving neither "07:59" nor "07:60".
  EXPECT_EQ(InspectorValues::FormatTimeOfDay(7.9999f), "08:00");
  EXPECT_EQ(InspectorValues::FormatTimeOfDay(11), "11:00");
}

}  // namespace
}  // namespace velkor
