/*
 * Runs mission scripts through the shared converter and checks what it reads back, first from a
 * script that fails partway, then from one generated out of a draft. ParseMapName comes first in
 * each test, because the later getters answer from the script it last read.
 */
#include "game/mission/text/mission_text.h"

#include "game/mission/text/mission_draft.h"
#include "tests/game/mission/mission_game.h"

namespace velkor {
namespace {

TEST_F(Mission, ReadingScansForWhatInitDidNotGetTo) {
  EXPECT_EQ(Converter().ParseMapName(R"(
    // mission.loadMap("Commented");
    async function Init() {
      mission.setPlayerType("Ship", 3);
      noSuchFunction();
      mission.setPlayerType("Aircraft", 4);
      mission.setPlayerStartPosition("Aircraft", 1, 2.5, -3, 90, 2);
      mission.setPlayerStartPosition("Ground", 1-2, 0, 0, 0);
      await mission.loadMap("Kuwait");
    })"),
            "Kuwait");
  EXPECT_TRUE(game.Logged("[Mission] [error] ReferenceError: noSuchFunction"));
  // The call made before the throw stands: Ship and 3, not the Aircraft and 4 written after it.
  EXPECT_EQ(Converter().GetParsedPlayerType(), PlayerUnitType::Ship);
  EXPECT_EQ(Converter().ScriptedPlayerTeam(), Team::Red);
  EXPECT_EQ(Converter().TryGetPlayerStartSlot(PlayerUnitType::Aircraft, 2).value().position, (Vec3{1, 2.5f, -3}));
  // The start's first coordinate is the expression 1-2 rather than a plain number, and no start is
  // taken from it.
  EXPECT_FALSE(Converter().HasExplicitPlayerStart(PlayerUnitType::Ground));

  // The stray brace stops the script from parsing at all, so the name comes back empty although a
  // loadMap call is in the text.
  EXPECT_EQ(Converter().ParseMapName(R"(mission.loadMap("Kuwait"); })"), "");
  EXPECT_TRUE(game.Logged("[TessarelJSConverter] JS parsing error: SyntaxError"));
}

TEST_F(Mission, ADraftReadsBackAsItWasWrittenWhateverItsNames) {
  // Quote, bracket, comment, backslash and newline would each end or break a string literal if
  // written unescaped.
  const std::string hostileId = "x\"); mission.loadMap(\"Stolen\"); //\\\n";
  const std::string script = ConvertToJS({
      .timeOfDay = 6.5f,
      .mapName = "Seoul",
      .settings = MissionSettings{.winCondition = WinConditionType::Manual, .revealAllEnemies = false},
      .objects = {{.unitId = "f-16", .position = {-12.5f, 3, 7}, .data = UnitPlacementData{}, .isAircraftOrHeli = true},
                  {.unitId = "t-72", .data = UnitPlacementData{.team = Team::Air}, .isDefaultPlayer = true},
                  {.unitId = hostileId, .data = MissileWaveSpawnerPlacementData{}}},
  });
  EXPECT_THAT(script, testing::HasSubstr("    mission.setTime(6, 30);\n"));
  // The draft's height of 3 comes out as 400 for this aircraft.
  EXPECT_THAT(
      script,
      testing::HasSubstr(
          R"(mission.spawnUnit("f-16", -12.50, 400.00, 7.00, 0.0, 3, false, 1.00, 1.00, "", LOADOUT.MULTIROLE);)"));
  EXPECT_EQ(MissionText::ParseFormatVersion(script), 1);
  // Only the f-16 counts as a unit; the default player and the wave spawner do not.
  EXPECT_EQ(MissionText::BuildMissionDetail(script + "// Description:  Dawn raid \n"),
            "Dawn raid\n\nMap: Seoul\nUnits: 1");

  EXPECT_EQ(Converter().ParseMapName(script), "Seoul");
  MissionSettings settings;
  Converter().ApplyMissionSettings(settings);
  EXPECT_EQ(settings.winCondition, WinConditionType::Manual);
  EXPECT_EQ(settings.playerTeam, Team::Air);
  EXPECT_FALSE(settings.revealAllEnemies);
  EXPECT_EQ(Converter().ExecuteSpawnUnits().at(0).loadout, LoadoutRole::Multirole);
  const ObjectData spawner = Converter().GetObjectDataList().at(0);
  EXPECT_EQ(spawner.objectId, hostileId);
  EXPECT_EQ(MissileWaveSpawnerParams::FromJson(Json::Parse(spawner.jsonParams)).totalWaves, 3);
  // Reading the script has put no units on the stage.
  EXPECT_TRUE(Stage::Instance->AllUnits().empty());
}

}  // namespace
}  // namespace velkor
