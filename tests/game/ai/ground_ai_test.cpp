#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "engine/physics/rigidbody.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/ai/ground/ground_unit_driving_ai.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/ground_spotting.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class GroundAI : public testing::Test, public TestGame {
 protected:
  using TestGame::Run;

  void Deploy(std::string_view id, Vec3 position = {}) {
    if (!Stage::Instance) OpenArena();
    unit = SpawnUnit<GroundUnit>(id, position, Team::Blue, SeatUser::AI);
    gunner = unit->seatSystem->GetFirstGunnerSeat()->ai.As<AiGroundUnit>();
    driver = unit->GetComponent<GroundUnitDrivingAI>();
  }

  /// A tank with no enemies.
  void DeployOnMap(const std::string& map, Vec3 absolute) {
    StartMatch({.mode = GamePlayMode::Classic_Ground2Air_Easy, .choices = {.userMapName = map}});
    for (const auto other : Stage::Instance->AllUnitsExceptPlayer()) other->Node().SetActive(false);
    PlayerUnit()->team = Team::Blue;
    const Vec3 place = FloatingOrigin::ToScene(absolute);
    Deploy("t-72", place.WithY(TerrainSurface::HeightAt(place.x, place.z) + 1));
  }

  /// It has no crew, and outlasts the test.
  Ref<IUnit> Dummy(std::string_view id, Vec3 position, float heading = 0) {
    const auto dummy = SpawnUnit(id, position, Team::Red, SeatUser::None, heading);
    TestGame::MakeLasting(*dummy);
    return dummy;
  }

  /// A burnt-out hull, which outlasts the test.
  Ref<IUnit> Wreck(std::string_view id, Vec3 position, float yaw = 0) {
    const auto wreck = SpawnUnit(id, position, Team::Blue, SeatUser::None, yaw);
    TestGame::MakeLasting(*wreck);
    wreck->Dead(nullptr, /*doNotDestroyAndNoKillFeed=*/true, wreck->Position());
    return wreck;
  }

  /// Carries a jet along a straight line, and returns the hit points that it loses.
  float FlyPast(Vec3 from, Vec3 velocity, float seconds) {
    const auto jet = Dummy("f-16", from);
    for (float time = 0; time < seconds; time += 1 / 60.0f) {
      jet->PlaceAt(from + velocity * time, Quat::LookRotation(velocity));
      jet->rigidbody->SetVelocity(velocity);
      Step();
    }
    const float lost = jet->maxHp - jet->currentHp;
    Destroy(jet->Node());
    return lost;
  }

  Ref<SceneObject> Wall(int layer, Vec3 center, Vec3 size) {
    return SpawnJson(fmt::format(R"({{"layer": {}, "components": {{"BoxCollider": {{"size": [{}, {}, {}]}}}}}})", layer,
                                 size.x, size.y, size.z),
                     center);
  }

  Turret& MainGun() const {
    return *unit->seatSystem->GetFirstDriverSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front();
  }

  Ref<GroundUnit> unit;
  Ref<AiGroundUnit> gunner;
  Ref<GroundUnitDrivingAI> driver;
};

TEST_F(GroundAI, TankDrivesIntoRangeAndHitsAcrossAnOriginShift) {
  Deploy("t-72");
  const auto enemy = Dummy("t-72", {0, 0, 3000});
  Run(30);
  EXPECT_EQ(unit->shootCount, 0);
  FloatingOrigin::Shift({480, 0, -960});
  ASSERT_TRUE(RunUntil([&] { return driver->Holding(); }, 90));
  Run(5);
  EXPECT_NEAR(Distance(unit->Position(), enemy->Position()), 1925, 75);
  EXPECT_TRUE(RunUntil([&] { return enemy->currentHp < enemy->maxHp - 2; }, 150));
}

