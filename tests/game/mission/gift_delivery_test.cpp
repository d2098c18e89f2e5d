// The gift run's opening: a pilot new to it must have time to find the first beam and line up on it.

#include <cmath>

#include "engine/input/control.h"
#include "engine/input/input.h"
#include "game/core/stage/stage.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

/// The gift run half a second in, with the player's jet and the truck at the first stop.
class GiftDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Boot();
    Velkor::SetPlayCount(0);
    game.StartMatch({.mode = GamePlayMode::ChristmasGiftDelivery});
    game.Run(0.5f);
    jet = TestGame::PlayerUnit();
    truck = TestGame::NearestEnemy();
    ASSERT_TRUE(jet && truck);
  }

  TestGame game;
  Ref<IUnit> jet, truck;
};

TEST_F(GiftDelivery, OpensWithTimeToLineUpBeforeTheFirstRelease) {
  constexpr float GRAVITY = 9.81f;        // m/s²
  constexpr float SECONDS_TO_SPARE = 12;  // from the start to the release over the first stop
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

// Flown straight at the first stop, a present let go as the sight's predicted impact reaches the truck lands on it.
TEST_F(GiftDelivery, APresentReleasedOnThePredictedImpactLandsOnTheTruck) {
  const auto holders = jet->Node().GetComponentsInChildren<BombHolder>();
  ASSERT_FALSE(holders.empty());
  bool released = false;
  float miss = 0;
  const auto fly = [&] {
    if (!truck->IsAlive() || Stage::Instance->isGameOver) return true;
    if (released) return false;
    const auto ready = std::ranges::find_if(holders, [](Ref<BombHolder> holder) { return holder->ready; });
    if (ready == holders.end()) return false;
    const Vec3 off = (*ready)->cachedFreefallImpact - truck->Position();
    miss = Vec3{off.x, 0, off.z}.Length();
    if (miss < 20) {
      Input::Queue(KeyEvent{ParseKey("space").value(), true});
      Input::Queue(KeyEvent{ParseKey("space").value(), false});
      released = true;
    }
    return false;
  };
  ASSERT_TRUE(game.RunUntil(fly, 60));
  EXPECT_TRUE(released) << "the predicted impact came no nearer than " << miss << " m";
  EXPECT_FALSE(truck->IsAlive()) << "the present missed";
}

}  // namespace
}  // namespace velkor
