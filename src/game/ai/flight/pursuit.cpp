#include "game/ai/flight/pursuit.h"

namespace velkor {
namespace {

constexpr float MAX_LEAD_TIME = 5;  // seconds
constexpr float MIN_LAG = 150;      // metres
constexpr float MAX_LAG = 400;

/// The first positive root of a t² + b t + c, or 0.
float FirstPositiveRoot(float a, float b, float c) {
  if (std::abs(a) < 0.01f) return Max(-c / (2 * b + 0.01f), 0);
  const float discriminant = Square(b) - 4 * a * c;
  if (discriminant < 0) return 0;
  const float one = (-b - std::sqrt(discriminant)) / (2 * a), other = (-b + std::sqrt(discriminant)) / (2 * a);
  return Min(one, other) > 0 ? Min(one, other) : Max(Max(one, other), 0);
}

}  // namespace

Vec3 LeadPoint(const Motion& own, const Motion& enemy, float bulletSpeed) {
  // A round leaves the muzzle with the shooter's own speed added to its own, and then flies straight on through the
  // world; so it meets the enemy where the enemy's own velocity has taken it, not the difference of the two.
  const float speed = bulletSpeed + Dot(own.velocity, own.forward);
  const Vec3 gap = enemy.position - own.position;
  const Vec3 drift = enemy.velocity;
  const float time = FirstPositiveRoot(drift.LengthSquared() - Square(speed), 2 * Dot(gap, drift), gap.LengthSquared());
  return enemy.position + enemy.velocity * (time > MAX_LEAD_TIME ? 0 : time);
}

Vec3 LagPoint(const Motion& enemy) {
  const float speed = enemy.velocity.Length();
  return enemy.position - (speed < 1 ? enemy.forward : enemy.velocity / speed) * Clamp(speed, MIN_LAG, MAX_LAG);
}

}  // namespace velkor
