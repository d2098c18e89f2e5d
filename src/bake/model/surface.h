#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace velkor::bake {

struct Corner {
  Vec3 position;
  Vec3 normal;
  Vec2 panel;  ///< panel lines run where either is a whole number
  Vec2 uv;
  Color color;
};

struct Face {
  std::array<Corner, 3> corners;
  std::optional<Color> color;        ///< overrides that of its solid
  std::array<bool, 3> sharpEdges{};  ///< from each corner to the next

  /// Points outward and is twice the area long.
  Vec3 AreaVector() const {
    return Cross(corners[1].position - corners[0].position, corners[2].position - corners[0].position);
  }
};

using Surface = std::vector<Face>;

/// One closed outline of a shape. Every shape is a skin over a row of them, all with the same number of points.
struct Ring {
  std::vector<Vec3> points;
  std::vector<Vec2> panel;     ///< for each point and then the first again; empty for no lines
  std::optional<Color> color;  ///< of the band from here to the next ring
};

/// A closed surface that faces outward whichever way the rings run. Its ends are capped unless they meet.
/// Edges that bend by more than `creaseAngle` stay sharp.
Surface Skin(std::span<const Ring> rings, float creaseAngle);

/// Keeps the surface facing outward when the matrix mirrors.
void Transform(Surface& surface, const Mat4& matrix);
bool Mirrors(const Mat4& matrix);

Bounds BoundsOf(const Surface& surface);

/// For each corner, face after face, a number that all corners at the same place share.
std::vector<int> WeldCorners(const Surface& surface);

/// A few flat faces that wrap the points; empty when these span no volume.
Surface ConvexHull(std::span<const Vec3> points);

}  // namespace velkor::bake
