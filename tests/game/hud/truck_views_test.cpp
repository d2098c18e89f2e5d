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

using enum GameCameraType;

/// Where `ray` first meets a drawn triangle of `root` that the camera pictures, and whether its back.
std::optional<DrawnHit> FirstPicturedHit(const SceneObject& root, const Ray& ray, float reach) {
  return FirstDrawnHit(root, ray, reach,
                       [](const MeshRenderer& renderer) { return renderer.Node().Layer() == UNPICTURED_LAYER; });
}

// The HEMTT's gun rides a ring over its cab, lower than the launcher on its trailer: from the driver's chase view,
// which looks along the truck from behind the trailer, the load hid the gun and its gunner, and again once the player
// looked up past a few degrees after an aircraft, as the view swung down behind the load. They are seen past it, in
// the picture, at rest and for as far up as the picture holds the truck.
TEST(TruckViews, FromTheChaseViewTheGunIsSeenPastTheTrailersLoad) {
  TestGame game;
  OpenCameraArena(game);
  const auto truck = game.SpawnUnit("hemtt", {}, Team::Blue, SeatUser::Player);
  CameraManager::Instance->SetCamera(truck->seatSystem->GetPlayerSeat());
  game.Run(1);
  ASSERT_EQ(CameraManager::Instance->currentGameCameraType, GameCameraType::TPS_AutoYaw);
  const auto gun = truck->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  const auto trailer = truck->GetComponent<TrailerHitch>()->trailerPivot;
  ASSERT_TRUE(gun && trailer);

  for (const float up : {0, 4, 8, 12, 16, 20, 24}) {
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
      const Vec3 seen = Camera::Main()->WorldToViewportPoint(part->Position());
      EXPECT_TRUE(seen.z > 0 && seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1) << "out of the picture";
    }
  }
}

// The views about the HEMTT's gun swing down round it as the gunner looks up after an aircraft. Past about half way up
// they went in under the cab, the frame and the trailer, where the ground held them: the picture was the inside of the
// truck, or a wall at the near plane. At any look, from each side, they see the truck from outside.
TEST(TruckViews, TheGunnersViewsNeverLookFromInsideTheTruck) {
  TestGame game;
  OpenCameraArena(game);
  const auto truck = game.SpawnUnit("hemtt", {}, Team::Blue, SeatUser::Player);
  game.Run(1);
  ASSERT_TRUE(truck->seatSystem->PlayerSwitchToNextSeat());
  const auto trailer = truck->GetComponent<TrailerHitch>()->trailerPivot;
  ASSERT_TRUE(trailer);

  const auto cameras = CameraManager::Instance;
  for (const auto type : {CIWS_TPS_LEFT_FAR, CIWS_TPS_LEFT_CLOSE, CIWS_TPS_CENTER_CLOSE}) {
    cameras->SetCameraByType(type);
    for (float aside = -180; aside < 180; aside += 45) {
      for (const float up : {30, 45, 60, 75, 88}) {
        AimAlong(cameras->CurrentVirtualCamera(), (truck->Rotation() * Quat::Euler(-up, aside, 0)).Forward());
        game.Run(1);
        const Camera& eye = *Camera::Main();
        int inside = 0, cut = 0;
        for (float across = -35; across <= 35; across += 10) {
          for (float high = -20; high <= 20; high += 10) {
            const Ray sight{eye.Position(), eye.Rotation() * Quat::Euler(high, across, 0).Forward()};
            auto hit = FirstPicturedHit(truck->Node(), sight, 100);
            if (const auto behind = FirstPicturedHit(*trailer, sight, 100);
                behind && (!hit || behind->distance < hit->distance)) {
              hit = behind;
            }
            inside += hit && hit->back;
            cut += hit && hit->distance < eye.nearClip;
          }
        }
        EXPECT_EQ(inside + cut, 0) << DisplayName(type) << ", " << aside << " degrees aside and " << up
                                   << " up: " << inside << " rays inside the truck, " << cut
                                   << " cut by the near plane";
      }
    }
  }
}

}  // namespace
}  // namespace velkor
