/*
 * Runs two developer probes in their own scenes and judges them by their verdict, by who sits in
 * which seat and by the lines they log. The helicopter probe runs to its end while errors are
 * raised around it. The test-drive cases open their scene, change the set-up's fields before the
 * first frame and only then let time run. Each case gets a fresh world, and a log listener is made
 * before the scene loads so that no line is missed.
 */
#include <gmock/gmock.h>

#include <regex>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/velkor.h"
#include "game/devtools/probes/helicopter_control_test.h"
#include "game/devtools/probes/test_scene_setup.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/weapons/player.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

/// The lines the log gets while it lives.
class LogLines {
 public:
  // The handler holds this object's address, so the listener must stay where it was built. Each
  // line is copied into a string, as the view handed in need not outlive the call.
  LogLines()
      : _connection(Log::Written().Connect([this](LogLevel, std::string_view line) { lines.emplace_back(line); })) {}

  std::vector<std::string> Starting(std::string_view head) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      if (line.starts_with(head)) found.push_back(line);
    }
    return found;
  }

  std::vector<std::string> lines;

 private:
  // Declared after the lines, so the list exists before the first line can arrive and the
  // connection goes first at the end.
  Connection _connection;
};

TEST(HelicopterControlTest, ErrorsOfOtherCodeFailTheRunAndTheFirstTenAreListed) {
  TestWorld world;
  LogLines log;
  Scenes::Load("scenes/dev/probe-helicopter");
  const auto probe = FindComponent<HelicopterControlTest>();
  ASSERT_TRUE(probe);
  // Lets the probe get under way, so that the errors below fall within its run.
  world.Run(5);
  // Twelve is two more than the report lists, so the total and the cut after ten can be told
  // apart.
  for (int index = 1; index <= 12; ++index) Log::Error("elsewhere {}", index);
  // Neither this line, which carries the probe's own prefix, nor the warning may raise the count:
  // it has to stay at 12, not 13 or 14.
  Log::Error("{} its own error is not counted", HelicopterControlTest::LOG_PREFIX);
  Log::Warning("a warning is not counted");
  ASSERT_TRUE(world.RunUntil([&] { return probe->IsDone(); }, 300));
  // The errors were raised on purpose, so they are taken out of the world here.
  world.TakeErrors();

  EXPECT_FALSE(probe->Passed());
  // The checks themselves passed: only the foreign errors turn the verdict.
  const std::regex summary(R"(\[HCT\] [A-Za-z ]+: PASS \(.*)");
  // The whole line must match, with "PASS (" after the name, so the closing verdict line is not
  // counted among the eight.
  EXPECT_EQ(std::ranges::count_if(log.lines, [&](const std::string& line) { return std::regex_match(line, summary); }),
            8);
  EXPECT_THAT(log.Starting("[HCT] ERRORS"), ElementsAre("[HCT] ERRORS (12):"));
  // The colon keeps the "[HCT] ERRORS (12):" heading out of this list.
  const auto listed = log.Starting("[HCT] ERROR: ");
  ASSERT_EQ(listed.size(), 10);
  EXPECT_EQ(listed.front(), "[HCT] ERROR: Error: elsewhere 1");
  EXPECT_EQ(listed.back(), "[HCT] ERROR: Error: elsewhere 10");
  EXPECT_THAT(log.Starting("[HCT] HELICOPTER CONTROL TEST: "),
              ElementsAre("[HCT] HELICOPTER CONTROL TEST: SOME FAILED"));
}

// Any of these can be null when the scene lacks the object, so a test asserts the ones it needs
// before using them.
struct Seating {
  Ref<IUnit> tank, other;  ///< the scene's tank, and one more beside it
  Ref<TestSceneSetup> setup;
};

/// The test-drive scene with a second tank, and its set-up not started yet.
Seating OpenTestDrive(TestWorld& world) {
  // No frame is stepped in here, which leaves the caller free to change the set-up before it
  // starts.
  Scenes::Load("scenes/dev/test-drive");
  Seating scene{.setup = FindComponent<TestSceneSetup>()};
  if (scene.setup && scene.setup->testUnit) scene.tank = scene.setup->testUnit->GetComponent<IUnit>();
  scene.other = world.Spawn("units/ground/m1-abrams/m1-abrams", {30, 1, 0})->GetComponent<IUnit>();
  return scene;
}

