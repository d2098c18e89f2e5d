/*
 * Finds the two keys around a time and blends between them, holding the end values outside the
 * keys.
 */
#include "engine/base/curve.h"

namespace velkor {

float Curve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  // The first key strictly later than `time`, so `span` below is above zero even where keys share
  // a time; of those, the last one counts.
  const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;

  const Key& from = next[-1];
  const float span = next->time - from.time;
  const float rise = next->value - from.value;
  const float leaving = std::isnan(from.outSlope) ? rise : from.outSlope * span;
  const float arriving = std::isnan(next->inSlope) ? rise : next->inSlope * span;
  const float t = (time - from.time) / span;
  // The added term is zero at both keys. From 0 to 1 with flat slopes, t = 0.25 gives 0.25 -
  // 0.09375 = 0.15625.
  return from.value + rise * t + t * (1 - t) * ((leaving - rise) * (1 - t) + (rise - arriving) * t);  // Hermite
}

Color Gradient::Evaluate(float time) const {
  if (keys.empty()) return Color::WHITE;
  const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
  if (next == keys.begin()) return keys.front().color;
  if (next == keys.end()) return keys.back().color;
  return Lerp(next[-1].color, next->color, InverseLerp(next[-1].time, next->time, time));
}

}  // namespace velkor
