/*
 * Closed-form timing for bodies under constant pull and for straight shots. An empty result means
 * that no such moment exists.
 */
#include "game/weapons/ballistics.h"

namespace velkor {

std::optional<float> FallTime(float height, float upwardSpeed, float gravity) {
  float time = 0;
  if (gravity > 0) {
    const float discriminant = Square(upwardSpeed) + 2 * gravity * height;
    if (discriminant < 0) return {};
    // The later root, on the way down: from 20 m at rest under a pull of 10 it gives sqrt(400) /
    // 10 = 2 s.
    time = (upwardSpeed + std::sqrt(discriminant)) / gravity;
  } else {
    if (upwardSpeed >= 0) return {};
    time = height / -upwardSpeed;
  }
  return time >= 0 ? std::optional(time) : std::nullopt;
}

std::optional<Vec3> BallisticGroundPoint(Vec3 origin, Vec3 velocity, float groundHeight, float gravity) {
  const auto time = FallTime(origin.y - groundHeight, velocity.y, gravity);
  if (!time) return {};
  return (origin + velocity * *time).WithY(groundHeight);
}

std::optional<float> InterceptTime(Vec3 offset, Vec3 targetVelocity, float shotSpeed) {
  const float rangeSquared = offset.LengthSquared();
  if (rangeSquared == 0) return 0.0f;

  // The first root of |offset + velocity t| = speed t, in the form that holds when the two speeds are equal too.
  const float closing = -Dot(offset, targetVelocity);
  const float discriminant = Square(closing) + (Square(shotSpeed) - targetVelocity.LengthSquared()) * rangeSquared;
  if (discriminant < 0) return {};
  // A target 100 m off closing at 10 m/s, shot at 40 m/s: 10000 / (1000 + 4000) = 2 s.
  const float divisor = closing + std::sqrt(discriminant);
  return divisor > 0 ? std::optional(rangeSquared / divisor) : std::nullopt;
}

}  // namespace velkor
