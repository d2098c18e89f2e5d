/*
 * Flies a jet over an arena, drops bombs from it and checks where they burst, what they steer for
 * and who is credited for hits on them. The usual path is TakeOff, LockTank for guided bombs,
 * Release or the weapon system's trigger, then running the game until a burst is recorded. TakeOff
 * must come first there, because the other helpers go through the jet and weapon system it sets.
 * Bursts are stored as absolute places, so a test can shift the origin in mid-fall and still
 * compare them. Some tests spawn a bomb on its own, and the last ones check steering arithmetic
 * and the smoke trail without a jet.
 */
#include "engine/physics/rigidbody.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/missile_wave_stage.h"
#include "game/loadout/weapon_loadout.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/sensors/laser_designator.h"
#include "game/weapons/sensors/unit_sensor.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class Bombs : public testing::Test {
 protected:
  Bombs() {
    game.OpenArena();
    _exploded = MunitionEvents::Get().bombExploded.Connect(
        [this](DropBomb& bomb) { impacts.push_back(FloatingOrigin::ToAbsolute(bomb.Position())); });
  }

  /// The player's jet, flying north with nothing but that many of one bomb.
  void TakeOff(std::string_view bomb, int count, float height) {
    jet = game.SpawnUnit("f-16", {0, height, -3000}, Team::Blue, SeatUser::Player);
    const auto loadout = jet->GetComponent<WeaponLoadout>();
    // Fills the last stations: with a count of 2, stations 7 and 8 get the bomb and 1 to 6 an
    // empty name.
    for (int station = 1; station <= 8; ++station)
      loadout->ApplyOne(std::to_string(station), station > 8 - count ? bomb : "");
    loadout->FinishMounting();
    weapons = loadout->weaponSystem;
    game.Step(2);
    // Flight is along +z, so in the offsets below z is long or short of the free-fall point and x
    // is to the side.
    jet->rigidbody->SetVelocity({0, 0, 200});
    game.Step(2);
  }

  // Looks up the current weapon on each call, and that may change after a shot, so a test that
  // follows one holder keeps the Ref.
  Ref<BombHolder> Holder() const { return weapons->CurrentWeapon().As<BombHolder>(); }

  // Places a tank relative to where a bomb let go now would fall unguided, so {} puts it right on
  // that point. Each call adds a tank and moves the lock onto it.
  Ref<IUnit> LockTank(Vec3 fromFreeFall) {
    const auto tank = game.SpawnUnit("t-72", Holder()->CalculateBombImpact(0) + fromFreeFall);
    jet->LockOnToTarget(tank);
    return tank;
  }

  // Fires the holder directly, not through the weapon system, and takes the newest bomb from the
  // back of the active list.
  Ref<DropBomb> Release() {
    EXPECT_EQ(Holder()->TryFire({}, false), 1);
    return DropBomb::Active().back();
  }

  /// Metres from the first impact to that absolute place.
  float MissDistance(Vec3 aim) {
    // Height is ignored. If nothing bursts within 90 seconds the result is INF, so a caller's
    // upper bound fails and impacts[0] is not read.
    return game.RunUntil([&] { return !impacts.empty(); }, 90) ? Distance(impacts[0].XZ(), aim.XZ()) : INF;
  }

  TestGame game;
  Ref<IUnit> jet;
  Ref<ArgumentedWeaponSystem> weapons;
  std::vector<Vec3> impacts;

 private:
  // Declared last and so destroyed first, while the impacts that its callback writes to still
  // exist.
  Connection _exploded;
};

TEST_F(Bombs, ARadarHoldsAFallingOneUntilItIsGone) {
  TakeOff("mk-82", 1, 500);
  const auto gun = game.SpawnUnit("m163-vads", Holder()->CalculateBombImpact(0) + Vec3{150, 0, 300});
  // Kept as an IUnit to be comparable with the sensor's list. The Ref turns false once the bomb is
  // gone, which ends the second wait.
  const Ref<IUnit> bomb = Release();
  const auto isHeld = [&] { return std::ranges::count(gun->sensor->allDetectedEnemyUnits, bomb) > 0; };
  EXPECT_TRUE(game.RunUntil(isHeld, 10));
  ASSERT_TRUE(game.RunUntil([&] { return !bomb; }, 15));
  EXPECT_FALSE(isHeld());
}

