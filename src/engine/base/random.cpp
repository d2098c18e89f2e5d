/*
 * Two repeatable generators: a 64-bit counter put through a mixer, and a table of 55 numbers
 * subtracted from one another. The ranges, shapes and rotations are built on the first one's
 * draws. Each draw moves the state on, so adding, dropping or reordering draws changes what later
 * callers get.
 */
#include "engine/base/random.h"

namespace velkor {
namespace {

constexpr std::int32_t SUBTRACTIVE_SEED = 161803398;
constexpr std::int32_t SUBTRACTIVE_MODULUS = std::numeric_limits<std::int32_t>::max();

/// a - b, wrapped to 32 bits and then lifted by the modulus if negative.
std::int32_t SubtractModulo(std::int32_t a, std::int32_t b) {
  // For example 5 - 7 gives -2, which becomes 2147483645.
  const auto difference = static_cast<std::int32_t>(std::int64_t{a} - b);
  return difference < 0 ? difference + SUBTRACTIVE_MODULUS : difference;
}

}  // namespace

RandomStream::RandomStream(std::uint64_t seed) : _state(seed) {}

// SplitMix64: a counter through a strong mixing function, so that neighbouring seeds give unrelated streams.
std::uint32_t RandomStream::NextBits() {
  std::uint64_t z = _state += 0x9E3779B97F4A7C15u;
  z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9u;
  z = (z ^ z >> 27) * 0x94D049BB133111EBu;
  return static_cast<std::uint32_t>((z ^ z >> 31) >> 32);
}

// A float holds 24 bits exactly, so the largest result is 16777215 / 16777216 and never rounds up
// to 1.
float RandomStream::Value() { return static_cast<float>(NextBits() >> 8) / (1 << 24); }
float RandomStream::Range(float min, float max) { return LerpUnclamped(min, max, Value()); }

int RandomStream::RangeInt(int min, int end) {
  if (end <= min) return min;
  const auto count = static_cast<std::uint64_t>(std::int64_t{end} - min);
  // Scales 32 random bits by the count and keeps the upper half: for 2..5 the count is 3, and bits
  // of 0x80000000 give 1, hence 3. The product always fits 64 bits.
  return static_cast<int>(min + static_cast<std::int64_t>(NextBits() * count >> 32));
}

Vec2 RandomStream::InsideUnitCircle() {
  const float angle = Range(0, 360);
  // The square root evens out the area; a plain Value would crowd points at the centre.
  return Vec2{CosDeg(angle), SinDeg(angle)} * std::sqrt(Value());
}

Vec3 RandomStream::InsideUnitSphere() {
  const float radius = std::cbrt(Value());
  return OnUnitSphere() * radius;
}

Vec3 RandomStream::OnUnitSphere() {
  // Bands of equal height on a sphere have equal area, so an even height gives an even spread.
  const float height = Range(-1, 1);
  const float angle = Range(0, 360);
  const float radius = std::sqrt(Max(0, 1 - Square(height)));
  return {radius * CosDeg(angle), height, radius * SinDeg(angle)};
}

Quat RandomStream::Rotation() {
  const Quat heading = Quat::LookRotation(OnUnitSphere());
  return heading * Quat::AngleAxis(Range(0, 360), Vec3::FORWARD);
}

RandomStream& Random() {
  static RandomStream stream;
  return stream;
}

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
  // Widened first, because the magnitude of the lowest int does not fit 32 bits; it is then cut to
  // the modulus.
  const auto magnitude = std::min<std::int64_t>(std::abs(std::int64_t{seed}), SUBTRACTIVE_MODULUS);
  std::int32_t previous = _table[55] = static_cast<std::int32_t>(SUBTRACTIVE_SEED - magnitude);
  std::int32_t current = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so the steps 21, 42, 8 and so on fill each of 1..54 once. Entry 0
    // stays unused.
    _table[21 * i % 55] = current;
    previous = std::exchange(current, SubtractModulo(previous, current));
  }
  for (int pass = 0; pass < 4; ++pass) {
    // Works in place, so later entries use ones already changed in this pass; the order matters.
    for (int i = 1; i <= 55; ++i) _table[i] = SubtractModulo(_table[i], _table[1 + (i + 30) % 55]);
  }
}

double SubtractiveRandom::Sample() {
  // Both indices run round 1..55, keeping their distance: the first draw uses entries 1 and 32.
  _next = _next % 55 + 1;
  _ahead = _ahead % 55 + 1;
  _table[_next] = std::clamp(SubtractModulo(_table[_next], _table[_ahead]), 0, SUBTRACTIVE_MODULUS - 1);
  return _table[_next] * (1.0 / SUBTRACTIVE_MODULUS);
}

int SubtractiveRandom::Next(int min, int end) {
  // An empty or reversed range gives min but still uses up a draw.
  return static_cast<int>(min + std::floor(Sample() * std::max(0.0, static_cast<double>(end) - min)));
}

}  // namespace velkor
