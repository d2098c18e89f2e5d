// The duels against one armoured aircraft, fought from the guns by a gunner who leads his target.

#include "engine/base/enum_names.h"
#include "engine/render/camera.h"
#include "game/core/stage/stage.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/camera_types.h"
#include "game/input/player_input_manager.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum GamePlayMode;

class Duel : public testing::TestWithParam<GamePlayMode> {
 protected:
  /// Keeps the sight on the nearest enemy, led by its flight time, and fires within `reach` metres; with no reach, the
  /// crew sits still.
  bool Play(float reach = 0, float muzzleSpeed = 1) {
    game.StartMatch({.mode = GetParam()});
    const auto fight = [&] {
      if (Stage::Instance->isGameOver) return Stage::Instance->gameOverDone;
      if (reach <= 0) return false;
      const auto target = TestGame::NearestEnemy();
      const Vec3 line = target ? target->AimPoint() - Camera::Main()->Position() : Vec3{};
      PlayerInputManager::SetFire(target && line.Length() < reach);
      if (target) {
        AimAlong(CameraManager::Instance->CurrentVirtualCamera(),
                 line + target->Velocity() * (line.Length() / muzzleSpeed));
      }
      return false;
    };
    EXPECT_TRUE(game.RunUntil(fight, 400));
    return Stage::Instance->PlayerWon();
  }

  TestGame game;
};

TEST_P(Duel, IsWonByAGunnerWhoLeads) { EXPECT_TRUE(Play(1500, 1000)); }

TEST_P(Duel, IsLostByStandingStill) { EXPECT_FALSE(Play()); }

INSTANTIATE_TEST_SUITE_P(FromTheGuns, Duel, testing::Values(Classic_Ground2Air_1vs1, Classic_Navy2Air_1vs1),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

}  // namespace
}  // namespace velkor
