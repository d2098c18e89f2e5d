/*
 * Works the open mission editor through the EditorScreen fixture and compares its views of the
 * same units: the grid, the hierarchy's rows and player slots, the inspector and the placement
 * records. Input mostly goes through the real controls, while some tests call a row's OnClick or
 * the mover directly to fix the exact order of events. The game is stepped after input so that
 * queued events are handled before the checks. References to placed objects read as empty once the
 * object is destroyed, and many checks use this to tell a surviving object from a recreated one.
 */
#include <algorithm>

#include "engine/base/text.h"
#include "engine/ui/localization.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/text_field.h"
#include "game/core/stage/stage_environment.h"
#include "game/editor/grid/editor_mission_grid.h"
#include "game/editor/hierarchy/mission_editor_hierarchy.h"
#include "game/editor/hierarchy/placement_records.h"
#include "game/editor/inspector/mission_editor_inspector.h"
#include "game/editor/screen/custom_game_editor_panel.h"
#include "game/loadout/weapon_loadout.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/objects/buildable_object.h"
#include "tests/game/editor/editor_screen.h"

namespace velkor {
namespace {

TEST_F(EditorScreen, WhatTheOpenEditorShowsFollowsAChangeOfLanguage) {
  Hierarchy().SelectItem(Hierarchy().PlayerSlotItem(PlayerUnitType::Ground));
  game.Step(2);
  ASSERT_EQ(Inspector().titleText->GetText(), "Unit Inspector");
  // Copied before the switch, since the dropdown's own options are replaced by translated ones.
  const std::vector<std::string> englishMaps = Panel().mapDropdown->Options();

  ASSERT_TRUE(Localization::SetLocale("ja"));
  game.Step();
  // Localization::Get now answers in Japanese, so the expected text comes from the same tables as
  // the shown text. That the text changed at all is what the comparison with englishMaps below
  // establishes.
  EXPECT_EQ(Inspector().titleText->GetText(), Localization::Get("Editor-UnitInspector"));
  EXPECT_EQ(SlotLabel(PlayerUnitType::Aircraft), Localization::Get("Editor-Player-Aircraft"));
  EXPECT_EQ(Inspector().teamDropdown->Options().back(), Localization::Get("Editor-Team-Blue"));
  EXPECT_NE(Panel().mapDropdown->Options(), englishMaps);
  EXPECT_EQ(Panel().mapDropdown->Options().size(), englishMaps.size()) << "the same maps, in the same order";
  const auto header = Hierarchy().settingsCategoryHeader->GetComponentInChildren<Text>()->GetText();
  // Only the end is compared because the header starts with a fold mark, as in "▼ Settings".
  EXPECT_TRUE(header.ends_with(Localization::Get("Editor-Settings"))) << header;

  ASSERT_TRUE(Localization::SetLocale("en"));
  game.Step();
  EXPECT_EQ(SlotLabel(PlayerUnitType::Aircraft), "Aircraft");
  EXPECT_EQ(Panel().mapDropdown->Options(), englishMaps);
}

TEST_F(EditorScreen, AUnitsEditsComeBackWithItsUndoneDeletion) {
  const Ref<BuildableGridObject> jet = Place("f-16", {3, 3}, EditorMissionGrid::AIR_LEVEL);
  ASSERT_TRUE(jet);
  for (const auto header : {"▼ Settings", "▼ Player"}) Click(header);  // room in the list for the unit's row
  ClickRow(Hierarchy().ItemOf(jet));
  ASSERT_EQ(Inspector().CurrentUnit(), Ref<BuildableObject>(jet));
  ASSERT_TRUE(Inspector().LoadoutDropdown()->Node().IsActive()) << "the F-16 carries a loadout";

  Choose("TeamDropdown", "Blue");
  Choose("LoadoutDropdown", WeaponLoadout::RoleDisplayName(LoadoutRole::AirToAir));
  Type("HpMultiplier", "1,5");
  // 0.05 lies below the least multiplier and is refused, so the 1.5 from the entry before must
  // survive both in the record and in the field.
  Type("HpMultiplier", "0.05");
  const UnitPlacementData edited = *PlacementRecordOf<UnitPlacementData>(jet);
  EXPECT_EQ(edited.team, Team::Blue);
  EXPECT_EQ(edited.loadout, LoadoutRole::AirToAir);
  EXPECT_FLOAT_EQ(edited.hpMultiplier, 1.5f);
  EXPECT_EQ(Inspector().hpMultiplierInput->Value(), "1.50") << "a refused entry shows the stored value again";
  EXPECT_TRUE(Panel().IsDirty());

  // Kept because the reference goes empty with the deletion; the id is what the restored unit can
  // be found by.
  const std::string id = jet->GetUniqueID();
  Click("UnitDelete");
  game.Step(2);
  EXPECT_FALSE(jet);
  EXPECT_FALSE(Inspector().panel->IsActive());
  EXPECT_EQ(Hierarchy().UnitRowCount(), 0);
  EXPECT_TRUE(std::ranges::none_of(Built(), [](const auto& object) { return !object; })) << "no dead entry";

  const Ref<BuildableGridObject> other = Place("f-16", {3, 3}, EditorMissionGrid::AIR_LEVEL);
  ASSERT_TRUE(other) << "the deleted unit's cells take a new one";
  // The first undo takes back the placement of the second jet, the second the deletion of the
  // first. They must come in this order, since both jets use the same cells.
  for (int undo = 0; undo < 2; ++undo) Click("Undo");
  game.Step(2);
  EXPECT_FALSE(other);
  const Ref<BuildableGridObject> back = BuildableObjectDestroyer::FindBuildableGridObjectByID(id);
  ASSERT_TRUE(back);
  const UnitPlacementData* restored = PlacementRecordOf<UnitPlacementData>(back);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->team, Team::Blue);
  EXPECT_EQ(restored->loadout, LoadoutRole::AirToAir);
  EXPECT_FLOAT_EQ(restored->hpMultiplier, 1.5f);
  ASSERT_EQ(Hierarchy().UnitRowCount(), 1);
  ClickRow(Hierarchy().ItemOf(back));
  EXPECT_EQ(Inspector().hpMultiplierInput->Value(), "1.50");
  // The dropdown's index is compared with the Team value itself, so its options have to stand in
  // the order of the enum.
  EXPECT_EQ(Inspector().teamDropdown->Index(), static_cast<int>(Team::Blue));
}

TEST_F(EditorScreen, ASecondAircraftFlaggedAsPlayerTakesTheSlotAndItsTeamIsTheMissions) {
  const Ref<BuildableObject> defaultAircraft = Hierarchy().GetPlayerUnit(PlayerUnitType::Aircraft);
  const Ref<BuildableGridObject> jet = Place("mig-29", {-4, 2}, EditorMissionGrid::AIR_LEVEL);
  ASSERT_TRUE(jet);
  EXPECT_EQ(SlotLabel(PlayerUnitType::Aircraft), "Aircraft");
  for (const auto header : {"▼ Settings", "▼ Player"}) Click(header);
  ClickRow(Hierarchy().ItemOf(jet));
  Click("IsPlayer");

  EXPECT_FALSE(defaultAircraft) << "the default aircraft makes way";
  EXPECT_EQ(Hierarchy().GetPlayerUnit(PlayerUnitType::Aircraft), Ref<BuildableObject>(jet));
  EXPECT_EQ(SlotLabel(PlayerUnitType::Aircraft), "MiG-29");
  EXPECT_EQ(Hierarchy().UnitRowCount(), 0) << "a unit in a slot has no row of its own";
  EXPECT_EQ(Inspector().CurrentUnit(), Ref<BuildableObject>(jet));

  // The jet now fills a player slot, so its team is no longer its own: the choice goes into the
  // mission's settings and into the records of all four player units.
  Choose("TeamDropdown", "Red");
  EXPECT_EQ(Panel().settings.playerTeam, Team::Red);
  for (const PlayerUnitType type : SLOTS) {
    const UnitPlacementData* record = PlacementRecordOf<UnitPlacementData>(Hierarchy().GetPlayerUnit(type));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->team, Team::Red) << static_cast<int>(type);
  }

