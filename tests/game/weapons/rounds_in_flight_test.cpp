#include "game/weapons/guns/rounds_in_flight.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/weapons/guns/ammo_config.h"
#include "tests/game/weapons/gun_range.h"

namespace velkor {
namespace {

constexpr Vec3 UPWARD{0, 1030, 0};  // m/s: it meets nothing for seconds

/// Rounds of a template that no pool preloads, so that a copy given back is the next one handed out.
class RoundsInFlightTest : public GunRange {
 protected:
  RoundsInFlightTest() { gun->ammoConfig = Assets::Load<AmmoConfig>("weapons/ammo/7.62mm"); }

  static int ActiveRounds() { return static_cast<int>(FindComponents<Projectile>().size()); }
};

TEST_F(RoundsInFlightTest, RoundsThatLeaveDuringAStepAndOneThatComesBackAreSteppedRightly) {
  const auto target = AddTarget({0, 10, 100});
  const auto behind = FireOne();
  behind->SetRaycastVelocity(UPWARD);
  const auto striking = FireOne();
  const auto ahead = FireOne();
  ahead->SetRaycastVelocity(UPWARD);
  world.Step();
  ASSERT_EQ(RoundsInFlight::Count(), 3);

  // The striking round's hit gives back the one after it in the row, which the gun fires again at once, and then the
  // one before it, which has been stepped already.
  bool struck = false;
  const Connection listening = MatchEvents::Get().impact.Connect([&](const ImpactEvent&) {
    if (std::exchange(struck, true)) return;
    ahead->Despawn();
    gun->SetCooldownLeft(0);
    ASSERT_EQ(gun->TryFire(), 1);
    ASSERT_TRUE(ahead->Node().IsActive()) << "the pool handed out another copy";
    behind->Despawn();
  });
  ASSERT_TRUE(world.RunUntil([&] { return struck; }, 1));
  EXPECT_EQ(target->hits, 1);
  EXPECT_FALSE(striking->Node().IsActive());
  EXPECT_FALSE(behind->Node().IsActive());

  // The round fired again starts afresh at the muzzle, neither moved by nor carrying anything of its last flight.
  EXPECT_THAT(ahead->Position(), Near(gun->muzzle->Position(), 1e-4f));
  EXPECT_THAT(ahead->RaycastVelocity(), Near({0, 0, gun->ammoConfig->speed}, 1));
  EXPECT_LT(ahead->TimeAlive(), 0.02f);
  EXPECT_EQ(RoundsInFlight::Count(), 1);
  EXPECT_EQ(ActiveRounds(), 1);

  world.Step(2);
  EXPECT_GT(ahead->Position().z, gun->muzzle->Position().z + 10);
  EXPECT_NEAR(ahead->Position().y, gun->muzzle->Position().y, 0.1f);
  EXPECT_TRUE(world.RunUntil([&] { return !ahead->Node().IsActive(); }, 1));
  EXPECT_EQ(target->hits, 2);
  EXPECT_EQ(RoundsInFlight::Count(), 0);
}

// Given back before its first step, and fired again during the fixed updates of the step in which it would have
// joined, the same copy is a round fired then, and moves only in the step after.
TEST_F(RoundsInFlightTest, ARoundGivenBackBeforeItJoinsIsFiredAgainAsANewRound) {
  struct Refire final : Component {
    std::function<bool()> act;  ///< until it has acted
    void FixedUpdate() override {
      if (act && act()) act = nullptr;
    }
  };
  Ref<Projectile> first, again;
  world.Add<Refire>()->act = [&] {
    if (!first || RoundsInFlight::Of(*first)) return false;
    first->Despawn();
    again = FireOne();
    return true;
  };
  // A frame without a physics step lets it join first.
  for (int tries = 0; !again && tries < 10; ++tries) {
    if (first) first->Despawn();
    first = FireOne();
    world.Step();
  }
  ASSERT_TRUE(again);
  ASSERT_EQ(again, first) << "the pool handed out another copy";
  EXPECT_THAT(again->Position(), Near(gun->muzzle->Position(), 1e-4f));
  EXPECT_EQ(RoundsInFlight::Count(), 1);
  EXPECT_TRUE(world.RunUntil([&] { return again->Position().z > gun->muzzle->Position().z + 10; }, 0.1f));
}

TEST_F(RoundsInFlightTest, ARoundFliesOnAndStrikesAfterItsShooterIsGone) {
  const auto target = AddTarget({0, 10, 300});
  const auto round = FireOne();
  world.Step();
  Destroy(&shooter->Node());
  world.Step();
  ASSERT_FALSE(shooter);
  EXPECT_FALSE(round->Shooter());
  EXPECT_TRUE(world.RunUntil([&] { return !round->Node().IsActive(); }, 1));
  EXPECT_EQ(target->hits, 1);
}

TEST_F(RoundsInFlightTest, ARoundThatMeetsNothingGoesBackWhenItsTimeIsUp) {
  const auto round = FireOne();
  round->SetRaycastVelocity(UPWARD);
  world.Run(6.9f);
  ASSERT_TRUE(round->Node().IsActive());
  const float distance = round->DistanceTravelled();
  EXPECT_NEAR(distance, Distance(round->Position(), gun->muzzle->Position()), 1);
  EXPECT_GT(distance, 6000);
  world.Run(0.2f);
  EXPECT_FALSE(round->Node().IsActive());
  EXPECT_EQ(RoundsInFlight::Count(), 0);
}

// Should the row go before its rounds, each keeps the flight it had there, as when it is given back.
TEST_F(RoundsInFlightTest, ARoundKeepsItsFlightWhenTheRowGoesFirst) {
  const auto round = FireOne();
  round->SetRaycastVelocity(UPWARD);
  world.Run(0.5f);
  ASSERT_TRUE(RoundsInFlight::Of(*round));
  const Vec3 velocity = round->RaycastVelocity();
  const float distance = round->DistanceTravelled(), age = round->TimeAlive();
  ASSERT_GT(distance, 100);
  DestroyImmediate(RoundsInFlight::Instance.Get());
  ASSERT_FALSE(RoundsInFlight::Instance);
  EXPECT_FALSE(RoundsInFlight::Of(*round));
  EXPECT_THAT(round->RaycastVelocity(), Near(velocity, 1e-4f));
  EXPECT_EQ(round->DistanceTravelled(), distance);
  EXPECT_EQ(round->TimeAlive(), age);
}

// Between hits a round's object is left where it was; the round itself, a shift of the world and its return to the
// pool all see it where its flight has brought it.
TEST_F(RoundsInFlightTest, ARoundIsFoundWhereItsFlightHasBroughtItThoughItsObjectIsLeftBehind) {
  const auto round = FireOne();
  round->SetRaycastVelocity(UPWARD);
  world.Step();
  const Vec3 start = round->Position();
  world.Step(5);
  const Vec3 flown = round->Position();
  EXPECT_EQ(round->Node().LocalPosition(), start) << "its object was written on the way";
  EXPECT_NEAR(flown.y - start.y, round->DistanceTravelled() - Distance(start, gun->muzzle->Position()), 1e-2f);
  EXPECT_GT(flown.y - start.y, 50);

  RoundsInFlight::Place(*round);
  EXPECT_EQ(round->Node().Position(), flown);

  world.Step(3);
  const Vec3 delta{-48, -1, 24};
  const Vec3 beforeShift = round->Position();
  FloatingOrigin::Shift(delta);
  EXPECT_EQ(round->Position(), beforeShift + delta);
  EXPECT_EQ(round->Node().Position(), beforeShift + delta);

  // Its next step starts from the shifted place, and it goes back to the pool from where that step ends.
  world.Step();
  const Vec3 last = round->Position();
  EXPECT_NEAR(last.y - (beforeShift + delta).y, UPWARD.y * Time::FIXED_DELTA, 1);
  EXPECT_EQ(last.x, (beforeShift + delta).x);
  round->Despawn();
  EXPECT_EQ(round->Node().Position(), last);
}

// High over everything a round's steps need no sweep; whatever is put in its way between two steps is met all the same.
TEST_F(RoundsInFlightTest, ARoundHighOverEverythingMeetsWhatIsPutInItsWay) {
  for (const bool body : {true, false}) {
    SCOPED_TRACE(body ? "a body" : "scenery");
    const auto round = FireOne();
    round->SetRaycastVelocity(UPWARD);
    world.Step(5);
    ASSERT_GT(round->Position().y, 80);
    const Vec3 inTheWay = round->Position() + Vec3{0, 30, 0};
    const auto target = body ? AddTarget(inTheWay) : nullptr;
    const auto slab =
        body ? nullptr : world.SpawnJson(R"({"components": {"BoxCollider": {"size": [4, 1, 4]}}})", inTheWay);
    world.Step(4);
    EXPECT_LT(round->Position().y, inTheWay.y) << "it flew through";
    if (body) EXPECT_EQ(target->hits, 1);
    if (round->Node().IsActive()) round->Despawn();
    DestroyImmediate(body ? &target->Node() : slab.Get());
  }
}

// Low over the ground, below the top of a tower far off, a round's way is looked at for several steps at once;
// whatever comes in its way since, or whatever way it is sent on, is met all the same.
TEST_F(RoundsInFlightTest, ARoundLowOverTheGroundMeetsWhatComesInItsWayAndWhatItIsTurnedTo) {
  world.SpawnJson(R"({"components": {"BoxCollider": {"size": [4, 200, 4]}}})", {-800, 100, 0});
  world.SpawnJson(R"({"components": {"BoxCollider": {"size": [1, 20, 2000]}}})", {40, 10, 1000});
  for (const bool turned : {true, false}) {
    SCOPED_TRACE(turned ? "turned towards a wall" : "a slab put in its way");
    const auto round = FireOne();
    world.Step(3);
    ASSERT_TRUE(RoundsInFlight::Of(*round));
    const Vec3 from = round->Position();
    const auto slab =
        turned ? nullptr
               : world.SpawnJson(R"({"components": {"BoxCollider": {"size": [4, 4, 1]}}})", from + Vec3{0, 0, 40});
    if (turned) round->SetRaycastVelocity({1030, 0, 0});
    world.Step(4);
    if (turned) EXPECT_LT(round->Position().x, 40) << "it flew through";
    if (!turned) EXPECT_LT(round->Position().z, from.z + 40) << "it flew through";
    if (round->Node().IsActive()) round->Despawn();
    if (slab) DestroyImmediate(slab.Get());
  }
}

// What is placed far from a round's way leaves what its look found there as it was; what is put in its way, before or
// after any number of such, is met all the same.
struct PostsFarOff {
  const char* name;
  int before = 0, after = 0;  ///< posts put up with the slab

