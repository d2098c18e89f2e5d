/*
 * Fires real rounds, bursts, missiles and drones at parked tanks and reads what the damage model
 * and the hit camera make of them. Shoot spawns a pooled projectile 20 m from a point of the tank,
 * credits it to the shooter and steps the game until it has struck; Wreck skips the flight and
 * damages a module directly. Tests that compare cases park a fresh tank for them, since damage
 * stays on a tank. The hit camera is shared, so its record carries over from one shot to the next.
 */
#include "engine/base/enum_names.h"
#include "engine/base/random.h"
#include "engine/base/scope_exit.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/damage/armor_hit_record.h"
#include "game/damage/tank_damage_model.h"
#include "game/damage/warhead.h"
#include "game/hud/stage/armor_panels.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"
#include "tests/game/damage/armor_range.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

using enum ArmorHitOutcome;

class Armor : public ArmorRange {
 protected:
  // Borrows the projectile prefab of the 125 mm dart so that Shoot has something to spawn. There
  // is a single round, so index 0 is the one that fits.
  static Ref<AmmoConfig> Dart(float penetration) {
    const auto ammo = Assets::Create<AmmoConfig>();
    ammo->projectilePrefab = Assets::Load<AmmoConfig>("weapons/ammo/125mm-dart")->projectilePrefab;
    ammo->rounds = {{"Dart", AmmoKind::APFSDS, penetration, penetration, 1}};
    return ammo;
  }

  /// At a point of the tank's own space, from 20 m along `from`, as if it had flown `range` already.
  void Shoot(Ref<TankDamageModel> tank, Ref<AmmoConfig> ammo, Vec3 point, Vec3 from, int round = 0, float range = 0) {
    // At 1500 m/s the 20 m take under one frame, so five steps leave time for the hit and what
    // follows from it. The start is given in the tank's space but the velocity in the world's, so
    // the tank has to stand square to the world, and `from` must have length one.
    const auto projectile =
        MyPoolManager::Spawn(ammo->projectilePrefab, tank->Node().TransformPoint(point + from * 20));
    // Set before the game steps, so that the hit is worked out with this ammunition and credited
    // to the shooter.
    projectile->parent = WeaponsOf(shooter);
    projectile->ammo = ammo;
    projectile->roundIndex = round;
    projectile->SetDistanceTravelled(range);
    projectile->SetRaycastVelocity(-from * 1500);
    game.Step(5);
  }

  static void Wreck(Ref<TankDamageModel> tank, ModuleKind kind, float amount = 10) {
    // The amount is in module health. The default of 10 is well over an engine's 2.5, while 1
    // leaves an engine damaged but running.
    tank->ApplyModuleDamage(tank->FindModule(kind), amount, {}, true);
  }
};

TEST_F(Armor, EveryVehicleKeepsCrewAndMachineryUnderArmor) {
  for (const auto id : {"t-72", "m1-abrams", "m163-vads"}) {
    const auto tank = Park(id);
    EXPECT_EQ(tank->armorZones.size(), 5u) << id;
    std::array<Vec3, 32> points;
    // The count is the same for the three vehicles and has to fit the buffer of 32.
    EXPECT_EQ(tank->AimCandidates(points), 21) << id;
    for (int i = 0; i < tank->ModuleCount(); ++i) {
      // A tracking radar is the one kind of module that sits outside the armour on these vehicles.
      // One without such a radar must have nothing exposed.
      EXPECT_EQ(tank->IsExposed(i), tank->Module(i).kind == ModuleKind::TrackRadar)
          << id << ' ' << tank->Module(i).name;
    }
  }
}

