/*
 * Checks how the player's lock-on, guns, radar modes, flares and laser behave in a simulated
 * arena. The fixture's constructor seats the player in a jet, and each test then places enemies
 * around it, gives orders through the player object and lets simulated time pass before it looks
 * at the result. Most effects come only as the game runs, so the lengths of the runs are part of
 * what is tested. Settings are reached through one shared instance, which is why the constructor
 * turns the auto cannon off: two tests turn it on and leave it so.
 */
#include "game/weapons/player.h"

#include "game/core/runtime/seat_system.h"
#include "game/core/settings/game_settings.h"
#include "game/loadout/weapon_catalog.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/aircraft_sensor_controller.h"
#include "game/weapons/sensors/laser_designator.h"
#include "tests/game/weapons/sensor_range.h"

namespace velkor {
namespace {

constexpr Vec3 HIGH{0, 3000, 0};

/// The player sits in a jet that hangs in the air and looks along +z.
class PlayerSeat : public SensorRange {
 protected:
  PlayerSeat() {
    jet = Add(R"({"extends": "units/air/jet-sensors", "children": {"Flare1": {}, "Gun": {
      "extends": "weapons/guns/rotary-20", "components": {"Turret": {"isFixed": true, "preCooldown": 0}}}}})",
              Team::Blue, HIGH);
    jet->seatSystem->EnterFirstDriVehicleSeat(SeatUser::Player);
    player = Player::Instance;
    player->SetUnit(jet, false);
    gun = jet->Node().GetComponentInChildren<Turret>();
    player->Weapons()->alwaysReadyTurrets = {gun};
    GameSettings::Instance().optionAutoCannon.Set(false);
  }

  // The bearing is in degrees, to the right of the nose when positive, and the enemy hangs at the
  // jet's own height: 20 degrees at 3000 m is about 1026 m to the right and 2819 m ahead. It
  // counts as a helicopter because a radar still sees one that stands still, unlike a plane.
  Ref<IUnit> Enemy(float bearing, float distance) {
    return Add(BLIND, Team::Red, HIGH + Quat::Euler(0, bearing, 0).Forward() * distance, {}, UnitType::Heli);
  }

  Ref<IUnit> jet;
  Ref<Player> player;
  Ref<Turret> gun;
};

// The enemy behind is the closest and heads the list, yet the lock goes to the one dead ahead, the
// farthest of the three. Order in the list alone therefore does not decide the lock.
TEST_F(PlayerSeat, LocksTheBestTargetAheadAndSwitchesOnCommand) {
  const auto behind = Enemy(170, 500);
  const auto right = Enemy(20, 3000);
  const auto ahead = Enemy(0, 4000);
  game.Run(1);
  EXPECT_EQ(player->LockedTarget(), ahead);
  EXPECT_EQ(player->AvailableTargets().front(), behind);
  player->ChangeTargetRight();
  EXPECT_EQ(player->LockedTarget(), right);
  player->ChangeTargetLeft();

  // No new lock comes within 0.7 s of clearing, but one is there after a full second.
  player->ClearLockOn();
  game.Run(0.7f);
  EXPECT_FALSE(player->HasLockedTarget());
  game.Run(0.3f);
  EXPECT_EQ(player->LockedTarget(), right) << "the cleared one is passed over";

  // A target behind the jet can be locked by command, but that lock lasts only about five seconds:
  // it stands at 4.8 s and has passed to the enemy ahead by 5.2 s.
  player->LockOnToTarget(behind);
  game.Run(4.8f);
  EXPECT_EQ(player->LockedTarget(), behind);
  game.Run(0.4f);
  EXPECT_EQ(player->LockedTarget(), ahead);

  player->ToggleLockOnSystem();
  game.Run(1);
  EXPECT_FALSE(player->HasLockedTarget());
}