TEST_F(GroundAI, MainGunHitsAboutAsOftenAsTheRangeAllows) {
  for (const float range : {300.0f, 1150.0f, 1950.0f}) {
    Deploy("t-72");
    unit->holdPosition = true;
    unit->seatSystem->GetFirstGunnerSeat()->argumentedWeaponSystem->alwaysReadyTurrets.front()->canNotFire = true;
    const auto enemy = Dummy("m163-vads", {0, 0, range}, 90);
    int hits = 0;
    for (int shot = 0; shot < 60; ++shot) {
      ASSERT_TRUE(RunUntil([&] { return MainGun().TotalRoundsFired() > shot; }, 30));
      enemy->currentHp = enemy->maxHp;
      Run(2);
      hits += enemy->currentHp < enemy->maxHp - 1;
    }
    EXPECT_NEAR(hits / 60.0f, SurfaceHitChance(range), 0.2f) << range;
    Destroy(unit->Node());
    Destroy(enemy->Node());
    Step();
  }
}

TEST_F(GroundAI, TankGunnerLeavesArmourToTheMainGunAndMachineGunsTheRest) {
  struct Case {
    const char* target;
    bool mainGunOut;
    bool machineGunFires;
  };
  const Case cases[] = {
      {"t-72", false, false},   // the heavy machine gun gets through a tank nowhere
      {"humvee", false, true},  // but through a light vehicle
      {"t-72", true, true},     // and with the main gun lost it is all the tank has left
  };
  for (const Case& c : cases) {
    Deploy("t-72");
    unit->holdPosition = true;
    // Armoured as built, where a dummy has no armour.
    const auto enemy = SpawnUnit(c.target, {0, 0, 250}, Team::Red, SeatUser::None, 90);
    if (c.mainGunOut) MainGun().canNotFire = true;
    const Turret& roofGun = *gunner->currentSeat->argumentedWeaponSystem->alwaysReadyTurrets.front();
    Run(25);
    EXPECT_EQ(roofGun.TotalRoundsFired() > 0, c.machineGunFires) << c.target;
    if (!c.machineGunFires) EXPECT_GT(MainGun().TotalRoundsFired(), 0) << c.target;
    Destroy(unit->Node());
    Destroy(enemy->Node());
    Step();
  }
}

TEST_F(GroundAI, HoldsFireBehindARidgeAndDrivesOn) {
  Deploy("t-72");
  gunner->debugTarget = Dummy("t-72", {0, 0, 1500});
  Wall(GROUND_LAYER, {0, 0, 1000}, {2000, 60, 20});
  Run(30);
  EXPECT_TRUE(gunner->LosBlocked());
  EXPECT_EQ(unit->shootCount, 0);
  EXPECT_GT(unit->Position().z, 150);
}

// A wreck between a tank and its target stops the rounds as a ridge would: the gunner holds its fire, and the driver
// pushes on until it has a clear line, where it would otherwise stand still and pour its fire into the hull.
TEST_F(GroundAI, FiresPastAWreckOnTheLineRatherThanIntoIt) {
  Deploy("t-72");
  const auto enemy = Dummy("t-72", {0, 0, 90});
  gunner->debugTarget = enemy;
  const auto wreck = Wreck("t-72", {0, 0, 25});
  Run(20);
  EXPECT_EQ(wreck->currentHp, wreck->maxHp);
  EXPECT_LT(enemy->currentHp, enemy->maxHp);
  EXPECT_GT(unit->Position().z, 3);
}

// At a kilometre the guns are laid metres over the target, for the fall of their rounds, and the line to where they
// point passes high over a hull just short of it. A tank destroyed in front of the target once the gunner has fired,
// with its lead laid, still stops the rounds, which come down into it, and the gunner holds its fire.
TEST_F(GroundAI, HoldsFireAtATargetBehindAWreckAtLongRange) {
  Deploy("t-72");
  unit->holdPosition = true;
  const auto enemy = Dummy("t-72", {0, 0, 1000});
  gunner->debugTarget = enemy;
  ASSERT_TRUE(RunUntil([&] { return unit->shootCount > 0; }, 30));
  Run(3);
  ASSERT_GT(gunner->FinalTargetPosition().y, enemy->AimPoint().y + 3) << "laid over the target";
  const auto wreck = Wreck("t-72", {0, 0, 960});
  Run(4);  // the burst that is open, and its rounds on their way
  wreck->currentHp = wreck->maxHp;
  Run(20);
  EXPECT_TRUE(gunner->LosBlocked());
  EXPECT_EQ(wreck->currentHp, wreck->maxHp);
}

