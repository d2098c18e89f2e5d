#include <gmock/gmock.h>

#include <cmath>

#include "engine/base/files.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/unit.h"
#include "game/damage/armor_types.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_kit.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

using mptest::GunHitTally;
using mptest::LethalOutcome;
using testing::HasSubstr;

TEST(MpTestGunHits, CountsOnlyDropsThatGunfireMakes) {
  struct Case {
    float from, to;
    bool logged;
    int hits;
  };
  const Case cases[] = {
      {40, 39.995f, false, 0},  // noise
      {40, 30, true, 1},        // a round
      {400, 100.1f, true, 1},   // 299.9: still a burst of gunfire
      {400, 100, true, 0},      // 300: a one-shot, or a buffer taken away
      {40, 340, true, 0},       // a rise is noted, never counted
  };
  for (const Case& c : cases) {
    GunHitTally tally;
    tally.Start(c.from);
    EXPECT_EQ(tally.Sample(c.to).has_value(), c.logged) << c.from << " -> " << c.to;
    EXPECT_EQ(tally.Hits(), c.hits) << c.from << " -> " << c.to;
  }
  GunHitTally settling;
  settling.Start(340);
  EXPECT_FALSE(settling.Sample(40, /*judged=*/false));  // the clamp's buffer removed: taken, not judged
  EXPECT_FALSE(settling.Sample(40));
  EXPECT_EQ(settling.Hits(), 0);
}

TEST(MpTestLethal, OnlyADeathWithGunfireOrAKnockOutCounts) {
  EXPECT_EQ(mptest::JudgeLethal(true, true, 3, false), LethalOutcome::StillAlive);
  EXPECT_EQ(mptest::JudgeLethal(true, false, 1, false), LethalOutcome::KilledByGunfire);
  EXPECT_EQ(mptest::JudgeLethal(true, false, 0, true), LethalOutcome::KilledByGunfire);
  EXPECT_EQ(mptest::JudgeLethal(true, false, 0, false), LethalOutcome::Collision);
  // A unit destroyed with it leaves no armour to read: that is an answer too, never a crash or a guess.
  EXPECT_EQ(mptest::JudgeLethal(false, false, 0, false), LethalOutcome::Vanished);
  EXPECT_EQ(mptest::JudgeLethal(false, false, 2, false), LethalOutcome::KilledByGunfire);
}

TEST(MpTestArmor, ATargetLackingADriverOrAnEngineIsNamed) {
  using enum ModuleKind;
  const ModuleKind whole[] = {Driver, Gunner, Engine, FuelTank};
  const ModuleKind noEngine[] = {Driver, Gunner, FuelTank};
  const ModuleKind noDriver[] = {Gunner, Commander, Engine};
  EXPECT_EQ(mptest::ArmorTargetShortfall(true, whole), "");
  EXPECT_EQ(mptest::ArmorTargetShortfall(true, noEngine), "the armoured target has no Engine module");
  EXPECT_EQ(mptest::ArmorTargetShortfall(true, noDriver), "the armoured target has no Driver module");
  EXPECT_EQ(mptest::ArmorTargetShortfall(false, whole), "the armoured target has no layout of modules");
}

TEST(MpTestArmor, TheFireGoesBesideTheNearestCrewmanWithinReach) {
  using enum ModuleKind;
  const auto pair = [](const std::vector<mptest::ModuleSpot>& spots) {
    const mptest::CrewBesideFire found = mptest::FireBesideCrew(spots);
    return std::pair(found.crew, found.fire);
  };
  EXPECT_EQ(pair({{Driver, {0, 0, 0}}, {Engine, {0, 0, 1.2f}}}), std::pair(-1, -1));  // exactly 1.2 m: out of reach
  EXPECT_EQ(pair({{Driver, {0, 0, 0}}, {Engine, {0, 0, 1.19f}}}), std::pair(0, 1));
  EXPECT_EQ(pair({{Gunner, {0, 0, 0}}, {FuelTank, {0, 0, 1}}, {Loader, {0, 0, 1.5f}}, {Breech, {0, 0, 1.6f}}}),
            std::pair(2, 1));
  EXPECT_EQ(pair({{Driver, {0, 0, 0}}, {AmmoRack, {0, 0, 0.1f}}}), std::pair(-1, -1));  // no engine, no fuel
}