TEST_F(Bombs, AHeldTriggerRipplesThemOntoThePredictedPoints) {
  TakeOff("mk-82", 4, 1000);
  std::vector<Vec3> predicted;
  for (int frame = 0; frame < 60; ++frame) {
    // The marker is read before the trigger, so it is the prediction that held at the moment of
    // release.
    const Vec3 marker = Holder()->freefallEstimatedHitPosition->Position();
    if (weapons->TryFire()) predicted.push_back(FloatingOrigin::ToAbsolute(marker));
    game.Step();
  }
  // The loop below indexes both lists up to 4, so a wrong count has to end the test here.
  ASSERT_EQ(predicted.size(), 4u);
  FloatingOrigin::Shift({240, -500, -2400});
  ASSERT_TRUE(game.RunUntil([&] { return impacts.size() == 4; }, 20));
  // Bombs land in the order they left, so impact i belongs to prediction i.
  for (int i = 0; i < 4; ++i) EXPECT_LT(Distance(impacts[i], predicted[i]), 15) << i;

  game.Run(0.3f);
  EXPECT_TRUE(DropBomb::Active().empty());
  EXPECT_TRUE(jet->IsAlive());
}

TEST_F(Bombs, AHolderReloadsInRealTimeEvenWhileAnotherIsNext) {
  TakeOff("mk-82", 2, 1000);
  const auto holder = Holder();
  ASSERT_TRUE(weapons->TryFire());
  // With game time stopped, only a reload that counts real time can finish.
  Time::SetScale(0);
  game.Run(holder->cooldown - 0.2f);
  EXPECT_EQ(holder->GetAmmoCount(), 0);
  EXPECT_FALSE(holder->model->IsActive());
  // This ends 0.2 seconds after the cooldown, just as the check above came 0.2 seconds before it.
  game.Run(0.4f);
  EXPECT_EQ(holder->GetAmmoCount(), 1);
  EXPECT_TRUE(holder->model->IsActive());
}

// With no lock nothing leaves. At this height and speed the reach to the side ends between 215 and
// 235 m from the free-fall point, so the farther tank is refused and the nearer one accepted.
TEST_F(Bombs, AGuidedOneLeavesOnlyForALockWithinReach) {
  TakeOff("gbu-38", 1, 1000);
  EXPECT_EQ(Holder()->TryFire({}, false), 0);
  LockTank({235, 0, 0});
  EXPECT_EQ(Holder()->TryFire({}, false), 0);
  LockTank({215, 0, 0});
  EXPECT_EQ(Holder()->TryFire({}, false), 1);
}

TEST_F(Bombs, ARippleOfGpsBombsSharesOutTheTargets) {
  TakeOff("gbu-38", 2, 2000);
  // Initialised from left to right, so the lock ends on the tank called first. The other is no
  // longer locked and is made known to the sensor by hand, to be there for the second bomb.
  const auto second = LockTank({100, 0, 0}), first = LockTank({});
  jet->sensor->RegisterDetectedUnit(second);
  for (int frame = 0; frame < 30; ++frame, game.Step()) weapons->TryFire();
  ASSERT_EQ(DropBomb::Active().size(), 2u);
  EXPECT_EQ(DropBomb::Active()[0]->gpsTarget, first);
  EXPECT_EQ(DropBomb::Active()[1]->gpsTarget, second);
}

// One case: the bomb's name, and the tank's offset from the free-fall point as LockTank takes it.
struct Strike {
  const char* bomb;
  Vec3 fromFreeFall;
};

class GpsBombs : public Bombs, public testing::WithParamInterface<Strike> {};

