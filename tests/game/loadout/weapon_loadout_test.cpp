/*
 * Checks what hangs on a unit's hardpoints after stored, preset, encoded or single choices are
 * applied, and what follows from it: the order of weapon types, the sensors and jammers, and the
 * combat score. Choices are written through static functions into the preferences, keyed by
 * vehicle, then applied to a unit spawned in the arena. Several tests reload the preferences
 * between the two steps, so that they see what was stored. The results are mostly read back as a
 * list of names in hardpoint order, with an empty name for a bare hardpoint.
 */
#include "game/loadout/weapon_loadout.h"

#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/preferences.h"
#include "engine/ui/sprite.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/match_events.h"
#include "game/loadout/weapon_catalog.h"
#include "game/loadout/weapon_combat_score.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/sensors/unit_sensor.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using Names = std::vector<std::string>;

class Loadout : public testing::Test {
 protected:
  Loadout() { game.OpenArena(); }

  Ref<WeaponLoadout> Spawn(std::string_view id = "f-16") {
    return game.SpawnUnit(id, {0, 1000, 0}, Team::Blue, SeatUser::None, 70)->GetComponent<WeaponLoadout>();
  }

  static Names Mounted(const WeaponLoadout& loadout) {
    Names names;
    for (const WeaponHardpoint& hardpoint : loadout.hardpoints) names.push_back(loadout.MountedName(hardpoint));
    return names;
  }

  // Lists the types in the weapon system's own order, which the role sorting changes. A type
  // mounted on several hardpoints appears once.
  static Names WeaponTypes(const WeaponLoadout& loadout) {
    Names names;
    for (const auto& type : loadout.weaponSystem->Types())
      names.push_back(WeaponCatalog::DefinitionOf(type.current)->prefabName);
    return names;
  }

  TestGame game;
};

TEST_F(Loadout, EveryStoreHasOneNameAnIconAndHangsByItsLug) {
  const auto loadout = Spawn();
  // Held by reference, so its defaultRoot shows the new store after each ApplyOne. Index 4 is the
  // fifth hardpoint, hence the suffix _5 below.
  const WeaponHardpoint& station = loadout->hardpoints[4];
  // With an empty catalog the loop would pass without checking a thing.
  ASSERT_FALSE(WeaponCatalog::Mountable().empty());
  for (const auto definition : WeaponCatalog::Mountable()) {
    SCOPED_TRACE(definition->Name());
    EXPECT_EQ(definition->prefabName, definition->Name());
    EXPECT_TRUE(definition->Icon());
    loadout->ApplyOne(station.id, definition->prefabName);
    ASSERT_EQ(station.defaultRoot->Name(), definition->prefabName + "_5");
    const auto lug = station.defaultRoot->FindDescendant("Lug");
    ASSERT_TRUE(lug);
    // The lug, not the store's origin, has to coincide with the pylon; the store's origin may lie
    // elsewhere.
    EXPECT_LT(Distance(lug->Position(), station.pylon->Position()), 0.01f);
    EXPECT_LT(Angle(station.defaultRoot->Rotation(), station.pylon->Rotation()), 10);
  }
}

TEST_F(Loadout, EveryAircraftCanCarryItsOwnPresets) {
  for (const std::string& id : UnitAddressCatalog::Ids()) {
    if (!UnitAddressCatalog::GetPrefab(id)->GetComponent<WeaponLoadout>()) continue;
    const auto loadout = Spawn(id);
    for (const LoadoutRole role : WeaponLoadout::SLOT_ROLES) {
      SCOPED_TRACE(fmt::format("{} {}", id, WeaponLoadout::RoleKey(role)));
      ASSERT_TRUE(loadout->PrefabPresetForRole(role));
      Names expected = loadout->PrefabPresetForRole(role)->selections;
      // A preset may list fewer stores than there are hardpoints; the missing ones are expected to
      // be bare.
      expected.resize(loadout->hardpoints.size());
      loadout->ApplyRole("", role);
      EXPECT_EQ(Mounted(*loadout), expected);
      // Mounting as listed is not enough: a name must also be one that the catalog lets a player
      // mount.
      EXPECT_TRUE(std::ranges::all_of(
          expected, [](const auto& name) { return name.empty() || WeaponCatalog::FindMountable(name); }));
    }
  }
}