TEST_F(Armor, ARoundStopsOnTheFrontAndGoesThroughTheSide) {
  const auto tank = Park();
  // A default profile keeps the thicknesses below independent of the figures authored for this
  // tank.
  tank->profile = Assets::Create<TankArmorProfile>();
  Shoot(tank, Dart(405), {0.5f, 1.2f, 2.5f}, Vec3::FORWARD);
  EXPECT_EQ(tank->lastZone, ArmorZoneKind::HullFront);
  EXPECT_EQ(tank->lastOutcome, NonPenetration);
  EXPECT_NEAR(tank->lastEffectiveThicknessMm, 600, 30);
  EXPECT_EQ(tank->unit->currentHp, tank->unit->maxHp);
  // A margin of 155 out of 405 means 250 mm in the way on this line through the side, against some
  // 600 on the front.
  EXPECT_NEAR(tank->ShotMargin(tank->Node().TransformPoint({50, 1.3f, -1.6f}),
                               tank->Node().TransformPoint({0, 1.3f, -1.6f}), 405),
              155, 2);

  // Lower than the line measured above, so that the dart meets the track before the hull and still
  // has enough left for the engine.
  Shoot(tank, Dart(405), {0, 0.85f, -1.6f}, Vec3::RIGHT);
  EXPECT_TRUE(tank->trackRightDestroyed);
  EXPECT_TRUE(tank->engineDestroyed);
  const ArmorHitRecord* hit = ArmorHitCam::Get().Shown();
  ASSERT_TRUE(hit);
  // The front shot's verdict is still in the caption: both shots on this tank went into one
  // record.
  EXPECT_THAT(HitVerdictsCaption(*hit), testing::HasSubstr("NON-PENETRATION</color>\n"));
  EXPECT_EQ(hit->penetrations, 1) << "track and hull are one round";
  EXPECT_THAT(HitEffectsCaption(*hit), testing::HasSubstr("ENGINE DESTROYED"));
}

TEST_F(Armor, AnExplicitPlateStandsForTheWholeZone) {
  for (const float thickness : {1000.0f, 0.0f}) {
    const auto tank = Park();
    const auto hull = *std::ranges::find(tank->armorZones, ArmorPart::Hull, &ArmorZone::part);
    // The shot enters by the hull's side, yet the zone must report the plate's kind. It comes
    // straight along the reference axis, so no slope is added and the effective thickness is the
    // plate's own.
    hull->useExplicitPlate = true;
    hull->plateKind = ArmorZoneKind::TurretFront;
    hull->plateThicknessMm = thickness;
    hull->plateReferenceAxis = Vec3::RIGHT;
    Shoot(tank, Dart(405), {0, 1.3f, -1.6f}, Vec3::RIGHT);
    EXPECT_EQ(tank->lastZone, ArmorZoneKind::TurretFront);
    // A plate of zero thickness is raised to 0.01, and the tolerance has a fixed part because one
    // percent of zero would leave none.
    EXPECT_NEAR(tank->lastEffectiveThicknessMm, Max(thickness, 0.01f), thickness * 0.01f + 0.001f);
    EXPECT_EQ(tank->lastOutcome == NonPenetration, thickness > 405) << thickness;
  }
}

TEST_F(Armor, WithoutModulesItLosesHitPointsByOvermatch) {
  const auto tank = game.SpawnJson(R"({"extends": "units/ground/t-72/t-72",
    "components": {"TankDamageModel": {"profile": {"modules": [], "hullLowerSide": 100, "hullLowerSideTop": 1}}}})")
                        ->GetComponent<TankDamageModel>();
  game.Run(1);
  tank->unit->maxHp = tank->unit->currentHp = 100;
  const auto ammo = Dart(300);
  ammo->rounds.front().penetrationDamageFraction = 0.1f;
  Shoot(tank, ammo, {0, 1.3f, -1.6f}, Vec3::RIGHT);
  // The dart beats the 100 mm side by 200 mm, and at a fraction of 0.1 that costs 20 of the 100
  // hit points.
  EXPECT_NEAR(tank->unit->currentHp, 80, 0.1f);
}

TEST_F(Armor, TheHitCameraKeepsAFreshRecordButForAKill) {
  const auto first = Park(), second = Park();
  const auto shown = [] { return ArmorHitCam::Get().Shown()->target; };
  Shoot(first, Dart(10), {0, 1.3f, 0}, Vec3::RIGHT);
  Shoot(second, Dart(10), {0, 1.3f, 0}, Vec3::RIGHT);
  EXPECT_EQ(shown(), first);
  // The broken barrel makes the next low shot enough to finish this tank, and a kill takes the
  // screen even while the first tank's record is fresh.
  second->BarrelHit(true);
  Shoot(second, Dart(100), {0, 0.3f, 0}, Vec3::RIGHT);
  EXPECT_EQ(shown(), second);
  EXPECT_EQ(second->unit->killedBy, shooter);
}

