#include "engine/render/renderer.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/weapons/effects/effect_timers.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

std::vector<float> FlickerOf(TestWorld& world, Renderer& plane) {
  std::vector<float> seen;
  for (int frame = 0; frame < 20 && plane.IsEnabled() && plane.Node().IsActive(); ++frame) {
    const float intensity = plane.properties.GetFloat("_Intensity", -1);
    if (seen.empty() || seen.back() != intensity) seen.push_back(intensity);
    world.Step();
  }
  return seen;
}

// The blast's glare is a child of the pooled blast light: it must go dark without leaving the pool's copy short of
// its flash, and flicker again the next time the copy comes out.
TEST(LightningFlash, FlickersTwiceInEveryUseOfAPooledBlast) {
  TestWorld world;
  world.SetFrameRate(30);
  const auto prefab = Assets::LoadTemplate("effects/pooled/blast-light");
  const std::vector<float> flicker{1, 20, 1, 20, 1, 0};
  for (int use = 0; use < 2; ++use) {
    const auto blast = MyPoolManager::Spawn(prefab);
    const auto plane = blast->FindChild("Flash")->GetComponent<Renderer>();
    EXPECT_EQ(FlickerOf(world, *plane), flicker) << "use " << use;
    EXPECT_FALSE(plane->IsEnabled());
    EXPECT_TRUE(blast->IsActive()) << "the light outlives the flash";
    world.Run(0.6f);
    EXPECT_FALSE(blast->IsActive());
    EXPECT_TRUE(plane->Node().Parent() == blast) << "destroyed with its copy";
  }
}

TEST(LightningFlash, GivesAPooledFlashBackAndDestroysAnyOther) {
  TestWorld world;
  const auto prefab = Assets::LoadTemplate("effects/blast-flash");
  const auto pooled = MyPoolManager::Spawn(prefab);
  const auto loose = Instantiate(prefab);
  world.Run(0.5f);
  EXPECT_FALSE(pooled->IsActive());
  EXPECT_EQ(MyPoolManager::Spawn(prefab), pooled);
  EXPECT_FALSE(loose);
}

}  // namespace
}  // namespace velkor