TEST_P(GpsBombs, SteerOntoTheTargetThroughAnOriginShift) {
  TakeOff(GetParam().bomb, 1, 2000);
  const auto tank = LockTank(GetParam().fromFreeFall);
  // Taken before the shift below, as the tank's own coordinates change with the origin.
  const Vec3 aim = FloatingOrigin::ToAbsolute(tank->Position());
  const auto bomb = Release();
  game.Run(5);
  // Upright to within 60 degrees, since the cosine of 60 degrees is 0.5.
  EXPECT_GT(bomb->Up().y, 0.5f);
  for (const WingPart& wing : bomb->wings)
    EXPECT_LT(Angle(wing.part->LocalRotation(), Quat::Euler(wing.openAngles)), 1);

  int ignitions = 0;
  const Connection counted = MunitionEvents::Get().bombBoostIgnited.Connect([&](DropBomb& boosted) {
    // Both positions are read at the same moment in the same coordinates, so the shift does not
    // matter to their distance.
    EXPECT_NEAR(Distance(boosted.Position().XZ(), tank->Position().XZ()), 2000, 10);
    ++ignitions;
  });
  const bool standoff = Holder()->IsStandoff();
  FloatingOrigin::Shift({480, -500, -2400});
  EXPECT_LT(MissDistance(aim), 6);
  // The bool compares as 0 or 1: a standoff bomb lights its motor exactly once, any other not at
  // all.
  EXPECT_EQ(ignitions, standoff);
  EXPECT_FALSE(tank->IsAlive());
  EXPECT_EQ(jet->killCountUsingBombOrMissile, 1);
}

// The offsets lie on both sides of the free-fall point and both short of it and beyond: {-100, 0,
// -420} is 420 m short, {500, 0, 1250} is 1250 m long.
INSTANTIATE_TEST_SUITE_P(, GpsBombs,
                         testing::Values(Strike{"gbu-38", {300, 0, 300}}, Strike{"gbu-38", {-100, 0, -420}},
                                         Strike{"gbu-39", {-900, 0, 1000}}, Strike{"umpk-500", {600, 0, -1200}},
                                         Strike{"aasm", {500, 0, 1250}}));

// A glide bomb loses no speed to the air, so from high up it reaches whatever its holder lets it go at.
TEST_F(Bombs, AGlideBombReachesFromHighUpAsFarAsItsHolderAllows) {
  TakeOff("gbu-39", 1, 9000);
  const auto tank = LockTank({0, 0, 4000});
  const Vec3 aim = FloatingOrigin::ToAbsolute(tank->Position());
  Release();
  // Waits up to 150 seconds, as a glide from 9000 m gets more time than the 90 of MissDistance.
  ASSERT_TRUE(game.RunUntil([&] { return !impacts.empty(); }, 150));
  EXPECT_LT(Distance(impacts[0].XZ(), aim.XZ()), 6);
}

class PylonBombs : public Bombs, public testing::WithParamInterface<const char*> {};

// It leaves the way it hung: one that hangs on its back is released on its back, and rolls upright in the air.
TEST_P(PylonBombs, LeaveThePylonTheWayTheyHungThere) {
  TakeOff(GetParam(), 1, 2000);
  // A guided bomb does not leave without a lock.
  LockTank({});
  // Read before the release, while the bomb still hangs there.
  const Quat hung = Holder()->model->Rotation();
  const auto released = Release();
  ASSERT_TRUE(released && released->graphics);
  EXPECT_LT(Angle(hung, released->graphics->Rotation()), 5);
}

INSTANTIATE_TEST_SUITE_P(, PylonBombs, testing::Values("gbu-38", "gbu-39", "umpk-500"));

TEST_F(Bombs, ALaserOneFollowsTheSpotAndKeepsTheLastOne) {
  TakeOff("gbu-12", 1, 2000);
  const auto tank = LockTank({200, 0, 100});
  // The bomb is let go only once the designator is lasing for the jet, so there is a spot to
  // follow from the start.
  ASSERT_TRUE(game.RunUntil([&] { return static_cast<bool>(LaserDesignator::LasingFor(jet)); }, 2));
  Release();
  game.Run(3);
  const Vec3 moved = tank->Position() + Vec3{60, 0, 0};
  tank->PlaceAt(moved, {});
  game.Run(3);
  // Three seconds after the tank moved the spot's source goes, and the bomb must fly on to the
  // last spot it had.
  DestroyImmediate(jet->Node());
  EXPECT_LT(MissDistance(moved), 8);
}