// The hit camera is for a player on the ground. From the gunship's guns or in his drone he is flying, and none of his
// hits on armour is shown there unless the debug key has opened it to every vehicle.
TEST_F(Armor, TheHitCameraShowsWhatIsFiredFromTheGroundUnlessOpenedToEveryVehicle) {
  const auto howitzer = Assets::Load<AmmoConfig>("weapons/ammo/105mm");
  const auto shownOn = [](Ref<TankDamageModel> tank) {
    const ArmorHitRecord* hit = ArmorHitCam::Get().Shown();
    return hit && hit->target == tank;
  };
  const auto nextTank = [&] {
    game.Run(ArmorHitCam::REPLACE_AFTER);  // until a fresh record gives up its place
    return Park();
  };
  // Kept aside because shooter is handed to the gunship below, and the second pass needs the tank
  // again.
  const auto tankGun = shooter;
  for (const bool anyShooter : {false, true}) {
    SCOPED_TRACE(anyShooter ? "opened to every vehicle" : "as it starts");
    ArmorHitCam::Get().anyShooter = anyShooter;

    shooter = tankGun;
    // The tank must outlive the change of unit, as it shoots in both passes.
    Player::Instance->SetUnit(shooter, /*deletePrevious=*/false);
    auto tank = nextTank();
    Shoot(tank, howitzer, {0, 1.3f, 0}, Vec3::RIGHT);
    EXPECT_TRUE(shownOn(tank)) << "the tank's gunner";

    shooter = game.SpawnUnit("ac-130", {0, 1000, -300}, Team::Blue, SeatUser::Player);
    tank = nextTank();
    Shoot(tank, howitzer, {0, 2, 0}, Vec3(0.3f, 1, 0).Normalized());
    // Without a proven hit, an empty hit camera would say nothing about who may be shown.
    ASSERT_GT(tank->kineticHitsTaken + tank->explosionsTaken, 0);
    EXPECT_EQ(shownOn(tank), anyShooter) << "the gunship's gunner";

    tank = nextTank();
    const auto drone =
        game.SpawnUnit("fpv-drone", tank->Node().TransformPoint({0, 7.5f, -12}), Team::Blue, SeatUser::Player);
    drone->GetComponent<DroneFlightAssist>()->kamikazeSortie = true;
    // From 12 m behind and 7.5 m up, 28 m/s forward covers the distance in about 0.43 s while 14
    // m/s down takes off 6 m, so the drone arrives some 1.5 m above the ground.
    drone->rigidbody->SetVelocity(tank->Node().TransformDirection({0, -14, 28}));
    ASSERT_TRUE(game.RunUntil([&] { return tank->explosionsTaken > 0; }, 2));
    EXPECT_EQ(shownOn(tank), anyShooter) << "the drone's pilot";
    // By now shooter is the gunship, not the tank. It goes so that the next pass can bring its
    // own.
    Destroy(shooter->Node());
  }
}

TEST_F(Armor, AGrazingDartFliesOn) {
  const auto tank = Park();
  // Ten degrees off the hull's length is about 80 degrees from the side's normal, far too flat to
  // bite. The projectile must still exist after the bounce.
  Shoot(tank, Dart(405), {1.08f, 1.3f, -2}, Quat::Euler(0, 10, 0).Forward());
  EXPECT_EQ(tank->lastOutcome, Ricochet);
  EXPECT_EQ(FindComponents<Projectile>().size(), 1u);
}

TEST_F(Armor, DamageTakesMobilityAndFirepower) {
  const auto tank = Park("m1-abrams"), intact = Park("m1-abrams");
  Wreck(tank, ModuleKind::Engine, 1);
  EXPECT_EQ(tank->vehicle->driveMultiplier, 0.5f);
  tank->TrackHit(true, true);
  EXPECT_EQ(tank->vehicle->driveMultiplier, 0);
  // Takes the unit's own control away and holds full throttle and steering, then returns the
  // starting place to measure from. The intact tank gets the same input, which shows that it is
  // the tracks and not the set-up that hold the other one.
  const auto driven = [&](Ref<TankDamageModel> model) {
    const Vec3 start = model->unit->Position();
    model->unit->SetEnabled(false);  // or it would keep its parking brake on
    model->vehicle->handbrakeInput = 0;
    model->vehicle->playerDriving = true;
    model->vehicle->throttleInput = model->vehicle->steerInput = 1;
    return start;
  };
  const Vec3 stuck = driven(tank), free = driven(intact);
  game.Run(4);
  EXPECT_LT(Distance(tank->unit->Position(), stuck), 0.3f) << "full throttle on a cut track";
  EXPECT_GT(Distance(intact->unit->Position(), free), 3);
  Wreck(tank, ModuleKind::Loader);
  EXPECT_EQ(tank->mainGun->cooldown, 12.5f);
  // Cut tracks and a lost loader leave a gun that still fires, slowly. Once the breech goes as
  // well, the tank can neither move nor shoot and counts as disabled.
  EXPECT_FALSE(tank->knockedOut);
  Wreck(tank, ModuleKind::Breech);
  EXPECT_EQ(tank->KnockoutOutcome(), VehicleDisabled);
}

