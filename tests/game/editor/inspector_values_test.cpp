#include "game/editor/inspector/inspector_values.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velkor {
namespace {

TEST(InspectorValues, ReadDecimalsOfEveryCultureAndOnlyFiniteOnes) {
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
  EXPECT_EQ(InspectorValues::TryParseAltitude("5", 170), 170);
  EXPECT_EQ(InspectorValues::TryParseAltitude("400", 170), 400);
  EXPECT_FALSE(InspectorValues::TryParseAltitude("high", 170));
}

}  // namespace
}  // namespace velkor