// Where the lines meet, the nearest enemy often has a wreck or a friend on the line to it. The gunner turns to one that
// it can fire at, and stays with it, though the other stands much nearer; and one too near for the gun to be laid on,
// its hull beside the gunner's, is no more a target than one behind a wreck.
TEST_F(GroundAI, TurnsFromANearEnemyThatItCannotFireAtToAFartherOne) {
  struct Case {
    const char* what;
    Vec3 nearAt;
    std::optional<Vec3> wreckAt, friendAt;
  };
  const Case cases[] = {
      {"a wreck on the line", {0, 0, 100}, Vec3{0, 0, 40}, {}},
      {"a friend beyond it", {0, 0, 100}, {}, Vec3{0, 0, 115}},
      {"side by side", {4.5f, 0, 0}, {}, {}},
  };
  for (const Case& c : cases) {
    Deploy("t-72");
    unit->holdPosition = true;
    GroundSpotting::Create({}, 100);  // the crews spot for one another, as in a tank battle
    const auto nearer = Dummy("t-72", c.nearAt, c.nearAt.x != 0 ? 0 : 90);
    const auto farther = Dummy("t-72", {-300, 0, 200}, 90);  // more than 1 / 0.6 times as far
    Ref<IUnit> other;
    if (c.wreckAt || c.friendAt) {
      other = SpawnUnit("t-72", c.wreckAt.value_or(c.friendAt.value_or(Vec3{})), Team::Blue, SeatUser::None, 90);
      TestGame::MakeLasting(*other);
      if (c.wreckAt) other->Dead(nullptr, /*doNotDestroyAndNoKillFeed=*/true, other->Position());
    }
    Run(60);
    EXPECT_LT(farther->currentHp, farther->maxHp - 2) << c.what;
    if (other) EXPECT_EQ(other->currentHp, other->maxHp) << c.what;
    for (const auto each : {unit.As<IUnit>(), nearer, farther, other}) {
      if (each) Destroy(each->Node());
    }
    Step();
  }
}

// Both sides make for the one point, and there a tank that has arrived may find every line to its target blocked. It
// moves round the target until it has a line, where it would otherwise stand at the point for good: nearer than the
// distance where drivers stop pushing on for a line too, where it would fire into the wreck and take its line for
// clear.
TEST_F(GroundAI, LeavesItsPlaceAtTheObjectiveForAClearLine) {
  for (const auto [enemyAt, wreckAt] : {std::pair{80.0f, 30.0f}, {45.0f, 20.0f}}) {
    Deploy("t-72");
    const auto point = SpawnJson("{}", {0, 0, 0});
    unit->objective = point;
    const auto enemy = Dummy("t-72", {0, 0, enemyAt}, 90);
    const auto wreck = Wreck("t-72", {0, 0, wreckAt}, 90);
    Run(60);
    EXPECT_EQ(wreck->currentHp, wreck->maxHp) << enemyAt << " m off";
    EXPECT_LT(enemy->currentHp, enemy->maxHp - 2) << enemyAt;
    EXPECT_LT(Distance(unit->Position(), point->Position()), 40) << enemyAt;
    for (const auto each : {Ref<IUnit>(unit), Ref<IUnit>(enemy), wreck}) Destroy(each->Node());
    Destroy(point);
    Run(8);  // till the rounds are spent
  }
}

