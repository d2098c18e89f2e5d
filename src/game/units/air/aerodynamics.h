#pragma once

#include "engine/base/vector.h"

// Rules of flight that are only arithmetic. Velocities are in the aircraft's own axes, and angles are degrees.

namespace velkor {

/// The angle of attack.
inline float AlphaOf(Vec3 velocity) {
  return Square(velocity.y) + Square(velocity.z) < 1e-30f ? 0 : Atan2Deg(-velocity.y, velocity.z);
}

/// The angle of sideslip.
inline float BetaOf(Vec3 velocity) {
  return Square(velocity.x) + Square(velocity.z) < 1e-30f ? 0 : Atan2Deg(velocity.x, velocity.z);
}

/// The squared sine with the angle's sign: how a restoring moment grows.
inline float SignedSineSquared(float angle) { return SinDeg(angle) * std::abs(SinDeg(angle)); }

/// The share of its greatest lift that a wing gives. It peaks at `maxAngle`, and is gone at twice that.
inline float LiftCurve(float angle, float maxAngle) { return SinDeg(Clamp(angle * 90 / maxAngle, -180, 180)); }

/// Drag grows with the square of the speed, and runs into a wall over the last tenth before the top speed.
constexpr float SpeedDrag(float shareOfTopSpeed, float growth) {
  return growth * Square(shareOfTopSpeed) + Square(10 * Max(shareOfTopSpeed - 0.9f, 0));
}

/// The linear damping at `speed` of a body whose drag grows with the square of its speed, and matches its weight at
/// `terminalSpeed`.
inline float QuadraticDrag(float speed, float terminalSpeed, float gravity) {
  return gravity * speed / Square(terminalSpeed);
}

/// The share of its thrust that an engine keeps as the air thins toward the ceiling, where the wing has
/// `altitudeFactor` of its lift: all of it while the wing keeps a quarter, then less, and none at the ceiling. An
/// engine that outpulls its weight would otherwise climb on for ever above where the wing and the controls have no air
/// left. It fades no lower: a dogfight that drifts up to where the wing keeps half its lift, with the engines fading
/// there too, could turn on for ever without either side getting its guns on the other.
constexpr float ThrustShare(float altitudeFactor) {
  constexpr float FADE_FROM = 0.25f;  // of the wing's lift
  return Clamp01(altitudeFactor / FADE_FROM);
}

/// Softens a stick round its centre: `blend` is the cubic share of the response.
constexpr float Expo(float input, float blend) { return input + blend * (input * input * input - input); }

}  // namespace velkor
