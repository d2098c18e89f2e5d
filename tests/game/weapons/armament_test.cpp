/*
 * Checks that the always-ready gun of several unit types can destroy a jet in time. Shooter and
 * target are both kinematic, so only the gun's aiming and fire decide the result. Each type gets a
 * new game, and the aim is renewed on every poll before the firing check.
 */
#include "engine/physics/rigidbody.h"
#include "game/core/runtime/seat_system.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

Ref<IUnit> SpawnStill(TestGame& game, std::string_view id, Vec3 position, Team team) {
  const auto unit = game.SpawnUnit(id, position, team);
  unit->rigidbody->SetKinematic(true);
  return unit;
}

Ref<ArgumentedWeaponSystem> ArmedSeat(const IUnit& unit) {
  for (const auto seat : unit.seatSystem->vehicleSeats) {
    // A seat may have no weapon system, hence the null test first; an empty Ref comes back when no
    // seat qualifies.
    const auto weapons = seat->argumentedWeaponSystem;
    if (weapons && !weapons->alwaysReadyTurrets.empty()) return weapons;
  }
  return {};
}

TEST(Armament, EveryFamilysGunBringsDownAJetWithinThreeSeconds) {
  for (const auto id : {"f-16", "mig-29", "ah-1", "m163-vads", "t-72", "frigate"}) {
    SCOPED_TRACE(id);
    TestGame game;
    game.OpenArena();
    const auto shooter = SpawnStill(game, id, {0, 100, 0}, Team::Blue);
    const auto weapons = ArmedSeat(*shooter);
    ASSERT_TRUE(weapons);
    const auto gun = weapons->alwaysReadyTurrets.front();
    // A fixed gun gets its target dead ahead, while others must swing about 27 degrees (150
    // across, 300 out).
    const Vec3 aside = gun->isFixed ? Vec3() : Vec3{150, 0, 0};
    const auto target = SpawnStill(game, "mig-29", gun->Muzzle().Position() + Vec3{0, 0, 300} + aside, Team::Red);

    EXPECT_TRUE(game.RunUntil(
        [&] {
          weapons->AllDefaultTurretLookAt(target->Position(), true);
          if (Angle(gun->Muzzle().Forward(), target->Position() - gun->Muzzle().Position()) < 0.2f) {
            weapons->TryDefaultTurretsFire(target->Position(), true);
          }
          return !target->IsAlive();
        },
        3));
    EXPECT_EQ(target->killedBy, shooter);
    // Full health shows that the shooter took no damage from its own fire.
    EXPECT_EQ(shooter->currentHp, shooter->maxHp);
  }
}

}  // namespace
}  // namespace velkor