// Closer than its driver pushes on for a way past a wreck, a gunner fires as it would: tanks that met on a point among
// its wrecks, each holding its fire, stood a few metres apart until the match ran out. So does one at its objective
// that cannot go round for a line, its tracks or its driver lost, which would otherwise hold its fire for good.
TEST_F(GroundAI, FiresAtAnEnemyCloseByWhateverWreckLiesBetween) {
  for (const bool atObjective : {false, true}) {
    Deploy("t-72");
    const auto point = SpawnJson("{}", {0, 0, 0});
    if (atObjective) {
      unit->objective = point;
      unit->gearedVehicle->driveMultiplier = 0;
    } else {
      unit->holdPosition = true;
    }
    const auto enemy = Dummy("humvee", {0, 0, 30});
    gunner->debugTarget = enemy;
    const auto wreck = Wreck("t-72", {0, 0, 15});
    Run(20);
    EXPECT_FALSE(gunner->LosBlocked()) << (atObjective ? "at its objective" : "holding its place");
    EXPECT_GT(unit->shootCount, 0) << atObjective;
    for (const auto each : {Ref<IUnit>(unit), enemy, wreck}) Destroy(each->Node());
    Destroy(point);
    Run(8);  // till the rounds are spent
  }
}

// Two tanks of either side that meet hull by hull at the point, with nothing else in sight, and whose guns cannot be
// laid on each other's hull from there. Each gunner takes that for a line blocked for as long as it lasts, and its
// driver goes round for one, where the two would otherwise stand side by side for good.
TEST_F(GroundAI, LeavesAnEnemyHullByHullAtTheObjectiveForALine) {
  for (const float apart : {5.0f, 8.0f}) {
    Deploy("t-72");
    const auto point = SpawnJson("{}", {0, 0, 0});
    unit->objective = point;
    const auto enemy = SpawnUnit<GroundUnit>("t-72", {apart, 0, 0}, Team::Red, SeatUser::AI);
    enemy->objective = point;
    Run(90);
    EXPECT_TRUE(unit->currentHp < unit->maxHp || enemy->currentHp < enemy->maxHp) << apart << " m apart";
    for (const auto each : {unit, enemy}) EXPECT_LT(Distance(each->Position(), point->Position()), 40) << apart;
    for (const auto each : {unit, enemy}) Destroy(each->Node());
    Destroy(point);
    Run(8);  // till the rounds are spent
  }
}

// A gunner whose target has gone out of reach makes no more attempts at a burst, and its line stays as the last one
// found it. A driver at its objective that went round for that would go on round for good.
TEST_F(GroundAI, GoesRoundAtItsObjectiveOnlyForATargetInReach) {
  Deploy("t-72");
  unit->objective = SpawnJson("{}", {0, 0, 0});
  const auto enemy = Dummy("t-72", {0, 0, 80}, 90);
  Wreck("t-72", {0, 0, 30}, 90);
  ASSERT_TRUE(RunUntil([&] { return gunner->LosBlocked(); }, 20));
  enemy->PlaceAt({0, 0, 2600}, enemy->Rotation());
  Run(5);  // the push that is under way
  ASSERT_TRUE(gunner->LosBlocked());
  const Vec3 stood = unit->Position();
  Run(20);
  EXPECT_LT(Distance(unit->Position(), stood), 1);
}

TEST_F(GroundAI, GunnersToldToHoldFireKeepTrackingAndFireNothing) {
  for (const bool hold : {false, true}) {
    Deploy("hemtt");  // the gun on its cab finds a soldier at a quarter of a mile
    unit->holdPosition = true;
    const auto soldier = Dummy("soldier", {-230, 0, 230});  // off to the side, for the gun to come round to him
    EXPECT_TRUE(AiGroundUnit::TrySetHoldFire(unit, hold));
    Run(20);
    EXPECT_EQ(unit->shootCount > 0, !hold) << hold;
    EXPECT_EQ(soldier->currentHp < soldier->maxHp, !hold) << hold;
    EXPECT_EQ(gunner->attackTarget, soldier) << hold;
    const Turret& gun = *gunner->currentSeat->argumentedWeaponSystem->alwaysReadyTurrets.front();
    EXPECT_LT(Angle(gun.Muzzle().Forward(), soldier->AimPoint() - gun.Muzzle().Position()), 5) << hold;
    Destroy(unit->Node());
    Destroy(soldier->Node());
    Step();
  }
  EXPECT_FALSE(AiGroundUnit::TrySetHoldFire(Dummy("f-16", {0, 500, 0}), true));
}

