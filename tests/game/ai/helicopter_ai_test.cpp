#include <gtest/gtest.h>

#include <set>

#include "engine/physics/rigidbody.h"
#include "game/ai/heli/helicopter_ai_controller.h"
#include "game/ai/heli/helicopter_ai_fighter.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/mission/unit_orders.h"
#include "game/weapons/guns/turret.h"
#include "tests/game/support/test_game.h"

namespace velkor {
namespace {

class HelicopterAI : public testing::Test, public TestGame {
 protected:
  using TestGame::Run;

  /// From 1,200 m south of a vehicle that outlasts the test.
  void Attack(HeliAttackPattern pattern, std::string_view helicopter = "ah-1") {
    OpenArena();
    target = SpawnUnit("m163-vads", {});
    TestGame::MakeLasting(*target);
    unit = SpawnUnit(helicopter, {0, 120, -1200}, Team::Blue, SeatUser::AI);
    autopilot = unit->GetComponent<HelicopterAIController>();
    tactics = unit->GetComponent<HelicopterAIFighter>();
    tactics->attackPattern = pattern;
  }

  bool Reaches(FighterState state, float seconds) {
    return RunUntil([&] { return tactics->state == state; }, seconds);
  }
  Vec3 Offset() const { return unit->Position() - target->Position(); }

