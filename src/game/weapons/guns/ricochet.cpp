/*
 * Works out from the angle and speed of contact whether a round skips or bounces, and what speed
 * and penetration it keeps.
 */
#include "game/weapons/guns/ricochet.h"

namespace velkor {
namespace {

constexpr float GROUND_RICOCHET_MAX_CHANCE = 0.3f;
constexpr float GROUND_RICOCHET_SHALLOW_DEG = 5;
constexpr float GROUND_RICOCHET_CRITICAL_DEG = 25;
constexpr float PENETRATION_VELOCITY_EXPONENT = 1.4f;

float GrazingSine(Vec3 velocity, Vec3 normal) { return -Dot(velocity.Normalized(), normal); }

}  // namespace

float GroundSkipChance(Vec3 velocity, Vec3 normal) {
  const float grazing = AsinDeg(GrazingSine(velocity, normal));
  // At 15 degrees, midway between 25 and 5, the chance is half of 0.3, so 0.15.
  return GROUND_RICOCHET_MAX_CHANCE * InverseLerp(GROUND_RICOCHET_CRITICAL_DEG, GROUND_RICOCHET_SHALLOW_DEG, grazing);
}

std::optional<float> RicochetSpeedFactor(Vec3 velocity, Vec3 normal) {
  const float steepness = GrazingSine(velocity, normal) / SinDeg(RICOCHET_MAX_ANGLE_DEG);
  // Steepness 0.5 keeps 0.575 of the speed: 300 m/s leaves at 172.5, but 150 would leave at about
  // 86, too slow to bounce.
  const float factor = Lerp(RICOCHET_VELOCITY_FACTOR_MAX, RICOCHET_VELOCITY_FACTOR_MIN, steepness);
  if (steepness > 1 || factor * velocity.Length() < RICOCHET_MIN_SPEED) return {};
  return factor;
}

float PenetrationKept(float speedFactor) { return std::pow(speedFactor, PENETRATION_VELOCITY_EXPONENT); }

}  // namespace velkor
