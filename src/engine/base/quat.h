#pragma once

#include <bit>
#include <type_traits>

#include "engine/base/vector.h"

namespace velkor {
namespace detail {

/// Four numbers side by side, so that each step of a turn's arithmetic works on all of them at once. Each lane does the
/// very operations, in the very order, that the turn's formula does for its part, so the results are the same to the
/// bit, the signs of zeros included, and what is not a number stays so.
using Lanes = float __attribute__((vector_size(16)));

template <int... Order>
inline Lanes Shuffled(Lanes v) {
  return __builtin_shufflevector(v, v, Order...);
}

/// The product of two turns held as x, y, z, w. The first part of each lane's sum is `a.w` times the part of `b`; the
/// other three are added to it or taken from it one after another.
inline Lanes TurnProduct(Lanes a, Lanes b) {
  // The first three lanes add the second and third terms and the last lane takes them away.
  const auto addThenTake = [](Lanes sum, Lanes term) {
    return __builtin_shufflevector(sum + term, sum - term, 0, 1, 2, 7);
  };
  Lanes sum = Shuffled<3, 3, 3, 3>(a) * b;
  sum = addThenTake(sum, Shuffled<0, 1, 2, 0>(a) * Shuffled<3, 3, 3, 0>(b));
  sum = addThenTake(sum, Shuffled<1, 2, 0, 1>(a) * Shuffled<2, 0, 1, 1>(b));
  return sum - Shuffled<2, 0, 1, 2>(a) * Shuffled<1, 2, 0, 2>(b);
}

/// `v` turned by the turn held as x, y, z, w: `v + w * t + Cross(axis, t)` with `t = 2 * Cross(axis, v)`. `v`'s last
/// lane is zero; the result's means nothing.
inline Lanes Turned(Lanes turn, Lanes v) {
  const auto cross = [](Lanes a, Lanes b) {
    return Shuffled<1, 2, 0, 3>(a) * Shuffled<2, 0, 1, 3>(b) - Shuffled<2, 0, 1, 3>(a) * Shuffled<1, 2, 0, 3>(b);
  };
  const Lanes axis = __builtin_shufflevector(turn, Lanes{}, 0, 1, 2, 4);
  const Lanes t = 2.0f * cross(axis, v);
  return v + turn[3] * t + cross(axis, t);
}

}  // namespace detail

/// A rotation. A positive angle about y turns the nose right, about x puts it down, and about z lifts the right wing.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static const Quat IDENTITY;

  /// Degrees, applied about z, then x, then y.
  static Quat Euler(float x, float y, float z);
  static Quat Euler(Vec3 angles) { return Euler(angles.x, angles.y, angles.z); }
  static Quat AngleAxis(float degrees, Vec3 axis);

  /// Points z along `forward`, with y as near to `up` as it can be. A zero `forward` gives the identity.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::UP);

  /// The shortest turn from one direction onto another.
  static Quat FromTo(Vec3 from, Vec3 to);

  /// `a * b` turns by b first, then by a.
  constexpr Quat operator*(Quat q) const {
    if (std::is_constant_evaluated()) {
      return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
              w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    return std::bit_cast<Quat>(
        detail::TurnProduct(std::bit_cast<detail::Lanes>(*this), std::bit_cast<detail::Lanes>(q)));
  }
  constexpr Vec3 operator*(Vec3 v) const {
    if (std::is_constant_evaluated()) {
      const Vec3 axis{x, y, z};
      const Vec3 t = 2 * Cross(axis, v);
      return v + w * t + Cross(axis, t);
    }
    const detail::Lanes turned = detail::Turned(std::bit_cast<detail::Lanes>(*this), detail::Lanes{v.x, v.y, v.z, 0});
    return {turned[0], turned[1], turned[2]};
  }
  constexpr Quat& operator*=(Quat q) { return *this = *this * q; }
  constexpr bool operator==(const Quat&) const = default;

  constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
  constexpr Vec3 Right() const { return *this * Vec3::RIGHT; }
  constexpr Vec3 Up() const { return *this * Vec3::UP; }
  constexpr Vec3 Forward() const { return *this * Vec3::FORWARD; }
  struct Axes {
    Vec3 right, up, forward;
  };
  /// `Abs(Right())`, `Abs(Up())` and `Abs(Forward())` together, the same to the bit, at a third of the work: how far
  /// a box's sides reach along each world axis.
  Axes AxisSpans() const;
  Quat Normalized() const;

  /// Each in 0..360.
  Vec3 EulerAngles() const;
  /// The y of `EulerAngles`, alone.
  float Heading() const;

  struct Turn {
    float angle;  ///< degrees, 0..360
    Vec3 axis;
  };
  Turn ToAngleAxis() const;
};

inline constexpr Quat Quat::IDENTITY{};

constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

/// Degrees, 0..180.
float Angle(Quat a, Quat b);

// These take the short way round.
Quat Lerp(Quat from, Quat to, float t);
Quat Slerp(Quat from, Quat to, float t);
Quat SlerpUnclamped(Quat from, Quat to, float t);
Quat RotateTowards(Quat value, Quat target, float maxDegrees);

/// A place and an attitude.
struct Pose {
  Vec3 position;
  Quat rotation;

  constexpr Vec3 operator*(Vec3 point) const { return position + rotation * point; }
  constexpr Pose operator*(const Pose& local) const { return {*this * local.position, rotation * local.rotation}; }
  constexpr Pose Inverse() const { return {rotation.Inverse() * -position, rotation.Inverse()}; }
  constexpr bool operator==(const Pose&) const = default;
};

}  // namespace velkor
