/*
 * Fires the range's gun and sets off charges at chosen frame rates, and checks the rate of fire,
 * aim, recoil, hits, splash and the streaks drawn. Most tests change a setting or two on the
 * fixture's gun, shoot, step the world and then read counters or search for live rounds and
 * tracers. The tracer tests at the end drive a streak without any gun, and the last one checks it
 * in a rendered picture.
 */
#include "engine/physics/rigidbody.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/weapons/effects/despawn_self.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/tracers.h"
#include "tests/game/weapons/gun_range.h"
#include "tests/support/picture_test.h"

namespace velkor {
namespace {

/// Holds a seat's trigger in its frame updates, as a gunner does, or in its late updates, as the player does.
class HeldTrigger final : public Component {
 public:
  Ref<ArgumentedWeaponSystem> seat;
  bool late = false;

 private:
  void Update() override {
    // The two updates come at different points of a frame, so a round fired in one may be moved or
    // drawn at another stage than in the other. Only one of them fires, as chosen by late.
    if (!late) seat->TryDefaultTurretsFire({}, false);
  }
  void LateUpdate() override {
    if (late) seat->TryDefaultTurretsFire({}, false);
  }
};

const RegisterTypes<HeldTrigger> registered;

TEST_F(GunRange, FastGunKeepsItsRateAtAnyFrameRate) {
  // 100 rounds a second, so at 30 frames a second more than three fall due in each frame. Five
  // seconds must give 500 at either rate.
  gun->cooldown = 0.01f;
  for (const bool offset : {false, true}) {
    for (const int fps : {30, 60}) {
      gun->useOffsetFire = offset;
      world.SetFrameRate(fps);
      world.Run(1);
      EXPECT_NEAR(HoldTrigger(5 * fps), 500, 4) << fps << " fps, offset " << offset;
    }
  }
}

TEST_F(GunRange, GunSpinsUpAgainAfterEveryRelease) {
  gun->preCooldown = 0.5f;
  for (int pull = 0; pull < 2; ++pull) {
    // At 60 frames a second the half second of spin-up is 30 frames: 29 give nothing, and the next
    // four reach the first round.
    EXPECT_EQ(HoldTrigger(29), 0);
    EXPECT_GT(HoldTrigger(4), 0);
    EXPECT_TRUE(gun->fireFlame->IsActive());
    // A release this long loses the spin, so the second pull has to wait just as the first did.
    world.Run(0.5f);
    EXPECT_FALSE(gun->fireFlame->IsActive());
  }
}

TEST_F(GunRange, GunWithoutCooldownIsRefused) {
  EXPECT_THROW(world.SpawnJson(R"({"components": {"Turret": {"cooldown": 0}}})"), ContentError);
}

TEST_F(GunRange, ShellsOfOneGunShareItsReload) {
  const auto other = world.SpawnJson(R"({"extends": "weapons/guns/naval-76"})")->GetComponent<Turret>();
  other->parent = seat;
  // This link makes the two turrets share one reload.
  other->parentTurret = gun;
  gun->cooldown = 5;
  EXPECT_EQ(other->TryFire(), 1);
  world.Run(4);
  EXPECT_EQ(gun->TryFire() + other->TryFire(), 0);
  world.Run(1.1f);
  // 5.1 seconds after the first shot one may fire, and its shot blocks the other at once. The sum
  // is 1 whichever operand is evaluated first.
  EXPECT_EQ(gun->TryFire() + other->TryFire(), 1);
}

TEST_F(GunRange, TurretSlewsAtItsRateWithinItsLimits) {
  // The gun stands 10 m up, so the target is 1000 m to the side and 500 m higher, in the direction
  // (2, 1, 0).
  const Vec3 target{1000, 510, 0};
  const auto aim = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) world.Step(), gun->TurretLookAt(target, true);
  };
  aim(30);
  // 45 degrees in half a second, and so 90 a second. The turn is half done, and the aligned
  // trigger must refuse.
  EXPECT_NEAR(gun->Rotation().EulerAngles().y, 45, 0.5);
  EXPECT_EQ(seat->TryAlignedDefaultTurretsFire(target, true), 0);
  aim(60);
  EXPECT_THAT(gun->muzzle->Forward(), Near(Vec3{2, 1, 0}.Normalized()));
  EXPECT_GT(seat->TryAlignedDefaultTurretsFire(target, true), 0);

  gun->maxYaw = 60;
  gun->minPitch = -10;
  // The target asks for 90 degrees of yaw and about 27 of elevation, and the limits hold the gun
  // at 60 and 10. Negative pitch points up. No step follows, so this call has to put the gun there
  // at once.
  gun->TurretLookAt(target, false, true);
  EXPECT_THAT(gun->muzzle->Forward(), Near(Quat::Euler(-10, 60, 0).Forward()));
}