TEST_F(Armor, TheCommanderTakesTheGunAfter20Seconds) {
  const auto tank = Park();
  Wreck(tank, ModuleKind::Gunner);
  // 19.8 s and then 0.4 s more lie just either side of the 20 s change-over. After that the gun
  // depends on the commander, so losing him disarms the tank again.
  game.Run(19.8f);
  EXPECT_TRUE(tank->Disarmed());
  tank->AttachSlotWeapon({});  // must not take the unmanned guns for ones that never fire
  game.Run(0.4f);
  EXPECT_FALSE(tank->mainGun->canNotFire);
  Wreck(tank, ModuleKind::Commander);
  EXPECT_TRUE(tank->Disarmed());
}

TEST_F(Armor, WhatIsLeftOfItsFightGoesWithItsCrewAndItsFire) {
  const auto tank = Park();
  ASSERT_EQ(tank->FightLeft(), 1);
  Wreck(tank, ModuleKind::Gunner);
  Wreck(tank, ModuleKind::Commander, 0.5f);
  // Three crew count equally: one lost and one half hurt leave 1.5 of 3.
  EXPECT_FLOAT_EQ(tank->FightLeft(), 1.5f / 3) << "a wound counts as well as a loss";
  tank->StartFire(shooter, -1);
  EXPECT_FLOAT_EQ(tank->FightLeft(), 1.5f / 3) << "an engine fire takes hit points instead";
  tank->StartFire(shooter, tank->FindModule(ModuleKind::Engine));
  game.Run(9);
  // Nine of the fire's twelve seconds are gone, so 3 / 12 = 0.25 is left. The lower of the two
  // figures stands; multiplying them would give 0.125.
  EXPECT_NEAR(tank->FightLeft(), 0.25f, 0.01f) << "a module fire knocks it out when it burns out";
  Wreck(tank, ModuleKind::Driver);
  Wreck(tank, ModuleKind::Commander);
  EXPECT_EQ(tank->FightLeft(), 0);
}

TEST_F(Armor, AFireKillsIn12SecondsAndScorchesTheWreck) {
  const auto tank = Park();
  tank->StartFire(shooter, tank->FindModule(ModuleKind::Engine));
  game.Run(11.8f);
  EXPECT_TRUE(tank->unit->IsAlive());
  game.Run(0.4f);
  EXPECT_EQ(tank->unit->killedBy, shooter);
  EXPECT_GT(WreckScorch::CopyCount(), 0);
  // An empty state with no flags and no burning module brings the tank back undamaged, and the
  // scorched copies must go with the wreck.
  tank->ReplayState({}, 0, -1);
  game.Step();
  EXPECT_EQ(WreckScorch::CopyCount(), 0);
}

