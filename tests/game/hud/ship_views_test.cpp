#include <gtest/gtest.h>

#include "engine/camera/pov_aim.h"
#include "engine/render/camera.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/hud/camera_test_game.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GameCameraType;

// From the close-in gun on a ship's after deck, its domes, funnels and the deckhouse were a wall in the views from the
// muzzle and the sight, and filled half of those from beside and behind the gun, as soon as they looked forward along
// the ship, where the gun also has to look. Those views see the sea ahead over them.
TEST(ShipViews, FromTheAfterGunItsViewsSeeOverTheShipAhead) {
  for (const std::string_view ship : PLAYER_SHIPS) {
    TestGame game;
    const auto own = BoardShip(game, ship);
    const auto gun = own->GetComponent<GroundUnit>()->ciws;
    ASSERT_TRUE(gun) << ship;
    ASSERT_LT(gun->Node().Position().z, 0) << ship << ": the gun stands aft";
    const auto gunner = own->seatSystem->PlayerSwitchToNextSeat();
    ASSERT_TRUE(gunner) << ship;
    game.Run(0.5f);

    const auto cameras = CameraManager::Instance;
    for (const auto type : {CIWS_FPS, CIWS_ATTATCHED_BUT_STABILIZED, CIWS_TPS_LEFT_CLOSE, CIWS_TPS_CENTER_CLOSE}) {
      cameras->SetCameraByType(type);
      AimAlong(cameras->CurrentVirtualCamera(), Quat::Euler(-2, 0, 0).Forward());
      game.Run(2);
      const Camera& eye = *Camera::Main();
      int blocked = 0, rays = 0;
      for (float up = 0; up <= 8; up += 2) {
        for (float aside = -12; aside <= 12; aside += 3) {
          const Vec3 along = eye.Rotation() * Quat::Euler(-up, aside, 0).Forward();
          blocked += DrawnAlong(own->Node(), gun->Node(), {eye.Position(), along}, 200).has_value();
          ++rays;
        }
      }
      EXPECT_LE(blocked, rays / 6) << ship << " " << DisplayName(type) << ": " << blocked << " of " << rays;
    }
  }
}

}  // namespace
}  // namespace velkor
