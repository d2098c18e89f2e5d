#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Arithmetic on single numbers. Angles are degrees unless a name says otherwise.

namespace velkor {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float DEG_TO_RAD = PI / 180;
inline constexpr float RAD_TO_DEG = 180 / PI;
inline constexpr float INF = std::numeric_limits<float>::infinity();

constexpr float Square(float value) { return value * value; }
constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr float Clamp(float value, float low, float high) { return value < low ? low : value > high ? high : value; }
constexpr float Clamp01(float value) { return Clamp(value, 0, 1); }

/// +1 for zero and above, otherwise -1.
constexpr float Sign(float value) { return value >= 0 ? 1.0f : -1.0f; }

/// Halves go to the even neighbour.
inline float Round(float value) { return std::nearbyint(value); }

/// Conversions that saturate at the ends of the int range and give 0 for NaN.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

/// The remainder in 0..count-1, also for negative values.
constexpr int Modulo(int value, int count) { return (value % count + count) % count; }

/// Equal but for the last few bits.
inline bool Approximately(float a, float b) {
  return std::abs(b - a) <= Max(1e-6f * Max(std::abs(a), std::abs(b)), 1e-37f);
}

constexpr float LerpUnclamped(float from, float to, float t) { return from + (to - from) * t; }
constexpr float Lerp(float from, float to, float t) { return LerpUnclamped(from, to, Clamp01(t)); }

/// Where `value` lies between the two, in 0..1; 0 when they are equal.
constexpr float InverseLerp(float from, float to, float value) {
  return from == to ? 0 : Clamp01((value - from) / (to - from));
}

/// Eases 0..1 in and out.
constexpr float SmoothStep(float t) { return Square(Clamp01(t)) * (3 - 2 * Clamp01(t)); }

constexpr float MoveTowards(float value, float target, float maxStep) {
  return Square(target - value) <= Square(maxStep) && maxStep >= 0 ? target : value + Sign(target - value) * maxStep;
}

/// Wraps into 0..length.
inline float Repeat(float value, float length) { return Clamp(value - std::floor(value / length) * length, 0, length); }
inline float PingPong(float value, float length) { return length - std::abs(Repeat(value, 2 * length) - length); }

/// The same direction in -180..180.
inline float WrapAngle(float angle) {
  const float wrapped = Repeat(angle, 360);
  return wrapped > 180 ? wrapped - 360 : wrapped;
}
inline float DeltaAngle(float from, float to) { return WrapAngle(to - from); }
inline float LerpAngle(float from, float to, float t) { return from + DeltaAngle(from, to) * Clamp01(t); }
inline float MoveTowardsAngle(float angle, float target, float maxStep) {
  const float delta = DeltaAngle(angle, target);
  return std::abs(delta) < maxStep ? target : MoveTowards(angle, angle + delta, maxStep);
}

inline float SinDeg(float angle) { return std::sin(angle * DEG_TO_RAD); }
inline float CosDeg(float angle) { return std::cos(angle * DEG_TO_RAD); }
inline float TanDeg(float angle) { return std::tan(angle * DEG_TO_RAD); }
inline float AsinDeg(float sine) { return std::asin(Clamp(sine, -1, 1)) * RAD_TO_DEG; }
inline float AcosDeg(float cosine) { return std::acos(Clamp(cosine, -1, 1)) * RAD_TO_DEG; }
inline float Atan2Deg(float y, float x) { return std::atan2(y, x) * RAD_TO_DEG; }

/// One step of a critically damped spring that never overshoots. The caller keeps `velocity` between steps.
float SmoothDamp(float value, float target, float& velocity, float smoothTime, float dt, float maxSpeed = INF);
float SmoothDampAngle(float angle, float target, float& velocity, float smoothTime, float dt, float maxSpeed = INF);

/// Smooth 2D gradient noise in 0..1, one feature to a unit.
float PerlinNoise(float x, float y);

}  // namespace velkor
