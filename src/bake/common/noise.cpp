/*
 * Builds repeatable noise from hashed lattice points, with no stored tables or state. Each lookup
 * finds its cell with Floor, hashes the surrounding lattice points and turns the bits into
 * gradients or scattered points. Fbm and Ridged layer the single-octave Noise through SumOctaves,
 * which divides by the total strength to keep the range steady.
 */
#include "bake/common/noise.h"

namespace velkor::bake {
namespace {

// The cast rounds towards zero, so negative fractions need one less: -0.5 casts to 0 and becomes
// -1, while -2 stays -2.
int Floor(float value) { return static_cast<int>(value) - (value < static_cast<int>(value)); }

// Runs from 0 to 1 with no slope at either end, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

std::uint32_t LatticeBits(int x, int y, std::uint32_t seed, int period) {
  return period > 0 ? HashBits(Modulo(x, period), Modulo(y, period), seed) : HashBits(x, y, seed);
}

/// Ten of the bits as a number in -1..1.
float Signed(std::uint32_t bits, int third) { return static_cast<int>(bits >> third * 10 & 1023) / 511.5f - 1; }

// Octaves are visited from coarse to fine, an order Ridged relies on. With a gain of 0.5, three
// octaves are divided by 1.75.
template <class Octave>
float SumOctaves(int octaves, float gain, const Octave& octaveAt) {
  float sum = 0, total = 0, strength = 1;
  for (int octave = 0; octave < octaves; ++octave, strength *= gain) {
    sum += strength * octaveAt(1 << octave, octave * 101u);
    total += strength;
  }
  return total > 0 ? sum / total : 0;
}

}  // namespace

float Noise(Vec2 at, std::uint32_t seed, int period) {
  const int x = Floor(at.x), y = Floor(at.y);
  const Vec2 t{at.x - x, at.y - y};
  const auto corner = [&](int dx, int dy) {
    const std::uint32_t bits = LatticeBits(x + dx, y + dy, seed, period);
    return Signed(bits, 0) * (t.x - dx) + Signed(bits, 1) * (t.y - dy);
  };
  const float u = Fade(t.x);
  return 1.6f * LerpUnclamped(LerpUnclamped(corner(0, 0), corner(1, 0), u),
                              LerpUnclamped(corner(0, 1), corner(1, 1), u), Fade(t.y));
}

float Noise(Vec3 at, std::uint32_t seed) {
  const int x = Floor(at.x), y = Floor(at.y), z = Floor(at.z);
  const Vec3 t{at.x - x, at.y - y, at.z - z};
  const auto corner = [&](int dx, int dy, int dz) {
    const std::uint32_t bits = HashBits(x + dx, y + dy, seed + static_cast<std::uint32_t>(z + dz) * 7919u);
    return Signed(bits, 0) * (t.x - dx) + Signed(bits, 1) * (t.y - dy) + Signed(bits, 2) * (t.z - dz);
  };
  const float u = Fade(t.x), v = Fade(t.y);
  const auto face = [&](int dz) {
    return LerpUnclamped(LerpUnclamped(corner(0, 0, dz), corner(1, 0, dz), u),
                         LerpUnclamped(corner(0, 1, dz), corner(1, 1, dz), u), v);
  };
  return 1.5f * LerpUnclamped(face(0), face(1), Fade(t.z));
}

float Fbm(Vec2 at, int octaves, std::uint32_t seed, int period, float gain) {
  return SumOctaves(octaves, gain, [&](int scale, std::uint32_t salt) {
    // Gradient noise is zero at lattice points, so the shift keeps those of different octaves from
    // lining up. The period grows with the scale, so every octave still repeats over the same
    // distance.
    return Noise(at * scale + Vec2{0.37f, 0.61f} * (salt % 7), seed + salt, period * scale);
  });
}

float Fbm(Vec3 at, int octaves, std::uint32_t seed, float gain) {
  return SumOctaves(octaves, gain, [&](int scale, std::uint32_t salt) { return Noise(at * scale, seed + salt); });
}

float Ridged(Vec2 at, int octaves, std::uint32_t seed, int period) {
  float weight = 1;  // detail gathers on the crests
  return SumOctaves(octaves, 0.5f, [&](int scale, std::uint32_t salt) {
    const float noise = Noise(at * scale + Vec2{0.37f, 0.61f} * (salt % 7), seed + salt, period * scale);
    // Noise of 0.5 gives a crest of 0.25 and a weight of 0.375, which holds back the next octave
    // in the valleys.
    const float crest = Square(1 - Min(std::abs(noise), 1)) * weight;
    weight = Clamp01(crest * 1.5f);
    return crest;
  });
}

Cell NearestCell(Vec2 at, std::uint32_t seed, int period) {
  Cell nearest{.distance = INF, .secondDistance = INF};
  for (int i = 0; i < 9; ++i) {
    const int x = Floor(at.x) + i % 3 - 1, y = Floor(at.y) + i / 3 - 1;
    const std::uint32_t bits = LatticeBits(x, y, seed, period);
    // Each point stays between 0.05 and 0.95 of its own square. Only the hash wraps with the
    // period, so the distance is measured to the copy near `at`.
    const Vec2 point{x + 0.5f + 0.45f * Signed(bits, 0), y + 0.5f + 0.45f * Signed(bits, 1)};
    const float distance = Distance(at, point);
    if (distance < nearest.distance) {
      // The former nearest distance moves down to second place, and hashing again gives an id
      // unlike the bits that placed the point.
      nearest = {point, distance, nearest.distance, HashBits(0, 0, bits)};
    } else {
      nearest.secondDistance = Min(nearest.secondDistance, distance);
    }
  }
  return nearest;
}

}  // namespace velkor::bake
