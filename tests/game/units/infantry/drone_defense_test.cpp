#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/base/files.h"
#include "game/core/stage/stage.h"
#include "game/units/infantry/character_kel.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/mouse_hand.h"

namespace velkor {
namespace {

/// The nearest living enemy, as a player who turns his head finds it.
Ref<IUnit> NearestEnemy(const IUnit& player) {
  Ref<IUnit> nearest;
  for (const auto unit : Stage::Instance->AllUnitsExceptPlayer()) {
    if (!unit || !unit->IsAlive() || unit->team == player.team) continue;
    if (!nearest || Distance(unit->Position(), player.Position()) < Distance(nearest->Position(), player.Position()))
      nearest = unit;
  }
  return nearest;
}

TEST(DroneDefense, IsWonWithTheRifleByMouseAlone) {
  TestGame game;
  game.StartMatch({.mode = GamePlayMode::DroneDefense});
  MouseHand hand(game);
  const auto soldier = game.PlayerUnit().As<CharacterKel>();
  ASSERT_TRUE(soldier);
  game.Run(2);  // the rifle is drawn
  hand.Calibrate();
  ASSERT_TRUE(hand.Calibrated());
  const float shotSpeed = soldier->fireTurret->ammoConfig->speed;

  // He leads the drone he sees nearest, with a hand that shakes by about half a degree, and fires once it is within
  // 160 m and on his sights. The view follows the mouse with a lag, so he turns a little of the way in each frame.
  std::mt19937 random(10);
  std::normal_distribution<float> shake(0, 0.01f);
  int kills = 0;
  Ref<IUnit> target;
  const auto defend = [&] {
    if (target && !target->IsAlive()) ++kills;
    target = NearestEnemy(*soldier);
    if (!target) {
      hand.Hold(false);
      return Stage::Instance->isGameOver;
    }
    const Vec3 offset = target->Position() - hand.Eye();
    const float seconds = InterceptTime(offset, target->Velocity(), shotSpeed).value_or(0);
    const Vec3 lead = offset + target->Velocity() * seconds + Vec3::UP * (ROUND_GRAVITY * Square(seconds) / 2);
    const Vec3 shaken = lead.Normalized() + Vec3{shake(random), shake(random), shake(random)};
    const Vec2 error = hand.TurnTowards(shaken.Normalized(), 0.15f);
    const float within = Max(0.6f, Atan2Deg(0.5f, offset.Length()));
    hand.Hold(offset.Length() < 160 && std::abs(error.x) < within && std::abs(error.y) < within);
    return Stage::Instance->isGameOver;
  };
  ASSERT_TRUE(game.RunUntil(defend, 240));
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << kills << " drones down; hp " << soldier->currentHp;
  // What the hand did, as an input file for the game: velkor --headless --mode DroneDefense --input FILE.
  if (const char* path = std::getenv("VELKOR_RECORD_INPUT")) EXPECT_TRUE(Files::Write(path, hand.Recorded()));
}

}  // namespace
}  // namespace velkor
