/*
 * Conversions to int, damping of single numbers by way of the vector version, and gradient noise.
 * The noise hashes each corner of a cell to a slope and blends the four results; it keeps no
 * state, so the same point gives the same value.
 */
#include "engine/base/scalar.h"

#include <cstdint>

#include "engine/base/vector.h"

namespace velkor {
namespace {

int Saturate(float whole) {
  if (std::isnan(whole)) return 0;
  // Clamped as a double, since the largest int has no exact float and would round up out of range.
  return static_cast<int>(std::clamp<double>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// The slope of the noise at a lattice point, times the way from there.
float LatticeSlope(int x, int y, Vec2 offset) {
  std::uint32_t hash = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u;
  hash = (hash ^ hash >> 15) * 0x2C1B3C6Du;
  constexpr float D = 0.70710678f;
  constexpr Vec2 DIRECTIONS[] = {{1, 0}, {D, D}, {0, 1}, {-D, D}, {-1, 0}, {-D, -D}, {0, -1}, {D, -D}};
  return Dot(DIRECTIONS[hash >> 29], offset);
}

// Its slope is zero at 0 and 1, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

int RoundToInt(float value) { return Saturate(Round(value)); }
int FloorToInt(float value) { return Saturate(std::floor(value)); }
int CeilToInt(float value) { return Saturate(std::ceil(value)); }

float SmoothDamp(float value, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  Vec3 velocity3{velocity};
  const float result = SmoothDamp(Vec3{value}, Vec3{target}, velocity3, smoothTime, dt, maxSpeed).x;
  velocity = velocity3.x;
  return result;
}

float SmoothDampAngle(float angle, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  // Aims the short way round: from 350 to 10 the target becomes 370, so the result may leave
  // 0..360.
  return SmoothDamp(angle, angle + DeltaAngle(angle, target), velocity, smoothTime, dt, maxSpeed);
}

float PerlinNoise(float x, float y) {
  constexpr float PERIOD = 1 << 20;
  const Vec2 corner{std::floor(x), std::floor(y)};
  const Vec2 inside = Vec2{x, y} - corner;
  // Keeps the cell number small enough that adding 1 cannot overflow.
  const int cellX = Saturate(std::fmod(corner.x, PERIOD));
  const int cellY = Saturate(std::fmod(corner.y, PERIOD));
  const auto row = [&](int dy) {
    const Vec2 offset{inside.x, inside.y - dy};
    return Lerp(LatticeSlope(cellX, cellY + dy, offset), LatticeSlope(cellX + 1, cellY + dy, offset - Vec2{1, 0}),
                Fade(inside.x));
  };
  constexpr float PEAK = 0.70710678f;
  // Maps -PEAK..PEAK onto 0..1; at a lattice point the offset is zero, which gives 0.5.
  return Clamp01(0.5f + 0.5f / PEAK * Lerp(row(0), row(1), Fade(inside.y)));
}

}  // namespace velkor
