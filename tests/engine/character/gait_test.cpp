/*
 * Checks the geometry of walking, sampling a gait over a whole cycle and rebuilding limbs from the
 * rotations that SolveLimb returns.
 */
#include "engine/character/gait.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(Gait, APlantedFootDoesNotSlideAndAStrideHasNoJump) {
  constexpr float STEP = 0.001f;
  for (const float speed : {1.2f, 4.0f, 7.2f}) {
    const Gait gait = Gait::At(speed);
    for (float phase = 0; phase < 1; phase += STEP) {
      // Wrapped at 1, so the end of the cycle is also compared with its start.
      const Vec2 now = gait.Foot(phase), next = gait.Foot(Repeat(phase + STEP, 1));
      ASSERT_LT(Distance(now, next), 0.02f) << speed << " m/s at " << phase;
      // The body moves on over a planted foot, so relative to it the foot goes back by the
      // distance covered. Both samples must lie in the stance.
      if (phase + STEP < gait.stanceShare) ASSERT_NEAR(now.x - next.x, gait.cycleLength * STEP, 1e-5f);
    }
  }
}

TEST(Limb, EndsAtItsTargetOrStretchesTowardItAndBendsTheRightWay) {
  for (const Limb limb : {Limb::Leg, Limb::Arm}) {
    // The last target is over 3 m away, beyond the 0.7 m that both bones reach, so it is clamped.
    for (const Vec3 reach : {Vec3{0, -0.5f, 0.1f}, Vec3{0.3f, -0.3f, -0.2f}, Vec3{0, -3, 1}}) {
      const LimbPose pose = SolveLimb(limb, 0.4f, 0.3f, reach, Vec3::FORWARD);
      const Vec3 middle = pose.upper * Vec3::DOWN * 0.4f;
      EXPECT_LT(Distance(middle + pose.lower * Vec3::DOWN * 0.3f, ClampLength(reach, 0.7f)), 0.002f);
      EXPECT_GT(ProjectOnPlane(middle, reach).z, 0);
      const float fold = WrapAngle(SignedAngle(pose.upper.Up(), pose.lower.Up(), pose.upper.Right()));
      // The middle joint bows forward in both limbs; what differs is which way the upper bone's
      // own right axis faces.
      EXPECT_EQ(fold > 0, limb == Limb::Leg);
    }
  }
}

}  // namespace
}  // namespace velkor