// The HEMTT's gunner stands in the ring over its cab. The launcher that it tows travels stowed and takes no part.
TEST_F(GroundAI, ATrucksGunnerFightsFromTheCabAndLeavesTheLauncherStowed) {
  Deploy("hemtt");
  unit->holdPosition = true;
  const auto heli = Dummy("ah-1", {300, 120, 500});
  const auto trailer = unit->GetComponent<TrailerHitch>()->trailerPivot;
  const Turret& gun = *gunner->currentSeat->argumentedWeaponSystem->alwaysReadyTurrets.front();
  Run(20);
  EXPECT_GT(gun.TotalRoundsFired(), 0);
  EXPECT_LT(heli->currentHp, heli->maxHp);
  EXPECT_FALSE(gun.Muzzle().IsUnder(*trailer));
  EXPECT_LT(Distance(gun.Muzzle().Position(), unit->Node().FindDescendant("CameraDriver")->Position()), 3);
  for (const char* part : {"Turntable", "Cradle"}) {
    const auto stowed = trailer->FindDescendant(part);
    ASSERT_TRUE(stowed) << part;
    EXPECT_LT(Angle(stowed->LocalRotation(), Quat()), 0.1f) << part;
  }
}

// Its last burst's lead, scatter and meant miss went with that burst: told to hold, it lays the guns on the target as
// one that has never fired would.
TEST_F(GroundAI, AGunnerToldToHoldAfterABurstAimsAsIfItHadNeverFired) {
  Deploy("t-72");
  unit->holdPosition = true;
  const auto enemy = Dummy("t-72", {0, 0, 1000});
  ASSERT_TRUE(RunUntil([&] { return unit->shootCount > 0; }, 30));
  Run(1);  // for the guns to sweep onto the burst's aim
  EXPECT_GT(Distance(gunner->FinalTargetPosition(), enemy->AimPoint()), 0.1f);
  AiGroundUnit::TrySetHoldFire(unit, true);
  Run(3);
  EXPECT_LT(Distance(gunner->FinalTargetPosition(), enemy->AimPoint()), 0.01f);
}

TEST_F(GroundAI, NeverShootsThroughAFriend) {
  struct Case {
    const char* where;
    const char* id;
    Vec3 friendAt;
    float heading;
    bool clear;
  };
  // The target stands 1000 m off, its aim point a little below the muzzle, so the rounds that miss fly on.
  const Case cases[] = {
      {"on the way", "humvee", {0, 0, 300}, 0, false},
      {"beyond the target", "humvee", {0, 0, 1120}, 0, false},
      {"beside the line", "humvee", {40, 0, 300}, 0, true},
      // A ship is long: its bow lies in the way while its middle stands well aside.
      {"a ship's bow on the way", "frigate", {45, 0, 300}, 90, false},
  };
  for (const Case& c : cases) {
    Deploy("m163-vads");
    unit->holdPosition = true;
    gunner->useMissileProbability = 0;
    const auto enemy = Dummy("t-72", {0, 0, 1000});
    const auto friendly = SpawnUnit(c.id, c.friendAt, Team::Blue, SeatUser::None, c.heading);
    TestGame::MakeLasting(*friendly);
    Run(15);
    EXPECT_EQ(friendly->currentHp, friendly->maxHp) << c.where;
    if (c.clear) EXPECT_GT(unit->shootCount, 0) << c.where;
    Destroy(unit->Node());
    Destroy(enemy->Node());
    Destroy(friendly->Node());
    Run(8);  // till the rounds of the last burst are spent, which would otherwise strike the next case's friend
  }
}

