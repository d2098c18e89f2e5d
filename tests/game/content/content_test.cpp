/*
 * Checks that the game's content validates and its effects spawn, and that validation reports
 * faults planted in trial files.
 */
#include "engine/base/random.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

TEST(Content, EveryTemplateSceneAndAssetLoads) {
  TestWorld world;
  for (const std::string& error : Assets::ValidateAll()) ADD_FAILURE() << error;
}

TEST(Content, EffectsLeaveTheMatchsChanceAlone) {
  TestWorld world;
  // A copy, taken before the spawns: a draw from the shared stream by any effect would put the two
  // out of step.
  RandomStream untouched = Random();
  for (const std::string& path : Assets::List("effects", ".template.json")) EXPECT_TRUE(world.Spawn(path)) << path;
  world.Run(1);
  EXPECT_EQ(Random().NextBits(), untouched.NextBits());
}

TEST(Content, ValidationFindsFaultsAndJudgesABaseByItsHeirs) {
  TestWorld world;
  // Sets a layer on a Wing that it lacks; sound adds the child, wingless does not, so wingless
  // alone is reported.
  world.WriteContent("trial/base.template.json", R"({"nodes": {"Wing": {"layer": 1}}})");
  world.WriteContent("trial/sound.template.json", R"({"extends": "trial/base", "children": {"Wing": {}}})");
  world.WriteContent("trial/wingless.template.json", R"({"extends": "trial/base"})");
  world.WriteContent("trial/typeless.asset.json", "{}");
  world.WriteContent("trial/broken.scene.json", "{");

  std::vector<std::string> errors = Assets::ValidateAll();
  std::erase_if(errors, [](const std::string& error) { return !error.starts_with("trial/"); });
  using testing::HasSubstr;
  // Count and order both matter: an error for base or sound would fail this.
  EXPECT_THAT(errors, testing::ElementsAre(HasSubstr("broken"), HasSubstr("typeless"), HasSubstr("wingless")));
}

}  // namespace
}  // namespace velkor
