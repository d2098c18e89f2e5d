#pragma once

#include <optional>

#include "engine/base/quat.h"

namespace velkor {

/// An attitude for the autopilot to hold, in degrees. The default is the empty command: level, with the engine idle.
struct AttitudeCommand {
  float rollDeg = 0;   ///< positive puts the left wing down
  float pitchDeg = 0;  ///< positive is nose up
  float rollCorrectionDeg = 0;
  float pitchCorrectionDeg = 0;
  std::optional<float> headingDeg;
  float throttle = 0;
  bool airBrake = false;
};

/// Degrees from +z toward +x.
inline float HeadingOf(Vec2 direction) { return Atan2Deg(direction.x, direction.y); }
inline float HeadingOf(Vec3 direction) { return HeadingOf(direction.XZ()); }

/// Degrees above the horizon.
inline float PitchOf(Vec3 direction) { return AsinDeg(direction.Normalized().y); }

/// Degrees, positive with the right wing down.
inline float SignedRollOf(Quat attitude) {
  const Vec3 forward = attitude.Forward();
  return SignedAngle(attitude.Up(), Cross(forward, Cross(Vec3::UP, forward).Normalized()), forward);
}

/// The level unit vector along a nose; +z for one that points straight up or down.
inline Vec3 LevelDirection(Vec3 forward) {
  return forward.Horizontal().Length() < 0.1f ? Vec3::FORWARD : forward.Horizontal().Normalized();
}

/// Positive degrees turn it to the right.
inline Vec3 TurnedAboutUp(Vec3 direction, float degrees) { return Quat::AngleAxis(degrees, Vec3::UP) * direction; }

}  // namespace velkor
