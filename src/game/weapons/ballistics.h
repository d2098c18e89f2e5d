#pragma once

#include <optional>

#include "engine/base/vector.h"

// Flight in a vacuum, for whatever aims or predicts. `gravity` is the downward pull in m/s², a positive number.

namespace velkor {

/// What pulls on gun rounds: a little less than on bodies.
inline constexpr float ROUND_GRAVITY = 9;

/// Seconds until something `height` metres above a level comes down through it. None if it never does.
std::optional<float> FallTime(float height, float upwardSpeed, float gravity);

/// Where something thrown from `origin` comes down through the level `groundHeight`.
std::optional<Vec3> BallisticGroundPoint(Vec3 origin, Vec3 velocity, float groundHeight, float gravity);

/// Seconds until a shot of that speed, flying straight, first meets a target that is at `offset` from the gun and keeps
/// its velocity. None if it cannot catch it.
std::optional<float> InterceptTime(Vec3 offset, Vec3 targetVelocity, float shotSpeed);

}  // namespace velkor