TEST_F(Armor, JetsLoseWithStandOffAndBlastHolesOnlyThinPlate) {
  const auto burst = [&](std::string_view id, const Warhead& warhead, Vec3 at, Vec3 axis) {
    const auto tank = Park(id);
    // The axis is in world space while the burst point is in the tank's, so `at` can be written
    // against the hull.
    tank->ResolveBurst(warhead, tank->Node().TransformPoint(at), axis, 0, shooter, true);
    return tank;
  };
  const Warhead jet{AmmoKind::HEAT, 600, 0.1f}, blast{.explosiveKg = 3};
  // The first burst is close enough for the jet to keep its full 600. Moving it 0.93 m farther out
  // costs a quarter, and from 2.7 m it no longer gives any verdict.
  EXPECT_NEAR(burst("t-72", jet, {1.2f, 1.3f, -1.6f}, Vec3::LEFT)->lastPenetrationMm, 600, 1);
  EXPECT_NEAR(burst("t-72", jet, {2.13f, 1.3f, -1.6f}, Vec3::LEFT)->lastPenetrationMm, 450, 5);
  EXPECT_EQ(burst("t-72", jet, {2.7f, 1.3f, -1.6f}, Vec3::LEFT)->lastOutcome, None);
  // Three kilograms harm no module behind the heavy tank's front, while the same charge beside the
  // light vehicle reaches its engine.
  EXPECT_EQ(burst("t-72", blast, {0, 1.25f, 2.6f}, Vec3::BACK)->lastModulesHit, "");
  EXPECT_TRUE(burst("m163-vads", blast, {1.35f, 1.4f, 0.9f}, Vec3::LEFT)->engineDamaged);
}

// The roof is the thin side of a tank: a heavy bomb that bursts a few metres over it throws its casing through.
TEST_F(Armor, ABombBurstingOverTheTurretKillsThroughTheRoof) {
  const auto tank = Park();
  const Warhead bomb{.explosiveKg = 429};
  const auto turret = *std::ranges::find(tank->armorZones, ArmorPart::Turret, &ArmorZone::part);
  // The bounds are in the turret's own space, so the top of the box has to go through the turret's
  // node to give a point on the roof.
  const Vec3 roof =
      turret->Node().TransformPoint(tank->turretBounds.Center() + Vec3::UP * tank->turretBounds.Extents().y);
  tank->ResolveBurst(bomb, roof + Vec3::UP * 3, Vec3::DOWN, 250, shooter, true);
  EXPECT_THAT(tank->lastBlastNote, testing::HasSubstr("TurretRoof R=3.0"));
  EXPECT_FALSE(tank->lastBlastNote.starts_with("shock")) << "a near miss, not a hit";
  EXPECT_TRUE(tank->knockedOut) << tank->lastBlastNote << tank->lastModulesHit;
}

TEST_F(Armor, HitsOnAGhostReachItsOwnerAndAReplayUndoesThem) {
  const auto ghost = Park(), owner = Park();
  ghost->unit->isNetworkGhost = true;
  Shoot(ghost, Dart(405), {0, 0.85f, -1.6f}, Vec3::RIGHT);
  // The ghost has lost a track and its engine but still moves as its owner reports, so its drive
  // is not cut here.
  EXPECT_EQ(ghost->vehicle->driveMultiplier, 1);
  owner->ApplyNetworkHits(ghost->TakeNetHits(64), shooter);
  EXPECT_FALSE(ghost->HasNetHits());
  EXPECT_TRUE(owner->trackRightDestroyed && owner->engineDestroyed);
  // Hits travel in steps of 0.01, so the two tanks may differ by about that much in each module.
  EXPECT_THAT(owner->moduleHealth, testing::Pointwise(testing::FloatNear(0.011f), ghost->moduleHealth));

  // Longer than the module list and filled with full damage, so reading past the last module's
  // byte could not go unnoticed.
  std::vector<std::uint8_t> state(300, 255);
  for (int i = 0; i < owner->ModuleCount(); ++i) state[i] = static_cast<std::uint8_t>(owner->NetModuleDamage(i));
  ghost->ReplayState({}, 0, -1);
  EXPECT_EQ(ghost->NetFlags() + ghost->NetModuleDamage(ghost->FindModule(ModuleKind::Engine)), 0);
  // Module 99 does not exist, so the replay must end with no burning module.
  ghost->ReplayState(state, owner->NetFlags(), 99);
  ghost->MergeNetModule(-1, 255);
  // A record for a module that is not there, one for an unknown part, and a lone byte at the end.
  // None of them may change the tank.
  ghost->ApplyNetworkHits(std::to_array<std::uint8_t>({0, 200, 3, 255, 255, 77, 0, 0, 0, 0, 1}), {});
  EXPECT_EQ(ghost->NetFlags(), owner->NetFlags());
  EXPECT_EQ(ghost->FireModule(), -1);
  // A byte over an engine's 2.5 health gives steps of just under 0.01, inside the tolerance.
  EXPECT_THAT(ghost->moduleHealth, testing::Pointwise(testing::FloatNear(0.011f), owner->moduleHealth));
}

