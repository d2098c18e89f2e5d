#pragma once

#include "engine/base/quat.h"

// The arithmetic of legs and arms.

namespace velkor {

/// How somebody strides at one speed: a walk when slow, and a run with both feet off the ground when fast.
struct Gait {
  float cycleLength = 0;  ///< metres covered by two steps
  float stanceShare = 0;  ///< of the cycle, for which a foot is on the ground
  float footLift = 0;     ///< metres

  static Gait At(float speed);

  /// Where a foot is at a phase of 0..1 that begins as the heel lands: x ahead of the hips, y above the ground. While
  /// it is down it goes back exactly as fast as the ground does.
  Vec2 Foot(float phase) const;
};

struct LimbPose {
  Quat upper;
  Quat lower;
};

/// Bends a limb of two bones, which hang along -y at rest, so that it ends at `reach` from its root, or as near as it
/// can. The middle joint points toward `bend`: a knee with its front, an elbow with its back.
enum class Limb { Leg, Arm };
LimbPose SolveLimb(Limb limb, float upperLength, float lowerLength, Vec3 reach, Vec3 bend);

}  // namespace velkor