// A missing seat reads the same as an empty one.
SeatUser UserOf(const Ref<VehicleSeat>& seat) { return seat ? seat->CurrentUser() : SeatUser::None; }

TEST(TestSceneSetup, SeatsThePlayerAsAskedAndPutsTheGameIntoPlay) {
  // One row per way of asking for a seat. In the last row the AI is asked for as in the fourth,
  // yet the driver's seat stays empty, because the seat given there decides alone.
  struct Case {
    const char* name;
    bool seatOfOther, asGunner, withAi;
    SeatUser driver, gunner;  ///< of the tank that the player is given
  };
  // A seat decides the vehicle whatever else is set; the AI takes the wheel only when the player is the gunner.
  const Case cases[] = {
      {"driver", false, false, false, SeatUser::Player, SeatUser::None},
      {"driver, AI asked for", false, false, true, SeatUser::Player, SeatUser::None},
      {"gunner", false, true, false, SeatUser::None, SeatUser::Player},
      {"gunner with an AI driver", false, true, true, SeatUser::AI, SeatUser::Player},
      {"a seat of the other tank", true, true, true, SeatUser::None, SeatUser::Player},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    LogLines log;
    const Seating scene = OpenTestDrive(world);
    ASSERT_TRUE(scene.tank && scene.tank->seatSystem && scene.other && scene.other->seatSystem);
    // Set before the first step, since the set-up acts on these values when it starts.
    scene.setup->enterAsGunner = c.asGunner;
    scene.setup->startWithAI = c.withAi;
    if (c.seatOfOther) scene.setup->testSeat = scene.other->seatSystem->GetFirstGunnerSeat();
    world.Run(0.5f);

    const Ref<IUnit> seated = c.seatOfOther ? scene.other : scene.tank;
    EXPECT_EQ(Player::CurrentUnit(), seated);
    // Compared by name, so a failure prints the seat's user in words.
    EXPECT_EQ(EnumName(UserOf(seated->seatSystem->GetFirstDriverSeat())), EnumName(c.driver));
    EXPECT_EQ(EnumName(UserOf(seated->seatSystem->GetFirstGunnerSeat())), EnumName(c.gunner));
    EXPECT_EQ(Velkor::Instance->GetGameState(), GameState::Stage);
    ASSERT_TRUE(UIStateManager::Instance);
    EXPECT_EQ(UIStateManager::Instance->CurrentPanel(), "Stage");
    EXPECT_THAT(log.lines,
                Contains(fmt::format("[TestSceneSetup] Test scene ready with unit: {}", seated->Node().Name())));
  }
}

TEST(TestSceneSetup, ASeatOfNoUnitIsAnErrorAndOutsideTestModeNothingHappens) {
  {
    TestWorld world;
    const Seating scene = OpenTestDrive(world);
    ASSERT_TRUE(scene.setup && scene.tank);
    scene.setup->testSeat = world.Add<VehicleSeatDriver>();  // the unit would have been the tank
    world.Run(0.5f);
    // Exactly one error is expected: a seat without a unit stops the set-up and does not fall back
    // to the scene's tank.
    EXPECT_THAT(world.TakeErrors(), ElementsAre("[TestSceneSetup] No test unit or seat assigned!"));
    EXPECT_NE(Player::CurrentUnit(), scene.tank);
    EXPECT_EQ(UserOf(scene.tank->seatSystem->GetFirstDriverSeat()), SeatUser::None);
  }
  {
    TestWorld world;
    LogLines log;
    const Seating scene = OpenTestDrive(world);
    ASSERT_TRUE(scene.setup && Velkor::Instance);
    // Turned off before the first frame, so the set-up finds test mode off when it starts. It then
    // disables itself and logs nothing.
    Velkor::Instance->isTest = false;
    world.Run(0.5f);
    EXPECT_FALSE(scene.setup->IsEnabled());
    EXPECT_NE(Player::CurrentUnit(), scene.tank);
    EXPECT_THAT(log.lines, testing::Not(Contains(HasSubstr("[TestSceneSetup]"))));
  }
}

}  // namespace
}  // namespace velkor
