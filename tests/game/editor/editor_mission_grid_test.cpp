/*
 * Checks that objects placed on the grid, their MissionPlacementData records and the mission
 * script can be turned into one another. Objects are put down through the fixture's Choose and
 * Click or spawned from data lists by EditorMissionGrid, then read back by cell, through the
 * built-objects list or from the generated script. The undo history matters from both sides: a
 * spawn from a unit list empties it, while undoing a deletion brings an object's record back with
 * the object.
 */
#include "game/editor/grid/editor_mission_grid.h"

#include "game/editor/grid/mission_placement_snapshots.h"
#include "game/mission/tessarel_js_converter.h"
#include "game/mission/text/mission_draft.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "tests/game/placement/placement_fixture.h"

namespace velkor {
namespace {

/// The placement fixture's ground grid holding two kinds of unit, one of one cell and one of two by two.
class EditorMissionGridTest : public GridPlacementTest {
 protected:
  EditorMissionGridTest() {
    // Unit ids in mission data are matched against these names: "Jeep" finds this definition,
    // while "Hovercraft" in a test below finds none.
    jeep->objectName = "Jeep";
    bunker->objectName = "Bunker";
    grid->SetBuildableObjectSOLists(std::vector{jeep, bunker}, std::nullopt, std::nullopt, std::nullopt);
  }

  Ref<BuildableGridObjectSO> jeep = Definition(1, 1), bunker = Definition(2, 2);
};

TEST(EditorMissionDirections, GoByTheNearestQuarter) {
  // A boundary belongs to the quarter that begins there: 44.9 is still North, 45 is already East
  // and 315 is North again. Headings outside one turn wrap, so -90 counts as 270 (West) and 810 as
  // 90 (East).
  const std::pair<float, FourDirectionalRotation> cases[] = {
      {0, FourDirectionalRotation::North},  {44.9f, FourDirectionalRotation::North},
      {45, FourDirectionalRotation::East},  {180, FourDirectionalRotation::South},
      {225, FourDirectionalRotation::West}, {315, FourDirectionalRotation::North},
      {-90, FourDirectionalRotation::West}, {720 + 90, FourDirectionalRotation::East},
  };
  for (const auto& [heading, direction] : cases)
    EXPECT_EQ(EditorMissionGrid::AngleToDirection(heading), direction) << heading;
}

TEST_F(EditorMissionGridTest, AScriptsUnitsGoBackOnTheCellsTheyCameFrom) {
  Choose(jeep);
  Click({2, 3});
  Choose(bunker);
  Click({6, 6});
  world.Step();
  const auto placed = EditorMissionGrid::CollectPlacedObjects({});
  ASSERT_EQ(placed.size(), 2);
  std::vector<SpawnData> units;
  for (const auto& object : placed) {
    const PlacedObject described = EditorMissionGrid::ToPlacedObject(object, nullptr);
    units.push_back({.unitId = described.unitId,
                     .position = described.position,
                     .rotY = 90,
                     .team = Team::Red,
                     .hpMultiplier = 1.5f});
  }
  units.push_back({.unitId = "Jeep", .position = units[0].position, .team = Team::Blue});  // the same cell
  // No definition has this name, so it yields a log line and no object: four entries go in, three
  // objects come out, and the second jeep is rebuilt[2].
  units.push_back({.unitId = "Hovercraft"});
  // The clicks must have left history behind, or the zero after the spawn would prove nothing.
  ASSERT_GT(UndoCount(), 0);

  const auto rebuilt = EditorMissionGrid::SpawnFromDataList(units, nullptr);
  EXPECT_EQ(world.TakeErrors().size(), 0);
  EXPECT_TRUE(world.Logged("BuildableGridObjectSO not found for unitId: Hovercraft"));
  ASSERT_EQ(rebuilt.size(), 3);
  EXPECT_EQ(UndoCount(), 0) << "the history of the old mission is gone";
  // Three and not five: the two objects placed by hand are gone once the list has been spawned.
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 3);