  // Empty slots are filled with default units as the game runs. Further steps show that the slot
  // counts as taken and that no default aircraft displaces the jet.
  game.Step(10);
  EXPECT_EQ(Hierarchy().GetPlayerUnit(PlayerUnitType::Aircraft), Ref<BuildableObject>(jet)) << "and it stays there";
  EXPECT_EQ(std::ranges::count(Built(), Ref<BuildableObject>(jet)), 1);
}

TEST_F(EditorScreen, ShiftSelectsARangeFromTheAnchorAndControlTogglesOneRow) {
  std::vector<Ref<BuildableGridObject>> jeeps;
  for (int unit = 0; unit < 7; ++unit) {
    // The jeeps stand at x offsets -6, -4 and so on up to 6, leaving a cell free between
    // neighbours so that no placement is refused.
    jeeps.push_back(Place("humvee", {2 * unit - 6, -3}, EditorMissionGrid::GROUND_LEVEL));
    ASSERT_TRUE(jeeps.back()) << unit;
  }
  std::vector<Ref<HierarchyItemUI>> rows(jeeps.size());
  // Looked up after the last placement, because the list makes its rows again when its units
  // change and earlier row references would not last.
  std::ranges::transform(jeeps, rows.begin(), [](const auto& jeep) { return Hierarchy().ItemOf(jeep); });
  std::vector<HierarchyItemType> announced;
  const Connection heard = Hierarchy().OnItemSelected.Connect(
      [&](HierarchyItemType type, const HierarchyPayload&) { announced.push_back(type); });
  // The step makes the key count as held before a row's OnClick is called directly; a key event
  // that is still queued would not be seen by it.
  const auto hold = [&](Key key, bool down) {
    Input::Queue(KeyEvent{key, down});
    game.Step();
  };
  const auto selected = [&] {
    std::vector<int> indices;
    for (int row = 0; row < 7; ++row) {
      if (rows[static_cast<std::size_t>(row)]->IsSelected()) indices.push_back(row);
    }
    return indices;
  };

  // A plain click on row 4 sets the anchor. Shift on row 1 then selects 1 to 4, and Shift on row 6
  // selects 4 to 6: the new range replaces the old one instead of adding to it.
  rows[4]->OnClick();
  hold(Key::LeftShift, true);
  rows[1]->OnClick();
  EXPECT_EQ(selected(), (std::vector{1, 2, 3, 4}));
  rows[6]->OnClick();
  EXPECT_EQ(selected(), (std::vector{4, 5, 6})) << "the anchor stays where the plain click put it";
  hold(Key::LeftShift, false);

  hold(Key::LeftCtrl, true);
  rows[5]->OnClick();
  EXPECT_EQ(selected(), (std::vector{4, 6}));
  hold(Key::LeftCtrl, false);

  // Clicking a slot clears the selected units and leaves no unit as the anchor, so the Shift click
  // that follows has no range to span.
  Hierarchy().PlayerSlotItem(PlayerUnitType::Ship)->OnClick();
  hold(Key::LeftShift, true);
  rows[2]->OnClick();
  EXPECT_TRUE(selected().empty()) << "a slot is no anchor of a range of units";
  EXPECT_TRUE(Hierarchy().PlayerSlotItem(PlayerUnitType::Ship)->IsSelected());
  hold(Key::LeftShift, false);
  EXPECT_EQ(announced.back(), HierarchyItemType::Unit) << "the clicked unit is still announced";
}

