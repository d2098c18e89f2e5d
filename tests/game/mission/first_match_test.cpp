#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

/// What a new player meets first: the menu's Play, in the vehicle that comes with the game.
class FirstMatch : public testing::Test {
 protected:
  FirstMatch() {
    game.StartMatch({.mode = GamePlayMode::Classic_Ground2Air_Easy});
    player = TestGame::PlayerUnit();
  }

  Ref<IUnit> NearestEnemy(Vec3 from) const {
    Ref<IUnit> nearest;
    for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
      if (unit && unit->IsAlive() && unit->team != player->team &&
          (!nearest || Distance(unit->Position(), from) < Distance(nearest->Position(), from)))
        nearest = unit;
    }
    return nearest;
  }

  bool Over() const { return Stage::Instance->isGameOver; }

  TestGame game;
  Ref<IUnit> player;
};

TEST_F(FirstMatch, IsWonByOneWhoPutsTheCrosshairOnTheMarker) {
  constexpr float LOOKS_AROUND = 5;  // seconds before the first shot
  constexpr float NEAR_ENOUGH = 3;   // degrees off the target that still pull the trigger
  const auto gun = player->seatSystem->GetPlayerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());
  const auto fight = [&] {
    const auto enemy = NearestEnemy(gun->Position());
    if (!enemy || Stage::Instance->StageDuration() < LOOKS_AROUND) {
      hand.Hold(false);
      return Over();
    }
    // No lead and no drop: the sight is left to find them.
    const Vec3 offset = enemy->AimPoint() - gun->Position();
    const Vec2 error = hand.TurnTowards(offset.Normalized(), 0.2f);
    hand.Hold(offset.Length() < 1500 && std::abs(error.x) < NEAR_ENOUGH && std::abs(error.y) < NEAR_ENOUGH);
    return Over();
  };
  ASSERT_TRUE(game.RunUntil(fight, 240));
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << "hit points left: " << player->currentHp;
  EXPECT_GE(player->airKillCount, 2);
}

TEST_F(FirstMatch, IsLostByStandingStill) {
  ASSERT_TRUE(game.RunUntil([&] { return Over(); }, 240));
  EXPECT_FALSE(Stage::Instance->PlayerWon());
}

}  // namespace
}  // namespace velkor
