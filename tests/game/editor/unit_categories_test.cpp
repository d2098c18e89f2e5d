/*
 * Checks how the editor sorts unit definitions into player unit types, and how a ship's placement
 * preview uses that answer. A definition is looked up among the default slots, then by its UI
 * category in the lists, and counts as Ground when neither decides. Every test builds its
 * component through Categories, which fills the fields before waking it, because the defaults are
 * read at that moment. The last test joins the lookup to the static hooks of the preview.
 */
#include "game/editor/units/mission_editor_unit_categories.h"

#include <gtest/gtest.h>

#include "engine/scene/asset.h"
#include "game/placement/objects/buildable_object_so.h"
#include "game/placement/previews/naval_ghost_hook.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

class UnitCategoriesTest : public ::testing::Test {
 protected:
  // An empty tab makes a definition that belongs to no category.
  Ref<BuildableGridObjectSO> Unit(std::string name, const Ref<BuildableObjectUICategorySO>& tab) {
    const auto definition = Assets::Create<BuildableGridObjectSO>();
    definition->objectName = std::move(name);
    definition->buildableObjectUICategorySO = tab;
    return definition;
  }

  /// Made as the editor's grid makes it: the fields first, then the component wakes.
  Ref<MissionEditorUnitCategories> Categories() {
    const auto object = SceneObject::Create("grid");
    // Keeps the component asleep while its fields are filled; woken at once, it would take empty
    // defaults.
    object->SetActive(false);
    const auto categories = object->AddComponent<MissionEditorUnitCategories>();
    categories->defaultGroundPlayerSO = tank;
    categories->defaultAircraftPlayerSO = jet;
    categories->defaultShipPlayerSO = frigate;
    categories->groundCategories = {armour};
    categories->aircraftCategories = {air};
    categories->helicopterCategories = {rotor};
    // The armour tab is in the ground list as well, so the APC, which sits in no slot, shows that
    // ground wins over ship.
    categories->shipCategories = {naval, armour};
    categories->spawnerCategories = {missiles};
    categories->buildingCategories = {buildings};
    object->SetActive(true);
    return categories;
  }

  // Declared first because members are built in this order: the world must stand before the assets
  // below are created, and it goes last.
  TestWorld world;
  Ref<BuildableObjectUICategorySO> armour = Assets::Create<BuildableObjectUICategorySO>(),
                                   air = Assets::Create<BuildableObjectUICategorySO>(),
                                   rotor = Assets::Create<BuildableObjectUICategorySO>(),
                                   naval = Assets::Create<BuildableObjectUICategorySO>(),
                                   missiles = Assets::Create<BuildableObjectUICategorySO>(),
                                   buildings = Assets::Create<BuildableObjectUICategorySO>();
  // Needs the tabs above to be built already, since each definition stores its tab here.
  Ref<BuildableGridObjectSO> tank = Unit("Tank", armour), jet = Unit("Jet", air), frigate = Unit("Frigate", naval);
};

TEST_F(UnitCategoriesTest, ADefinitionIsOfItsSlotThenOfItsTab) {
  const auto categories = Categories();
  const auto heli = Unit("Heli", rotor), boat = Unit("Boat", naval), apc = Unit("APC", armour),
             bare = Unit("Crate", {});
  const std::pair<Ref<BuildableGridObjectSO>, PlayerUnitType> cases[] = {
      {tank, PlayerUnitType::Ground},  {jet, PlayerUnitType::Aircraft}, {heli, PlayerUnitType::Helicopter},
      {frigate, PlayerUnitType::Ship}, {boat, PlayerUnitType::Ship},    {apc, PlayerUnitType::Ground},
      {bare, PlayerUnitType::Ground},  {{}, PlayerUnitType::Ground},
  };
  for (const auto& [definition, type] : cases)
    EXPECT_EQ(categories->GetPlayerUnitType(definition), type) << (definition ? definition->objectName : "none");

  EXPECT_TRUE(categories->IsAircraftOrHeli(heli));
  EXPECT_TRUE(categories->IsAircraftOrHeli(jet));
  EXPECT_FALSE(categories->IsAircraftOrHeli(bare));
  // A missing tab matches no list, although the type falls back to Ground.
  EXPECT_FALSE(categories->IsSpawnerSO(bare));
  EXPECT_FALSE(categories->IsBuildingSO(bare));
  EXPECT_TRUE(categories->IsSpawnerSO(Unit("Wave", missiles)));
  EXPECT_TRUE(categories->IsBuildingSO(Unit("Hangar", buildings)));
}

TEST_F(UnitCategoriesTest, TheDefaultsAreTakenOnceInTheirOrder) {
  const auto categories = Categories();
  // The helicopter slot was empty when the component woke, and filling it now changes neither the
  // lookup by type nor the one by name.
  categories->defaultHelicopterPlayerSO = Unit("Late", rotor);
  EXPECT_EQ(categories->GetDefaultPlayerSO(PlayerUnitType::Aircraft), jet);
  EXPECT_FALSE(categories->GetDefaultPlayerSO(PlayerUnitType::Helicopter)) << "set after it woke";
  // A value outside the enum gives no definition rather than a neighbour's.
  EXPECT_FALSE(categories->GetDefaultPlayerSO(static_cast<PlayerUnitType>(7)));
  EXPECT_TRUE(categories->IsDefaultPlayerSO(frigate));
  EXPECT_FALSE(categories->IsDefaultPlayerSO(Unit("Frigate", naval))) << "the same object, not the same name";
  // The empty helicopter slot must not make a null definition count as a default.
  EXPECT_FALSE(categories->IsDefaultPlayerSO({}));
  // The id is compared with the object's name, so here, unlike above, the name is enough.
  EXPECT_TRUE(categories->IsDefaultPlayerUnitId("Tank"));
  EXPECT_FALSE(categories->IsDefaultPlayerUnitId("Late"));
}

TEST_F(UnitCategoriesTest, OnlyAShipsPreviewFloatsAndOnlyWhileTheHookIsSet) {
  const auto categories = Categories();
  EXPECT_EQ(NavalGhostHook::AdjustGhostY(frigate, 42), 42) << "outside the editor";
  // Captures the local by reference, so the hook must not outlive this test.
  NavalGhostHook::IsShip = [&](const Ref<BuildableObjectSO>& d) {
    return categories->GetPlayerUnitType(d) == PlayerUnitType::Ship;
  };
  NavalGhostHook::WaterLevel = [] { return 3.5f; };
  EXPECT_EQ(NavalGhostHook::AdjustGhostY(frigate, 42), 3.5f);
  // The water level is set for the tank too, but only a ship is put on it; the tank keeps the
  // height it was given.
  EXPECT_EQ(NavalGhostHook::AdjustGhostY(tank, 42), 42);
  // The hooks are static and would carry over into later tests. The checks above are EXPECTs, so a
  // failed one still lets the test reach this.
  NavalGhostHook::IsShip = nullptr;
  NavalGhostHook::WaterLevel = nullptr;
}

}  // namespace
}  // namespace velkor