// Steered at its start point, a loitering aircraft pulled up into a loop each time it passed over it, and at 600 m
// the loop ended in the ground. It must keep circling, at its height, with the point well ahead.
TEST(MpTestLoiter, ALoiteringAircraftCirclesItsStartAtItsHeight) {
  const Vec3 base{100, 600, -2000};
  for (const Vec3 at : {base, base + Vec3(0, 40, 0), base + Vec3(800, 0, 0), base + Vec3(0, 0, 3000)}) {
    const Vec3 point = mptest::LoiterPoint(base, at, {0, 0, 1}, 750);
    EXPECT_FLOAT_EQ(point.y, 750);
    Vec3 ahead = point - at;
    ahead.y = 0;
    EXPECT_GT(ahead.Length(), 1000) << at.x << " " << at.z;  // never straight up, so never a loop
  }
  // Far out, it heads back in; close in, it moves out towards the circle.
  const auto apart = [&](Vec3 point) { return std::hypot(point.x - base.x, point.z - base.z); };
  EXPECT_LT(apart(mptest::LoiterPoint(base, base + Vec3(0, 0, 4000), {0, 0, 1}, 750)), 4000);
  EXPECT_GT(apart(mptest::LoiterPoint(base, base + Vec3(0, 0, 100), {0, 0, 1}, 750)), 100);
}

/// A driver that waits for a menu that never comes, so that its lethal watch and judge can be driven by hand.
class MpTestLethalWatch : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Files::Write(shared.Path() / "config.json", R"({"scenario": "lethal"})"));
    MpTestDriver::Bootstrap(shared.Path(), "virtual");
    world.Step(2);
    driver = FindComponent<MpTestDriver>();
    ASSERT_TRUE(driver);
    unit = world.Add<IUnit>();
    world.Step();  // it starts with its own hit points
    unit->currentHp = 40;
    driver->StartTask(driver->LethalHitWatch(unit));
    world.Run(1);
  }

  std::string Log() const { return Files::Read(shared.Path() / "vp.log").value_or(""); }

  TestWorld world;
  TemporaryFolder shared;
  Ref<MpTestDriver> driver;
  Ref<IUnit> unit;
};

TEST_F(MpTestLethalWatch, TheDropThatKillsWithinOneSampleIsAGunHit) {
  unit->currentHp = 12;  // the last burst, and the death, between two samples
  unit->SetAlive(false);
  world.Run(1);
  EXPECT_EQ(driver->lethalGunHits, 1);
  EXPECT_THAT(Log(), HasSubstr("LETHAL_DEATH_REPORT alive=False gunHits=1 "));
}

TEST_F(MpTestLethalWatch, HitsTakenBeforeTheBaitExcuseNoCollisionInIt) {
  unit->currentHp = 30;  // absorbed while the clamp held the unit up
  world.Run(1);
  ASSERT_EQ(driver->lethalGunHits, 1);
  driver->StartTask(driver->BaitUntilDead(unit, 10));
  world.Run(1);
  unit->currentHp = -500;  // into the ground
  unit->SetAlive(false);
  world.Run(1);
  driver->StartTask(driver->JudgeLethalDeath(unit, "participant", "participant defeat result"));
  world.Run(1);
  EXPECT_EQ(driver->lethalGunHits, 0);
  EXPECT_THAT(Log(), HasSubstr("FAIL: participant died with zero gun hits - collision, not gunfire"));
}

TEST_F(MpTestLethalWatch, AUnitDestroyedWithoutGunHitsEndsInAFailLine) {
  driver->StartTask(driver->BaitUntilDead(unit, 10));
  world.Run(1);
  const Ref<IUnit> gone = unit;
  DestroyImmediate(&unit->Node());
  world.Run(1);
  driver->StartTask(driver->JudgeLethalDeath(gone, "host", "host defeat result"));
  world.Run(1);
  EXPECT_THAT(Log(), HasSubstr("FAIL: host's unit was destroyed with zero gun hits, its armour gone with it"));
}

}  // namespace
}  // namespace velkor
