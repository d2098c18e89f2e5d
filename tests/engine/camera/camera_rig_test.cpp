/*
 * Runs camera rigs, a dolly and impulses in a small test world, frame by frame, and compares poses
 * with measured or derived numbers. Rig spawns a jet, an eye that carries the CameraBrain, and two
 * virtual cameras that compete for it. The tests move the jet or change priorities, step the world
 * and read the eye. Several repeat this at 30, 60 and 144 frames a second, or shift the world
 * midway, since neither may change what is seen.
 */
#include <gmock/gmock.h>

#include "engine/camera/camera_brain.h"
#include "engine/camera/dolly.h"
#include "engine/camera/impulses.h"
#include "engine/camera/pov_aim.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// Chase follows the jet from 20 m behind and 5 m above, while Tower watches it from 100 m to the
// side. Tower's priority of 0 leaves the eye to Chase until a test raises it to 11.
constexpr std::string_view RIG = R"({"children": {
  "Jet": {},
  "Eye": {"components": {"CameraBrain": {"blendSeconds": 1}}},
  "Chase": {"components": {
    "VirtualCamera": {"follow": "#Jet"},
    "CameraOffset": {"offset": [0, 5, -20]},
    "PovAim": {"frame": "Target", "frameDamping": 0.8},
    "FollowBody": {"damping": [0.1, 0.5, 0.3]}}},
  "Tower": {"position": [100, 0, 0], "components": {
    "VirtualCamera": {"priority": 0, "lookAt": "#Jet"}, "ComposerAim": {}}}}})";

struct Rig {
  explicit Rig(float framesPerSecond = 60) : rate(framesPerSecond) { world.SetFrameRate(rate); }

  /// Flies a level turn at 250 m/s, and returns the camera's pose as seen from the jet.
  Pose Fly(float seconds) {
    // Turning 20 degrees a second on a radius of 716 m gives 716 * 0.349, or 250 m/s.
    for (int frame = 0; frame < RoundToInt(seconds * rate); ++frame) {
      const Quat heading = Quat::Euler(0, turned += 20 / rate, 0);
      // Set relative to the root, so that a shift of the world leaves the circle as it was within
      // the rig.
      jet->SetLocalPosition(heading * Vec3{-716, 0, 0});
      jet->SetLocalRotation(heading);
      world.Step();
    }
    return jet->GetPose().Inverse() * eye->GetPose();
  }

  // The order of these fields matters: each object is looked up through one that is declared
  // before it.
  TestWorld world;
  float rate, turned = 0;
  Ref<SceneObject> root = world.SpawnJson(RIG), jet = root->FindChild("Jet"), eye = root->FindChild("Eye");
  Ref<VirtualCamera> chase = root->FindChild("Chase")->GetComponent<VirtualCamera>();
  Ref<VirtualCamera> tower = root->FindChild("Tower")->GetComponent<VirtualCamera>();
  Ref<PovAim> aim = chase->GetComponent<PovAim>();
};

TEST(CameraRig, ChasesAlikeAtAnyFrameRateAndThroughShiftsAndPauses) {
  const Pose expected = Rig().Fly(3);
  // The turn has settled by now. The camera trails by some 16 m more than its offset of 20,
  // because its damping lags behind the jet's speed.
  EXPECT_NEAR(expected.position.z, -36.2f, 0.5f);
  EXPECT_NEAR(Angle(expected.rotation, Quat{}), 3.47f, 0.05f);
  for (const float rate : {30, 60, 144}) {
    Rig rig(rate);
    rig.Fly(3);
    for (int frame = 0; frame < 30; ++frame) {
      if (frame == 10) World::Shift({-120, 30, 200});
      // Five frames with time stopped must leave no trace in the next moving frame.
      if (frame == 20) {
        Time::SetScale(0);
        rig.world.Step(5);
        Time::SetScale(1);
      }
      const Pose pose = rig.Fly(1 / rate);
      ASSERT_LT(Distance(pose.position, expected.position), 0.15f) << rate << " fps, frame " << frame;
      ASSERT_LT(Distance(pose.rotation.Forward(), expected.rotation.Forward()), 0.001f);
    }
  }
}