// The enemy is 1500 m off, about 52 m to the side of the nose line, while the friend sits on that
// line at 800 m. Only ranges are compared, so taking the friend for the target would miss by some
// 700 m against the 5 m allowed.
TEST_F(PlayerSeat, GunsConvergeOnTheEnemyInTheSightAndLookPastAFriend) {
  const auto enemy = Enemy(2, 1500);
  Add(BLIND, Team::Blue, HIGH + Vec3::FORWARD * 800, {}, UnitType::Heli);
  game.Run(0.1f);
  EXPECT_NEAR(Distance(player->Weapons()->aimingAt, jet->Position()), Distance(enemy->Position(), jet->Position()), 5);
}

TEST_F(PlayerSeat, SearchModeFindsWhatCombatModeCannotReach) {
  const auto distant = Enemy(10, 18000);
  game.Run(3);
  EXPECT_FALSE(player->HasLockedTarget());
  player->SelectNextRadarMode();
  player->SelectNextRadarMode();
  EXPECT_EQ(SensorOf(jet, "NoseRadar")->sensorMovement.As<AircraftSensorController>()->mode, SensorMode::SRC);
  game.Run(4);
  EXPECT_EQ(player->LockedTarget(), distant);
}

TEST_F(PlayerSeat, TapFiresForAFifthOfASecond) {
  player->Fire();
  game.Run(1);
  // One call holds the trigger for 0.2 s. A cooldown of 0.02 s, for instance, would give 10
  // rounds, and 3 more or fewer are accepted.
  EXPECT_NEAR(static_cast<float>(gun->TotalRoundsFired()), 0.2f / gun->cooldown, 3);
}

TEST_F(PlayerSeat, AutoCannonFiresOnlyWhenAlignedAndInRange) {
  GameSettings::Instance().optionAutoCannon.Set(true);
  // At 3200 m the enemy is dead ahead but too far, so no angle is worked out at all.
  const auto enemy = Enemy(0, 3200);
  game.Run(1);
  EXPECT_FALSE(player->GetAutoCannon().LastAngle());
  // Now in range, but 30 m aside at 1000 m, which is about 1.7 degrees off, so the gun stays
  // silent. The sideways speed given next covers those 30 m in one second, and the lead then
  // brings the aim onto the nose line.
  enemy->PlaceAt(HIGH + Vec3{30, 0, 1000}, {});
  game.Run(1);
  EXPECT_EQ(gun->TotalRoundsFired(), 0);
  enemy->rigidbody->SetVelocity({-30, 0, 0});  // it will be dead ahead when the rounds get there
  game.Run(0.2f);
  EXPECT_GT(gun->TotalRoundsFired(), 0);
}

// A friend on the way to the locked enemy, or beyond it, holds the gun that fires by itself; one well aside does not.
TEST_F(PlayerSeat, AutoCannonHoldsWhileAFriendIsInTheLineOfFire) {
  struct Case {
    const char* where;
    Vec3 at;  ///< from the jet
    bool fires;
  };
  // The enemy stands at 1000 m, so the second friend is 400 m behind it. The last is about 17
  // degrees off the line of fire.
  const Case cases[] = {{"on the way", {0, 0, 500}, false},
                        {"beyond the enemy", {0, 0, 1400}, false},
                        {"well aside", {150, 0, 500}, true}};
  GameSettings::Instance().optionAutoCannon.Set(true);
  Enemy(0, 1000);
  const auto friendly = Add(R"({"components": {"BoxCollider": {"size": [10, 4, 15]}}})", Team::Blue, HIGH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    friendly->PlaceAt(HIGH + c.at, {});
    // Rounds add up over the cases, so each case compares with the count at its own start.
    const int before = gun->TotalRoundsFired();
    game.Run(2);
    EXPECT_EQ(gun->TotalRoundsFired() > before, c.fires);
  }
}