// At 400 m/s a bomb crosses far more than the wall's 0.1 m in a frame, so only a sweep along its
// path finds it. The wall at 10 m is passed after 0.025 seconds, before arming. The one at 200 m
// has its near face at 199.95, and the burst comes about a metre short of that.
TEST_F(Bombs, TheSweepStopsOneAtAThinWallOnceItIsArmed) {
  for (const float z : {10.f, 200.f})
    game.SpawnJson(R"({"components": {"BoxCollider": {"size": [50, 50, 0.1]}}})", {0, 500, z});
  const auto bomb = game.Spawn("weapons/bombs/mk-82-bomb", {0, 500, 0})->GetComponent<DropBomb>();
  bomb->rigidbody->SetVelocity({0, 0, 400});
  game.Run(1);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_NEAR(impacts[0].z, 199, 0.1f);
}

TEST_F(Bombs, OneFallsThroughTriggersButBurstsOnTheSea) {
  game.SpawnJson(R"({"components": {"BoxCollider": {"trigger": true, "size": [50, 1, 50]}}})", {0, 480, 0});
  game.Spawn("maps/sea-water", {0, 450, 0});
  game.Spawn("weapons/bombs/mk-82-bomb", {0, 500, 0});
  // Falling the 49 m from 500 to 451 takes about 3.2 seconds, so four are enough. A burst on the
  // trigger would be recorded near 480 instead.
  game.Run(4);
  ASSERT_EQ(impacts.size(), 1u);
  EXPECT_NEAR(impacts[0].y, 451, 0.2f);
}

TEST_F(Bombs, OneIsShotDownOnlyOnceArmedAndCreditsTheShooter) {
  TakeOff("mk-82", 1, 1000);
  const auto bomb = game.Spawn("weapons/bombs/mk-82-bomb", {0, 500, 0})->GetComponent<DropBomb>();
  bomb->team = Team::Red;
  // Left inactive so that it does not fly by itself; the test hands it to the bomb as a hit.
  const auto round = InstantiateInactive(Assets::LoadTemplate("weapons/rounds/bullet"))->GetComponent<Projectile>();
  round->parent = weapons;
  bomb->ApplyProjectileHit(*round, jet->Position(), {});
  EXPECT_FALSE(bomb->isExploded);

  game.Run(0.2f);
  // The first of these bursts the bomb and the second meets one already burst. With the earlier
  // hit on the unarmed bomb that makes three rounds, of which two count.
  for (int hit = 0; hit < 2; ++hit) bomb->ApplyProjectileHit(*round, jet->Position() + Vec3{49, 0, 0}, {});
  EXPECT_TRUE(bomb->isExploded);
  EXPECT_EQ(jet->missileOrBombKillCount, 1);
  EXPECT_EQ(jet->closeInterceptCount, 1);
  EXPECT_EQ(jet->hitCount, 2) << "a round into a burst one is no hit";
  EXPECT_EQ(jet->killCount, 0) << "an ordinary bomb is no kill";
}

TEST_F(Bombs, TheLaunchersOwnRoundsPassThroughItsMunition) {
  TakeOff("mk-82", 1, 1000);
  const auto bomb = game.Spawn("weapons/bombs/mk-82-bomb", {0, 500, 0})->GetComponent<DropBomb>();
  bomb->SetParentUnit(weapons);
  const auto round = InstantiateInactive(Assets::LoadTemplate("weapons/rounds/bullet"))->GetComponent<Projectile>();
  round->parent = weapons;
  // Past the arming time, so that being unarmed cannot be why the rounds do nothing.
  game.Run(0.2f);
  for (int hit = 0; hit < 5; ++hit) bomb->ApplyProjectileHit(*round, jet->Position(), {});
  EXPECT_FALSE(bomb->isExploded);
  EXPECT_EQ(jet->hitCount, 0);
}