TEST(CameraRig, BlendsWithoutAJumpWhateverInterrupts) {
  Rig rig;
  rig.world.Step();
  rig.tower->priority = 11;
  Vec3 last = rig.eye->Position();
  for (int frame = 0; frame < 120; ++frame) {
    // The tower goes while the eye is halfway to it, so the blend back must start from the blended
    // place and not from either camera.
    if (frame == 30) Destroy(rig.tower);
    if (frame == 40) World::Shift({5000, 0, 0});
    rig.world.Step();
    const Vec3 place = rig.eye->LocalPosition();
    // 100 m in 60 frames is 1.67 m a frame on average. The limit leaves room for an eased middle,
    // yet catches a cut. Local places keep the shift itself out of the measure.
    ASSERT_LT(Distance(std::exchange(last, place), place), 2.7f) << frame;
    if (frame == 29) EXPECT_NEAR(place.x, 50, 0.1f);
  }
  EXPECT_LT(Distance(last, {0, 5, -20}), 0.01f);
  EXPECT_FALSE(rig.eye->GetComponent<CameraBrain>()->IsBlending());
}

TEST(CameraRig, CutsToACameraThatForgotItsState) {
  Rig rig;
  rig.world.Step();
  rig.tower->priority = 11;
  // Without this the eye would take a second to blend over; with it, one step must bring it
  // exactly there.
  rig.tower->ForgetState();
  rig.world.Step();
  EXPECT_EQ(rig.eye->Position(), (Vec3{100, 0, 0}));
  EXPECT_LT(Distance(rig.eye->Forward(), Vec3::LEFT), 1e-4f);
}

TEST(CameraRig, TheSameMouseMovementTurnsAsFarAtAnyFrameRateThenRecentres) {
  for (const float rate : {30, 60, 144}) {
    Rig rig(rate);
    rig.aim->frame = CameraFrame::World;
    rig.jet->SetRotation(Quat::Euler(0, 170, 0));
    // Divided by the rate, so one second adds up to 200 at any frame rate. From 0 that wraps to
    // -160 horizontally, while the vertical axis stops at its limit of -70.
    rig.aim->horizontal.input = rig.aim->vertical.input = 200 / rate;
    rig.world.Step(RoundToInt(rate));
    rig.aim->horizontal.input = rig.aim->vertical.input = 0;
    rig.world.Run(0.5f);
    EXPECT_NEAR(rig.aim->horizontal.value, -160, 0.01f) << rate;
    EXPECT_EQ(rig.aim->vertical.value, -70);

    rig.aim->horizontal.recenter = true;
    rig.world.Run(1);
    // From -160 to the jet's heading of 170 is 30 degrees across the half turn. After a second of
    // recentring some 16.7 are left.
    EXPECT_NEAR(DeltaAngle(170, rig.aim->horizontal.value), 16.7f, 1.2f) << rate;
  }
}

TEST(Dolly, KeepsItsSpeedRoundAnUnevenLoop) {
  TestWorld world;
  const auto cart = world.Add<DollyCart>();
  cart->path = world.Add<DollyPath>({0, 500, 0});
  // The corners lie about 100, 283, 304 and 150 m apart, so a cart that moved by curve parameter
  // instead of by length would speed up and slow down.
  cart->path->waypoints = {{0, 0, 0}, {100, 0, 0}, {300, 0, 200}, {0, 0, 150}};
  cart->path->looped = true;
  cart->speed = 60;
  world.Step();
  for (int frame = 0; frame < 1000; ++frame) {
    const Pose before = cart->Node().GetPose();
    world.Step();
    // Seen from its last pose the cart moves 1 m along its own forward axis, which checks its
    // heading as well as its speed.
    ASSERT_NEAR((before.Inverse() * cart->Position()).z, 1, 0.1f) << frame;
  }
}

TEST(Impulses, WeakenWithDistanceMoveWithTheWorldAndExpire) {
  TestWorld world;
  Impulses::Emit({ImpulseShape::Explosion, 0.55f, 1, 300}, {}, Vec3::DOWN);
  world.Step(3);
  World::Shift({1000, 0, 0});
  const auto felt = [](float x, int channels = 1) {
    // Asks 1000 m further on because the world was shifted after the impulse was emitted. The
    // height of 900 must not matter, as the range is horizontal.
    return Impulses::At({1000 + x, 900, 0}, channels, Impulses::Range::Horizontal).value_or(Pose{}).position.y;
  };
  EXPECT_LT(felt(0), -0.5f);
  // Halfway out to the range of 300 the fall-off is (1 - 0.5)^2, a quarter.
  EXPECT_NEAR(felt(150), felt(0) / 4, 0.001f);
  EXPECT_EQ(felt(301), 0);
  EXPECT_EQ(felt(0, 2), 0);
  world.Run(0.55f);
  EXPECT_EQ(felt(0), 0);
}

}  // namespace
}  // namespace velkor