TEST_F(EditorScreen, TheListIsMadeAgainWhenWhatItHoldsChangesAndOnlyThen) {
  const Ref<BuildableGridObject> tank = Place("t-72", {2, 2}, EditorMissionGrid::GROUND_LEVEL);
  ASSERT_TRUE(Hierarchy().ItemOf(tank));
  EditorMissionGrid::RemovePlacedObject(tank);
  const Ref<BuildableGridObject> jeep = Place("humvee", {5, 5}, EditorMissionGrid::GROUND_LEVEL);
  EXPECT_TRUE(Hierarchy().ItemOf(jeep)) << "one unit for another in a frame is a change";
  EXPECT_EQ(Hierarchy().UnitRowCount(), 1);

  // Cleared before the ship is removed, or the empty slot would be given a new default ship at
  // this start.
  StageEnvironment::Instance->playerNavalStartPosition = {};
  EditorMissionGrid::RemovePlacedObject(Hierarchy().GetPlayerUnit(PlayerUnitType::Ship).As<BuildableGridObject>());
  game.Step(2);
  EXPECT_FALSE(Hierarchy().GetPlayerUnit(PlayerUnitType::Ship)) << "no start for a ship on this map now";
  // Taken once the ship's removal has settled. The same reference after five more steps means that
  // the rows were not rebuilt in between, even though a slot is still empty.
  const Ref<HierarchyItemUI> row = Hierarchy().ItemOf(jeep);
  game.Step(5);
  EXPECT_EQ(Hierarchy().ItemOf(jeep), row) << "an empty slot alone does not make the rows again";
  EXPECT_EQ(SlotLabel(PlayerUnitType::Ship), "Ship");
}