TEST_F(PlayerSeat, FlaresByItselfAtAnIncomingMissileOnlyWithTheOptionOn) {
  const auto body = game.SpawnJson(R"({"components": {"Rigidbody": {"useGravity": false}}})", HIGH + Vec3{0, 0, -5000});
  const auto warhead = SceneObject::Create("Missile", body);
  warhead->SetActive(false);  // it only has to come closer
  const auto missile = warhead->AddComponent<MissileORVA>();
  // The missile's own object is inactive, so the test gives it its body, speed, band and flight
  // time by hand.
  missile->rigidBody = body->GetComponent<Rigidbody>();
  missile->rigidBody->SetVelocity({0, 0, 100});
  missile->seekerBand = SensorBand::IR;
  int releases = 0;
  const Connection released = jet->onCountermeasureEmitted.Connect([&] { ++releases; });

  jet->sensorHit->UpdateMissileLockedOn(missile, true);
  game.Run(1);
  EXPECT_FALSE(jet->sensorHit->hasAnyMissleApproachingTowardsThis) << "a heat seeker is not noticed at once";
  // A heat seeker is noticed by its time in flight, so setting that to the limit brings the notice
  // on now. The flares follow with a delay of between 0.4 and 0.6 s.
  missile->flightTime = SensorHit::IR_NOTICE_MAX;
  game.Run(0.4f);
  EXPECT_EQ(releases, 0);
  game.Run(0.2f);
  EXPECT_GT(releases, 0);

  GameSettings::Instance().optionRWRAutoChaffFlare.Set(false);
  // One step passes before the count is reset, so that nothing released on the way out of the old
  // setting is counted. The missile keeps closing during the 8 s, having covered less than 1000 m
  // of its 5000.
  game.Step();
  releases = 0;
  game.Run(8);
  EXPECT_EQ(releases, 0);

  missile->rigidBody->SetVelocity({0, 0, -100});
  game.Step();
  EXPECT_FALSE(jet->sensorHit->hasAnyMissleApproachingTowardsThis);
}

TEST_F(PlayerSeat, LasesTheLockedTargetWithALaserWeaponSelectedAndNothingInTheWay) {
  // The tank is 4000 m ahead and 3000 m below, hence 5000 m away. Its lock alone must not start
  // the laser.
  const auto tank = Add(BLIND, Team::Red, {0, 0, 4000}, {}, UnitType::Ground);
  player->LockOnToTarget(tank);
  game.Run(1);
  EXPECT_FALSE(LaserDesignator::LasingFor(jet));

  const auto& stores = WeaponCatalog::Mountable();
  const auto laserStore =
      std::ranges::find(stores, WeaponSeekerType::Laser, [](auto store) { return store->seekerType; });
  ASSERT_NE(laserStore, stores.end());
  player->Weapons()->weaponSystems =
      Instantiate((*laserStore)->Prefab(), jet->Node())->GetComponentsInChildren<WeaponSystem>();
  // The list of weapon systems was replaced directly, so the player has to set itself up again
  // before the laser store counts.
  player->Weapons()->ReinitWeaponSystems();
  game.Run(1);
  const auto laser = LaserDesignator::LasingFor(jet);
  ASSERT_TRUE(laser);
  EXPECT_LT(Distance(laser->spotPosition, tank->Position()), 1);

  // The box is centred halfway between the jet and the tank, squarely across the beam.
  game.SpawnJson(R"({"components": {"BoxCollider": {"size": [50, 50, 50]}}})", {0, 1500, 2000});
  game.Step(2);
  EXPECT_FALSE(laser->isLasing);
}

// The player object must outlast both the jet it gives up and the unit it moves to, and orders
// given without a unit must do nothing harmful.
TEST_F(PlayerSeat, OutlivesItsUnit) {
  const auto next = Enemy(0, 100);
  player->SetUnit(next, /*deletePrevious=*/true);
  EXPECT_FALSE(jet);
  game.Step();
  DestroyImmediate(next->Node());
  ASSERT_TRUE(Player::Instance);
  player->Fire();
  player->ClearLockOn();
  game.Run(0.5f);
}

}  // namespace
}  // namespace velkor