// Asked to follow, a gun within half a degree of its target is put on it at once, and one further off slews.
TEST_F(GunRange, TurretSnapsOntoATargetWithinHalfADegree) {
  gun->rotationSpeed = 6;  // degrees a second: a tenth of a degree a frame
  const SceneObject& muzzle = *gun->muzzle;
  const auto angleTo = [&](Vec3 target) { return Angle(muzzle.Forward(), target - muzzle.Position()); };
  // Each pair is the angle before the call and the angle left after it: 0.49 closes fully, while
  // 0.51 loses only a frame's 0.1 degree.
  for (const auto [off, left] : {std::pair{0.3f, 0.0f}, {0.49f, 0.0f}, {0.51f, 0.41f}, {3.0f, 2.9f}}) {
    gun->TurretLookAt(muzzle.Position() + muzzle.Forward() * 2000, false, true);
    world.Step();
    const Vec3 target = muzzle.Position() + Quat::AngleAxis(off, Vec3::UP) * muzzle.Forward() * 2000;
    ASSERT_NEAR(angleTo(target), off, 0.01f);
    gun->TurretLookAt(target, true);
    EXPECT_NEAR(angleTo(target), left, 0.02f) << off << " degrees off";
  }
}

TEST_F(GunRange, RecoilPushesTheVehicleBackByTheWholeImpulse) {
  // A kinematic body does not respond to impulses.
  shooter->rigidbody->SetKinematic(false);
  FireOne();
  world.Run(0.5f);
  // Impulse over mass, with the fixture's 1000 kg. Gravity is off for this body, so no fall is
  // mixed in.
  EXPECT_THAT(shooter->Velocity(), Near({0, 0, -gun->ammoConfig->recoilMultiplier * 300 / 1000}));
}

TEST_F(GunRange, RoundPassesItsShooterAndDropsOntoThePredictedPoint) {
  const Vec3 predicted = *gun->CalculateProjectileImpact(0, gun->ammoConfig->speed);
  std::optional<Vec3> struck;
  // Keeps the first impact only; later ones leave the value as it is.
  const Connection listening =
      MatchEvents::Get().impact.Connect([&](const ImpactEvent& hit) { struck = struck.value_or(hit.pose.position); });
  // A thin sweep meets the ground close to where the round's centre does, which is what the
  // prediction is compared with.
  FireOne()->raycastRadius = 0.01f;
  // The 10 m drop takes about 1.4 seconds.
  ASSERT_TRUE(world.RunUntil([&] { return struck.has_value(); }, 2));
  EXPECT_THAT(*struck, Near(predicted, 15));
  EXPECT_EQ(shooter->hits, 0);
}

TEST_F(GunRange, RoundHurtsOnceUnlessItIsCosmetic) {
  const auto target = AddTarget({0, 10, 100});
  const auto round = FireOne();
  world.Run(0.5f);
  // The round meets two colliders of one unit and still counts once.
  EXPECT_EQ(target->hits, 1);
  EXPECT_FALSE(round->Node().IsActive());
  EXPECT_FALSE(FindComponent<BulletORVA>());

  // With its shooter disabled a round is only for show: it flies, but the count stays at 1.
  shooter->SetEnabled(false);
  FireOne();
  world.Run(0.5f);
  EXPECT_EQ(target->hits, 1);
}

TEST_F(GunRange, OnlyShallowRoundsSkipOffTheGround) {
  const auto shareThatSkips = [&](float depression) {
    gun->verticalRotatingObject->SetLocalRotation(Quat::Euler(depression, 0, 0));
    for (int i = 0; i < 400; ++i) FireOne();
    world.Run(0.4f);
    // Rounds that did not skip are gone by now, since even at 4 degrees the ground is only some
    // 143 m away. What still flies has skipped.
    const auto flying = FindComponents<Projectile>();
    for (const auto round : flying) {
      EXPECT_GT(round->RaycastVelocity().y, 0);
      EXPECT_LT(round->penetrationScale, 0.8f);
      // Removed so that the next call counts only its own rounds.
      round->Despawn();
    }
    return flying.size() / 400.0;
  };
  // With 400 rounds at a chance of 0.3 the share scatters by about 0.023, so 0.07 is three times
  // that.
  EXPECT_NEAR(shareThatSkips(4), 0.3, 0.07);
  EXPECT_EQ(shareThatSkips(27), 0);
}