  Ref<IUnit> unit, target;
  Ref<HelicopterAIController> autopilot;
  Ref<HelicopterAIFighter> tactics;
};

TEST_F(HelicopterAI, HoversFacingItsTargetAndHitsIt) {
  Attack(HeliAttackPattern::HoverAttack);
  ASSERT_TRUE(RunUntil([&] { return autopilot->hoverMode; }, 60));
  EXPECT_NEAR(Offset().z, -550, 10);
  EXPECT_NEAR(Offset().y, 70, 5);
  tactics->useGun = true;
  for (int second = 0; second < 8; ++second) {  // it comes to rest there, rather than drifting through
    Run(1);
    ASSERT_TRUE(autopilot->hoverMode) << second;
  }
  EXPECT_NEAR(Offset().z, -500, 50);
  EXPECT_LT(unit->Velocity().Length(), 5);
  ASSERT_TRUE(Reaches(FighterState::Searching, 120));
  EXPECT_EQ(tactics->lastStateChangeReason, "Hover engage done");
  EXPECT_LT(target->currentHp, target->maxHp);
}

// Each airframe's own gun, wherever its model carries it.
TEST_F(HelicopterAI, EveryHelicopterHitsFromTheHover) {
  for (const std::string_view helicopter : {"ah-1", "ah-64", "ka-52", "mi-24", "mi-28"}) {
    Attack(HeliAttackPattern::HoverAttack, helicopter);
    ASSERT_TRUE(RunUntil([&] { return autopilot->hoverMode; }, 60)) << helicopter;
    tactics->useGun = true;
    tactics->engageTime = 60;
    EXPECT_TRUE(RunUntil([&] { return target->currentHp < target->maxHp; }, 30)) << helicopter;
  }
}

TEST_F(HelicopterAI, FiresAMissileFromTheHover) {
  Attack(HeliAttackPattern::HoverAttack);
  ASSERT_TRUE(RunUntil([&] { return autopilot->hoverMode; }, 60));
  tactics->useGun = false;
  tactics->engageTime = 60;
  EXPECT_TRUE(RunUntil([&] { return target->currentHp < target->maxHp; }, 40));
  EXPECT_FALSE(tactics->useGun);
}

// A mission's order to hold fire keeps both the gun and the missiles on their rails, and its end frees them.
TEST_F(HelicopterAI, HoldsItsFireWhenToldAndFiresOnceFreed) {
  for (const bool gun : {true, false}) {
    SCOPED_TRACE(gun ? "gun" : "missiles");
    Attack(HeliAttackPattern::HoverAttack);
    ASSERT_TRUE(UnitOrders::SetHoldFire(unit, true, "test"));
    ASSERT_TRUE(RunUntil([&] { return autopilot->hoverMode; }, 60));
    tactics->useGun = gun;
    tactics->engageTime = 120;
    Run(40);
    EXPECT_TRUE(autopilot->hoverMode);
    EXPECT_EQ(unit->Node().GetComponentInChildren<Turret>()->TotalRoundsFired(), 0);
    EXPECT_EQ(target->currentHp, target->maxHp);
    ASSERT_TRUE(UnitOrders::SetHoldFire(unit, false, "test"));
    EXPECT_TRUE(RunUntil([&] { return target->currentHp < target->maxHp; }, 40));
  }
}

// A wingman that hovers between it and its target, or a vehicle on the ground just beyond the target, where the rounds
// that miss come down, is let through; one well aside is no reason to hold.
TEST_F(HelicopterAI, HoldsItsGunWhileAFriendIsInTheLineOfFire) {
  struct Case {
    const char* where;
    const char* friendly;
    float along;  ///< of the way from the muzzle to the target
    float aside;  ///< metres
    bool fires;
  };
  const Case cases[] = {
      {"half way to the target", "ah-1", 0.5f, 0, false},
      {"on the ground just beyond it", "humvee", 1.012f, 0, false},
      {"well aside", "ah-1", 0.5f, 80, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Attack(HeliAttackPattern::HoverAttack);
    tactics->engageTime = 60;
    const Ref<Turret> gun = unit->Node().GetComponentInChildren<Turret>();
    const auto friendly = SpawnUnit(c.friendly, {0, 500, 0}, Team::Blue);
    // It keeps its place on the line from the start, as a wingman would, or stands beyond the target.
    const auto keepPlace = [&] {
      const Vec3 muzzle = gun->Muzzle().Position();
      const Vec3 side = Cross(target->Position() - muzzle, Vec3::UP).Normalized();
      Vec3 where = LerpUnclamped(muzzle, target->AimPoint(), c.along) + side * c.aside;
      if (c.along > 1) where = where.WithY(TerrainSurface::HeightAt(where.x, where.z) + 1);
      friendly->PlaceAt(where, Quat::LookRotation(side));
      friendly->rigidbody->SetVelocity({});
      return autopilot->hoverMode;
    };
    ASSERT_TRUE(RunUntil(keepPlace, 60));
    tactics->useGun = true;
    for (float t = 0; t < 20; t += Time::Delta()) {
      if (c.along <= 1) keepPlace();
      Step();
    }
    EXPECT_EQ(friendly->currentHp, friendly->maxHp);
    // A round or two may leave while the gun swings onto the target, well clear of the friend.
    EXPECT_EQ(target->currentHp < target->maxHp, c.fires) << gun->TotalRoundsFired() << " rounds";
  }
}

// A missile strikes whatever it meets on its way: none is launched while a wingman hovers between the helicopter and
// its target, and one is once the wingman stands well aside of the way.
TEST_F(HelicopterAI, HoldsItsMissileWhileAFriendIsOnItsWay) {
  for (const float aside : {0.0f, 80.0f}) {
    SCOPED_TRACE(aside);
    Attack(HeliAttackPattern::HoverAttack);
    ASSERT_TRUE(RunUntil([&] { return autopilot->hoverMode; }, 60));
    tactics->useGun = false;
    tactics->engageTime = 60;
    const auto friendly = SpawnUnit("ah-1", {0, 500, 0}, Team::Blue);
    TestGame::MakeLasting(*friendly);
    const auto keepPlace = [&] {
      const Vec3 side = Cross(target->Position() - unit->Position(), Vec3::UP).Normalized();
      friendly->PlaceAt((unit->Position() + target->AimPoint()) / 2 + side * aside, Quat::LookRotation(side));
      friendly->rigidbody->SetVelocity({});
    };
    keepPlace();
    // One may have left as it came into the hover.
    for (const Ref<IUnit> munition : std::vector(Stage::Instance->bombs)) {
      if (munition) DestroyImmediate(munition->Node());
    }
    const auto launched = [&] {
      keepPlace();
      return std::ranges::any_of(Stage::Instance->bombs, [&](Ref<IUnit> munition) {
        return munition && munition->team == unit->team && munition->IsAlive();
      });
    };
    EXPECT_EQ(RunUntil(launched, 40), aside > 0);
    EXPECT_EQ(friendly->currentHp, friendly->maxHp);
  }
}

TEST_F(HelicopterAI, RunsInPullsOutAndBreaksAway) {
  Attack(HeliAttackPattern::AttackRun);
  ASSERT_TRUE(Reaches(FighterState::Reposition, 60));
  EXPECT_LT(Offset().Length(), 101);
  EXPECT_LT(target->currentHp, target->maxHp);
  FloatingOrigin::Shift({2400, -48, 0});
  ASSERT_TRUE(Reaches(FighterState::Searching, 30));
  EXPECT_LT(std::abs(Offset().x), 30);
  EXPECT_GT(Offset().z, 200);
}

TEST_F(HelicopterAI, OrbitsWithItsNoseOnTheTarget) {
  Attack(HeliAttackPattern::OrbitAttack);
  ASSERT_TRUE(Reaches(FighterState::OrbitEngage, 60));
  tactics->engageTime = 100;
  Run(30);
  for (int i = 0; i < 6; ++i) {
    const Vec3 before = Offset();
    Run(5);
    EXPECT_LT(SignedAngle(before, Offset(), Vec3::UP), -5);
    EXPECT_NEAR(Offset().XZ().Length(), 400, 120);
    EXPECT_LT(tactics->DegreeBetweenTarget(), 30);
  }
}

// Two helicopters meet level: each keeping its pattern's height above the other, they would climb without end.
TEST_F(HelicopterAI, FightsAnotherHelicopterAtItsOwnHeight) {
  OpenArena();
  target = SpawnUnit("ah-1", {0, 120, 0}, Team::Red, SeatUser::AI);
  unit = SpawnUnit("mi-24", {0, 120, -1200}, Team::Blue, SeatUser::AI);
  TestGame::MakeLasting(*target);
  TestGame::MakeLasting(*unit);
  float highest = 0;
  for (int second = 0; second < 120; ++second) {
    Run(1);
    highest = Max(highest, Max(unit->Position().y, target->Position().y));
  }
  EXPECT_LT(highest, 400);
  EXPECT_TRUE(target->currentHp < target->maxHp || unit->currentHp < unit->maxHp);
}

TEST_F(HelicopterAI, FightsInAMountainValleyWithoutTouchingIt) {
  StartMatch({.mode = GamePlayMode::Classic_Ground2Air_Easy, .choices = {.userMapName = "Mostar"}});
  const auto player = PlayerUnit();
  TestGame::MakeLasting(*player);
  for (const auto other : Stage::Instance->AllUnitsExceptPlayer()) other->Node().SetActive(false);
  std::vector<Ref<IUnit>> flight;
  for (int i = 0; i < 4; ++i) {
    const Vec3 from = player->Position() + Quat::Euler(0, 90.0f * i, 0).Forward() * 2500;
    flight.push_back(
        SpawnUnit("ah-1", from.WithY(TerrainSurface::HeightAt(from.x, from.z) + 150), Team::Air, SeatUser::AI));
  }
  std::set<HeliAttackPattern> patterns;
  for (int second = 0; second < 300; ++second) {
    Run(1);
    for (const auto helicopter : flight) {
      ASSERT_TRUE(helicopter->IsAlive()) << second;
      patterns.insert(helicopter->GetComponent<HelicopterAIFighter>()->attackPattern);
    }
  }
  EXPECT_EQ(patterns.size(), 3u);
  EXPECT_LT(player->currentHp, player->maxHp);
}

}  // namespace
}  // namespace velkor
