#pragma once

#include "engine/base/vector.h"

namespace velkor {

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
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  constexpr Vec3 operator*(Vec3 v) const {
    const Vec3 axis{x, y, z};
    const Vec3 t = 2 * Cross(axis, v);
    return v + w * t + Cross(axis, t);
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
