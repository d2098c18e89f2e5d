#pragma once

#include <cstdint>

#include "engine/base/vector.h"

// Noise with one feature to a unit. With a `period` above zero it repeats after that many units, for tiling textures.

namespace velkor::bake {

constexpr std::uint32_t HashBits(int x, int y, std::uint32_t seed) {
  std::uint32_t bits = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u;
  bits += seed * 0x9e3779b9u + 0x632be5abu;
  bits = (bits ^ bits >> 16) * 0x7feb352du;
  bits = (bits ^ bits >> 15) * 0x846ca68bu;
  return bits ^ bits >> 16;
}

/// 0 <= value < 1
constexpr float Hash01(int x, int y, std::uint32_t seed) { return (HashBits(x, y, seed) >> 8) / 16777216.0f; }

/// Gradient noise in about -1..1.
float Noise(Vec2 at, std::uint32_t seed, int period = 0);
float Noise(Vec3 at, std::uint32_t seed);

/// Octaves of noise, each twice as fine and `gain` times as strong as the last. Within -1..1, mostly within half that.
float Fbm(Vec2 at, int octaves, std::uint32_t seed, int period = 0, float gain = 0.5f);
float Fbm(Vec3 at, int octaves, std::uint32_t seed, float gain = 0.5f);

/// Sharp crests and smooth valleys, in 0..1.
float Ridged(Vec2 at, int octaves, std::uint32_t seed, int period = 0);

/// The nearest of a set of scattered points, one to a unit square.
struct Cell {
  Vec2 point;
  float distance = 0;
  float secondDistance = 0;  ///< to the next nearest: equal to `distance` on a border
  std::uint32_t id = 0;      ///< random bits
};
Cell NearestCell(Vec2 at, std::uint32_t seed, int period = 0);

}  // namespace velkor::bake