TEST_F(GroundAI, HoldsFireAtAMunitionThatComesInLowOverAFriend) {
  for (const float aside : {0.0f, 40.0f}) {
    Deploy("m163-vads");
    unit->holdPosition = true;
    const auto jeep = SpawnUnit("humvee", {aside, 0, 100}, Team::Blue, SeatUser::None);
    TestGame::MakeLasting(*jeep);
    Run(6);  // past the gunner's start
    // Skimming the ground, straight at the gun.
    const auto bomb = Spawn("weapons/bombs/mk-82-bomb", {0, 3, 1500})->GetComponent<DropBomb>();
    bomb->team = Team::Red;
    bomb->rigidbody->SetKinematic(false);
    bomb->rigidbody->SetUseGravity(false);
    bomb->rigidbody->SetVelocity({0, 0, -150});
    bomb->OnDropped();
    const int shots = unit->shootCount;
    Run(4);
    EXPECT_EQ(jeep->currentHp, jeep->maxHp) << aside;
    if (aside > 0) {
      EXPECT_GT(unit->shootCount, shots);
    } else {
      EXPECT_EQ(gunner->State(), AiState::EmergencyIntercept);  // it turned to the bomb, and held
    }
    if (bomb) Destroy(bomb->Node());
    Destroy(unit->Node());
    Destroy(jeep->Node());
    Step();
  }
}

TEST_F(GroundAI, BacksOutWhenStuck) {
  Deploy("t-72");
  unit->objective = SpawnJson("{}", {0, 0, 500});
  Wall(0, {0, 0, 12}, {60, 10, 2});
  ASSERT_TRUE(RunUntil([&] { return unit->gearedVehicle->CurrentGear() < 0; }, 15));
  const float stuckAt = unit->Position().z;
  Run(2);
  EXPECT_LT(unit->Position().z, stuckAt - 2);
}

TEST_F(GroundAI, ReachesItsObjectiveUnlessToldToHold) {
  for (const char* id : {"t-72", "hemtt"}) {
    Deploy(id);
    unit->objective = SpawnJson("{}", {300, 0, -300});
    ASSERT_TRUE(GroundUnitDrivingAI::TrySetHoldPosition(unit, true));
    Run(5);
    EXPECT_LT(unit->Position().XZ().Length(), 1) << id;
    GroundUnitDrivingAI::TrySetHoldPosition(unit, false);
    Run(70);
    EXPECT_LT(Distance(unit->Position(), unit->objective->Position()), 20) << id;
    EXPECT_LT(unit->Velocity().Length(), 0.5f) << id;
    Destroy(unit->Node());
    Step();
  }
}

// A mission sends a vehicle to a point, one point a vehicle however often it is moved: it keeps to the pace that it is
// given on the way and stops there, or goes as fast as it can when given none.
TEST_F(GroundAI, DrivesWhereItIsSentAtThePaceItIsGiven) {
  for (const char* id : {"t-72", "hemtt"}) {
    Deploy(id);
    ASSERT_TRUE(GroundUnitDrivingAI::TrySetObjective(unit, {0, 0, -500}, 4)) << id;
    const Ref<SceneObject> point = unit->objective;
    ASSERT_TRUE(GroundUnitDrivingAI::TrySetObjective(unit, {0, 0, 250}, 4)) << id;
    EXPECT_EQ(unit->objective, point) << id;
    float fastest = 0;
    const auto clock = [&] {
      fastest = Max(fastest, unit->Velocity().Length());
      return driver->Holding();
    };
    ASSERT_TRUE(RunUntil(clock, 120)) << id;
    EXPECT_LT(Distance(unit->Position(), {0, 0, 250}), 20) << id;
    EXPECT_LT(fastest, 4.5f) << id;

    fastest = 0;
    GroundUnitDrivingAI::TrySetObjective(unit, {0, 0, -250}, 0);
    Run(1);
    ASSERT_TRUE(RunUntil(clock, 120)) << id;
    EXPECT_GT(fastest, 8) << id << " as fast as it goes";
    Destroy(unit->Node());
    Step();
    EXPECT_FALSE(point) << id << " the point goes with its vehicle";
  }
  EXPECT_FALSE(GroundUnitDrivingAI::TrySetObjective(Dummy("f-16", {0, 500, 0}), {}, 4));
}

