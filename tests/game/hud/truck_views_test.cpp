#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/hud/camera_test_game.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

// The HEMTT's gun rides a ring over its cab, lower than the launcher on its trailer: from the driver's chase view,
// which looks along the truck from behind the trailer, the load hid the gun and its gunner. They are seen over it, at
// rest and while the player looks up a little after an aircraft.
TEST(TruckViews, FromTheChaseViewTheGunIsSeenOverTheTrailersLoad) {
  TestGame game;
  OpenCameraArena(game);
  const auto truck = game.SpawnUnit("hemtt", {}, Team::Blue, SeatUser::Player);
  CameraManager::Instance->SetCamera(truck->seatSystem->GetPlayerSeat());
  game.Run(1);
  ASSERT_EQ(CameraManager::Instance->currentGameCameraType, GameCameraType::TPS_AutoYaw);
  const auto gun = truck->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  const auto trailer = truck->GetComponent<TrailerHitch>()->trailerPivot;
  ASSERT_TRUE(gun && trailer);

  for (const float up : {0, 3, 6}) {
    AimAlong(CameraManager::Instance->CurrentVirtualCamera(), Quat::Euler(-up, 0, 0).Forward());
    game.Run(1.5f);
    const Vec3 eye = Camera::Main()->Position();
    for (const Ref<SceneObject> part : {gun->verticalRotatingObject, gun->Node().FindDescendant("CameraGunner")}) {
      ASSERT_TRUE(part);
      SCOPED_TRACE(testing::Message() << part->Name() << ", looking " << up << " degrees up");
      const Vec3 toPart = part->Position() - eye;
      const Ray sight{eye, toPart.Normalized()};
      EXPECT_FALSE(DrawnAlong(*trailer, gun->Node(), sight, toPart.Length())) << "behind the load";
      EXPECT_FALSE(DrawnAlong(truck->Node(), gun->Node(), sight, toPart.Length())) << "behind the cab";
    }
  }
}

}  // namespace
}  // namespace velkor
