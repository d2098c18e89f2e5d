#pragma once

#include <initializer_list>
#include <vector>

#include "engine/base/color.h"

namespace velkor {

/// A value over time, through keys in rising order. It is level before the first key and after the last, and 0 without
/// keys. In content: a number, or [[time, value], [time, value, inSlope, outSlope], ...].
struct Curve {
  struct Key {
    static constexpr float STRAIGHT = std::numeric_limits<float>::quiet_NaN();  ///< aim at the neighbouring key

    float time = 0;
    float value = 0;
    float inSlope = STRAIGHT;
    float outSlope = STRAIGHT;
  };

  std::vector<Key> keys;

  Curve() = default;
  Curve(std::initializer_list<Key> list) : keys(list) {}
  static Curve Constant(float value) { return {Key{0, value}}; }
  static Curve EaseInOut(float t0, float v0, float t1, float v1) { return {{t0, v0, 0, 0}, {t1, v1, 0, 0}}; }

  float Evaluate(float time) const;
};

/// A colour over time; white without keys. In content: a colour, or [[time, colour], ...].
struct Gradient {
  struct Key {
    float time = 0;
    Color color;
  };

  std::vector<Key> keys;

  Color Evaluate(float time) const;
};

}  // namespace velkor
