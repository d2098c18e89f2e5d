/*
 * Checks that a material's emission colour is scaled by the time of day while a
 * NightEmissionMaterials component lives, and gets its authored value back after the component's
 * object is destroyed.
 */
#include "game/core/terrain/scenery.h"
#include "engine/render/environment/sky.h"
#include "engine/render/material.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// The glow is set on the shared material itself, follows the clock both ways, and is handed back as it was.
TEST(NightEmissionMaterials, LightsTheMaterialAfterDarkAndRestoresItWhenGone) {
  TestWorld world;
  world.Spawn("environment/sky");
  world.WriteContent("glow.asset.json", R"({"type": "Material", "colors": {"_EmissionColor": [0.2, 0.2, 0.2, 1]}})");
  const auto glowing = world.SpawnJson(R"({"components": {"NightEmissionMaterials": {
    "materials": ["glow"], "nightColor": [0.6, 0.5, 0.4, 1]}}})");
  const auto material = Assets::Load<Material>("glow");
  const auto red = [&] { return material->GetColor("_EmissionColor", Color::BLACK).r; };

  // Expected red is the night colour's 0.6 times a factor: 0.01 at noon, 1 at night, and at 6.5 h
  // the midpoint 0.505, which gives 0.303. The last case leaves alpha at 1 * 0.505 for the check
  // below.
  for (const auto& [hour, expected] : {std::pair(12.0f, 0.006f), std::pair(22.0f, 0.6f), std::pair(6.5f, 0.303f)}) {
    Sky::Instance->SetTimeOfDay(hour);
    world.Step(2);
    EXPECT_NEAR(red(), expected, 1e-3) << hour << " h";
  }
  EXPECT_NEAR(material->GetColor("_EmissionColor", Color::BLACK).a, 0.505f, 1e-3) << "all four components scale";

  Destroy(*glowing);
  world.Step();
  EXPECT_EQ(material->GetColor("_EmissionColor", Color::BLACK), (Color{0.2f, 0.2f, 0.2f, 1}));
}

}  // namespace
}  // namespace velkor
