#pragma once

#include "bake/building/placement.h"
#include "bake/common/grid.h"

namespace velkor::bake {

/// 0 at `from` and 1 at `to`, eased; either may be the larger.
constexpr float Ramp(float from, float to, float value) { return SmoothStep(InverseLerp(from, to, value)); }

/// How far along a segment, in 0..1, its nearest point lies.
inline float ShareAlong(Vec2 a, Vec2 b, Vec2 point) {
  return Clamp01(Dot(point - a, b - a) / Max((b - a).LengthSquared(), 1e-6f));
}

/// A square grid that is laid on the ground plan, centred on the origin. Its rows follow one another along +z.
template <class T>
class Sheet : public Grid<T> {
 public:
  Sheet() = default;
  Sheet(int count, float step, T value = {}) : Grid<T>(count, count, value), _step(step) {}

  float Step() const { return _step; }
  Vec2 PointOf(int x, int z) const { return Vec2{x - Middle(), z - Middle()} * _step; }
  Vec2 CellOf(Vec2 point) const { return point / _step + Vec2{Middle(), Middle()}; }

  T Smooth(Vec2 point) const { return this->Sample(CellOf(point)); }
  const T& Nearest(Vec2 point) const {
    const Vec2 cell = CellOf(point);
    return this->Clamped(static_cast<int>(cell.x + 0.5f), static_cast<int>(cell.y + 0.5f));
  }

  /// Calls `visit(value, point)` for at least the cells within `reach` of the box between two points.
  template <class Visit>
  void ForEachNear(Vec2 a, Vec2 b, float reach, const Visit& visit) {
    const Vec2 low = CellOf(Min(a, b) - Vec2{reach, reach}), high = CellOf(Max(a, b) + Vec2{reach, reach});
    const int lastX = std::min(FloorToInt(high.x), this->Width() - 1);
    const int lastZ = std::min(FloorToInt(high.y), this->Height() - 1);
    for (int z = std::max(CeilToInt(low.y), 0); z <= lastZ; ++z) {
      for (int x = std::max(CeilToInt(low.x), 0); x <= lastX; ++x) visit(this->At(x, z), PointOf(x, z));
    }
  }

  /// Calls `visit(value, distance)` for the cells within `reach` of a rectangle. The distance is negative inside it.
  template <class Visit>
  void ForEachInBox(const Placement& place, Vec2 size, float reach, const Visit& visit) {
    ForEachNear(place.at, place.at, size.Length() / 2 + reach, [&](T& value, Vec2 point) {
      if (const float distance = place.DistanceFromBox(size, point); distance <= reach) visit(value, distance);
    });
  }

  /// Calls `visit(value, distance, shareAlong)` for the cells within `reach` of a segment.
  template <class Visit>
  void ForEachAlong(Vec2 a, Vec2 b, float reach, const Visit& visit) {
    ForEachNear(a, b, reach, [&](T& value, Vec2 point) {
      const float share = ShareAlong(a, b, point), distance = Distance(point, Lerp(a, b, share));
      if (distance <= reach) visit(value, distance, share);
    });
  }

 private:
  float Middle() const { return (this->Width() - 1) / 2.0f; }

  float _step = 1;
};

}  // namespace velkor::bake
