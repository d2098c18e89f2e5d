/*
 * Runs rigid bodies and joints in a simulated world and compares their motion with values worked
 * out by hand. Both suites are aliases of one fixture: a test makes bodies with its helpers,
 * advances `world` with Step or Run, then reads poses and velocities back. The expected numbers
 * rest on a physics step of 0.02 s. PileUp and the Determinism test work as a pair: the latter
 * starts this same executable twice, filtered to the former, and compares the printed hashes.
 */
#include <unistd.h>

#include "engine/base/random.h"
#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_fixture.h"

namespace velkor {
namespace {

using Bodies = PhysicsFixture;
using Joints = PhysicsFixture;

TEST_F(Bodies, SlowAsTheirDampingRatesSay) {
  const auto body = Weightless();
  body->SetLinearDamping(2);
  body->SetAngularDamping(7.5f);
  body->SetVelocity({10, 0, 0});
  body->SetAngularVelocity({0, 5, 0});
  world.Step(10);
  // A step multiplies velocity by 1 - rate * 0.02: a rate of 2 keeps 0.96 of it, 7.5 keeps 0.85.
  EXPECT_NEAR(body->Velocity().x, 10 * std::pow(0.96f, 10), 1e-4f);
  EXPECT_NEAR(body->AngularVelocity().y, 5 * std::pow(0.85f, 10), 1e-4f);

  // Here the factor would be 1 - 80 * 0.02 = -0.6, which must stop the body, not throw it
  // backwards. The spin is cut to 85 by its own damping, so ending exactly at the maximum shows
  // that the cap comes after the damping.
  body->SetLinearDamping(80);
  body->SetAngularVelocity({0, 100, 0});
  world.Step();
  EXPECT_EQ(body->Velocity().x, 0);
  EXPECT_FLOAT_EQ(body->AngularVelocity().y, body->MaxAngularSpeed());
}

TEST_F(Bodies, ForceModesDifferByMassAndStep) {
  using enum ForceMode;
  // Speed and spin gained from a unit push. Force and Acceleration act over one step of 0.02 s, so
  // the second step below must add nothing. Force and Impulse are divided by the mass of 4, or by
  // 8, the inertia about local forward.
  const std::tuple<ForceMode, float, float> cases[] = {{Force, 0.02f / 4, 0.02f / 8},
                                                       {Acceleration, 0.02f, 0.02f},
                                                       {Impulse, 1.0f / 4, 1.0f / 8},
                                                       {VelocityChange, 1, 1}};
  for (const auto& [mode, speed, spin] : cases) {
    const auto body = Weightless();
    body->SetMass(4);
    body->SetInertiaTensor({1, 1, 8});
    body->SetRotation(Quat::Euler(0, 90, 0));
    body->AddLocalForce(Vec3::FORWARD, mode);
    body->AddLocalTorque(Vec3::FORWARD, mode);
    world.Step(2);
    EXPECT_THAT(body->Velocity(), Near(Vec3::RIGHT * speed, 1e-6f));
    EXPECT_THAT(body->AngularVelocity(), Near(Vec3::RIGHT * spin, 1e-6f));
  }
}

TEST_F(Bodies, TakeTheirMassFromTheirCollidersAndTurnAboutItsCentre) {
  const auto body = Weightless();
  body->SetMass(12);
  Box("Front", {0, 0, 3}, {1, 1, 2}, body->Node());
  const auto back = Box("Back", {0, 0, 1}, {1, 1, 2}, body->Node());
  Box("Sensor", {50, 0, 0}, {9, 9, 9}, body->Node())->SetTrigger(true);
  // The boxes have equal volumes, so each weighs 6 and the centre lies midway at z = 2; the
  // trigger weighs nothing. About x, a box has 6 / 12 * (1 + 4) = 2.5 of its own plus 6 for its
  // offset of 1 m, which makes 17 for both.
  EXPECT_THAT(body->CenterOfMass(), Near({0, 0, 2}, 1e-5f));
  EXPECT_THAT(body->InertiaTensor(), Near({17, 17, 2}, 1e-3f));

  // This acts 1 m from the centre of mass and gives a spin of 17 * 1 / 17 = 1. The opposite
  // impulse cancels the linear part, so the centre has to stay put while the body turns.
  body->AddForceAtPoint({17, 0, 0}, {0, 0, 3}, ForceMode::Impulse);
  body->AddForce({-17, 0, 0}, ForceMode::Impulse);
  world.Step(50);
  EXPECT_THAT(body->AngularVelocity(), Near(Vec3::UP, 1e-4f));
  EXPECT_THAT(body->WorldCenterOfMass(), Near({0, 0, 2}, 1e-4f));

  back->Node().SetLocalPosition({0, 0, -5});
  world.Step();
  EXPECT_NEAR(body->CenterOfMass().z, 2, 1e-4f) << "a part that only moves is not weighed again";
  BodyOn(back);
  EXPECT_NEAR(body->CenterOfMass().z, 3, 1e-4f);
}

TEST_F(Bodies, TakePushesAtPointsTogetherAsTheyWouldOneByOne) {
  using enum ForceMode;
  const Rigidbody::ForceAtPoint pushes[] = {{{3, 0, 1}, {0.5f, 1, 2}, Force},
                                            {{0, 0, 0}, {4, 0, 0}, Impulse},
                                            {{0, -2, 5}, {0, 0, 0.25f}, Acceleration},
                                            {{1, 1, -7}, {-1, 0.3f, 2}, Impulse},
                                            {{0.1f, 0.9f, 0}, {2, -1, 0}, VelocityChange}};
  const auto make = [&](Vec3 position) {
    const auto body = Weightless(position);
    body->SetMass(3);
    Box("Hull", {0, 0, 1}, {1, 2, 3}, body->Node());
    world.Step(2);
    body->Sleep();
    return body;
  };
  const auto together = make({}), oneByOne = make({100, 0, 0});
  // The x of these points are whole numbers or a half, so adding 100 loses nothing in float and
  // both bodies get the same arms.
  for (const auto& [force, point, mode] : pushes) oneByOne->AddForceAtPoint(force, point + Vec3{100, 0, 0}, mode);
  together->AddForcesAtPoints(pushes);
  EXPECT_FALSE(together->IsSleeping());
  world.Step();
  EXPECT_EQ(together->Velocity(), oneByOne->Velocity());
  EXPECT_EQ(together->AngularVelocity(), oneByOne->AngularVelocity());
  EXPECT_NE(together->AngularVelocity(), Vec3());
}

TEST_F(Bodies, InterpolateBetweenStepsButShowTheStepsPoseInFixedUpdate) {
  struct Watcher final : Component {
    float worst = 0;
    void FixedUpdate() override { worst = Max(worst, Distance(Position(), GetComponent<Rigidbody>()->BodyPosition())); }
  };
  // At 144 m/s and 144 frames a second a frame has to show 1 m of travel, although a physics step
  // covers 144 * 0.02 = 2.88 m. Without blending, frames would jump or stand still.
  world.SetFrameRate(144);
  const auto body = Weightless();
  const auto watcher = body->Node().AddComponent<Watcher>();
  body->SetInterpolate(true);
  body->SetVelocity({144, 0, 0});
  world.Step(10);
  for (int frame = 0; frame < 30; ++frame) {
    const float before = body->Position().x;
    body->Node().SetRotation(Quat::Euler(0, frame, 0));
    world.Step();
    EXPECT_NEAR(body->Position().x - before, 1, 1e-2f);
  }
  EXPECT_EQ(watcher->worst, 0);
}

TEST_F(Bodies, KinematicChildrenRideAndDynamicOnesDoNot) {
  const auto parent = Weightless();
  parent->SetInterpolate(true);
  parent->SetVelocity({10, 0, 0});
  const auto rider = Make<Rigidbody>("Rider", {0, 1, 0}, parent->Node());
  rider->SetKinematic(true);
  const auto loose = Make<Rigidbody>("Loose", {0, 2, 0}, parent->Node());
  loose->SetUseGravity(false);
  world.SetFrameRate(60);
  world.Run(3);
  EXPECT_EQ(rider->Node().LocalPosition(), (Vec3{0, 1, 0}));
  EXPECT_THAT(rider->Velocity(), Near({10, 0, 0}, 1e-2f));
  EXPECT_THAT(loose->Position(), Near({0, 2, 0}, 1e-4f));
}

// Only its own body reads where the rider is, between frames in which the blend is shown and steps that turn the
// carrier.
TEST_F(Bodies, AKinematicChildRidesATurningCarrierThatNothingElseLooksAt) {
  world.SetFrameRate(60);
  const auto carrier = Weightless();
  carrier->SetInterpolate(true);
  carrier->SetVelocity({10, 0, 0});
  carrier->SetAngularVelocity({0, 1, 0});
  const auto mount = SceneObject::Create("Mount", carrier->Node());
  mount->SetLocalPosition({0, 1, 0});
  const auto rack = SceneObject::Create("Rack", mount);
  rack->SetLocalPosition({1, 0, 0});
  const auto rider = Make<Rigidbody>("Rider", {0, 0, 2}, rack);
  rider->SetKinematic(true);
  world.Step(3);  // its first step only finds where it is
  for (int frame = 0; frame < 120; ++frame) {
    world.Step();
    const Vec3 arm = rider->BodyPosition() - carrier->BodyPosition();
    // The velocity of a point on a turning rigid body. At first the arm is (1, 1, 2), so a spin of
    // 1 about y adds (2, 0, -1) to the carrier's (10, 0, 0).
    const Vec3 expected = carrier->Velocity() + Cross(carrier->AngularVelocity(), arm);
    ASSERT_THAT(rider->Velocity(), Near(expected, 0.3f)) << "frame " << frame;
    if (frame % 10 == 9) ASSERT_EQ(rider->BodyPosition(), rider->Position()) << "frame " << frame;
  }
}

TEST_F(Bodies, ComeOutOfThePoolAtRestAndWhereTheyArePut) {
  Floor();
  const auto body = BodyOn(Box("Crate", {0, 0.5f, 0}));
  for (int life = 0; life < 3; ++life) {
    body->SetVelocity({5, 0, 0});
    world.Step(5);
    // Still waiting for its step when the node is switched off. If it survived, the next life
    // would begin with a leap, and the old 5 m/s would carry the crate away from x = 100.
    body->AddForce({0, 99, 0}, ForceMode::VelocityChange);
    body->Node().SetActive(false);
    EXPECT_FALSE(Physics::CheckSphere(body->Position(), 0.1f));
    body->Node().SetPose({100, 3, 0}, {});
    body->Node().SetActive(true);
    world.Run(2);
    EXPECT_THAT(body->Position(), Near({100, 0.5f, 0}, 0.05f));
  }
}

TEST_F(Bodies, PutToSleepHangWhereTheyAreUntilPushedButNotIfPushedAlready) {
  const auto sleeper = BodyOn(Box("Sleeper", {0, 10, 0}));
  sleeper->SetVelocity({5, 0, 0});
  world.Step();
  const Vec3 hung = sleeper->Position();
  sleeper->Sleep();
  EXPECT_TRUE(sleeper->IsSleeping());
  EXPECT_EQ(sleeper->Velocity(), Vec3::ZERO);
  world.Run(3);
  EXPECT_EQ(sleeper->Position(), hung);

  sleeper->AddForce(Vec3::RIGHT, ForceMode::VelocityChange);
  world.Step(10);
  EXPECT_GT(sleeper->Position().x, hung.x + 0.1f);
  EXPECT_LT(sleeper->Position().y, hung.y - 0.1f);

  sleeper->AddForce(Vec3::UP, ForceMode::VelocityChange);
  sleeper->Sleep();
  EXPECT_FALSE(sleeper->IsSleeping());
}

TEST_F(Bodies, DoNotNoticeAShiftOfTheWorld) {
  constexpr Vec3 SHIFT{-2016, 0, 0};
  struct Shifter final : Component {
    // Shifts once, inside a physics step, then switches itself off. The vector has to stay equal
    // to SHIFT, on which the expectations rest.
    void FixedUpdate() override {
      World::Shift({-2016, 0, 0});
      SetEnabled(false);
    }
  };
  const auto floor = LogOn(Floor());
  const auto sleeper = BodyOn(Box("Sleeper", {0, 0.5f, 0}));
  const auto lift = BodyOn(Box("Lift", {0, 50, 0}));
  lift->SetKinematic(true);
  // At the jet's height, between x = 600, which the jet reaches in two seconds, and about -1416,
  // where the shift puts it. A shift simulated as motion could sweep the jet through the wall, and
  // its log would not stay empty.
  Box("Wall", {-1000, 20, 0}, {1, 9, 9});
  const auto jet = BodyOn(Box("Jet", {0, 20, 0}));
  const auto log = LogOn(jet);
  jet->SetUseGravity(false);
  jet->SetInterpolate(true);
  jet->SetVelocity({300, 0, 0});
  world.Run(2);

  const Vec3 before = jet->BodyPosition();
  world.Add<Shifter>();
  world.Step();
  EXPECT_EQ(lift->Velocity(), Vec3::ZERO);
  world.Step();
  EXPECT_EQ(jet->Velocity(), (Vec3{300, 0, 0}));
  EXPECT_THAT(jet->BodyPosition(), Near(before + SHIFT + Vec3{12, 0, 0}, 1e-2f));
  EXPECT_TRUE(sleeper->IsSleeping());
  EXPECT_THAT(log->entries, testing::IsEmpty());
  EXPECT_THAT(floor->entries, testing::ElementsAre("+Sleeper"));
  EXPECT_EQ(Physics::Raycast({SHIFT + Vec3{0, 5, 0}, Vec3::DOWN})->body, sleeper);
}

// Run alone, this prints its result. It is also the other process of the test below.
TEST_F(Bodies, PileUp) {
  std::vector<std::unique_ptr<char[]>> litter;
  // Seeded by process id so that the heap is laid out differently in each run: bodies handled in
  // order of address would then end elsewhere. The pile itself draws from Random(), which must not
  // depend on this seed, or the runs would build different piles.
  RandomStream addresses(getpid());
  Floor();
  std::vector<Ref<Rigidbody>> pile;
  for (int i = 0; i < 125; ++i) {
    for (const auto collider : EveryConvex({Random().Range(-4, 0), 1 + i * 0.6f, i % 3 * 3.5f}, {1.8f, 0, 0})) {
      collider->Node().SetRotation(Random().Rotation());
      pile.push_back(BodyOn(collider));
      for (int n = 0; n < 8; ++n) litter.push_back(std::make_unique<char[]>(addresses.RangeInt(16, 900)));
      litter[addresses.RangeInt(0, litter.size())].reset();
    }
  }
  world.Run(6);
  std::string poses;
  for (const auto body : pile) {
    const auto [at, turn] = body->Node().GetPose();
    EXPECT_GT(at.y, 0.3f);
    poses += fmt::format("{} {} {} {} {} {} ", at.x, at.y, at.z, turn.x, turn.y, turn.z);
  }
  fmt::print("pile {:x}\n", std::hash<std::string>()(poses));
}

TEST(Determinism, APileEndsTheSameInTwoProcesses) {
  const auto run = [] {
    // Resolved before the command is built, since /proc/self inside it would mean whichever
    // process reads it.
    const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* output = popen(fmt::format("'{}' --gtest_filter=Bodies.PileUp | grep '^pile '", self).c_str(), "r");
    char line[64] = {};
    // Without this check two runs that print nothing would compare as equal.
    EXPECT_TRUE(fgets(line, sizeof line, output));
    pclose(output);
    return std::string(line);
  };
  EXPECT_EQ(run(), run());
}

TEST_F(Joints, AFixedPayloadFollowsAFastBodyAndDragsOnIt) {
  const auto jet = BodyOn(Box("Jet", {}, {9, 2, 14}));
  jet->SetMass(9000);
  jet->SetUseGravity(false);
  jet->SetInterpolate(true);
  jet->SetVelocity({0, 0, 300});
  world.SetFrameRate(60);
  world.Step(7);
  // Made at rest beside a flying jet whose node, blended between steps, can be up to 6 m from its
  // body. The joint must still hold to the body.
  const auto payload = Make<Rigidbody>("Payload", {4, 0, 0}, jet->Node());
  payload->SetMass(100);
  payload->SetLinearDamping(1);
  payload->Node().AddComponent<FixedJoint>()->SetConnectedBody(jet);
  world.Run(1);
  EXPECT_THAT(payload->BodyPosition(), Near(jet->BodyPosition() + jet->BodyRotation() * Vec3{4, 0, 0}, 0.02f));
  // Picking up 100 kg at rest leaves 300 * 9000 / 9100 = 296.7. A second of the payload's damping,
  // shared by the combined mass, takes about 1.1 % more. As that drag pulls 4 m to one side, it
  // also yaws the jet.
  EXPECT_NEAR(jet->Velocity().z, 293.5f, 1);
  EXPECT_GT(jet->AngularVelocity().y, 0.1f);

  DestroyImmediate(jet);
  world.Run(1);
  EXPECT_NEAR(payload->Velocity().Length(), 106, 6) << "set free, not pinned to the world";
}

TEST_F(Joints, StopAnArmAtTheirLimitsAlsoAfterAShift) {
  // A 2 m arm that points forward from its joint. No connected body is named, so it hangs from a
  // point in the world, which has to move with World::Shift. Doubled braces are fmt's escape for
  // single ones.
  const auto arm = [&](std::string_view joint, float x) {
    return world.SpawnJson(fmt::format(R"({{"components": {{"Rigidbody": {{"angularDamping": 3}}, {},
        "BoxCollider": {{"center": [0, 0, 1], "size": [0.3, 0.3, 2]}}}}}})",
                                       joint),
                           {x, 0, 0});
  };
  const auto hinged = arm(R"("HingeJoint": {"limits": [-10, 40]})", 0);
  const auto coned = arm(R"("BallJoint": {"axis": [0, 0, 1], "swingLimit": 25, "twistLimit": 5})", 5);
  const auto free = arm(R"("BallJoint": {})", 10);
  world.Run(1);
  World::Shift({0, 0, 100});
  world.Run(8);
  EXPECT_NEAR(Angle(hinged->Forward(), Vec3::FORWARD), 40, 2);
  EXPECT_NEAR(Angle(coned->Forward(), Vec3::FORWARD), 25, 2);
  EXPECT_NEAR(Angle(free->Forward(), Vec3::FORWARD), 90, 3);
  EXPECT_THAT(hinged->Position(), Near({0, 0, 100}, 0.02f));
}