TEST_F(GunRange, TracerSurvivesAShiftOfTheOrigin) {
  const auto round = FireOne();
  world.Run(0.3f);
  FloatingOrigin::Shift({2400, 0, -480});
  world.Step();
  // Places the streak now, so that it is compared with the round's present position.
  round->Tracer()->Place();
  const SceneObject& streak = round->Tracer()->Node();
  EXPECT_THAT(streak.Position(), Near(round->Position(), 21));
  EXPECT_THAT(streak.Forward(), Near(Vec3::FORWARD, 0.01f));
  EXPECT_FLOAT_EQ(streak.LocalScale().z, gun->tracerConfig->maxLength);
}

// At ten frames a second each frame fires five rounds. Each leaves at the time it fell due, so the streaks lie a
// round's flight apart along the stream, from the first frame on. A round flies 100 m in a frame, from the muzzle in
// its first, yet each streak keeps to its tracer's length and width, along the line of fire.
TEST_F(GunRange, BurstAtALowFrameRateIsDrawnAsAStream) {
  world.SetFrameRate(10);
  const float longest = gun->tracerConfig->maxLength;
  const float widest = gun->tracerConfig->maxWidth * gun->ammoConfig->scaleMultiplier;
  const auto drawnHeads = [&] {  // metres out along the stream
    std::vector<float> heads;
    for (const auto streak : FindComponents<BulletORVA>()) {
      streak->Place();
      const SceneObject& drawn = streak->Node();
      // Leaves out streaks that are hidden or no more than a metre long, so heads may hold fewer
      // than the rounds fired.
      if (!drawn.IsActive() || drawn.LocalScale().z <= 1) continue;
      heads.push_back(streak->Position().z);
      EXPECT_LE(drawn.LocalScale().z, longest + 0.01f) << "head at " << heads.back();
      EXPECT_LE(drawn.LocalScale().x, widest + 0.001f) << "head at " << heads.back();
      EXPECT_GT(drawn.Forward().z, 0.999f) << "head at " << heads.back();
    }
    std::ranges::sort(heads);
    return heads;
  };
  // The flight between two rounds: at five rounds in a tenth of a second and 1030 m/s, about 20.6
  // m.
  const float apart = gun->ammoConfig->speed * gun->cooldown;
  for (const bool late : {false, true}) {
    world.Run(1);
    // Clears the sky, so that the second pass does not measure streaks of the first.
    for (const auto round : FindComponents<Projectile>()) round->Despawn();
    const auto trigger = world.Add<HeldTrigger>();
    trigger->seat = seat;
    trigger->late = late;
    // The steps add up: one frame, then four more. Of about 5 and 25 rounds at least 3 and 18 must
    // show.
    for (const auto [frames, least] : {std::pair(1, 3), std::pair(4, 18)}) {
      world.Step(frames);
      const auto heads = drawnHeads();
      EXPECT_GE(heads.size(), least) << frames << " frames, fired late " << late;
      for (std::size_t i = 1; i < heads.size(); ++i) EXPECT_NEAR(heads[i] - heads[i - 1], apart, 1) << heads[i];
    }
    // The trigger stays in the world and would otherwise go on firing into the next pass.
    trigger->SetEnabled(false);
  }
}

// Rounds sent on by the time they fell due still meet what lies in that part of their way.
TEST_F(GunRange, RoundsOfALowFrameRateStrikeWhatIsNearTheMuzzle) {
  world.SetFrameRate(10);
  // A round flies about 103 m in a frame, so one due early in the frame is sent far past these 30
  // m before its first step.
  const auto target = AddTarget({0, 10, 30});
  const int rounds = HoldTrigger(5);
  world.Run(0.5f);
  EXPECT_GE(rounds, 20);
  EXPECT_EQ(target->hits, rounds);
}

TEST_F(GunRange, SplashGrowsWithTheShellAndHurtsEachUnitOnce) {
  gun->ammoConfig = Assets::Load<AmmoConfig>("weapons/ammo/76mm");
  // With a splash of 18 m, the second target's near edge at 15 m is inside and the third's at 21 m
  // is outside.
  const auto struck = AddTarget({0, 10, 100}), near = AddTarget({16, 10, 100}), far = AddTarget({22, 10, 100});
  const auto shell = FireOne();
  // The splash scales with the node, so this scale makes it 18 m whatever the shell's own radius
  // is.
  shell->Node().SetLocalScale(Vec3::ONE * 18 / shell->splashRadius);
  world.Run(1);
  EXPECT_EQ(std::tuple(struck->hits, near->hits, far->hits), std::tuple(1, 1, 0));
  EXPECT_FALSE(shell->Node().IsActive());
}

