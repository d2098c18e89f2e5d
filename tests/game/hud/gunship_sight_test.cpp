#include <gtest/gtest.h>

#include "engine/camera/pov_aim.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "game/ai/ac130.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/shop_framing.h"
#include "game/weapons/player.h"
#include "tests/game/hud/camera_test_game.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

/// Pixels across and up that `bounds` fills of a picture `height` pixels tall.
Vec2 PixelsFilled(const Camera& eye, const Bounds& bounds, float height) {
  Vec2 low{INF, INF}, high{-INF, -INF};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 point{corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                     corner & 4 ? bounds.max.z : bounds.min.z};
    const Vec3 seen = eye.WorldToViewportPoint(point);
    low = {Min(low.x, seen.x), Min(low.y, seen.y)};
    high = {Max(high.x, seen.x), Max(high.y, seen.y)};
  }
  return Vec2{(high.x - low.x) * eye.Aspect(), high.y - low.y} * height;
}

// From the gunship's orbit the column it hunts is two or three kilometres off. At its sight's top zoom a tank there
// must be a vehicle with a shape, several times the size of the frame that marks it, and not a speck inside that frame.
TEST(GunshipSight, AtTheTopZoomATankTwoKilometresOffFillsItsMarkSeveralTimes) {
  TestGame game;
  OpenCameraArena(game);
  const auto own = game.SpawnUnit("ac-130", {0, 1200, 0}, Team::Blue, SeatUser::Player);
  own->seatSystem->PlayerSwitchToNextSeat();
  ASSERT_TRUE(AC130::GetActivePlayerAC130());
  const auto cameras = CameraManager::Instance;
  cameras->SetCamera(own->seatSystem->GetPlayerSeat());
  ASSERT_EQ(cameras->currentGameCameraType, GameCameraType::AC130_OPERATOR);
  const auto tank = game.SpawnUnit("t-72", {-1960, 0, 0}, Team::Red, SeatUser::None, 90);
  game.Run(0.3f);

  Camera::Main()->Node().SetRotation(Quat::LookRotation(tank->Position() - Camera::Main()->Position()));
  game.Step();
  Player::Instance->ToggleTracking();
  ASSERT_EQ(Player::Instance->TrackingTarget(), tank);
  cameras->ZoomInButtonDown();
  game.Run(9);
  cameras->ZoomInOutButtonUp();
  game.Run(1);
  EXPECT_FLOAT_EQ(cameras->targetZoomLevel, cameras->CurrentMaxZoom());

  const Camera& eye = *Camera::Main();
  const float range = Distance(eye.Position(), tank->Position());
  ASSERT_NEAR(range, 2300, 250);
  constexpr float PICTURE_HEIGHT = 720;  ///< pixels: a small window, or a phone's screen
  constexpr float MARK_FRAME = 16;       ///< pixels across the square that marks a vehicle, at that height
  const Vec2 filled = PixelsFilled(eye, DrawnBounds(tank->Node()), PICTURE_HEIGHT);
  EXPECT_GT(filled.x, 3 * MARK_FRAME) << range << " m off, at " << cameras->ActualZoomLevel() << "x";
}

// The gunner's sight looks out of the left side at the land below. Turned as far as it goes each way, and zoomed as
// wide as it goes on a wide screen, it sees none of its own aircraft: no wing, engine, propeller or tail. It still
// reaches the column, which the banked orbit keeps from 5 to 12 degrees below the wings and within 12 of abeam.
TEST(GunshipSight, TurnedToItsLimitsItSeesNoneOfItsOwnAirframe) {
  TestGame game;
  OpenCameraArena(game);
  const auto own = game.SpawnUnit("ac-130", {0, 1200, 0}, Team::Blue, SeatUser::Player);
  own->seatSystem->PlayerSwitchToNextSeat();
  const auto cameras = CameraManager::Instance;
  cameras->SetCamera(own->seatSystem->GetPlayerSeat());
  ASSERT_EQ(cameras->currentGameCameraType, GameCameraType::AC130_OPERATOR);
  const auto aim = cameras->GetVirtualCameraPOV();
  ASSERT_TRUE(aim);
  game.Run(2);
  ASSERT_NEAR(cameras->ActualZoomLevel(), CameraManager::TARGET_ZOOM_LEVEL_MIN, 0.01f);

  constexpr float WIDE_SCREEN = 16.0f / 9;
  constexpr float COLUMN_HIGHEST = 5;  ///< degrees down, in the aircraft's frame
  constexpr float COLUMN_AHEAD = -78;  ///< degrees, with -90 abeam
  constexpr int STEPS = 8;             ///< rays across and up the picture, each way from its middle
  const LookAxis& across = aim->horizontal;
  const LookAxis& down = aim->vertical;
  ASSERT_LE(down.min, COLUMN_HIGHEST) << "the sight reaches the column";
  ASSERT_GE(across.max, COLUMN_AHEAD + 12) << "and ahead of it, to lead it";
  for (const float heading : {across.min, (across.min + across.max) / 2, across.max}) {
    for (const float depression : {down.min, (down.min + down.max) / 2, down.max}) {
      aim->horizontal.value = heading;
      aim->vertical.value = depression;
      game.Step(2);
      const Camera& eye = *Camera::Main();
      const float up = TanDeg(eye.fieldOfView / 2), side = up * WIDE_SCREEN;
      int seen = 0;
      for (int x = -STEPS; x <= STEPS; ++x) {
        for (int y = -STEPS; y <= STEPS; ++y) {
          const Vec3 along = eye.Rotation() * Vec3{side * x / STEPS, up * y / STEPS, 1};
          seen += DrawnAlong(own->Node(), eye.Node(), {eye.Position(), along.Normalized()}, 100).has_value();
        }
      }
      EXPECT_EQ(seen, 0) << "rays that meet the gunship, turned to " << heading << " and " << depression << " down";
    }
  }
}

}  // namespace
}  // namespace velkor
