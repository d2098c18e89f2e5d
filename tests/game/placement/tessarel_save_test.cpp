/*
 * Round trips of placed objects and grid sizes through one text file: saving writes it, some tests
 * edit or replace its text, and loading is judged by the returned outcome and the scene
 * afterwards. The file and the live scene are the shared state, and the fixture has already
 * clicked two crates onto the grid, so a count of two means an untouched or fully restored scene.
 * Tests that edit a real save must call Save before reading the text, and world steps let a frame
 * pass between a load and the checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "game/placement/save/grid_save_and_load_manager.h"
#include "game/placement/save/tessarel_save_system.h"
#include "tests/game/placement/placement_fixture.h"

namespace velkor {
namespace {

/// The ground fixture with the scene's save and load manager, its grid named "ground", and two crates of one cell on
/// it.
class TessarelSaveTest : public PlacementFixture {
 protected:
  TessarelSaveTest()
      : PlacementFixture(GridPlane::XZ, [](SceneObject& hub) { hub.AddComponent<GridSaveAndLoadManager>(); }) {
    manager->TryGetGridSaveAndLoadManager(saves);
    // Records find their grid by this ID. The tests search the saved text for it and write records
    // under it, so changing it here means changing those strings too.
    grid->gridUniqueID = "ground";
    crate = Definition(1, 1);
    crate->SetName("test crate");
    grid->SetBuildableObjectSOLists(std::vector{crate}, std::nullopt, std::nullopt, std::nullopt);
    // The mode is set before the crate is chosen, because entering a mode clears the active
    // definition and the clicks would then have nothing to place.
    manager->SetActiveGridModeInAllGrids(GridMode::BuildMode, false);
    Choose(crate);
    // The order of the clicks matters: the crate at {2, 2} is expected as the first record in the
    // file.
    Click({2, 2});
    Click({6, 3});
  }

  // A file that cannot be read comes back as empty text, so a test fails on its contents instead
  // of on an empty optional.
  std::string File() const { return Files::Read(TessarelSaveSystem::SaveFileName()).value_or(""); }
  // A failed ASSERT in a helper returns from the helper only; the failure is recorded, but the
  // calling test runs on.
  void WriteFile(const std::string& text) const { ASSERT_TRUE(Files::Write(TessarelSaveSystem::SaveFileName(), text)); }

  Ref<GridSaveAndLoadManager> saves;
  Ref<BuildableGridObjectSO> crate;
};

TEST_F(TessarelSaveTest, TheFileIsOneLineUnderTheDataFolderThatASecondSaveWritesAlike) {
  EXPECT_EQ(TessarelSaveSystem::SaveFileName(),
            Files::DataFolder() / "Drelloc" / "Tessarel" / "TSR Local Saves" / "TSR Save.txt");
  ASSERT_TRUE(TessarelSaveSystem::Save().succeeded);
  const std::string first = File();
  EXPECT_EQ(first.find('\n'), std::string::npos);
  // Searching backwards from position 0 can match only at position 0, so this is a prefix test. It
  // also pins the order of the leading keys.
  EXPECT_EQ(first.rfind(R"({"gridSystemsSaveData":{"gridSaveDataList":[{"gridUniqueID":"ground")", 0), 0u);
  const Json json = Json::Parse(first);
  const Json& objects = json["buildableObjectsSaveData"]["builtObjectSaveDataList"];
  ASSERT_EQ(objects.Size(), 2);
  EXPECT_EQ(objects[0]["buildableObjectSO"].AsString(), "test crate");
  EXPECT_EQ(objects[0]["objectOriginCellPosition"], Json::Object({{"x", 2}, {"y", 2}}));
  // Nothing changed in between, so the text must match byte for byte; a time stamp or an unstable
  // order of records would break this.
  ASSERT_TRUE(TessarelSaveSystem::Save().succeeded);
  EXPECT_EQ(File(), first);
}

TEST_F(TessarelSaveTest, AFailedWriteIsReportedAsAFailure) {
  // A folder where the file should be.
  std::filesystem::create_directories(TessarelSaveSystem::SaveFileName());
  const SaveOutcome outcome = TessarelSaveSystem::Save();
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_FALSE(outcome.error.empty());
}

TEST_F(TessarelSaveTest, LoadingPutsBackWhatWasSavedUnderItsIdsWithNothingToUndo) {
  ASSERT_TRUE(TessarelSaveSystem::Save().succeeded);
  // The ID is read before the load, since the load has to bring it back. The crate at {8, 8} is
  // placed after the save and must therefore vanish.
  const std::string id = At({2, 2}, crate)->GetUniqueID();
  Click({8, 8});
  ASSERT_TRUE(At({8, 8}, crate));
  const SaveOutcome outcome = TessarelSaveSystem::Load();
  world.Step();
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.placedObjects, 2);
  EXPECT_FALSE(At({8, 8}, crate));
  ASSERT_TRUE(At({2, 2}, crate));
  EXPECT_EQ(At({2, 2}, crate)->GetUniqueID(), id);
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 2u);
  // Neither the three clicks nor the load's own placements may stay behind as something to undo.
  EXPECT_EQ(UndoCount(), 0);
  EXPECT_TRUE(manager->GetRedoCommandStack()->empty());
}

TEST_F(TessarelSaveTest, RecordsOfAGridOrDefinitionTheSceneLacksAreSkippedAndReported) {
  ASSERT_TRUE(TessarelSaveSystem::Save().succeeded);
  std::string file = File();
  // 37 is the length of the text searched for, quotes included. Only the first match is replaced,
  // so one crate keeps its grid and is placed while the other is skipped.
  file.replace(file.find(R"("occupiedGridSystemUniqueID":"ground")"), 37,
               R"("occupiedGridSystemUniqueID":"elsewhere")");
  WriteFile(file);
  SaveOutcome outcome = TessarelSaveSystem::Load();
  world.Step();
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.placedObjects, 1);
  EXPECT_EQ(outcome.skippedObjects, 1);
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 1u);

  // A save of which this scene can place nothing leaves the scene as it is.
  std::size_t at = 0;
  while ((at = file.find(R"("test crate")", at)) != std::string::npos) file.replace(at, 12, R"("gone crate")");
  // Both records now name an unknown definition, so two are skipped. The crate left standing is
  // the one placed by the load before.
  WriteFile(file);
  outcome = TessarelSaveSystem::Load();
  world.Step();
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.skippedObjects, 2);
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 1u);
}

TEST_F(TessarelSaveTest, ASaveWithoutObjectsEmptiesTheGridAndOneThatIsNoSaveChangesNothing) {
  WriteFile("{not a save");
  const SaveOutcome broken = TessarelSaveSystem::Load();
  EXPECT_FALSE(broken.succeeded);
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 2u);

  // Empty lists are a valid save and clear the scene, unlike a save whose records all had to be
  // skipped, which counts as a failure.
  WriteFile(
      R"({"gridSystemsSaveData":{"gridSaveDataList":[]},"buildableObjectsSaveData":{"builtObjectSaveDataList":[]}})");
  EXPECT_TRUE(TessarelSaveSystem::Load().succeeded);
  world.Step();
  EXPECT_TRUE(built->GetBuiltObjectsList().empty());
  EXPECT_FALSE(At({2, 2}, crate));
}

// Edited by hand or cut short, a save that would leave no grid to place on, or put every object on a level the grid
// lacks, must not take the placed objects away.
TEST_F(TessarelSaveTest, ASaveWithAGridOfNoCellsOrObjectsOnALevelTheGridLacksLeavesTheSceneAsItIs) {
  ASSERT_TRUE(TessarelSaveSystem::Save().succeeded);
  const std::string saved = File();
  const float cellSize = grid->GetCellSize();
  // The number is written by the same Json class, so that the search text is spelled as in the
  // file.
  const std::string savedCellSize = R"("cellSize":)" + Json(cellSize).Dump();
  const std::string savedWidth = R"("gridWidth":)" + std::to_string(grid->GetGridWidth());
  const struct {
    std::string from, to;
  } edits[] = {
      {savedCellSize, R"("cellSize":0)"},
      {savedCellSize, R"("cellSize":-2)"},
      {savedWidth, R"("gridWidth":0)"},
      {R"("occupiedVerticalGridIndex":0)", R"("occupiedVerticalGridIndex":7)"},
      {R"("occupiedVerticalGridIndex":0)", R"("occupiedVerticalGridIndex":-1)"},
  };
  for (const auto& [from, to] : edits) {
    std::string file = saved;
    // All matches are replaced: with only one crate on a missing level, the other would still be
    // placed and the load would succeed. The search resumes at the replacement itself, so no new
    // text may contain the old one.
    for (std::size_t at = 0; (at = file.find(from, at)) != std::string::npos;) file.replace(at, from.size(), to);
    // Without a match the good save would be loaded and the case would test nothing.
    ASSERT_NE(file, saved) << from;
    WriteFile(file);
    const SaveOutcome outcome = TessarelSaveSystem::Load();
    world.Step();
    EXPECT_FALSE(outcome.succeeded) << to;
    EXPECT_EQ(grid->GetCellSize(), cellSize) << to;
    EXPECT_EQ(built->GetBuiltObjectsList().size(), 2u) << to;
    EXPECT_TRUE(At({2, 2}, crate)) << to;
  }
}

TEST_F(TessarelSaveTest, EachGridTakesItsOwnRecordWhateverTheOrderAndItsSizeDespiteItsRuntimeSwitch) {
  const auto other = AddGrid("Other", {40, 0, 0});
  other->gridUniqueID = "other";
  ASSERT_FALSE(grid->GetIsUpdateGridWidthAndLengthRuntime());
  SaveData data;
  // The records stand in another order than the grids were made, so matching by position would
  // swap the sizes. The third names a grid that the scene does not have.
  data.gridSystemsSaveData.gridSaveDataList = {
      {.gridUniqueID = "other", .gridPosition = {40, 0, 5}, .gridWidth = 4, .gridLength = 6, .cellSize = 2},
      {.gridUniqueID = "ground", .gridWidth = 12, .gridLength = 8, .cellSize = 2},
      {.gridUniqueID = "nowhere", .gridWidth = 1, .gridLength = 1, .cellSize = 1}};
  WriteFile(TessarelSaveSystem::Serialize(data));
  // Must be off before the load: the data holds no objects, and an empty object list would clear
  // both crates.
  saves->saveAndLoadBuiltObjectsData = false;
  ASSERT_TRUE(TessarelSaveSystem::Load().succeeded);
  EXPECT_EQ(grid->GetGridWidth(), 12);
  EXPECT_EQ(grid->GetGridLength(), 8);
  EXPECT_EQ(other->GetGridWidth(), 4);
  EXPECT_EQ(other->Position(), (Vec3{40, 0, 5}));
  // The object part was left alone.
  EXPECT_EQ(built->GetBuiltObjectsList().size(), 2u);

  // With the grid part off, a save writes the grid records of the last load.
  saves->saveAndLoadGridSystemData = false;
  ASSERT_TRUE(TessarelSaveSystem::Save().succeeded);
  // Three records for two grids: the one for "nowhere" can only come from the last load, not from
  // the scene.
  EXPECT_EQ(Json::Parse(File())["gridSystemsSaveData"]["gridSaveDataList"].Size(), 3);
}

}  // namespace
}  // namespace velkor