  const auto jeepAgain = At({2, 3}, jeep);
  ASSERT_TRUE(jeepAgain);
  EXPECT_EQ(jeepAgain->GetObjectFourDirectionalRotation(), FourDirectionalRotation::East);
  const auto record = std::get<UnitPlacementData>(jeepAgain->GetComponent<MissionPlacementData>()->data);
  EXPECT_EQ(record.team, Team::Red);
  EXPECT_EQ(record.hpMultiplier, 1.5f);
  EXPECT_EQ(record.loadout, LoadoutRole::Multirole) << "none reads as the default role";
  EXPECT_TRUE(At({6, 6}, bunker));

  // The second jeep found its cell taken: it stands where the script has it, holding no cells.
  const auto& beside = rebuilt[2];
  EXPECT_TRUE(beside->GetObjectCellPositionList().empty());
  EXPECT_NEAR(beside->Node().Position().x, units[0].position.x, 1e-3f);
  EXPECT_EQ(std::get<UnitPlacementData>(beside->GetComponent<MissionPlacementData>()->data).team, Team::Blue);
}

TEST_F(EditorMissionGridTest, TheGridBecomesAScriptThatLaysTheSameGridOut) {
  world.Spawn("game/missions");
  Choose(jeep);
  Click({2, 3});
  Choose(bunker);
  Click({6, 6});
  world.Step();
  const auto objects = EditorMissionGrid::CollectPlacedObjects({});
  ASSERT_EQ(objects.size(), 2);
  // As the editor tags what is placed.
  objects[0]->Node().AddComponent<MissionPlacementData>()->data = UnitPlacementData{.team = Team::Blue};
  objects[1]->Node().AddComponent<MissionPlacementData>()->data = UnitPlacementData{.hpMultiplier = 2};
  const MissionDraft draft = EditorMissionGrid::DraftFromGrid({.timeOfDay = 11}, {}, nullptr);
  const std::string script = ConvertToJS(draft);
  // Cell {2, 3} is written as its world position, x -5, y 0 and z -3 with two decimals, then the
  // heading 0 with one. Reading these back must land on the same cell.
  EXPECT_NE(script.find("mission.spawnUnit(\"Jeep\", -5.00, 0.00, -3.00, 0.0, 4"), std::string::npos) << script;

  TessarelJSConverter& converter = *TessarelJSConverter::Instance;
  // ExecuteSpawnUnits takes no argument and works on the script handed over here, so this call has
  // to come first.
  converter.ParseMapName(script);
  EditorMissionGrid::SpawnFromDataList(converter.ExecuteSpawnUnits(), nullptr);
  world.Step();
  ASSERT_TRUE(At({2, 3}, jeep));
  EXPECT_EQ(std::get<UnitPlacementData>(At({2, 3}, jeep)->GetComponent<MissionPlacementData>()->data).team, Team::Blue);
  EXPECT_TRUE(At({6, 6}, bunker));
  // Comparing the whole text also covers what is not checked field by field, such as the bunker's
  // multiplier of 2 and the order of the units.
  EXPECT_EQ(ConvertToJS(EditorMissionGrid::DraftFromGrid({.timeOfDay = 11}, {}, nullptr)), script);
}

TEST_F(EditorMissionGridTest, WhatWasSetOnAnObjectComesBackWithItThroughTheHistory) {
  // Has to be in place before the deletions: a record can be captured only while its object still
  // carries it, and is handed back when the undo restores that object.
  const auto snapshots = manager->Node().AddComponent<MissionPlacementSnapshots>();
  world.Step();
  Choose(jeep);
  Click({2, 3});
  Choose(bunker);
  Click({6, 6});
  world.Step();
  At({2, 3}, jeep)->Node().AddComponent<MissionPlacementData>()->data =
      UnitPlacementData{.team = Team::Blue, .hpMultiplier = 1.5f, .loadout = LoadoutRole::AirToAir};
  At({6, 6}, bunker)->Node().AddComponent<MissionPlacementData>()->data =
      MissileWaveSpawnerPlacementData{.totalWaves = 8};

  for (const Int2 cell : {Int2{2, 3}, Int2{6, 6}}) {
    const auto object = At(cell, cell.x == 2 ? jeep : bunker);
    destroyer->DestroyBuildableObject(object, false, false);
  }
  world.Step();
  EXPECT_FALSE(At({2, 3}, jeep));
  // The history holds two placements followed by two deletions. Undoing twice takes back the
  // bunker's deletion, then the jeep's, and leaves both placements standing.
  manager->GetGridCommandInvoker()->UndoCommand();
  manager->GetGridCommandInvoker()->UndoCommand();
  world.Step();
  ASSERT_TRUE(At({2, 3}, jeep));
  ASSERT_TRUE(At({6, 6}, bunker));
  ASSERT_TRUE(At({2, 3}, jeep)->GetComponent<MissionPlacementData>());
  const auto unit = std::get<UnitPlacementData>(At({2, 3}, jeep)->GetComponent<MissionPlacementData>()->data);
  EXPECT_EQ(unit.team, Team::Blue);
  EXPECT_EQ(unit.hpMultiplier, 1.5f);
  EXPECT_EQ(unit.loadout, LoadoutRole::AirToAir);
  EXPECT_EQ(std::get<MissileWaveSpawnerPlacementData>(At({6, 6}, bunker)->GetComponent<MissionPlacementData>()->data)
                .totalWaves,
            8);
  EXPECT_FALSE(snapshots->Holds(At({2, 3}, jeep)->GetUniqueID())) << "given back once";
}

TEST_F(EditorMissionGridTest, ARemovedUnitLeavesItsCellsToTheNext) {
  Choose(bunker);
  Click({6, 6});
  world.Step();
  EditorMissionGrid::RemovePlacedObject(At({6, 6}, bunker));
  world.Step();
  EXPECT_TRUE(built->GetBuiltObjectsList().empty());
  Choose(jeep);
  // The bunker covered two by two cells from {6, 6}, so {7, 7} is its far corner: this click works
  // only if the whole footprint was released.
  Click({7, 7});
  world.Step();
  EXPECT_TRUE(At({7, 7}, jeep)) << "the bunker's cells are free";

  const auto offGrid = EditorMissionGrid::SpawnObjectsFromDataList({{.objectId = "Jeep", .position = {5, 0, 5}}});
  ASSERT_EQ(offGrid.size(), 1);
  EditorMissionGrid::RemovePlacedObject(offGrid[0]);
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 1);
  // No step lies between the removal and this check: the reference already reads as empty when the
  // call returns.
  EXPECT_FALSE(offGrid[0]);
}

