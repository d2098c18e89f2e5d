#pragma once

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/base/quat.h"

namespace velkor {

/// A small, fast stream of random numbers that is the same on every machine.
class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed = 0);

  std::uint32_t NextBits();
  float Value();                      ///< 0 <= x < 1
  float Range(float min, float max);  ///< min <= x <= max
  int RangeInt(int min, int end);     ///< min <= x < end; `min` when there is no such number
  bool Chance(float probability) { return Value() < probability; }
  Vec2 InsideUnitCircle();
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  Quat Rotation();

  /// One of the items; a default value when there are none.
  template <class List>
  typename List::value_type Pick(const List& items) {
    return items.empty() ? typename List::value_type{} : items[RangeInt(0, static_cast<int>(items.size()))];
  }

 private:
  std::uint64_t _state;
};

/// The simulation's stream, seeded once a run: `Random().Range(2, 5)`. Whatever depends on drawing or on sound keeps a
/// stream of its own, so that watching a match does not change it.
RandomStream& Random();

/// Knuth's subtractive generator, for choices that must come out the same for the same play count.
class SubtractiveRandom {
 public:
  explicit SubtractiveRandom(std::int32_t seed);

  double Sample();  ///< 0 <= x < 1
  int Next(int min, int end);
  int Next(int end) { return Next(0, end); }

 private:
  std::array<std::int32_t, 56> _table{};
  int _next = 0;
  int _ahead = 31;
};

}  // namespace velkor