TEST_F(GroundAI, ThreadsItsWayThroughADenseWood) {
  DeployOnMap("Seoul", {60, 0, -600});
  unit->objective = SpawnJson("{}", FloatingOrigin::ToScene(Vec3{}));
  EXPECT_TRUE(RunUntil([&] { return driver->Holding(); }, 120));
}

TEST_F(GroundAI, StopsAtTheShore) {
  DeployOnMap("Island1", {920, 0, -1610});
  const auto starts = StageEnvironment::Instance;
  const float seaLevel = starts->playerNavalStartPosition->Position().y;
  gunner->debugTarget = Dummy("frigate", starts->playerNavalStartPosition->Position());
  gunner->startAttackDistance = 100;
  ASSERT_TRUE(RunUntil([&] { return driver->Holding(); }, 400));
  const Vec3 goal = driver->GoalPosition();
  EXPECT_NEAR(TerrainSurface::HeightAt(goal.x, goal.z), seaLevel, 2);
  EXPECT_GT(unit->Position().y, seaLevel);
}

TEST_F(GroundAI, ChangesTargetOnlyForOneMuchNearerAlsoAfterAPlayerHadTheSeat) {
  Deploy("t-72");
  unit->holdPosition = true;
  MainGun().canNotFire = true;
  GroundSpotting::Create({}, 100);
  const auto first = Dummy("t-72", {0, 0, 1000});
  Run(7);
  unit->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::Player);
  unit->seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::AI);
  Dummy("t-72", {650, 0, 0});
  Run(2);
  EXPECT_EQ(gunner->attackTarget, first);
  const auto nearest = Dummy("t-72", {-590, 0, 0});
  Run(2);
  EXPECT_EQ(gunner->attackTarget, nearest);
}

TEST_F(GroundAI, AirDefenceHurtsAJetThatFliesStraightPastButSeldomDownsIt) {
  constexpr int PASSES = 12;
  constexpr float PLAYER_JET_HP = 40;
  for (const char* id : {"m163-vads", "frigate"}) {
    Deploy(id);
    gunner->useMissileProbability = 0;
    int hurt = 0, downed = 0;
    for (int pass = 0; pass < PASSES; ++pass) {
      const float lost = FlyPast({-4000, 300, 300}, {200, 0, 0}, 30);
      hurt += lost > 0;
      downed += lost >= PLAYER_JET_HP;
    }
    EXPECT_GE(hurt, PASSES / 3) << id;
    EXPECT_LE(downed, PASSES / 6) << id;
    Destroy(unit->Node());
    Step();
  }
}

TEST_F(GroundAI, AirDefenceTurnsAtOnceToABomb) {
  Deploy("m163-vads");
  const auto tank = Dummy("t-72", {0, 0, 1000});
  ASSERT_TRUE(RunUntil([&] { return gunner->State() == AiState::Attacking; }, 10));

  const auto bomb = Spawn("weapons/bombs/mk-82-bomb", {-1800, 900, 0})->GetComponent<DropBomb>();
  bomb->team = Team::Red;
  bomb->rigidbody->SetKinematic(false);
  bomb->rigidbody->SetVelocity({150, 0, 0});
  bomb->OnDropped();
  ASSERT_TRUE(RunUntil([&] { return gunner->State() == AiState::EmergencyIntercept; }, 0.7f));
  EXPECT_EQ(gunner->attackTarget, bomb);
  const int shots = unit->shootCount;
  Run(2);
  EXPECT_GT(unit->shootCount, shots);
  EXPECT_TRUE(RunUntil([&] { return gunner->attackTarget == tank; }, 20));
}