// Looks the mover up anew on each call and dereferences it at once, so it needs an open editor
// whose grid manager has a mover.
BuildableObjectMover& Mover() {
  Ref<BuildableObjectMover> mover;
  GridManager::Instance->TryGetBuildableObjectMover(mover);
  return *mover;
}

// Distance over the ground with height left out: from {0, 0, 0} to {3, 9, 4} it is 5. It suits
// comparisons in which the grid may have set a unit at another height.
float Across(Vec3 a, Vec3 b) { return Vec2{a.x - b.x, a.z - b.z}.Length(); }

TEST_F(EditorScreen, APlayersUnitMovesAndUndoingTheMoveStandsItWhereItWas) {
  for (const PlayerUnitType type : {PlayerUnitType::Ground, PlayerUnitType::Helicopter}) {
    SCOPED_TRACE(static_cast<int>(type));
    const Ref<BuildableObject> unit = Hierarchy().GetPlayerUnit(type);
    ASSERT_TRUE(unit);
    const Vec3 start = unit->Node().Position();
    const Quat heading = unit->Node().Rotation();
    // Changed before the move so that the undo can be seen to keep the record and not reset it to
    // its defaults.
    std::get<UnitPlacementData>(unit->GetComponent<MissionPlacementData>()->data).hpMultiplier = 2;
    // ClickWorld turns a world point into a screen position, so the camera has to look at the unit
    // for the pointer to reach it.
    Panel().MoveCameraTo(start);
    game.Step(2);
    Click("Move");
    ClickWorld(start);
    ASSERT_EQ(Mover().GetMovingObject(), unit) << "picked up";

    // The target is about 56.6 away diagonally. The check for more than 30 leaves room for the
    // drop to snap to a cell.
    ClickWorld(start + Vec3{40, 0, 40});
    game.Step(2);
    EXPECT_FALSE(Mover().GetIsMovingStarted()) << "the grid took the drop";
    ASSERT_TRUE(unit);
    const Vec3 dropped = unit->Node().Position();
    EXPECT_GT(Across(dropped, start), 30);
    EXPECT_FALSE(unit->GetObjectCellPositionList().empty());

    Click("Undo");
    game.Step(2);
    ASSERT_TRUE(unit) << "the very unit comes back, not a new one";
    // At its start the unit stood beside the grid and held no cells. The undo must therefore
    // restore the exact position and heading, not the nearest cell, and release the cells taken by
    // the drop.
    EXPECT_LT((unit->Node().Position() - start).Length(), 1e-3f);
    EXPECT_LT(Angle(unit->Node().Rotation(), heading), 1e-3f);
    EXPECT_TRUE(unit->GetObjectCellPositionList().empty()) << "beside the grid again";
    EXPECT_EQ(Hierarchy().GetPlayerUnit(type), unit);
    EXPECT_FLOAT_EQ(UnitData(unit).hpMultiplier, 2);
    // Still four: no default unit was made for the slot while its own unit was being moved.
    EXPECT_EQ(Panel().PlayerUnits().size(), 4);

    Click("Redo");
    game.Step(2);
    ASSERT_TRUE(unit);
    EXPECT_LT(Across(unit->Node().Position(), dropped), 1e-3f);
    EXPECT_EQ(Hierarchy().GetPlayerUnit(type), unit);
  }
}