TEST_F(Armor, ASlotWeaponBringsItsModulesAndTakesThemAway) {
  const auto tank = Park();
  const int before = tank->ModuleCount();
  const int drum = before + 1;  // the gatling mount's layout lists its drive first
  tank->mainGun->sourcePrefab = Assets::LoadTemplate("units/turrets/ciws-gatling/ciws-gatling");
  tank->AttachSlotWeapon(tank->mainGun);
  // Attaching the same weapon again must not add its modules a second time: four more than before,
  // not eight.
  tank->AttachSlotWeapon(tank->mainGun);
  ASSERT_EQ(tank->ModuleCount(), before + 4);
  EXPECT_TRUE(tank->IsExposed(drum));

  tank->ApplyModuleDamage(drum, 1, shooter, true, false, true);
  game.Step();
  EXPECT_EQ(tank->explosionsTaken, 1);
  tank->AttachSlotWeapon({});
  game.Step();
  EXPECT_EQ(tank->ModuleCount(), before);
  // The modules are gone, so a fire index that pointed at one of them must not be left behind.
  EXPECT_EQ(tank->FireModule(), -1);
}

/// A dart that has left half its bite in the mount's drive still goes through a man in the drum's place, though not
/// through the drum.
TEST_F(Armor, OnlyItsClothesCoverACrewmanInTheOpen) {
  const auto gatling = Assets::LoadTemplate("units/turrets/ciws-gatling/ciws-gatling");
  const auto layout = SlotWeaponLayout::Find(gatling);
  ASSERT_TRUE(layout);
  const std::vector<InternalModule> authored = layout->modules;
  // The layout is shared with whatever else uses this mount, so its modules are put back even when
  // an ASSERT leaves the test early.
  const ScopeExit restore([&] { layout->modules = authored; });
  for (const auto [kind, wounded] : {std::pair{ModuleKind::Operator, true}, {authored[1].kind, false}}) {
    // Changed before the weapon is attached, because the tank takes its modules from the layout at
    // that point.
    layout->modules[1].kind = kind;
    const auto tank = Park();
    const int drum = tank->ModuleCount() + 1;  // the gatling mount's layout lists its drive first
    tank->mainGun->sourcePrefab = gatling;
    tank->AttachSlotWeapon(tank->mainGun);
    ASSERT_TRUE(tank->IsExposed(drum));
    const float health = tank->moduleHealth[drum];
    Shoot(tank, Dart(4), tank->Node().InverseTransformPoint(tank->RuntimeBox(drum).WorldCenter()), Vec3::UP);
    EXPECT_EQ(tank->moduleHealth[drum] < health, wounded) << EnumName(kind);
  }
}

TEST_F(Armor, AnAircraftsCannonKillsInADive) {
  for (const auto id : {"t-72", "m1-abrams", "m163-vads"}) {
    for (const auto belt : {"20mm", "30mm"}) {
      const auto ammo = Assets::Load<AmmoConfig>(fmt::format("weapons/ammo/{}", belt));
      // Both run on through the six headings: the 600 is a budget for the whole belt against this
      // vehicle, and the belt goes on from the round where the last tank fell.
      int rounds = 0, beltPosition = 0;
      for (float heading = 30; heading < 360; heading += 60) {
        const auto tank = Park(id);
        // A fire counts as a kill, since a tank left burning is lost without another hit.
        for (; rounds < 600 && tank->unit->IsAlive() && !tank->onFire; ++rounds) {
          const Vec3 aim = Vec3::UP * 1.3f + Random().InsideUnitSphere() * 2.5f;
          // The negative pitch points `from` upwards, so the rounds come down at 30 degrees, with
          // 500 m already flown.
          Shoot(tank, ammo, aim, Quat::Euler(-30, heading, 0).Forward(), ammo->NextRound(beltPosition), 500);
        }
        Destroy(tank->Node());
      }
      EXPECT_LT(rounds, 600) << "for six kills, one from each side: " << id << ' ' << belt;
    }
  }
}