TEST_F(GroundAI, AirDefenceHoldsFireAtABombThatFliesOutOfReach) {
  Deploy("m163-vads");
  // In sight, and too far to fire at.
  Dummy("t-72", {0, 0, 3000});
  ASSERT_TRUE(RunUntil([&] { return gunner->State() == AiState::Approaching; }, 10));

  // It has passed, and flies off much faster than it falls.
  const auto bomb = Spawn("weapons/bombs/mk-82-bomb", {-1500, 900, 0})->GetComponent<DropBomb>();
  bomb->team = Team::Red;
  bomb->rigidbody->SetKinematic(false);
  bomb->rigidbody->SetVelocity({-400, 0, 0});
  bomb->OnDropped();
  ASSERT_TRUE(RunUntil([&] { return gunner->State() == AiState::EmergencyIntercept; }, 0.7f));
  const auto outOfReach = [&] { return Distance(unit->Position(), bomb->Position()) > gunner->startAttackDistance; };
  ASSERT_TRUE(RunUntil(outOfReach, 3));
  Step();
  const int shots = unit->shootCount;
  Run(2);
  ASSERT_TRUE(bomb->IsTargetable());
  EXPECT_EQ(gunner->State(), AiState::Approaching);
  EXPECT_EQ(unit->shootCount, shots);
}

// A ship or a missile carrier launches at an aircraft that its radar tracks. A missile strikes whatever it meets on its
// way, so it holds its missiles while a friend hangs between it and its target, and launches once the friend stands
// well aside of the way.
TEST_F(GroundAI, LaunchesMissilesAtAircraftUnlessAFriendIsOnTheirWay) {
  struct Case {
    const char* id;
    std::optional<float> friendAside;  ///< metres off the way, if there is a friend
  };
  const Case cases[] = {{"frigate", {}}, {"frigate", 0}, {"frigate", 600}, {"9k332-tor", 0}, {"9k332-tor", 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}, the friend {} m aside", c.id, c.friendAside.value_or(INF)));
    Deploy(c.id);
    unit->holdPosition = true;
    const auto weapons = gunner->currentSeat->argumentedWeaponSystem;
    const auto missilesLeft = [&] { return weapons->Types().back().AmmoCount(); };
    Step(2);
    const int loaded = missilesLeft();
    const auto helicopter = Dummy("ah-1", {0, 400, 3000});
    helicopter->rigidbody->SetKinematic(true);
    Ref<IUnit> friendly;
    if (c.friendAside) {
      friendly = SpawnUnit("ah-1", {*c.friendAside, 200, 1500}, Team::Blue);
      TestGame::MakeLasting(*friendly);
      friendly->rigidbody->SetKinematic(true);
    }
    EXPECT_EQ(RunUntil([&] { return missilesLeft() < loaded; }, 60), c.friendAside.value_or(INF) > 0);
    if (friendly) EXPECT_EQ(friendly->currentHp, friendly->maxHp);
    for (const auto other : {unit.As<IUnit>(), helicopter, friendly}) {
      if (other) Destroy(other->Node());
    }
    Step();
  }
}

// Rounds fall on their way, and a missile that flies straight does not: the guns aim above its path by as much as
// they fall, which 2 km off is several times the missile's size.
TEST_F(GroundAI, HitsAMissileThatFliesStraightFarOff) {
  Deploy("m163-vads");
  unit->holdPosition = true;
  gunner->useLead = true;
  gunner->interceptSuccessRate = 1;
  Run(6);  // past the gunner's start
  const auto missile =
      Spawn("weapons/missiles/wave-missile", {0, 500, 2000}, Quat::LookRotation(Vec3::BACK))->GetComponent<DropBomb>();
  missile->moveForward->speed = 30;  // slowly, so that it stays far off
  missile->rigidbody->SetKinematic(false);
  missile->OnDropped();
  TestGame::MakeLasting(*missile);
  Run(12);
  EXPECT_GT(Distance(missile->Position(), unit->Position()), 1600);
  EXPECT_GE(unit->hitCount, 10) << unit->shootCount << " rounds";
}

}  // namespace
}  // namespace velkor