TEST_F(Bombs, AWaveMissileShotDownByThePlayerIsAnInterceptAndNoKill) {
  TakeOff("mk-82", 1, 1000);
  const auto waves = game.SpawnJson(R"({"components": {"MissileWaveStage": {}}})")->GetComponent<MissileWaveStage>();
  const auto bomb = game.Spawn("weapons/bombs/mk-82-bomb", {0, 500, 0})->GetComponent<DropBomb>();
  bomb->team = Team::Red;
  // This mark is what sets the bomb apart from the ordinary one above and brings in the wave's own
  // count.
  bomb->missileWaveStageTarget = true;
  const auto round = InstantiateInactive(Assets::LoadTemplate("weapons/rounds/bullet"))->GetComponent<Projectile>();
  round->parent = weapons;
  game.Run(0.2f);
  // The hit lies 300 m below the jet, so a range recorded by mistake would not be 0.
  for (int hit = 0; hit < 3; ++hit) bomb->ApplyProjectileHit(*round, jet->Position() + Vec3{0, -300, 0}, {});
  ASSERT_TRUE(bomb->isExploded);
  EXPECT_EQ(jet->missileOrBombKillCount, 1);
  EXPECT_EQ(jet->killCount, 0);
  EXPECT_EQ(jet->longestKillRange, 0);
  EXPECT_EQ(jet->hitCount, 1);
  EXPECT_EQ(waves->missilesInterceptedByPlayer, 1);
}

TEST(BombSteering, AMotorAimsAlongTheLowArcOrLofts) {
  const auto elevation = [](float speed) {
    // The aim is a unit vector, so the arcsine of its y is the elevation.
    return std::asin(PoweredAim({}, speed, {0, 0, 2000}, 30, 9.81f).y) * RAD_TO_DEG;
  };
  // On the low arc sin(2a) = 9.81 * 2000 / 300² = 0.218, which gives a = 6.3 degrees.
  EXPECT_NEAR(elevation(300), 6.3f, 0.05f);
  // At 100 m/s the same quotient is 1.96, more than any sine, so no arc reaches and the given 30
  // degrees are used.
  EXPECT_NEAR(elevation(100), 30, 0.01f);
}

TEST(BombSteering, TimeWithoutGuidanceShrinksTheReach) {
  // 1000 * 0.7 = 700, and 7 of 14 leaves half of it: 350.
  EXPECT_FLOAT_EQ(AllowedRange(1000, 14, 7, 0.7f), 350);
  // 20 exceeds 14, and the result stops at 0 rather than turning negative.
  EXPECT_FLOAT_EQ(AllowedRange(1000, 14, 20, 0.7f), 0);
  // The sign of the distance is dropped, and a zero time takes nothing off: 1000 * 0.225 = 225.
  EXPECT_FLOAT_EQ(AllowedRange(-1000, 0, 7, 0.225f), 225);
}

TEST(SmokeTrail, InAReplayEmitsBetweenItsTimesAndNeverAcrossAJump) {
  TestWorld world;
  ReplayStatus& replay = ReplayStatus::Get();
  replay.isReplaying = true;
  const auto nozzle = SceneObject::Create("Nozzle");
  const auto smoke = world.Spawn("weapons/bombs/booster-trail")->GetComponent<MissileTrailEffectFollower>();
  smoke->replayFxTime = 5;
  smoke->replayFxEndTime = 15;
  smoke->StartFollowing(nozzle);
  // The start time counts as inside and the end time as outside. Going from 15 back to 14 is a
  // rewind, after which the smoke must come on again.
  for (const auto& [time, emits] : {std::pair{4.f, false}, {5, true}, {15, false}, {14, true}}) {
    replay.playbackTime = time;
    world.Step(2);
    EXPECT_EQ(smoke->EmissionOn(), emits) << time;
  }
  // A shift moves nozzle and smoke alike, so it must not be taken for a jump.
  FloatingOrigin::Shift({2400, 0, 0});
  world.Step();
  EXPECT_TRUE(smoke->EmissionOn());

  // Only the nozzle moves here. The smoke pauses for two steps, so no trail is drawn across the
  // 150 m gap.
  nozzle->Move({150, 0, 0});
  for (const bool emits : {false, false, true}) {
    world.Step();
    EXPECT_EQ(smoke->EmissionOn(), emits);
  }
  DestroyImmediate(nozzle);
  world.Step();
  EXPECT_FALSE(smoke->EmissionOn());
}

}  // namespace
}  // namespace velkor
