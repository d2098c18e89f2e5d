/*
 * Exercises the country locks on insignia and the key look-ups of the decal catalog. The unlock
 * tests call static functions and read the outcome back through later queries, the day's use count
 * and the text stored in Preferences. Tests that change anything first set up a TestWorld. Within
 * a test the order of calls matters, since each step builds on the countries or counts left by the
 * last.
 */
#include "game/progress/insignia_unlocks.h"

#include "engine/base/preferences.h"
#include "engine/ui/sprite.h"
#include "game/core/catalog/vehicle_decal_catalog.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(InsigniaUnlocks, KnowsTheCountryOfAKey) {
  // A country is exactly two letters before an underscore: "us_navy_ensign" gives "us", while
  // "abc" has no underscore and "abcd_roundel" has four letters before it, so both give an empty
  // string.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"de_roundel", "de"}, {"us_navy_ensign", "us"}, {"stencil_no_step", ""}, {"abc", ""}, {"abcd_roundel", ""},
  };
  for (const auto& [key, country] : cases) EXPECT_EQ(InsigniaUnlocks::CountryOf(key), country) << key;
  EXPECT_TRUE(InsigniaUnlocks::IsUnlocked(""));  // stencils, shapes and letters are never locked
  EXPECT_FALSE(InsigniaUnlocks::IsKeyLocked("stencil_no_step"));
}

TEST(InsigniaUnlocks, OneUnlockFreesThreeCountriesAndTheSixthOfADayIsRefused) {
  TestWorld world;
  const std::vector<std::string> countries = InsigniaUnlocks::AllCountries();
  ASSERT_GE(countries.size(), 40);
  EXPECT_TRUE(InsigniaUnlocks::IsKeyLocked("de_roundel"));

  // The country asked for comes first in the list, followed by two bonus ones; all three cost a
  // single use.
  const auto first = InsigniaUnlocks::UnlockWithBonus("de");
  ASSERT_EQ(first.size(), 3);
  EXPECT_EQ(first[0], "de");
  for (const std::string& country : first) EXPECT_TRUE(InsigniaUnlocks::IsUnlocked(country)) << country;
  // Locks go by country, so another German insignia is freed along with the roundel.
  EXPECT_FALSE(InsigniaUnlocks::IsKeyLocked("de_roundel_lowvis"));
  EXPECT_EQ(InsigniaUnlocks::AdsUsedToday(), 1);

  for (int i = 0; i < 4; ++i) EXPECT_FALSE(InsigniaUnlocks::UnlockWithBonus(countries[10 + i]).empty());
  EXPECT_EQ(InsigniaUnlocks::AdsUsedToday(), 5);
  EXPECT_TRUE(InsigniaUnlocks::UnlockWithBonus("zz").empty());
  EXPECT_FALSE(InsigniaUnlocks::IsUnlocked("zz"));

  // A new day counts afresh.
  Preferences::SetString(InsigniaUnlocks::AdDateKey, "20000101");
  // The stored date is no longer today's, so this use makes the count 1 instead of 6 and writes
  // today's date back.
  InsigniaUnlocks::RecordAdUse();
  EXPECT_EQ(Preferences::GetString(InsigniaUnlocks::AdDateKey), InsigniaUnlocks::Today());
  EXPECT_EQ(InsigniaUnlocks::AdsUsedToday(), 1);
}

TEST(InsigniaUnlocks, BonusTakesOnlyWhatIsStillLocked) {
  TestWorld world;
  std::vector<std::string> countries = InsigniaUnlocks::AllCountries();
  for (std::size_t i = 2; i < countries.size(); ++i) InsigniaUnlocks::Unlock(countries[i]);
  // With all but the first two unlocked and the first one excluded by the second argument, a
  // random draw of two can only yield countries[1].
  EXPECT_EQ(InsigniaUnlocks::UnlockRandomBonus(2, countries[0]), std::vector<std::string>{countries[1]});
  const std::string saved = Preferences::GetString(InsigniaUnlocks::PrefsKey);
  EXPECT_TRUE(InsigniaUnlocks::UnlockRandomBonus(2, countries[0]).empty());
  EXPECT_EQ(Preferences::GetString(InsigniaUnlocks::PrefsKey), saved);
}

TEST(InsigniaUnlocks, MergesTheCloudsListAsAUnion) {
  TestWorld world;
  InsigniaUnlocks::Unlock("it");
  InsigniaUnlocks::MergeFrom("fr,,de");
  EXPECT_EQ(InsigniaUnlocks::Serialize(), "it,fr,de");
  // This marker is written past InsigniaUnlocks, so any save by the merge would overwrite it and
  // show up.
  Preferences::SetString(InsigniaUnlocks::PrefsKey, "changed behind its back");
  InsigniaUnlocks::MergeFrom("fr,,de");  // nothing new: nothing saved
  EXPECT_EQ(Preferences::GetString(InsigniaUnlocks::PrefsKey), "changed behind its back");
}

TEST(VehicleDecalCatalog, FindsEveryDecalByKeyHiddenOnesToo) {
  TestWorld world;
  const auto catalog = VehicleDecalCatalog::Instance();
  ASSERT_TRUE(catalog);
  for (const std::string_view key : {"star", "char_A", "char_7", "skull", "fr_roundel", "stencil_no_step"}) {
    EXPECT_TRUE(catalog->GetShape(key)) << key;
  }
  EXPECT_FALSE(catalog->FindEntry("no_such_decal"));
  EXPECT_TRUE(catalog->IsInsignia("us_finflash"));
  EXPECT_FALSE(catalog->IsInsignia("star"));

  // A list that grows after the first look-up is looked up anew; an insignia wins over a shape of its key.
  catalog->shapes.push_back({.key = "old_badge", .path = "ui/decals/shapes/star", .hidden = true});
  catalog->insignia.push_back({.key = "star", .path = "ui/decals/insignia/fr_roundel"});
  ASSERT_TRUE(catalog->FindEntry("old_badge"));
  EXPECT_TRUE(catalog->GetShape("old_badge"));
  EXPECT_EQ(catalog->FindEntry("star")->path, "ui/decals/insignia/fr_roundel");
}

}  // namespace
}  // namespace velkor