TEST_F(EditorScreen, AUnitPickedUpInTheFrameThatAnotherIsPutBackOrDroppedStaysInHand) {
  const Ref<BuildableGridObject> tank = Place("t-72", {-5, -5}, EditorMissionGrid::GROUND_LEVEL);
  const Ref<BuildableGridObject> jeep = Place("humvee", {-8, -8}, EditorMissionGrid::GROUND_LEVEL);
  const Ref<BuildableGridObject> other = Place("t-72", {-11, -5}, EditorMissionGrid::GROUND_LEVEL);
  ASSERT_TRUE(tank && jeep && other);
  const Vec3 tankWas = tank->Node().Position();
  Click("Move");
  Mover().StartMovingObject(tank, false);
  game.Step(2);

  // Put back and picked up in one frame.
  Mover().SetInputObjectMovingReset();
  // Follows the reset without a step in between, so the tank's return and the jeep's pickup meet
  // in one frame. Ending the first move must not clear the second.
  Mover().StartMovingObject(jeep, false);
  game.Step(2);
  EXPECT_LT((tank->Node().Position() - tankWas).Length(), 1e-3f);
  EXPECT_TRUE(Mover().GetIsMovingStarted());
  EXPECT_EQ(Mover().GetMovingObject(), Ref<BuildableObject>(jeep));

  // Dropped, and the next one picked up as the drop ends.
  bool chained = false;
  // The handler runs while the jeep's drop is still being finished and starts the next move from
  // inside it. The test for the jeep and the chained flag keep it from firing again when the other
  // tank is dropped.
  const Connection next = Mover().OnBuildableObjectEndMoving.Connect([&](Ref<BuildableObject> ended) {
    if (ended != Ref<BuildableObject>(jeep) || chained) return;
    chained = true;
    Mover().StartMovingObject(other, false);
  });
  ClickGrid({3, 3});
  game.Step(2);
  ASSERT_TRUE(chained);
  EXPECT_LT(Across(jeep->Node().Position(), StageEnvironment::Instance->playerGroundStartPosition->Position()), 60);
  EXPECT_TRUE(Mover().GetIsMovingStarted());
  EXPECT_EQ(Mover().GetMovingObject(), Ref<BuildableObject>(other));

  // The second click drops the tank picked up by the handler, which shows that a move started in
  // this way can also be completed normally.
  ClickGrid({3, -3});
  game.Step(2);
  EXPECT_FALSE(Mover().GetIsMovingStarted());
  EXPECT_FALSE(other->GetObjectCellPositionList().empty());
  EXPECT_LT(Across(other->Node().Position(), StageEnvironment::Instance->playerGroundStartPosition->Position()), 500)
      << "put down on the grid, not left out of sight";
}

}  // namespace
}  // namespace velkor
