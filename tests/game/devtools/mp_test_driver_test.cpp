/*
 * Checks the multiplayer test driver from its configuration to its verdicts. Many tests call
 * static functions for parsing, choosing and judging with literal values. The fixture tests write
 * config.json into a temporary folder, call Bootstrap, step the world and then look at the driver
 * or read back its log and result file. The file has to be there before Bootstrap, since without
 * it no driver is made.
 */
#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/multiplayer/lobby/mp_room.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/progress/item.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "tests/game/support/test_game.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using testing::HasSubstr;
using Config = MpTestDriver::Config;

TEST(MpTestConfig, ReadsEveryKeyAndLeavesMissingOnesAtTheirDefaults) {
  std::string error;
  const auto only = Config::Parse(R"({"scenario": "pvprules"})", error);
  ASSERT_TRUE(only);
  EXPECT_EQ(only->scenario, "pvprules");
  EXPECT_EQ(only->bots, 0);
  EXPECT_EQ(only->modeIndex, 0);
  EXPECT_EQ(only->missionSlot, "");
  EXPECT_EQ(only->hostVehicleType, "");
  EXPECT_FALSE(only->hostAI);

  // The unknown key, with an array as its value, neither fails the parse nor disturbs the known
  // keys.
  const auto full = Config::Parse(R"({"roomName": "R", "modeIndex": 2, "vpTeam": "Blue", "bots": 3,
                                      "botWatch": 12.5, "hostAI": true, "unknown": [1]})",
                                  error);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->roomName, "R");
  EXPECT_EQ(full->modeIndex, 2);
  EXPECT_EQ(full->vpTeam, "Blue");
  EXPECT_EQ(full->bots, 3);
  EXPECT_FLOAT_EQ(full->botWatch, 12.5f);
  EXPECT_TRUE(full->hostAI);
}

TEST(MpTestConfig, RefusesWhatIsNoObjectOrHoldsAValueOfTheWrongKind) {
  // The texts cover empty input, JSON that is cut off, valid JSON that is no object, and known
  // keys with a value of the wrong type. An empty text is refused too; it does not count as a
  // configuration of defaults.
  for (const char* text : {"", "{", "[]", "\"host\"", R"({"bots": "three"})", R"({"roomName": 5})"}) {
    std::string error;
    EXPECT_FALSE(Config::Parse(text, error)) << text;
    EXPECT_THAT(error, HasSubstr("config.json")) << text;
  }
}

TEST(MpTestRoles, AGameWithoutARoleJoinsUnderItsOwnName) {
  EXPECT_EQ(MpTestDriver::RoleText("host"), "host");
  // This short form also names the role's files: the virtual player writes vp.log and vp.done.
  EXPECT_EQ(MpTestDriver::RoleText("virtual"), "vp");
  EXPECT_EQ(MpTestDriver::RoleText(""), "build");
}

class MpTestStart : public testing::Test {
 protected:
  std::filesystem::path Folder() const { return shared.Path(); }
  // A missing file reads as a visible marker, so it cannot be mistaken for an empty one.
  std::string Read(std::string_view name) const { return Files::Read(Folder() / name).value_or("<none>"); }

  TestWorld world;
  TemporaryFolder shared;
};

TEST_F(MpTestStart, WithoutAConfigurationNothingIsMade) {
  MpTestDriver::Bootstrap(Folder(), "host");
  world.Step(3);
  EXPECT_FALSE(SceneObject::Find("MpTestDriver"));
  // Inactive objects are searched too, so a driver that was made but switched off would still be
  // found.
  EXPECT_FALSE(FindComponent<MpTestDriver>(Search::IncludeInactive));
  EXPECT_FALSE(std::filesystem::exists(Folder() / "host.log"));
}

// A harness waits for the result: a configuration the driver cannot use must still end in a log line and FAIL, and a
// result left by an earlier run must not stand in for it.
TEST_F(MpTestStart, AnUnusableConfigurationIsLoggedAndFails) {
  for (const char* text : {"{ not json", R"({"bots": "many"})"}) {
    ASSERT_TRUE(Files::Write(Folder() / "config.json", text));
    ASSERT_TRUE(Files::Write(Folder() / "vp.done", "PASS\n"));
    MpTestDriver::Bootstrap(Folder(), "virtual");
    world.Step(2);
    EXPECT_EQ(Read("vp.done"), "FAIL\n") << text;
    const std::string log = Read("vp.log");
    EXPECT_THAT(log, HasSubstr("FAIL: config.json")) << text;
    // The refused configuration decides the verdict but is not counted as an engine error.
    EXPECT_THAT(log, HasSubstr("END verdict=FAIL errors=0")) << text;
    // The next text starts a driver in the same world and folder, so this one has to be gone
    // first.
    DestroyImmediate(SceneObject::Find("MpTestDriver"));
    world.Step();
  }
}

