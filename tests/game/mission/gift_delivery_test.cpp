// The gift run's opening: a pilot new to it must have time to find the first beam and line up on it.

#include <cmath>

#include "game/core/stage/stage.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

TEST(GiftDelivery, OpensWithTimeToLineUpBeforeTheFirstRelease) {
  constexpr float GRAVITY = 9.81f;        // m/s²
  constexpr float SECONDS_TO_SPARE = 12;  // from the start to the release over the first stop
  TestGame game;
  game.Boot();
  Velkor::SetPlayCount(0);
  game.StartMatch({.mode = GamePlayMode::ChristmasGiftDelivery});
  game.Run(0.5f);
  const auto jet = TestGame::PlayerUnit();
  const auto truck = TestGame::NearestEnemy();
  ASSERT_TRUE(jet && truck);
  const Vec3 line = truck->Position() - jet->Position();
  const float ahead = Vec3{line.x, 0, line.z}.Length(), drop = -line.y;
  const float speed = jet->Velocity().Length();
  ASSERT_GT(drop, 100) << "the run opens above its stops";
  ASSERT_GT(speed, 50);
  // A present released now lands this far on, the drag of its fall aside.
  const float thrown = speed * std::sqrt(2 * drop / GRAVITY);
  EXPECT_GE((ahead - thrown) / speed, SECONDS_TO_SPARE)
      << ahead << " m to the first stop, a present falls " << thrown << " m on";
}

}  // namespace
}  // namespace velkor