TEST_F(GunRange, ChargeBlastsEachUnitOnceForEachArmingButNotItsShooter) {
  const auto charge = world
                          .SpawnJson(R"({"components": {"Explosive": {"damageTrigger": "."},
    "BoxCollider": {"size": [40, 2, 2], "trigger": true, "enabled": false}}})",
                                     {0, 10, 10})
                          ->GetComponent<Explosive>();
  charge->parentUnit = seat;
  // The charge reaches from -10 to 30 along z. One target begins at 27.5 and is caught, the other
  // begins at 32.5 and is not. The shooter is inside as well, but it is the charge's parent.
  const auto near = AddTarget({0, 10, 28}), far = AddTarget({0, 10, 33});
  charge->Explode();
  charge->Explode();
  world.Run(0.1f);
  EXPECT_EQ(std::tuple(shooter->blasts, near->blasts, far->blasts), std::tuple(0, 1, 0));
  // Arms the charge anew and lets it claim the same unit again. The second Explode above came
  // without this and added nothing.
  charge->ResetForRelaunch();
  charge->Explode();
  EXPECT_EQ(near->blasts, 2);
}

TEST_F(GunRange, ImpactEffectsAreThrottledAndGoBackToThePool) {
  const auto target = AddTarget({0, 10, 50});
  gun->cooldown = 0.01f;
  // 45 frames are 0.75 seconds, or about 75 rounds, yet no more than 15 effects may be alive at
  // once.
  HoldTrigger(45);
  EXPECT_GT(target->hits, 65);
  EXPECT_THAT(DespawnSelf::ActiveInstances().size(), testing::AllOf(testing::Ge(10u), testing::Le(15u)));
  world.Run(1.5f);
  EXPECT_TRUE(DespawnSelf::ActiveInstances().empty());
}

TEST(Tracer, LineArrivesThenShrinksAndCompletesOnce) {
  TestWorld world;
  const auto line = world.Add<BulletORVA>();
  std::string told;
  line->Listen(line->arrived, [&] { told += "arrived "; });
  line->Listen(line->completed, [&] { told += "completed "; });
  line->maxLength = 10;
  line->DrawLine({}, {0, 0, 50}, 100, 10);
  // 27 frames at 100 m/s are 45 m. With the head starting 10 m out that is 5 m past the end, so
  // half of the 10 m streak is left.
  world.Step(27);
  EXPECT_EQ(told, "arrived ");
  EXPECT_THAT(line->Position(), Near({0, 0, 50}));
  EXPECT_NEAR(line->Node().LocalScale().z, 5, 0.01);
  world.Run(1);
  EXPECT_EQ(told, "arrived completed ");

  // Start and end coincide, so there is no direction to divide out. The line must still finish
  // with a finite position.
  line->DrawLine({}, {}, 100);  // of no length
  world.Run(1);
  EXPECT_TRUE(line->Position().IsFinite());
  EXPECT_TRUE(line->IsDone());
}

TEST(Tracer, LineThatFollowsCatchesUpWhenItIsStopped) {
  TestWorld world;
  const auto line = world.Add<BulletORVA>();
  Vec3 followed;
  line->Track([&] { return followed; });
  for (int frame = 0; frame < 30; ++frame) {
    followed.z += 2;
    world.Step();
  }
  // Stopping takes in the last position, so the tracker ends at 30 * 2 = 60 m and its length
  // covers the whole way. Two metres a frame make 120 m/s.
  line->Shrink();
  const Tracker& tracker = *line->GetTracker();
  EXPECT_THAT(tracker.Position(), Near({0, 0, 60}));
  EXPECT_THAT(tracker.Velocity(), Near({0, 0, 120}, 0.1f));
  EXPECT_NEAR(tracker.Length(), 60, 0.01);
  world.Run(0.5f);
  EXPECT_EQ(line->PresentState(), TracerObject::State::Complete);
}

class TracerPicture : public PictureTest {};

TEST_F(TracerPicture, StreakIsDrawnBehindItsRoundWhereverFramesWereSkipped) {
  const auto streak = world.Spawn("effects/pooled/tracer")->GetComponent<BulletORVA>();
  streak->maxWidth = 0.4f;
  Vec3 round{-4, 0, 20};
  streak->Track([&] { return round; });
  for (int frame = 0; frame < 40; ++frame) {
    // 12 m/s along +x, so the streak belongs on the -x side. The picture is sampled 1 m behind, 4
    // m behind and 1 m ahead, and only the first may be bright.
    round.x += 0.2f;
    world.Step();
  }
  EXPECT_GT(SeenAt(round - Vec3{1, 0, 0}).r, 0.5f);
  EXPECT_LT(SeenAt(round - Vec3{4, 0, 0}).r, 0.1f);  // no longer than it is
  EXPECT_LT(SeenAt(round + Vec3{1, 0, 0}).r, 0.1f);
}

}  // namespace
}  // namespace velkor
