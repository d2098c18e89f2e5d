#include "engine/base/quat.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>

namespace velkor {
namespace {

using Bits = std::uint32_t __attribute__((vector_size(16)));

glm::quat ToGlm(Quat q) { return {q.w, q.x, q.y, q.z}; }
Quat FromGlm(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

/// In 0..360, where rounding noise just below zero reads as 0 and not as 360.
float PositiveAngle(float degrees) { return degrees < -1e-4f ? degrees + 360 : Max(degrees, 0); }

// Straight up or down, heading and bank are the same turn: all of it is called heading.
bool IsUpright(Vec3 forward) { return forward.XZ().Length() < 1e-4f; }

}  // namespace

// Turning a unit axis multiplies by its ones and zeros and adds what comes of them. Left out, a product with zero can
// only change the sign of a zero, which the magnitudes do not keep, and one with one changes nothing; but a product of
// zero and infinity is undefined, so a rotation that is not finite takes the long way.
Quat::Axes Quat::AxisSpans() const {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(w)) {
    return {Abs(Right()), Abs(Up()), Abs(Forward())};
  }
  // Each axis's spans are worked out in the lanes of three sums, one sum for each form of entry, as
  //   right   {1 + (y * -y2 - z * z2), w * z2 + x * y2, w * -y2 + x * z2}
  //   up      {w * -z2 + y * x2, 1 + (z * -z2 - x * x2), w * x2 + y * z2}
  //   forward {w * y2 + z * x2, w * -x2 + z * y2, 1 + (x * -x2 - y * y2)}
  // with x2 = 2 * x and the like.
  using detail::Lanes, detail::Shuffled;
  const Lanes q = std::bit_cast<Lanes>(*this);
  const Lanes twice = 2.0f * q;
  const Lanes yzx = Shuffled<1, 2, 0, 3>(q), zxy = Shuffled<2, 0, 1, 3>(q);
  const Lanes twiceYzx = Shuffled<1, 2, 0, 3>(twice), twiceZxy = Shuffled<2, 0, 1, 3>(twice);
  const Lanes along = 1.0f + (yzx * -twiceYzx - zxy * twiceZxy);  // right.x, up.y, forward.z
  const Lanes next = w * twiceZxy + q * twiceYzx;                 // right.y, up.z, forward.x
  const Lanes last = w * -twiceYzx + q * twiceZxy;                // right.z, up.x, forward.y
  const auto abs = [](Lanes v) { return std::bit_cast<Lanes>(std::bit_cast<Bits>(v) & 0x7fffffff); };
  const Lanes a = abs(along), n = abs(next), l = abs(last);
  return {{a[0], n[0], l[0]}, {l[1], a[1], n[1]}, {n[2], l[2], a[2]}};
}

Quat Quat::Euler(float x, float y, float z) {
  return AngleAxis(y, Vec3::UP) * AngleAxis(x, Vec3::RIGHT) * AngleAxis(z, Vec3::FORWARD);
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const float length = axis.Length();
  if (length < 1e-12f) return {};
  const Vec3 v = axis * (SinDeg(degrees / 2) / length);
  return {v.x, v.y, v.z, CosDeg(degrees / 2)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 z = forward.Normalized();
  if (z == Vec3{}) return {};
  const Vec3 x = Cross(up.Normalized(), z).Normalized();
  if (x == Vec3{}) return FromTo(Vec3::FORWARD, z);
  const Vec3 y = Cross(z, x);
  return FromGlm(glm::quat_cast(glm::mat3(x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z))).Normalized();
}

Quat Quat::FromTo(Vec3 from, Vec3 to) {
  const Vec3 axis = Cross(from.Normalized(), to.Normalized());
  return AngleAxis(Angle(from, to), axis.LengthSquared() > 1e-12f ? axis : Perpendicular(from));
}

Quat Quat::Normalized() const {
  const float length = std::sqrt(Dot(*this, *this));
  return length > 1e-12f ? Quat{x / length, y / length, z / length, w / length} : Quat{};
}

Vec3 Quat::EulerAngles() const {
  const Vec3 forward = Forward();
  const Vec3 right = Right();
  const float pitch = PositiveAngle(Atan2Deg(-forward.y, forward.XZ().Length()));
  return {pitch, Heading(), IsUpright(forward) ? 0 : PositiveAngle(Atan2Deg(right.y, Up().y))};
}

float Quat::Heading() const {
  const Vec3 forward = Forward();
  if (!IsUpright(forward)) return PositiveAngle(Atan2Deg(forward.x, forward.z));
  const Vec3 right = Right();
  return PositiveAngle(Atan2Deg(-right.z, right.x));
}

Quat::Turn Quat::ToAngleAxis() const {
  const Vec3 v{x, y, z};
  const float sine = v.Length();
  return {2 * Atan2Deg(sine, w), sine > 1e-12f ? v / sine : Vec3::RIGHT};
}

float Angle(Quat a, Quat b) { return std::abs(WrapAngle((a.Inverse() * b).ToAngleAxis().angle)); }

Quat Lerp(Quat from, Quat to, float t) {
  t = Clamp01(t);
  return FromGlm(ToGlm(from) * (1 - t) + ToGlm(to) * (Sign(Dot(from, to)) * t)).Normalized();
}

Quat Slerp(Quat from, Quat to, float t) { return SlerpUnclamped(from, to, Clamp01(t)); }
Quat SlerpUnclamped(Quat from, Quat to, float t) { return FromGlm(glm::slerp(ToGlm(from), ToGlm(to), t)).Normalized(); }

Quat RotateTowards(Quat value, Quat target, float maxDegrees) {
  const float angle = Angle(value, target);
  return angle == 0 || angle <= maxDegrees ? target : SlerpUnclamped(value, target, maxDegrees / angle);
}

}  // namespace velkor
