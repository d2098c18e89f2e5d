/*
 * Checks how stored loadouts travel as JSON text: exported from the preferences, parsed, and
 * merged back by edit time. The merge decides per vehicle, so vehicles that a bundle leaves out
 * keep their settings. The tests that touch storage open a TestWorld first, because the loadout
 * functions are static and share one store.
 */
#include "game/loadout/loadout_bundle.h"

#include "engine/base/preferences.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// Doubled braces are fmt escapes for single ones; the edit time is the one value filled in.
std::string BundleWith(std::int64_t modified) {
  return fmt::format(
      R"({{"records":[{{"vehicleID":"f-16","modified":{},"hardpointIds":["2"],"hardpointSelections":["aasm"]}}]}})",
      modified);
}

TEST(LoadoutBundle, OnlyANewerRecordReplacesTheLocalOne) {
  TestWorld world;
  WeaponLoadout::SetSelection("f-16", "1", "mk-82");
  WeaponLoadout::SaveSlotSelections("f-16", LoadoutRole::AirToAir, {"aim-9"}, "Mine");
  WeaponLoadout::SetActiveSlot("su-25", LoadoutRole::AirToGround);
  const std::int64_t edited = WeaponLoadout::ReadModified("f-16");
  ASSERT_GT(edited, 0);

  const std::string before = ExportBundle().Serialize();
  EXPECT_FALSE(MergeBundle(LoadoutBundle::Parse(BundleWith(edited - 1))));
  // A tie counts as not newer, so the local record stays.
  EXPECT_FALSE(MergeBundle(LoadoutBundle::Parse(BundleWith(edited))));
  EXPECT_EQ(ExportBundle().Serialize(), before);

  EXPECT_TRUE(MergeBundle(LoadoutBundle::Parse(BundleWith(edited + 1))));
  Preferences::Load();
  // The incoming record names hardpoint 2 alone. Hardpoint 1 and the air-to-air slot are gone
  // because a record is replaced whole, not blended field by field.
  EXPECT_FALSE(WeaponLoadout::HasSelection("f-16", "1"));
  EXPECT_EQ(WeaponLoadout::GetSelection("f-16", "2"), "aasm");
  EXPECT_FALSE(WeaponLoadout::ReadSlot("f-16", LoadoutRole::AirToAir));
  EXPECT_EQ(WeaponLoadout::GetActiveSlot("su-25"), LoadoutRole::AirToGround);
}

TEST(LoadoutBundle, CarriesVehiclesAndPropertiesThatItDoesNotKnow) {
  TestWorld world;
  EXPECT_EQ(ExportBundle().Serialize(), R"({"records":[]})");
  // The time needs more than 32 bits, and extra keys stand both in the record and beside the list.
  // Comparing whole texts also pins the key order.
  const std::string text =
      R"({"records":[{"vehicleID":"jet_of_2030","modified":5000000000,"version":"6.0","hardpointIds":["a","b"],)"
      R"("hardpointSelections":["x",""],"slots":[{"role":2,"name":"Strike","selections":["x",""]}],)"
      R"("customs":[{"name":"Mine","selections":["y"]}],"activeSlot":2,"schema":3,"paint":{"tail":7}}],"device":"tablet"})";
  EXPECT_TRUE(MergeBundle(LoadoutBundle::Parse(text)));
  EXPECT_EQ(ExportBundle().Serialize(), text);
}

TEST(LoadoutBundle, RefusesABrokenTextAsAWhole) {
  // Messages that end in a colon and a space are followed by varying detail, hence the prefix
  // match below.
  const std::pair<std::string, std::string> cases[] = {
      {"[]", "loadout bundle is not a JSON object: "},
      {R"({"records":[)", "loadout bundle is not a JSON object: "},
      {"{}", "loadout bundle has no records list"},
      {R"({"records":[{"vehicleID":"a"},null]})", "loadout bundle record is not an object"},
      {R"({"records":[{"vehicleID":"a","modified":[]}]})", "loadout bundle record malformed: "},
      {R"({"records":[{"vehicleID":"a","slots":[null]}]})", "loadout bundle record malformed: "},
      {R"({"records":[{"vehicleID":""}]})", "loadout bundle record incomplete"},
      {R"({"records":[{"vehicleID":"a","customs":null}]})", "loadout bundle record incomplete"},
  };
  for (const auto& [text, message] : cases) {
    try {
      LoadoutBundle::Parse(text);
      ADD_FAILURE() << text;
    } catch (const LoadoutFormatError& error) {
      EXPECT_TRUE(std::string_view(error.what()).starts_with(message)) << text << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace velkor