  friend void PrintTo(const PostsFarOff& posts, std::ostream* out) { *out << posts.name; }
};

class RoundAmongPosts : public RoundsInFlightTest, public testing::WithParamInterface<PostsFarOff> {};

TEST_P(RoundAmongPosts, ARoundLowOverTheGroundMeetsASlabPutInItsWay) {
  world.SpawnJson(R"({"components": {"BoxCollider": {"size": [4, 200, 4]}}})", {-800, 100, 0});
  const auto round = FireOne();
  // Slow, so that its look reaches well past the slab, however the frames fall among the steps.
  round->SetRaycastVelocity({0, 0, 200});
  world.Step(3);
  ASSERT_TRUE(RoundsInFlight::Of(*round));
  const Vec3 from = round->Position();
  const auto putPosts = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const Vec3 farOff{-300 - 10 * static_cast<float>(i), 5, from.z};
      world.SpawnJson(R"({"components": {"BoxCollider": {"size": [1, 10, 1]}}})", farOff);
    }
  };
  putPosts(GetParam().before);
  world.SpawnJson(R"({"components": {"BoxCollider": {"size": [4, 4, 1]}}})", from + Vec3{0, 0, 20});
  putPosts(GetParam().after);
  world.Step(12);
  EXPECT_LT(round->Position().z, from.z + 20) << "it flew through";
}

INSTANTIATE_TEST_SUITE_P(, RoundAmongPosts,
                         testing::Values(PostsFarOff{"PostBefore", 1}, PostsFarOff{"PostAfter", 0, 1},
                                         PostsFarOff{"HundredPostsAfter", 0, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hit may set off anything, such as something put in the way of a round that comes after it in the same step.
TEST_F(RoundsInFlightTest, WhatAHitPutsInTheWayOfARoundStillToStepIsMetInThatStep) {
  const auto first = AddTarget({0, 10, 300});
  const auto second = AddTarget({0, 10, -50});
  FireOne();
  const auto rising = FireOne();
  rising->SetRaycastVelocity(UPWARD);
  float height = 0;
  const Connection listening = MatchEvents::Get().impact.Connect([&](const ImpactEvent&) {
    if (height != 0) return;
    height = rising->Position().y + 10;
    second->Node().SetPosition({rising->Position().x, height, rising->Position().z});
  });
  ASSERT_TRUE(world.RunUntil([&] { return height != 0; }, 1));
  ASSERT_GT(height, 200);
  EXPECT_EQ(first->hits, 1);
  EXPECT_EQ(second->hits, 1);
  EXPECT_LT(rising->Position().y, height);
}

}  // namespace
}  // namespace velkor