TEST_F(EditorMissionGridTest, ASpawnersValuesComeBackFromItsParameters) {
  const MissileWaveSpawnerParams waves{.totalWaves = 9};
  // The "Jeep" id appears both with and without parameters, so the kind of record has to follow
  // from jsonParams and not from the object.
  const auto objects = EditorMissionGrid::SpawnObjectsFromDataList(
      {{.objectId = "Bunker", .position = {3, 0, 3}, .jsonParams = waves.ToJson().Dump()},
       {.objectId = "Jeep",
        .position = {-3, 0, 3},
        .jsonParams = MissileSpawnerParams{.pairPerSpawn = 2}.ToJson().Dump()},
       {.objectId = "Jeep", .position = {5, 0, 5}}});
  ASSERT_EQ(objects.size(), 3);
  EXPECT_EQ(
      std::get<MissileWaveSpawnerPlacementData>(objects[0]->GetComponent<MissionPlacementData>()->data).totalWaves, 9);
  EXPECT_EQ(std::get<MissileSpawnerPlacementData>(objects[1]->GetComponent<MissionPlacementData>()->data).pairPerSpawn,
            2);
  EXPECT_FALSE(objects[2]->GetComponent<MissionPlacementData>());
  EXPECT_EQ(EditorMissionGrid::CollectPlacedObjects({}).size(), 3);
}

}  // namespace
}  // namespace velkor
