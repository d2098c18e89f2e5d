#include "game/core/stage/stage.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/mouse_hand.h"
#include "tests/game/weapons/missile_range.h"

namespace velkor {
namespace {

TEST(MissileWaveDefense, IsWonWithTheMouseAlone) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::MissileWaveDefense, .choices = {.userMapName = "Kuwait"}});
  const auto player = game.PlayerUnit();
  const auto gun = player->seatSystem->GetPlayerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  MouseHand hand(game);
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());

  const auto defend = [&] {
    Ref<DropBomb> nearest;
    for (const auto missile : DropBomb::Active()) {
      if (missile->IsAlive() && missile->team != player->team &&
          (!nearest || Distance(missile->Position(), gun->Position()) < Distance(nearest->Position(), gun->Position())))
        nearest = missile;
    }
    if (!nearest) {
      hand.Hold(false);
      return Stage::Instance->winConditionManual;
    }
    const Vec3 offset = nearest->Position() - gun->Position();
    const float seconds = InterceptTime(offset, nearest->Velocity(), gun->ammoConfig->speed).value_or(0);
    const Vec3 lead = offset + nearest->Velocity() * seconds + Vec3::UP * (ROUND_GRAVITY * Square(seconds) / 2);
    const Vec2 error = hand.TurnTowards(lead.Normalized());
    hand.Hold(offset.Length() < 1700 && std::abs(error.x) < 3 && std::abs(error.y) < 3);
    return Stage::Instance->winConditionManual;
  };
  ASSERT_TRUE(game.RunUntil(defend, 150));
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << Stage::Instance->missileDefenceResultText;
}

}  // namespace
}  // namespace velkor
