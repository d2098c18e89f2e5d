/*
 * Defines the vector value types and the arithmetic on them, mostly as constexpr functions passing
 * small structs by value. Compound operators are built on the plain ones, and free functions such
 * as Dot, Cross and LengthSquared carry the longer operations defined in the source file. Lengths
 * and angles are in float; the double type offers only sums, differences and conversion.
 * Normalising a vector that is too short gives zero instead of failing, and callers can test for
 * that.
 */
#pragma once

#include "engine/base/scalar.h"

// Space is left-handed: x right, y up, z forward.

namespace velkor {

/// Vectors shorter than this have no direction: they normalise to zero.
inline constexpr float MIN_DIRECTION_LENGTH = 1e-5f;

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator+(Vec2 v) const { return {x + v.x, y + v.y}; }
  constexpr Vec2 operator-(Vec2 v) const { return {x - v.x, y - v.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  // Lets the factor stand on the left, as in 2 * v.
  friend constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
  constexpr Vec2& operator+=(Vec2 v) { return *this = *this + v; }
  constexpr Vec2& operator-=(Vec2 v) { return *this = *this - v; }
  constexpr Vec2& operator*=(float s) { return *this = *this * s; }
  constexpr Vec2& operator/=(float s) { return *this = *this / s; }
  // Compares exactly, with no tolerance: -0 equals 0, and a vector holding NaN is not equal even
  // to itself.
  constexpr bool operator==(const Vec2&) const = default;
  // There is no range check: every index but 0 means y.
  constexpr float& operator[](int axis) { return axis == 0 ? x : y; }
  constexpr float operator[](int axis) const { return axis == 0 ? x : y; }

  constexpr float LengthSquared() const { return x * x + y * y; }
  float Length() const { return std::sqrt(LengthSquared()); }
  Vec2 Normalized() const {
    const float length = Length();
    // Dividing by a tiny length would blow up rounding noise into a direction, or give NaN for
    // zero.
    return length > MIN_DIRECTION_LENGTH ? *this / length : Vec2{};
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  // Only declared here, since the type is still incomplete inside its own body; the values follow
  // below the struct.
  static const Vec3 ZERO, ONE, RIGHT, LEFT, UP, DOWN, FORWARD, BACK;

  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator+(Vec3 v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr Vec3 operator-(Vec3 v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  friend constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
  constexpr Vec3& operator+=(Vec3 v) { return *this = *this + v; }
  constexpr Vec3& operator-=(Vec3 v) { return *this = *this - v; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr Vec3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const Vec3&) const = default;
  // Every index but 0 and 1 means z.
  constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

  constexpr float LengthSquared() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(LengthSquared()); }
  Vec3 Normalized() const {
    const float length = Length();
    return length > MIN_DIRECTION_LENGTH ? *this / length : Vec3{};
  }
  constexpr Vec3 WithY(float height) const { return {x, height, z}; }
  constexpr Vec3 Horizontal() const { return WithY(0); }
  constexpr Vec2 XY() const { return {x, y}; }
  // The ground plane as a 2D vector: z lands in the result's y.
  constexpr Vec2 XZ() const { return {x, z}; }
  // One infinite or NaN component is enough to make this false.
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

inline constexpr Vec3 Vec3::ZERO{0, 0, 0}, Vec3::ONE{1, 1, 1};
inline constexpr Vec3 Vec3::RIGHT{1, 0, 0}, Vec3::UP{0, 1, 0}, Vec3::FORWARD{0, 0, 1};
inline constexpr Vec3 Vec3::LEFT{-1, 0, 0}, Vec3::DOWN{0, -1, 0}, Vec3::BACK{0, 0, -1};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr bool operator==(const Vec4&) const = default;
  constexpr Vec3 XYZ() const { return {x, y, z}; }
};

/// A position that stays exact far from the origin.
struct Vec3d {
  // Near 20,000,000 a float moves in steps of 2, so adding 1 would be lost; a double still holds
  // tiny fractions there.
  double x = 0, y = 0, z = 0;

  static constexpr Vec3d From(Vec3 v) { return {v.x, v.y, v.z}; }
  // Rounds each component. To keep precision, subtract two positions first and convert the
  // difference.
  constexpr Vec3 ToFloat() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
  constexpr Vec3d operator+(const Vec3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr Vec3d operator-(const Vec3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr bool operator==(const Vec3d&) const = default;
};

constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The z of the 3D product: positive when b lies from a in the sense of x toward y, zero when they
// are in line. (1, 0) and (0, 1) give 1.
constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// Order matters, as swapping the arguments flips the result. RIGHT with UP gives FORWARD, and UP
// with FORWARD gives RIGHT.
constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
// Spares the square root; compare it with a squared limit.
constexpr float DistanceSquared(Vec3 a, Vec3 b) { return (a - b).LengthSquared(); }

// Axis by axis.
constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// Each axis is chosen on its own, so the result may be neither input: (1, 5) and (3, 2) give (1,
// 2). Together with Max this yields the corners of a bounding box.
constexpr Vec2 Min(Vec2 a, Vec2 b) { return {Min(a.x, b.x), Min(a.y, b.y)}; }
constexpr Vec2 Max(Vec2 a, Vec2 b) { return {Max(a.x, b.x), Max(a.y, b.y)}; }
constexpr Vec3 Min(Vec3 a, Vec3 b) { return {Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)}; }
constexpr Vec3 Max(Vec3 a, Vec3 b) { return {Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)}; }
inline Vec3 Abs(Vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

// A t outside 0..1 carries on along the line: 1.5 ends half the distance beyond `to`.
constexpr Vec2 LerpUnclamped(Vec2 from, Vec2 to, float t) { return from + (to - from) * t; }
constexpr Vec3 LerpUnclamped(Vec3 from, Vec3 to, float t) { return from + (to - from) * t; }
constexpr Vec2 Lerp(Vec2 from, Vec2 to, float t) { return LerpUnclamped(from, to, Clamp01(t)); }
constexpr Vec3 Lerp(Vec3 from, Vec3 to, float t) { return LerpUnclamped(from, to, Clamp01(t)); }

/// Turns the direction evenly and blends the length.
Vec3 Slerp(Vec3 from, Vec3 to, float t);

/// The part of `v` along `axis`, and the rest of it. The axis may have any length.
Vec3 Project(Vec3 v, Vec3 axis);
// With a normal of almost no length, Project returns zero and `v` comes back whole.
inline Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) { return v - Project(v, normal); }
// The normal must have length 1, because its length enters twice: at length 2 the part taken away
// would be four times too large. (1, -1, 0) against UP gives (1, 1, 0).
constexpr Vec3 Reflect(Vec3 v, Vec3 unitNormal) { return v - unitNormal * (2 * Dot(v, unitNormal)); }

/// Some unit vector at a right angle to `v`.
Vec3 Perpendicular(Vec3 v);

/// Degrees, 0..180; 0 when either vector is zero.
float Angle(Vec2 a, Vec2 b);
// The vectors may have any length and the order makes no difference; use SignedAngle to tell the
// two ways of turning apart.
float Angle(Vec3 a, Vec3 b);

/// Positive from x toward y.
float SignedAngle(Vec2 from, Vec2 to);

/// `Angle`, with the sign of Dot(axis, Cross(from, to)): about up, a turn to the right is positive.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);

Vec2 ClampLength(Vec2 v, float maxLength);
// A vector within the limit is returned untouched, so an infinite limit changes nothing.
Vec3 ClampLength(Vec3 v, float maxLength);
Vec2 MoveTowards(Vec2 value, Vec2 target, float maxStep);
// With a step of zero or more it never passes the target, and it returns the target itself once
// that is within reach.
Vec3 MoveTowards(Vec3 value, Vec3 target, float maxStep);
// If either vector has no direction, it moves straight by maxLengthStep instead, which with the
// default leaves `value` where it is.
Vec3 RotateTowards(Vec3 value, Vec3 target, float maxDegrees, float maxLengthStep = 0);
Vec2 SmoothDamp(Vec2 value, Vec2 target, Vec2& velocity, float smoothTime, float dt, float maxSpeed = INF);
// The caller keeps `velocity` from one call to the next, one for each smoothed value; it is both
// read and written. A dt of zero or less changes nothing.
Vec3 SmoothDamp(Vec3 value, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed = INF);

}  // namespace velkor