// Nothing wakes the bodies when a joint is passed to another, but the two that it let go of must still push apart.
TEST_F(Joints, BodiesThatAJointKeptApartPushApartWhenItJoinsAnotherThoughAllRest) {
  Floor();
  const auto crate = BodyOn(Box("Crate", {0, 0.5f, 0}));
  // Starts half sunk into the crate and stays so while the joint keeps the two from colliding.
  const auto lid = BodyOn(Box("Lid", {0, 1, 0}));
  const auto post = BodyOn(Box("Post", {0, 0.5f, 1.5f}, {1, 1, 2}));
  const auto joint = lid->Node().AddComponent<FixedJoint>();
  joint->SetConnectedBody(crate);
  world.Run(3);
  ASSERT_TRUE(crate->IsSleeping() && lid->IsSleeping() && post->IsSleeping());
  ASSERT_NEAR(lid->Position().y - crate->Position().y, 0.5f, 0.01f);

  joint->SetConnectedBody(post);
  world.Run(2);
  EXPECT_GT(Distance(lid->Position(), crate->Position()), 0.95f);
}

TEST_F(Joints, BreakUnderMoreThanTheirBreakForce) {
  const auto body = BodyOn(Box("Weight", {}));
  const auto joint = body->Node().AddComponent<FixedJoint>();
  int breaks = 0;
  const Connection counting = joint->broke.Connect([&] { ++breaks; });
  joint->SetBreakForce(12);
  world.Run(0.5f);
  ASSERT_TRUE(joint);
  // Gravity now pulls with about 2 * 9.8 = 19.6, above the limit of 12, so the joint gives way.
  // Free fall over a second covers about 4.9 m.
  body->SetMass(2);
  world.Run(1);
  EXPECT_FALSE(joint);
  EXPECT_EQ(breaks, 1);
  EXPECT_LT(body->Position().y, -4);
}

}  // namespace
}  // namespace velkor
