/*
 * Runs a gunship through a small simulated arena to check which targets its gunner picks, who can
 * fire its cannons, how it orbits, and whether an order to hold fire reaches the guns. Each test
 * builds its own TestGame, opens the arena before spawning, and then steps time so that the AI or
 * the player's input can act. Results are read from round counters, hit points and position.
 */
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/ai/ac130.h"
#include "game/ai/ac130_turret_ai.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/mission/unit_orders.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

int RoundsFired(const AC130& gunship) {
  int rounds = 0;
  for (const auto cannon : {gunship.cannon20mm, gunship.cannon40mm, gunship.cannon105mm}) {
    if (cannon) rounds += cannon->TotalRoundsFired();
  }
  return rounds;
}

TEST(Gunship, GunnerTakesOnlyWhatIsBelowTheLeftWing) {
  TestGame game;
  game.OpenArena();
  const auto unit = game.SpawnUnit("ac-130", {0, 1000, 0}, Team::Blue, SeatUser::AI);
  // The slant range is about 1345 m to this one ahead and 1414 m to the one on the right, against
  // 1972 m to the expected target, so choosing by distance alone would fail.
  game.SpawnUnit("t-72", {0, 0, 900});
  game.SpawnUnit("t-72", {900, 0, 0});
  game.SpawnUnit("t-72", {-1000, 0, 0}, Team::Blue);
  const auto abeam = game.SpawnUnit("t-72", {-1700, 0, 0});
  game.Step(2);
  EXPECT_EQ(unit->GetComponent<AC130TurretAI>()->FindClosestEnemy(), abeam);
}

TEST(Gunship, PlayerFiresTheChosenCannonFromTheGunnersSeatOnly) {
  TestGame game;
  game.OpenArena();
  const auto unit = game.SpawnUnit("ac-130", {0, 1000, 0}, Team::Blue, SeatUser::Player);
  EXPECT_FALSE(AC130::GetActivePlayerAC130());
  unit->seatSystem->PlayerSwitchToNextSeat();
  const auto gunship = AC130::GetActivePlayerAC130();
  ASSERT_TRUE(gunship);
  EXPECT_FALSE(unit->GetComponent<AC130TurretAI>()->IsEnabled());

  for (const auto cannon : {gunship->cannon20mm, gunship->cannon40mm, gunship->cannon105mm}) {
    // Still zero at its turn, which shows that firing the cannons before it did not set this one
    // off.
    EXPECT_EQ(cannon->TotalRoundsFired(), 0);
    for (int frame = 0; frame < 20; ++frame) {
      Player::Instance->Fire();
      game.Step();
    }
    EXPECT_GT(cannon->TotalRoundsFired(), 0);
    game.Run(0.5f);
    gunship->ChangeWeapon();
  }
  // The third change wraps round from the last cannon to the first.
  EXPECT_EQ(gunship->currentTurret, gunship->cannon20mm);
}

TEST(Gunship, OrbitsItsTargetAndHitsIt) {
  TestGame game;
  game.OpenArena();
  const auto target = game.SpawnUnit("m163-vads", {});
  TestGame::MakeLasting(*target);
  const auto unit = game.SpawnUnit("ac-130", {2000, 1200, -2500}, Team::Blue, SeatUser::AI);
  // Flying along +z at x = 2000, it has the target off its left wing from the start.
  unit->rigidbody->SetVelocity({0, 0, 120});
  // Time to settle into the orbit before the two minutes of sampling.
  game.Run(90);
  for (int i = 0; i < 12; ++i) {
    game.Run(10);
    EXPECT_NEAR(unit->Position().XZ().Length(), 2000, 200);
    EXPECT_NEAR(unit->Position().y, 1200, 100);
  }
  EXPECT_LT(target->currentHp, target->maxHp - 6);
  // Its hit rate is of the rounds that its gunner fired.
  const auto gunship = unit->GetAC130();
  ASSERT_TRUE(gunship);
  const int rounds = RoundsFired(*gunship);
  EXPECT_GT(rounds, 0);
  EXPECT_EQ(unit->shootCount, rounds);
}

// Told to hold its fire, as a mission may tell an AI aircraft, the gunship fires none of its cannons: they are its
// gunner's, not its pilot's, who has no weapons.
TEST(Gunship, HoldingFireFiresNoneOfTheCannons) {
  // The free run is the control: it shows that this approach does lead to firing within 150 s, so
  // silence in the held run comes from the order.
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "held" : "free");
    TestGame game;
    game.OpenArena();
    TestGame::MakeLasting(*game.SpawnUnit("m163-vads", {}));
    const auto unit = game.SpawnUnit("ac-130", {2000, 1200, -2500}, Team::Blue, SeatUser::AI);
    unit->rigidbody->SetVelocity({0, 0, 120});
    ASSERT_TRUE(UnitOrders::SetHoldFire(unit, hold, "test"));
    const auto gunship = unit->GetAC130();
    ASSERT_TRUE(gunship);
    EXPECT_EQ(game.RunUntil([&] { return RoundsFired(*gunship) > 0; }, 150), !hold);
  }
}

}  // namespace
}  // namespace velkor
