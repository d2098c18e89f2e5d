#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

// The AI flies the orbit; the player only turns the view onto a target and fires the first cannon.
TEST(Gunship, IsWonFromTheGunsWithTheMouse) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::AC130_Operation});
  const auto player = TestGame::PlayerUnit();
  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());
  const auto fight = [&] {
    Ref<IUnit> nearest;
    for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
      if (unit && unit->IsAlive() && unit->team != player->team &&
          (!nearest || Distance(unit->Position(), hand.Eye()) < Distance(nearest->Position(), hand.Eye())))
        nearest = unit;
    }
    if (!nearest) {
      hand.Hold(false);
      return Stage::Instance->isGameOver;
    }
    const Vec2 error = hand.TurnTowards((nearest->AimPoint() - hand.Eye()).Normalized(), 0.3f);
    hand.Hold(std::abs(error.x) < 1 && std::abs(error.y) < 1);
    return Stage::Instance->isGameOver;
  };
  ASSERT_TRUE(game.RunUntil(fight, 400));
  EXPECT_TRUE(Stage::Instance->PlayerWon());
  EXPECT_GE(player->killCount, 4) << "each of the column's vehicles, from the guns";
}

}  // namespace
}  // namespace velkor
