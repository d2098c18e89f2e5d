#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/core/runtime/seat_system.h"
#include "game/hud/camera/camera_manager.h"
#include "tests/game/hud/camera_test_game.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

/// Degrees below the flight path at which a bomb let go in level flight lands, falling without drag.
float DropDepression(float height, float speed) {
  const float fall = std::sqrt(2 * height / 9.81f);
  return Atan2Deg(height, speed * fall);
}

// The flying wing drops what it carries on what lies ahead and below. From the chase view its broad body lay across the
// part of the picture through which a truck and its mark come down toward the bomb's ring, and hid them just before
// the drop. The view looks down past it, so that the way from the horizon to where the bombs would fall is in sight.
TEST(BomberViews, FromTheChaseViewTheFlyingWingLeavesWhereItsBombsFallInSight) {
  TestGame game;
  OpenCameraArena(game);
  for (const float height : {300, 600, 1200}) {
    const auto wing = game.SpawnUnit("flying-wing", {0, height, 0}, Team::Blue, SeatUser::Player);
    wing->rigidbody->SetKinematic(true);
    CameraManager::Instance->SetCamera(wing->seatSystem->GetPlayerSeat());
    ASSERT_EQ(CameraManager::Instance->currentGameCameraType, GameCameraType::TPS_Aircraft);
    game.Run(2);

    const Vec3 eye = Camera::Main()->Position();
    const float speed = 176;  ///< m/s, its cruise
    // A target comes down the picture from the horizon as the wing closes on it, to where the bomb would fall.
    for (float depression = 0; depression <= DropDepression(height, speed); ++depression) {
      for (const float aside : {-3, 0, 3}) {
        SCOPED_TRACE(testing::Message() << height << " m up, " << depression << " degrees down, " << aside << " aside");
        const Vec3 along = wing->Rotation() * Quat::Euler(depression, aside, 0).Forward();
        EXPECT_FALSE(DrawnAlong(wing->Node(), Camera::Main()->Node(), {eye, along}, 5000)) << "behind the wing";
      }
    }
    // The view frames the wing too.
    EXPECT_GT(Camera::Main()->WorldToViewportPoint(wing->Position()).y, 0.05f);
    DestroyImmediate(wing->Node());
    game.Step();
  }
}

}  // namespace
}  // namespace velkor