TEST(PrizeBomber, StrikesWithWeaponsButDeliversPresentsAtChristmas) {
  for (const auto [mode, presents] :
       {std::pair{GamePlayMode::Classic_Air2Ground, false}, {GamePlayMode::ChristmasGiftDelivery, true}}) {
    SCOPED_TRACE(EnumName(mode));
    // Made inside the loop, since both modes need a match of their own; that is why this test does
    // without the fixture.
    TestGame game;
    game.StartMatch({.mode = mode, .vehicle = "flying-wing"});
    game.Run(0.5f);
    const auto loadout = TestGame::PlayerUnit()->GetComponent<WeaponLoadout>();
    ASSERT_TRUE(loadout);
    ASSERT_EQ(loadout->hardpoints.size(), 6u);
    for (const WeaponHardpoint& hardpoint : loadout->hardpoints) {
      const std::string& store = loadout->MountedName(hardpoint);
      if (presents) {
        EXPECT_EQ(store, "present");
        // A present is not held to the ground-target check that the weapons below must pass.
        continue;
      }
      const auto definition = WeaponCatalog::GetWeaponDefinition(store);
      ASSERT_TRUE(definition) << store;
      EXPECT_EQ(definition->targetType, WeaponTargetType::Ground) << store;
      EXPECT_NE(store, "present");
    }
  }
}

TEST_F(Loadout, AHardpointOffersByBlocSizeAndTheVehiclesLists) {
  const auto loadout = Spawn();
  loadout->weaponWhitelist = {"fab-250", "tow"};
  loadout->weaponExcluded = {"mk-84"};
  using enum WeaponSizeClass;
  // Neighbouring rows isolate one rule each. At Standard size fab-250 is offered and fab-500 is
  // not, because the whitelist lifts the bloc limit; at Light size fab-250 is refused, so the
  // whitelist does not lift the size limit. The extra option kab-500l passes at Light size, but on
  // the jet alone. The extra option mk-84 is refused because the exclusion wins.
  const struct {
    WeaponSizeClass size;
    const char* name;
    bool onJet, onHelicopter;
  } cases[] = {
      {Standard, "mk-82", true, false},    {Light, "mk-82", false, false},    {Pod, "mk-82", false, false},
      {Standard, "fab-500", false, false}, {Standard, "fab-250", true, true}, {Light, "fab-250", false, false},
      {Light, "kab-500l", true, false},    {Standard, "mk-84", false, false}, {Standard, "aaq-28", false, false},
      {Pod, "aaq-28", true, false},        {DropTank, "aaq-28", true, false}, {Light, "aim-9", true, true},
      {Standard, "aim-120", true, false},  {Standard, "tow", true, true},
  };
  WeaponHardpoint station{.allowedBlocs = {WeaponBloc::USNATO}, .extraOptions = {"kab-500l", "mk-84"}};
  for (const auto& [size, name, onJet, onHelicopter] : cases) {
    station.slotSize = size;
    const auto weapon = WeaponCatalog::FindMountable(name);
    // The count is compared with a bool, so an offered weapon must appear exactly once: a
    // duplicate fails as well as a gap.
    EXPECT_EQ(std::ranges::count(WeaponCatalog::OptionsFor(*loadout, station, false), weapon), onJet) << name;
    EXPECT_EQ(std::ranges::count(WeaponCatalog::OptionsFor(*loadout, station, true), weapon), onHelicopter) << name;
  }
  // Without a permitted bloc the hardpoint offers nothing, not even its extra options or the
  // whitelisted weapons.
  station.allowedBlocs.clear();
  EXPECT_TRUE(WeaponCatalog::OptionsFor(*loadout, station).empty());
}

