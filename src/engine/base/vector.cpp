/*
 * Implements the vector operations that need more than a line: projection, angles, and steps
 * toward a target. The 2D versions of these widen to z = 0, call the 3D ones and drop z again.
 * Slerp is a RotateTowards whose limits are shares of the full turn and of the difference in
 * length.
 */
#include "engine/base/vector.h"

#include "engine/base/quat.h"

namespace velkor {
namespace {

// Compared with squared lengths, or with a product of two lengths, not with a plain length.
constexpr float NEGLIGIBLE = 1e-15f;

Vec3 Widen(Vec2 v) { return {v.x, v.y, 0}; }

/// The axis that turns one unit vector onto another; any will do when they are in line.
Vec3 TurningAxis(Vec3 from, Vec3 to) {
  const Vec3 axis = Cross(from, to);
  return axis.LengthSquared() > NEGLIGIBLE ? axis / axis.Length() : Perpendicular(from);
}

}  // namespace

Vec3 Slerp(Vec3 from, Vec3 to, float t) {
  t = Clamp01(t);
  return RotateTowards(from, to, Angle(from, to) * t, std::abs(to.Length() - from.Length()) * t);
}

Vec3 Project(Vec3 v, Vec3 axis) {
  const float lengthSquared = axis.LengthSquared();
  return lengthSquared > NEGLIGIBLE ? axis * (Dot(v, axis) / lengthSquared) : Vec3{};
}

Vec3 Perpendicular(Vec3 v) {
  const Vec3 direction = v.Normalized();
  // UP is no use as a helper when the direction nearly lies along it, as little would be left
  // after projection. RIGHT then takes over, and is also the answer for a zero vector.
  return std::abs(direction.y) < 0.9f && direction != Vec3{} ? ProjectOnPlane(Vec3::UP, direction).Normalized()
                                                             : ProjectOnPlane(Vec3::RIGHT, direction).Normalized();
}

float Angle(Vec2 a, Vec2 b) { return Angle(Widen(a), Widen(b)); }

float Angle(Vec3 a, Vec3 b) {
  if (a.Length() * b.Length() < NEGLIGIBLE) return 0;
  // Both arguments carry the same factor, the product of the lengths, so the inputs need not be
  // unit vectors.
  return Atan2Deg(Cross(a, b).Length(), Dot(a, b));  // unlike acos, exact for small angles
}

float SignedAngle(Vec2 from, Vec2 to) { return Angle(from, to) * Sign(Cross(from, to)); }
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) { return Angle(from, to) * Sign(Dot(axis, Cross(from, to))); }

Vec2 ClampLength(Vec2 v, float maxLength) { return ClampLength(Widen(v), maxLength).XY(); }

Vec3 ClampLength(Vec3 v, float maxLength) {
  return v.LengthSquared() > Square(maxLength) ? v * (maxLength / v.Length()) : v;
}

Vec2 MoveTowards(Vec2 value, Vec2 target, float maxStep) {
  return MoveTowards(Widen(value), Widen(target), maxStep).XY();
}

Vec3 MoveTowards(Vec3 value, Vec3 target, float maxStep) {
  const float distance = Distance(value, target);
  // Landing on the target exactly lets callers compare for arrival; the zero test also keeps a
  // negative step from dividing by zero.
  return distance == 0 || distance <= maxStep ? target : value + (target - value) * (maxStep / distance);
}

Vec3 RotateTowards(Vec3 value, Vec3 target, float maxDegrees, float maxLengthStep) {
  const Vec3 from = value.Normalized();
  const Vec3 to = target.Normalized();
  // Without a direction on both sides there is nothing to turn, so the vector moves in a straight
  // line.
  if (from == Vec3{} || to == Vec3{}) return MoveTowards(value, target, maxLengthStep);
  const Vec3 direction = Angle(from, to) <= maxDegrees ? to : Quat::AngleAxis(maxDegrees, TurningAxis(from, to)) * from;
  return direction * MoveTowards(value.Length(), target.Length(), maxLengthStep);
}

Vec2 SmoothDamp(Vec2 value, Vec2 target, Vec2& velocity, float smoothTime, float dt, float maxSpeed) {
  Vec3 velocity3 = Widen(velocity);
  const Vec3 result = SmoothDamp(Widen(value), Widen(target), velocity3, smoothTime, dt, maxSpeed);
  velocity = velocity3.XY();
  return result.XY();
}

Vec3 SmoothDamp(Vec3 value, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  if (dt <= 0) return value;
  smoothTime = Max(smoothTime, 1e-4f);
  const float frequency = 2 / smoothTime;
  const float k = frequency * dt;
  const float decay = 1 / (1 + k + 0.48f * k * k + 0.235f * k * k * k);  // close to exp(-k)
  const Vec3 stretch = ClampLength(value - target, maxSpeed * smoothTime);
  const Vec3 drift = (velocity + frequency * stretch) * dt;
  // From 0 to 10 at rest, with smoothTime 1 and dt 0.5, k is 1, decay 0.368, and stretch and drift
  // are both -10, so the result is 10 - 20 * 0.368 = 2.63.
  const Vec3 result = value - stretch + (stretch + drift) * decay;
  // Positive once the result lies beyond the target; the motion then ends there with no velocity
  // left.
  const bool overshoots = Dot(target - value, result - target) > 0;
  velocity = overshoots ? Vec3{} : (velocity - frequency * drift) * decay;
  return overshoots ? target : result;
}

}  // namespace velkor
