#include <gmock/gmock.h>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "game/devtools/mptest/mp_test_driver.h"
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
  for (const char* text : {"", "{", "[]", "\"host\"", R"({"bots": "three"})", R"({"roomName": 5})"}) {
    std::string error;
    EXPECT_FALSE(Config::Parse(text, error)) << text;
    EXPECT_THAT(error, HasSubstr("config.json")) << text;
  }
}

TEST(MpTestRoles, AGameWithoutARoleJoinsUnderItsOwnName) {
  EXPECT_EQ(MpTestDriver::RoleText("host"), "host");
  EXPECT_EQ(MpTestDriver::RoleText("virtual"), "vp");
  EXPECT_EQ(MpTestDriver::RoleText(""), "build");
}

class MpTestStart : public testing::Test {
 protected:
  std::filesystem::path Folder() const { return shared.Path(); }
  std::string Read(std::string_view name) const { return Files::Read(Folder() / name).value_or("<none>"); }

  TestWorld world;
  TemporaryFolder shared;
};

TEST_F(MpTestStart, WithoutAConfigurationNothingIsMade) {
  MpTestDriver::Bootstrap(Folder(), "host");
  world.Step(3);
  EXPECT_FALSE(SceneObject::Find("MpTestDriver"));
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
    EXPECT_THAT(log, HasSubstr("END verdict=FAIL errors=0")) << text;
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
  Log::Error("[Test] first line\nsecond line");
  Log::Error("[MPT-host] the driver's own");
  for (int i = 0; i < 34; ++i) Log::Error("[Test] again");
  world.TakeErrors();
  const std::string log = Read("host.log");
  EXPECT_THAT(log, HasSubstr("START scenario=armor role=host"));
  EXPECT_THAT(log, HasSubstr("ERR: [Test] first line | second line\n"));
  EXPECT_THAT(log, testing::Not(HasSubstr("ERR: [MPT-")));
  int lines = 0;
  for (std::size_t at = 0; (at = log.find("ERR: ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, MpTestDriver::MAX_ERROR_LINES);
  EXPECT_EQ(FindComponent<MpTestDriver>()->ErrorCount(), 35);
}

}  // namespace
}  // namespace velkor
