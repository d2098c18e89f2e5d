#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/hud/instruments/aircraft_simple_hud.h"
#include "game/hud/instruments/panel_widgets.h"
#include "game/units/air/aircraft_kel.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

/// The warning of the panel that is up.
Ref<FlashImg> PullUpWarning() {
  for (const auto hud : FindComponents<AircrafSimpleHUD>()) {
    if (hud->pullUpFlashImg && hud->pullUpFlashImg->Node().IsActive()) return hud->pullUpFlashImg;
  }
  return {};
}

// A pilot who holds the nose down at the targets, or flies at a building, is told to pull up while there is still
// time, and is left in peace once the flight path clears the ground.
TEST(GroundWarning, BlinksWhileTheFlightPathMeetsTheGround) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Classic_Air2Ground, .vehicle = "f-16"});
  game.Run(1);
  const auto jet = TestGame::PlayerUnit().As<AircraftKel>();
  ASSERT_TRUE(jet);
  const Vec3 ahead = jet->Forward().WithY(0).Normalized();
  // Half a second along a path `pitch` degrees above the horizon; whether the warning blinked at its end.
  const auto fly = [&](float pitch) {
    for (int frame = 0; frame < 30; ++frame) {
      jet->rigidbody->SetVelocity((ahead * CosDeg(pitch) + Vec3::UP * SinDeg(pitch)) * 250);
      game.Step();
    }
    const auto warning = PullUpWarning();
    return warning && warning->IsFlashing();
  };
  const float height = jet->Position().y - TerrainSurface::PointBelow(jet->Position(), 2000).y;
  ASSERT_LT(height, 250 * 5 * SinDeg(60)) << "the dive meets the ground within five seconds";
  EXPECT_FALSE(fly(20)) << "climbing";
  EXPECT_TRUE(fly(-60)) << "diving at " << height << " m";
  EXPECT_FALSE(fly(30)) << "climbing away again";
  EXPECT_FALSE(fly(0)) << "level, high above the land";
  // A tower block, as the city's stand, on the path a little over four seconds ahead.
  const auto tower = SceneObject::Create("Tower");
  tower->SetPosition(jet->Position() + ahead * 1100);
  tower->SetLocalScale({300, 400, 30});
  tower->SetTag(GROUND_TAG);
  tower->AddComponent<BoxCollider>();
  EXPECT_TRUE(fly(0)) << "level, toward a building";
  ASSERT_TRUE(PullUpWarning());
  EXPECT_EQ(PullUpWarning()->GetComponent<Text>()->GetText(), "PULL UP");
}

}  // namespace
}  // namespace velkor