TEST_F(Loadout, AStoredRoleSurvivesARestartAndIsSortedForItsTargets) {
  // Ten names for nine hardpoints: the tenth, surplus, is dropped. The fourth, fab-500, is not
  // allowed there and gives way to the factory aim-120.
  const Names chosen{"aim-9", "", "gbu-38", "fab-500", "agm-65", "aim-7", "aim-120", "", "alq-131", "surplus"};
  WeaponLoadout::SaveSlotSelections("f-16", LoadoutRole::AirToGround, chosen, "Strike");
  WeaponLoadout::SaveSlotSelections("f-16", LoadoutRole::AirToAir, chosen, "Escort");
  Preferences::Load();

  const auto loadout = Spawn();
  int remounts = 0;
  const Connection counted = MatchEvents::Get().weaponsRemounted.Connect([&](IUnit&) { ++remounts; });
  loadout->ApplyRole("f-16", LoadoutRole::AirToGround);
  loadout->ApplyRole("f-16", LoadoutRole::AirToGround);
  // The second call finds the same stores already hung and must not announce a remount.
  EXPECT_EQ(remounts, 1);
  EXPECT_EQ(Mounted(*loadout), (Names{"aim-9", "", "gbu-38", "aim-120", "agm-65", "aim-7", "aim-120", "", "alq-131"}));
  // A hardpoint left bare on purpose still gets a child object, numbered from one like the stores.
  EXPECT_EQ(loadout->hardpoints[1].pylon->Child(0)->Name(), "Empty_2");
  EXPECT_EQ(WeaponTypes(*loadout).at(0), "agm-65");
  EXPECT_EQ(WeaponTypes(*loadout).at(1), "gbu-38");

  loadout->ApplyRole("f-16", LoadoutRole::AirToAir);
  // Both roles were saved with the same names, so the new order comes from the role alone:
  // air-to-air weapons now lead. The alq-131 pod is mounted but is no weapon type.
  EXPECT_EQ(WeaponTypes(*loadout), (Names{"aim-120", "aim-7", "aim-9", "agm-65", "gbu-38"}));
}

TEST_F(Loadout, SavedSelectionsAreHungAndWhatIsForbiddenIsStripped) {
  WeaponLoadout::SetSelection("f-16", "1", "");
  WeaponLoadout::SetSelection("f-16", "3", "mk-84");
  WeaponLoadout::SetSelection("f-16", "4", "mk-84");
  // Storing no value removes the choice, which differs from storing an empty name: hardpoint 4
  // returns to its factory aim-120 while hardpoint 1 stays bare.
  WeaponLoadout::SetSelection("f-16", "4", std::nullopt);
  Preferences::Load();

  const auto loadout = Spawn();
  loadout->weaponExcluded = {"mk-82"};
  loadout->ApplySaved("f-16");
  // Nothing was chosen for the seventh and eighth hardpoints; they are bare because the exclusion
  // also strips factory weapons.
  EXPECT_EQ(Mounted(*loadout), (Names{"", "aim-9", "mk-84", "aim-120", "agm-65", "agm-65", "", "", "aaq-28"}));
}

TEST_F(Loadout, PodsJoinAndLeaveTheUnitsSensorsAndJammers) {
  const auto loadout = Spawn();
  const auto jet = loadout->GetComponent<IUnit>();
  // The factory store here is a sensor pod. It has to go before the counting, or it would pass for
  // built-in equipment.
  loadout->ApplyOne("9", "");
  const std::size_t builtIn = jet->sensor->sensorKels.size();
  const std::size_t ownJammers = jet->jammers.size();
  // The pods replace one another on the same hardpoint, so the second row also proves that the
  // first pod's sensor has left, and the last row that both counts return to their start.
  for (const auto& [pod, sensors, jammers] : {std::tuple{"aaq-28", 1u, 0u}, {"alq-131", 0, 1}, {"", 0, 0}}) {
    ASSERT_TRUE(loadout->ApplyOne("9", pod));
    game.Step(2);
    EXPECT_EQ(jet->sensor->sensorKels.size(), builtIn + sensors) << pod;
    EXPECT_EQ(jet->jammers.size(), ownJammers + jammers) << pod;
  }
}

TEST_F(Loadout, ACopyIsArmedAlikeFromTheEncodedText) {
  const auto original = Spawn();
  original->ApplyOne("3", "");
  // In the encoded text -1 keeps the factory weapon and -2 is a hardpoint bared on purpose, here
  // the third.
  EXPECT_EQ(original->EncodeAppliedSelections(), "-1,-1,-2,-1,-1,-1,-1,-1,-1");
  original->ApplyOne("6", "gbu-39");

  const auto copy = Spawn();
  // Blank, non-numeric and out-of-range entries are all ignored, and none of them is recorded as
  // applied.
  copy->ApplyEncoded(",x,999,-7");
  EXPECT_TRUE(copy->appliedSelections.empty());
  // The two numbers added exceed the nine hardpoints and must have no effect.
  copy->ApplyEncoded(original->EncodeAppliedSelections() + ",0,0");
  EXPECT_EQ(Mounted(*copy), Mounted(*original));
}

