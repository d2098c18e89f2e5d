/*
 * Fires real missiles in the arena and reads the shooter's shot and hit counters after the missile
 * has gone inactive. One test empties a ship's cell twice, the other guides a single missile onto
 * a vehicle by the laser sight.
 */
#include "game/weapons/missiles/missile_mode_selector.h"
#include "tests/game/weapons/missile_range.h"

namespace velkor {
namespace {

// The result screen's hit rate is hits over shots: a launched missile is one shot, and one hit if it hurt anyone.
TEST_F(MissileRange, AShipsMissilesAreItsShotsAndEachKillOneHit) {
  const auto ship = Flying("frigate", Team::Blue, {0, 10, 0});
  const auto cell = ShipMissileCell(ship);
  ASSERT_TRUE(cell);
  for (const int kills : {1, 2}) {
    const auto jet = Flying("su-25", Team::Red, {0, 700, 4500}, {0, 0, -150});
    const auto missile = FireAt(cell, jet);
    ASSERT_TRUE(missile && FliesOut(missile));
    ASSERT_FALSE(jet->IsAlive());
    EXPECT_EQ(ship->shootCount, kills);
    EXPECT_EQ(ship->hitCount, kills);
    EXPECT_FLOAT_EQ(ship->HitRate(), 1);
    // The second pass needs a loaded cell, so this waits up to 16 seconds for the reload.
    ASSERT_TRUE(game.RunUntil([&] { return cell->GetAmmoCount() == 1; }, 16));
  }
}

TEST_F(MissileRange, AMissileThatStrikesAVehicleAndBurstsIsOneHit) {
  const auto shooter = Flying("ah-1", Team::Blue, {0, 150, -1200});
  const auto struck = game.SpawnUnit("m163-vads", {150, 1, 0});
  const auto rail = Hang(shooter, "tow");
  WeaponsOf(shooter)->missileModeSelector->SetLaserMode();
  // Nothing is locked here: in laser mode the sight is laid on the vehicle by setting the aim
  // point directly.
  WeaponsOf(shooter)->aimingAt = struck->AimPoint();
  game.Run(0.5f);
  ASSERT_EQ(rail->TryFire(), 1);
  ASSERT_TRUE(FliesOut(rail->lastFiredMissile));
  ASSERT_FALSE(struck->IsAlive());
  EXPECT_EQ(shooter->shootCount, 1);
  EXPECT_EQ(shooter->hitCount, 1);
}

}  // namespace
}  // namespace velkor
