#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/ai/ac130.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/hud/camera/camera_manager.h"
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

}  // namespace
}  // namespace velkor
