#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "engine/base/files.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/core/stage/stage.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/mouse_hand.h"

// The soldier's modes, played through to a win by nothing but device events. Set VELKOR_RECORD_INPUT to a file to
// keep what the hand did as an --input file for the headless game.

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

/// Where to aim from `from` so that a round meets `target`.
Vec3 Lead(Vec3 from, const IUnit& target, Vec3 point, float shotSpeed) {
  const Vec3 offset = point - from;
  const float seconds = InterceptTime(offset, target.Velocity(), shotSpeed).value_or(0);
  return offset + target.Velocity() * seconds + Vec3::UP * (ROUND_GRAVITY * Square(seconds) / 2);
}

class SoldierMode : public testing::Test {
 protected:
  /// Until the player has his rifle drawn and the hand knows the mouse.
  void Start(GamePlayMode mode) {
    game.StartMatch({.mode = mode});
    hand.emplace(game);
    soldier = game.PlayerUnit().As<CharacterKel>();
    ASSERT_TRUE(soldier);
    game.Run(1);
    if (soldier->weapon->weaponId != "rifle") {
      hand->Press("z", true);  // the next weapon
      game.Step();
      hand->Press("z", false);
    }
    game.Run(2);
    ASSERT_EQ(soldier->weapon->weaponId, "rifle");
    hand->Calibrate();
    ASSERT_TRUE(hand->Calibrated());
    shotSpeed = soldier->fireTurret->ammoConfig->speed;
  }

  void Finish() {
    if (const char* path = std::getenv("VELKOR_RECORD_INPUT")) EXPECT_TRUE(Files::Write(path, hand->Recorded()));
  }

  TestGame game;
  std::optional<MouseHand> hand;
  Ref<CharacterKel> soldier;
  float shotSpeed = 0;
};

TEST_F(SoldierMode, DroneDefenseIsWonWithTheRifleByMouseAlone) {
  Start(GamePlayMode::DroneDefense);
  // He leads the drone he sees nearest, with a hand that shakes by about half a degree, and fires once it is within
  // 160 m and on his sights. The view follows the mouse with a lag, so he turns a little of the way in each frame.
  std::mt19937 random(10);
  std::normal_distribution<float> shake(0, 0.01f);
  int downed = 0;
  Ref<IUnit> target;
  const auto defend = [&] {
    if (target && !target->IsAlive()) ++downed;
    target = NearestEnemy(*soldier);
    if (!target) {
      hand->Hold(false);
      return Stage::Instance->isGameOver;
    }
    const Vec3 lead = Lead(hand->Eye(), *target, target->Position(), shotSpeed);
    const Vec3 shaken = lead.Normalized() + Vec3{shake(random), shake(random), shake(random)};
    const Vec2 error = hand->TurnTowards(shaken.Normalized(), 0.15f);
    const float within = Max(0.6f, Atan2Deg(0.5f, lead.Length()));
    hand->Hold(lead.Length() < 160 && std::abs(error.x) < within && std::abs(error.y) < within);
    return Stage::Instance->isGameOver;
  };
  ASSERT_TRUE(game.RunUntil(defend, 240));
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << downed << " drones down; hp " << soldier->currentHp;
  Finish();
}

TEST_F(SoldierMode, FPVInfantryIsWonWithTheRifleByKeyboardAndMouse) {
  Start(GamePlayMode::FPV_Infantry);
  // He walks at the nearest enemy until 90 m off, and steps to his right while the rifle has no clear line to him,
  // which also takes him round a tree in his way.
  // He puts the crosshair on the enemy's chest, led for the bullet's flight.
  bool walking = false, sidestepping = false;
  const auto fight = [&] {
    const auto target = NearestEnemy(*soldier);
    if (!target) {
      hand->Hold(false);
      return Stage::Instance->isGameOver;
    }
    const Vec3 muzzle = soldier->fireTurret->Muzzle().Position();
    const Vec3 lead = Lead(muzzle, *target, target->AimPoint(), shotSpeed);
    const Vec2 error = hand->TurnTowards((muzzle + lead - hand->Eye()).Normalized(), 0.15f);

    const auto blocker = Physics::Raycast({muzzle, lead}, lead.Length(), {.triggers = Triggers::Ignore});
    const bool blocked = blocker && blocker->body != target->rigidbody && blocker->body != soldier->rigidbody &&
                         blocker->distance < lead.Length() - 1.5f;
    const bool far = lead.XZ().Length() > 90;
    if (std::exchange(walking, far) != far) hand->Press("w", far);
    if (std::exchange(sidestepping, blocked) != blocked) hand->Press("d", blocked);
    hand->Hold(!far && !blocked && std::abs(error.x) < 0.5f && std::abs(error.y) < 0.5f);
    return Stage::Instance->isGameOver;
  };
  ASSERT_TRUE(game.RunUntil(fight, 400));
  EXPECT_TRUE(Stage::Instance->PlayerWon()) << "hp " << soldier->currentHp;
  Finish();
}

}  // namespace
}  // namespace velkor
