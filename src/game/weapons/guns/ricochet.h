#pragma once

#include <optional>

#include "engine/base/vector.h"

// How rounds glance off what they strike. A normal is of unit length and faces the round.

namespace velkor {

inline constexpr float RICOCHET_VELOCITY_FACTOR_MIN = 0.3f;
inline constexpr float RICOCHET_VELOCITY_FACTOR_MAX = 0.85f;
inline constexpr float RICOCHET_MAX_ANGLE_DEG = 30;
inline constexpr float RICOCHET_MIN_SPEED = 100;  ///< m/s, after the bounce

/// The chance that the ground lets a round go again: the flatter it comes in, the better.
float GroundSkipChance(Vec3 velocity, Vec3 normal);

/// The share of its speed that a round keeps. None if it is too steep or too slow to bounce.
std::optional<float> RicochetSpeedFactor(Vec3 velocity, Vec3 normal);

/// The share of its penetration that goes with that share of its speed.
float PenetrationKept(float speedFactor);

}  // namespace velkor
