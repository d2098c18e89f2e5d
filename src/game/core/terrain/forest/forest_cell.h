#pragma once

#include <compare>

#include "engine/base/vector.h"

// A forest is cut into square cells about its own origin. "Local" means relative to the forest's object, which is never
// turned or scaled.

namespace velkor {

struct ForestCell {
  static constexpr float SIZE = 250;  ///< metres
  static constexpr int GRID_MIN = -250;
  static constexpr int GRID_COUNT = 500;

  int x = 0;
  int z = 0;

  static ForestCell At(Vec2 local) { return {FloorToInt(local.x / SIZE), FloorToInt(local.y / SIZE)}; }

  Vec2 Corner() const { return Vec2{static_cast<float>(x), static_cast<float>(z)} * SIZE; }
  Vec2 Center() const { return Corner() + Vec2{SIZE, SIZE} / 2; }
  bool Exists() const { return std::min(x, z) >= GRID_MIN && std::max(x, z) < GRID_MIN + GRID_COUNT; }
  auto operator<=>(const ForestCell&) const = default;
};

/// Visits, row by row, the cells of the grid that touch the box round a segment, widened by a margin.
void ForEachForestCell(Vec2 from, Vec2 to, float margin, auto visit) {
  constexpr int LAST = ForestCell::GRID_MIN + ForestCell::GRID_COUNT - 1;
  const ForestCell first = ForestCell::At(Min(from, to) - Vec2{margin, margin});
  const ForestCell last = ForestCell::At(Max(from, to) + Vec2{margin, margin});
  for (int z = std::max(first.z, ForestCell::GRID_MIN); z <= std::min(last.z, LAST); ++z) {
    for (int x = std::max(first.x, ForestCell::GRID_MIN); x <= std::min(last.x, LAST); ++x) visit(ForestCell{x, z});
  }
}

/// How far along a segment, 0..1, it comes closest to a point.
inline float ClosestShareOfSegment(Vec2 from, Vec2 to, Vec2 point) {
  const float lengthSquared = (to - from).LengthSquared();
  return lengthSquared > 1e-4f ? Clamp01(Dot(point - from, to - from) / lengthSquared) : 0;
}

inline float DistanceToSegment(Vec2 from, Vec2 to, Vec2 point) {
  return Distance(point, Lerp(from, to, ClosestShareOfSegment(from, to, point)));
}

}  // namespace velkor