TEST_F(Loadout, InOldSavesAnEmptySelectionMeantTheFactoryWeapon) {
  const auto loadout = Spawn();
  // The version decides how an empty name is read: 4.999 and 5.0.1 count as old and yield the
  // factory aim-9, 5.01 counts as current and leaves the hardpoint bare.
  for (const auto& [version, second] : {std::pair{"4.999", "aim-9"}, {"5.0.1", "aim-9"}, {"5.01", ""}}) {
    WeaponLoadout::SaveSlotSelections("f-16", LoadoutRole::Multirole, {"aim-9", ""}, "Old");
    WeaponLoadout::SaveCustomPresets("f-16", std::array{WeaponLoadoutPreset{"Mine", {"aim-9", ""}}});
    // Written after both saves, so that nothing they store under this key can replace it. The
    // saves are repeated for each version because reading converts old data.
    Preferences::SetString("WeaponLoadoutVersion_f-16", version);
    EXPECT_EQ(loadout->ResolveSlotSelections("f-16", LoadoutRole::Multirole), (Names{"aim-9", second})) << version;
    EXPECT_EQ(WeaponLoadout::LoadCustomPresets("f-16").at(0).selections[1], second) << version;
    // Reading has brought the stored data up to date, so an old save is converted once.
    EXPECT_FALSE(WeaponLoadout::IsLegacyStored("f-16"));
  }
}

TEST_F(Loadout, ACorruptSlotIsReportedAndKept) {
  Preferences::SetString("WeaponLoadoutSlot_f-16_1", "{oops");
  EXPECT_FALSE(WeaponLoadout::ReadSlot("f-16", LoadoutRole::AirToAir));
  EXPECT_TRUE(game.TakeErrors().at(0).starts_with("[WeaponLoadout] corrupt slot f-16/AirToAir discarded: "));
  // The message says discarded, yet the text stays in the preferences; only the read treats the
  // slot as absent.
  EXPECT_TRUE(WeaponLoadout::HasAnyStored("f-16"));
}

TEST_F(Loadout, TheScoreTakesTheBestOfEachHardpoint) {
  const auto vehicle = Assets::MakeTemplate("rated", Json::Parse(R"({"components": {"WeaponLoadout": {"hardpoints": [
    {"pylon": "#", "defaultName": "aim-9"},
    {"pylon": "#", "defaultName": "aim-7", "allowedBlocs": ["China"], "slotSize": "BomberBay", "extraOptions": ["aim-120", "gbu-12", "mk-82"]},
    {"pylon": "#", "defaultName": "mk-82"},
    {"pylon": "#", "defaultName": "aaq-28"},
    {"pylon": "#Missing?", "defaultName": "aim-120"}
  ]}}})"));
  const auto score = WeaponCombatScore::Compute(*vehicle, false);
  // Two terms, 5.7 in all, though three hardpoints hold an air-to-air missile: the one whose pylon
  // does not exist adds nothing.
  EXPECT_FLOAT_EQ(score.airToAir, 4 + 2 * 0.85f);
  // The second hardpoint counts for its better bomb, not for both it could take: 2 + 0.7 = 2.7,
  // times 1.1 gives 2.97.
  EXPECT_FLOAT_EQ(score.airToGround, (2 + 0.7f) * 1.1f);

  const auto bare = game.SpawnJson(
      R"({"children": {"gbu-12_4": {"extends": "weapons/bombs/gbu-12"}, "mk-82": {"extends": "weapons/bombs/mk-82"}}})");
  // Without hardpoints the bombs are found among the children, even with a numbered name. There is
  // no pod here, and the factor 1.1 is absent.
  EXPECT_FLOAT_EQ(WeaponCombatScore::Compute(*bare, false).airToGround, 2.7f);
}

}  // namespace
}  // namespace velkor