TEST_F(MpTestStart, AValidConfigurationStartsTheRunAndListsEngineErrorsOnce) {
  ASSERT_TRUE(Files::Write(Folder() / "config.json", R"({"scenario": "armor"})"));
  ASSERT_TRUE(Files::Write(Folder() / "host.done", "PASS\n"));
  MpTestDriver::Bootstrap(Folder(), "host");
  world.Step(2);
  ASSERT_TRUE(SceneObject::Find("MpTestDriver"));
  EXPECT_FALSE(std::filesystem::exists(Folder() / "host.done"));  // gone before the new run's verdict
  // The line break is written as " | ", which keeps one error on one line of the log.
  Log::Error("[Test] first line\nsecond line");
  Log::Error("[MPT-host] the driver's own");
  // With the first error these make 35. The count includes them all, while the log holds just
  // MAX_ERROR_LINES of them, and the driver's own error enters neither.
  for (int i = 0; i < 34; ++i) Log::Error("[Test] again");
  world.TakeErrors();
  const std::string log = Read("host.log");
  EXPECT_THAT(log, HasSubstr("START scenario=armor role=host"));
  EXPECT_THAT(log, HasSubstr("ERR: [Test] first line | second line\n"));
  EXPECT_THAT(log, testing::Not(HasSubstr("ERR: [MPT-")));
  int lines = 0;
  // Stepping past each match is what ends the loop: a search from the same position would find the
  // same text again.
  for (std::size_t at = 0; (at = log.find("ERR: ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, MpTestDriver::MAX_ERROR_LINES);
  EXPECT_EQ(FindComponent<MpTestDriver>()->ErrorCount(), 35);
}

// A check that saw no movement must not pass: neither a ghost that stood (50 m is not enough) nor a driven ground
// vehicle that stood, whose check still writes the ghost's verdict.
TEST(MpTestMovement, AStandingGhostOrGroundDriveFailsAndOnlyAStandingAircraftStopsTheRun) {
  struct Case {
    bool aircraft, drivenGround;
    float myMax, ghostMax;
    bool selfFails, groundBroken, syncFails;
  };
  // The pairs sit close to the limits. An aircraft passes with 81 m of its own movement and fails
  // with 79, and a driven ground vehicle passes with 30. The ghost is tracked at 51 m and static
  // at 50. A unit that is neither an aircraft nor driven fails as an aircraft would when it
  // stands.
  for (const Case c : {Case{true, false, 81, 51, false, false, false}, Case{true, false, 79, 300, true, false, false},
                       Case{false, true, 30, 51, false, false, false}, Case{false, true, 0, 51, false, true, false},
                       Case{false, false, 0, 51, true, false, false}, Case{true, false, 90, 50, false, false, true}}) {
    const auto verdict = MpTestDriver::JudgeMovement(c.aircraft, c.drivenGround, c.myMax, c.ghostMax);
    SCOPED_TRACE(testing::Message() << c.aircraft << " " << c.myMax << " " << c.ghostMax);
    EXPECT_EQ(verdict.selfFailure.has_value(), c.selfFails);
    // A failure of its own movement stops the run, so the remaining fields are not judged in that
    // case.
    if (c.selfFails) continue;
    EXPECT_EQ(verdict.groundFailure.has_value(), c.groundBroken);
    EXPECT_EQ(verdict.syncFailure.has_value(), c.syncFails);
    EXPECT_THAT(verdict.endLine,
                HasSubstr(c.syncFails ? "GHOST STATIC — movement sync BROKEN" : "GHOST TRACKED — movement sync OK"));
  }
  EXPECT_EQ(MpTestDriver::JudgeMovement(false, true, 12, 0).selfLine,
            "MOVE_SELF myMaxDisplacement=12 (physics drive, min 30)");
}

// The host's bots are avatars of its own too: the kill tally is the player's avatar's, and none without one.
TEST(MpTestAvatars, TheKillTallyIsThePlayersOwnAvatarsNeverABots) {
  const auto avatar = [](bool own, bool bot, int kills) {
    auto made = std::make_shared<MpAvatar>();
    made->objectId = 1;
    made->hasStateAuthority = own;
    made->IsBot = bot;
    made->Kills = kills;
    return made;
  };
  EXPECT_EQ(MpTestDriver::LocalAvatarKills({}), -1);
  // The host's own avatar is a bot and the other player's is not its own, so neither counts. The
  // answer is -1 and not 0, which would be a real tally of no kills.
  EXPECT_EQ(MpTestDriver::LocalAvatarKills({{avatar(true, true, 7), avatar(false, false, 2)}}), -1);
  EXPECT_EQ(MpTestDriver::LocalAvatarKills({{avatar(true, true, 7), avatar(false, false, 2), avatar(true, false, 4)}}),
            4);
}

TEST(MpTestVehicle, PrefersWhatIsOwnedAndGrantsOnlyWhatIsMissing) {
  TestWorld world;
  const std::vector<Ref<Item>> all = Item::All();
  ASSERT_GE(all.size(), 3u);
  const std::vector<Ref<Item>> hangar{all[0], all[1], all[2]};
  // The returned predicate holds its own copy of the list. The argument is often a temporary, and
  // a reference to it would dangle by the time ChooseVehicle asks.
  const auto owns = [](const std::vector<Ref<Item>>& owned) {
    return [owned](const Ref<Item>& item) { return std::ranges::find(owned, item) != owned.end(); };
  };
  using Grant = MpTestDriver::VehicleChoice::Grant;
  const std::string second(hangar[1]->ItemId());
  std::string upper = second;
  // The cast matters because toupper is undefined for a negative char other than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  // The order of choice is the vehicle the filter names, owned or not, then one that is owned,
  // then the first of the list. Only a vehicle that is not owned is granted, and the grant tells
  // whether it was named or merely of the type.
  auto choice = MpTestDriver::ChooseVehicle(hangar, upper, owns({hangar[1]}));
  EXPECT_EQ(choice.item, hangar[1]);  // the filter ignores case
  EXPECT_EQ(choice.grant, Grant::None);
  choice = MpTestDriver::ChooseVehicle(hangar, second, owns({hangar[2]}));
  EXPECT_EQ(choice.item, hangar[1]);
  EXPECT_EQ(choice.grant, Grant::Named);
  choice = MpTestDriver::ChooseVehicle(hangar, "no such vehicle", owns({hangar[2]}));
  EXPECT_EQ(choice.item, hangar[2]);  // the owned one of the type, and nothing granted
  EXPECT_EQ(choice.grant, Grant::None);
  choice = MpTestDriver::ChooseVehicle(hangar, "", owns({}));
  EXPECT_EQ(choice.item, hangar[0]);
  EXPECT_EQ(choice.grant, Grant::OfType);
  // With no vehicles to choose from the result holds no item, so a caller has to check it before
  // use.
  EXPECT_FALSE(MpTestDriver::ChooseVehicle({}, "", owns({})).item);
}

TEST(MpTestDriveStep, SteersTheGroundVehicleAndFliesThePatternAsTheCheckExpects) {
  EXPECT_FLOAT_EQ(MpTestDriver::GroundSteer(20, 0), 0.5f);
  // The plain difference is -340 degrees, which wraps to +20 and gives the same half steer as the
  // line above. At 90 degrees the steer is limited to 1.
  EXPECT_FLOAT_EQ(MpTestDriver::GroundSteer(-170, 170), 0.5f);  // the short way round
  EXPECT_FLOAT_EQ(MpTestDriver::GroundSteer(90, 0), 1);
  EXPECT_FLOAT_EQ(MpTestDriver::GroundSteer(0, 90), -1);
  const Vec3 ahead = MpTestDriver::PatternTarget({}, 0, 100, 11);
  EXPECT_NEAR(ahead.z, 2000, 0.01f);
  EXPECT_FLOAT_EQ(ahead.y, 250);
  // A tenth later the target has swung from straight ahead to a bearing of 100 degrees, at the
  // same height. atan2 takes x before z here because the bearing is measured from the z axis.
  const Vec3 turned = MpTestDriver::PatternTarget({}, 0, 100, 11.1f);
  EXPECT_NEAR(std::atan2(turned.x, turned.z) * 180 / std::numbers::pi_v<float>, 100, 0.01f);
  EXPECT_FLOAT_EQ(turned.y, 250);
}

// A driver as the hook makes it, before its run reaches the menu, driving a unit of the arena by hand.
class MpTestDrive : public testing::Test {
 protected:
  void SetUp() override {
    game.OpenArena();
    ASSERT_TRUE(Files::Write(shared.Path() / "config.json", R"({"scenario": ""})"));
    MpTestDriver::Bootstrap(shared.Path(), "host");
    // The driver is looked up only after a step has passed.
    game.Step();
    driver = FindComponent<MpTestDriver>();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the driver
    // without checking it.
    ASSERT_TRUE(driver);
  }

  TestGame game;
  TemporaryFolder shared;
  Ref<MpTestDriver> driver;
};

TEST_F(MpTestDrive, DrivesAGroundVehicleOnItsPedalsHoldsItWhenLoiteringAndReleasesItOnce) {
  const Ref<IUnit> vehicle = game.SpawnUnit("m163-vads", {0, 0, 0}, Team::Red, SeatUser::Player);
  driver->StartPhysicsDrive(vehicle);
  ASSERT_TRUE(driver->apActive);
  EXPECT_EQ(driver->DriveModeName(), "ground-geared");
  const Ref<GearedVehiclePhysics> physics = driver->apVehicle;
  ASSERT_TRUE(physics);
  game.Step(3);
  EXPECT_EQ(physics->throttleInput, 1);
  EXPECT_EQ(physics->brakeInput, 0);
  EXPECT_TRUE(physics->playerDriving);

  // Loitering keeps the drive active and only ends the pattern. The vehicle is held by full brake
  // with throttle and steering at zero, so the driver still has to be stopped afterwards.
  driver->Loiter(vehicle);
  EXPECT_TRUE(driver->apActive);
  EXPECT_FALSE(driver->apPattern);
  game.Step(3);
  EXPECT_EQ(physics->throttleInput, 0);
  EXPECT_EQ(physics->brakeInput, 1);
  EXPECT_EQ(physics->steerInput, 0);

  driver->StopPhysicsDrive();
  EXPECT_FALSE(driver->apActive);
  // Half brake is a value the drive has not set so far, so a second release that still wrote to
  // the brake would show.
  physics->brakeInput = 0.5f;
  driver->StopPhysicsDrive();  // the second stop finds nothing to release
  EXPECT_EQ(physics->brakeInput, 0.5f);
  EXPECT_FALSE(driver->Failed());
}

TEST_F(MpTestDrive, AUnitWithNothingToSteerFailsTheRunAndLeavesTheDriveOff) {
  const Ref<IUnit> helicopter = game.SpawnUnit("ah-1", {0, 200, 0});
  driver->StartPhysicsDrive(helicopter);
  // The drive must not stay active, as there is no vehicle physics for it to act on.
  EXPECT_FALSE(driver->apActive);
  EXPECT_TRUE(driver->Failed());
  EXPECT_THAT(Files::Read(shared.Path() / "host.log").value_or(""),
              HasSubstr("FAIL: no GearedVehiclePhysics under " + helicopter->Node().Name()));
}

// Just after the menu returns, the match manager still holds the round that ended: that is no next round, and only
// a round this player's room shows live again is.
TEST(MpTestRoomReturn, TakesARunningMatchForTheNextRoundOnlyOnceThePlayersRoundIsLive) {
  MpRoomState room;
  room.players = {{.name = "me", .isLocal = true}, {.name = "other", .isHost = true}};
  MpRoomState live = room;
  // The two rooms differ only in the local player's flag, so that flag alone decides the cases
  // with a running match.
  live.players[0].roundLive = true;
  struct Case {
    const MpRoomState* room;
    bool running, visible, right;
  };
  // With no match running, the room must exist and its screen must show. With one running, the
  // local player's round must be live and the screen hidden. The second and fifth cases have a
  // running match without a live round and are refused whether or not the screen shows.
  for (const Case c :
       {Case{&room, false, true, true}, Case{&room, true, false, false}, Case{&live, true, false, true},
        Case{&room, false, false, false}, Case{&room, true, true, false}, Case{nullptr, false, true, false}}) {
    const auto state = MpTestDriver::JudgeRoomReturn(c.room, c.running, c.visible);
    EXPECT_EQ(state.right, c.right) << state.text;
    // The suffix belongs only to a right answer that rests on a running match, here the third case
    // alone.
    EXPECT_EQ(state.text.ends_with(" (next round already starting)"), c.right && c.running) << state.text;
  }
  EXPECT_EQ(MpTestDriver::JudgeRoomReturn(&room, false, true).text,
            "roomAlive=True players=2 matchRunning=False mpScreenVisible=True");
}

TEST(MpTestClamp, TopsUpOnlyWhatFallsMoreThan150BelowTheBuffer) {
  // 500 - 150 = 350 is still left alone and gives no value. Just below it, at 349.9, the result is
  // the whole buffer of 500, not a partial top-up.
  EXPECT_FALSE(MpTestDriver::ClampedHp(350, 500));
  EXPECT_EQ(MpTestDriver::ClampedHp(349.9f, 500), 500);
  EXPECT_EQ(MpTestDriver::ClampedHp(100, 500), 500);
}

TEST(MpTestScenarios, EveryNameOutsideTheTablePlaysTheFireExchange) {
  EXPECT_EQ(MpTestDriver::ScenarioNamed("pvprules").name, "pvprules");
  EXPECT_EQ(MpTestDriver::ScenarioNamed("hostleave").name, "hostleave");
  // Names are matched by exact case, so "PvpRules" falls through to the nameless entry just as an
  // unknown name does.
  for (const char* name : {"", "PvpRules", "nonsense"}) EXPECT_EQ(MpTestDriver::ScenarioNamed(name).name, "") << name;
  // The nameless entry is the fallback and stands last in the table.
  EXPECT_EQ(MpTestDriver::Scenarios().back().name, "");
}

}  // namespace
}  // namespace velkor