TEST_F(Armor, MissilesAndRocketsKillATank) {
  for (const auto store : {"agm-65", "agm-114", "hydra"}) {
    const auto tank = Park();
    const Vec3 aim = tank->unit->AimPoint(), back = Quat::Euler(-25, 150, 0).Forward();
    // The unguided hydra starts 150 m away, the two missiles 2000 m. The jet all but hangs in the
    // air, so its place and aim stay much the same through the run.
    const auto jet = Flying("f-16", Team::Blue, aim + back * (store[0] == 'h' ? 150 : 2000), back * -0.1f);
    const auto weapon = Hang<WeaponSystem>(jet, store);
    game.Run(0.5f);
    // Puts the weapon 15 m ahead of the jet, on the line to the tank.
    weapon->Node().SetPosition(jet->Position() - back * 15);
    const auto killed = [&] {
      // The lock and the aim are renewed on each check, and a shot is tried every 30 frames, about
      // twice a second, so one miss does not settle the result.
      jet->SetLockedTarget(tank->unit);
      WeaponsOf(jet)->aimingAt = aim;
      if (Time::FrameCount() % 30 == 0) WeaponsOf(jet)->TryFire();
      return !tank->unit->IsAlive();
    };
    EXPECT_TRUE(game.RunUntil(killed, 40)) << store;
  }
}

TEST_F(Armor, AHeavyMachineGunCutsALightVehicleButNotATank) {
  const auto ammo = Assets::Load<AmmoConfig>("weapons/ammo/12.7mm");
  const auto centre = [](Ref<TankDamageModel> tank, ArmorPart part) {
    const auto zone = *std::ranges::find(tank->armorZones, part, &ArmorZone::part);
    return tank->Node().InverseTransformPoint(zone->GetComponent<Collider>()->WorldBounds().Center());
  };
  for (const auto id : {"t-72", "m1-abrams", "m163-vads"}) {
    // The loop holds plain character pointers, so one side has to be a string_view for the text to
    // be compared and not the addresses.
    const bool tank = id != std::string_view("m163-vads");
    for (const float range : {0.0f, 240.0f}) {
      const auto target = Park(id);
      const Vec3 barrel = centre(target, ArmorPart::Gun), hull = centre(target, ArmorPart::Hull);
      // The tail point lies 0.3 m inside the hull's rear end, so that a shot from behind meets the
      // rear plate.
      const Vec3 turret = centre(target, ArmorPart::Turret), tail{0, hull.y, target->hullBounds.min.z + 0.3f};
      const Vec3 commander = target->Node().InverseTransformPoint(
          target->RuntimeBox(target->FindModule(ModuleKind::Commander)).WorldCenter());
      const std::pair<Vec3, Vec3> shots[] = {{barrel, Vec3::RIGHT},
                                             {barrel, Vec3::LEFT},
                                             {{0, hull.y * 0.6f, hull.z}, Vec3::RIGHT},
                                             {{0, hull.y * 0.6f, hull.z}, Vec3::LEFT},
                                             {tail, Vec3::BACK},
                                             {{commander.x, turret.y, commander.z}, Vec3::RIGHT},
                                             {turret, Vec3::FORWARD}};
      for (int round = 0; round < std::ssize(ammo->rounds); ++round) {
        for (const auto& [point, from] : shots) Shoot(target, ammo, point, from, round, range);
      }
      // Gathers the names of what was harmed, so that a failure prints them. A module counts as
      // soon as it is below its full health.
      const auto lost = [&] {
        std::string what;
        for (int i = 0; i < target->ModuleCount(); ++i) {
          if (target->moduleHealth[i] < ModuleMaxHealth(target->Module(i).kind)) what += target->Module(i).name + ' ';
        }
        if (target->barrelDestroyed || target->gunDamaged) what += "gun ";
        if (target->trackLeftDestroyed || target->trackRightDestroyed) what += "track ";
        return what;
      }();
      if (tank) {
        EXPECT_EQ(lost, "") << id << " at " << range << " m";
        // Proves that the rounds struck at all; an empty list of losses would otherwise also fit a
        // run of misses.
        EXPECT_GT(target->kineticHitsTaken, 0) << id;
        EXPECT_EQ(target->penetrationsTaken, 0) << id;
      } else {
        EXPECT_THAT(lost, testing::HasSubstr("track")) << "a light vehicle at " << range << " m";
      }
    }
  }
}

}  // namespace
}  // namespace velkor
