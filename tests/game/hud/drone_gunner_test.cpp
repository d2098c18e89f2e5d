#include <gmock/gmock.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/core/stage/stage.h"
#include "game/hud/common/hud_paint.h"
#include "game/hud/stage/crosshair.h"
#include "game/hud/stage/stage_ui.h"
#include "game/weapons/player.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// Behind the vehicle the eye stands some 15 m from the guns, which converge on a drone in the middle of the view. The
// crosshair, laid by the guns, stands on the drone however near it comes, and the rounds sent there hit it.
TEST(DroneGunner, TheCrosshairStandsOnTheDroneThatTheGunsConvergeOn) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::Ground2Air_Drone_Wave});
  game.Run(3);
  Ref<IUnit> drone;
  for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (unit && unit->IsAlive() && unit->GetUnitType() == UnitType::FPVDrone) drone = unit;
  }
  ASSERT_TRUE(drone);
  TestGame::MakeLasting(*drone);
  TestGame::MakeLasting(*TestGame::PlayerUnit());
  const auto holdInSight = [&](float range) {
    const Pose eye = Camera::Main()->Node().GetPose();
    drone->PlaceAt(eye.position + eye.rotation.Forward() * range, drone->Rotation());
    drone->rigidbody->SetVelocity({});
  };
  const Ref<Crosshair> crosshair = StageUI::Instance->crossHair;
  for (const float range : {40.0f, 66.0f, 150.0f}) {
    SCOPED_TRACE(range);
    for (int frame = 0; frame < 120; ++frame) {
      holdInSight(range);
      game.Step();
    }
    const auto place = crosshair->Place();
    const auto seen = HudPaint::Project(crosshair->Node(), drone->AimPoint());
    ASSERT_TRUE(place && seen);
    EXPECT_LT(Distance(*place, *seen), 6) << "canvas units between the crosshair and the drone";

    const float hp = drone->currentHp;
    for (int frame = 0; frame < 20; ++frame) {
      holdInSight(range);
      Player::Instance->Fire();
      game.Step();
    }
    game.Run(0.3f);
    EXPECT_LT(drone->currentHp, hp) << "the rounds went there";
  }
}

}  // namespace
}  // namespace velkor
