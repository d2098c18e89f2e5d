#pragma once

#include <string>
#include <vector>

#include "bake/recipe.h"
#include "engine/base/geometry.h"

namespace velkor::bake {

/// A figure projected onto the paint: insignia, numbers, windows, hatches, grilles, soot.
struct Mark {
  enum class Figure { Box, Disc, Hatch, Grille, Star, Soot, Polygon, Number };

  Figure figure = Figure::Box;
  Mat4 fromModel;  ///< to metres across, up and out of the figure, from its centre
  Vec3 halfSize;
  Bounds reach;         ///< in the model's space
  Vec3 facing;          ///< only surfaces turned this way take it; zero for all
  float minFacing = 0;  ///< cosine of how far they may be turned from it
  Color color;
  std::vector<Vec2> outline;  ///< of a polygon
  std::string digits;         ///< of a number

  /// How much of a texel `texelSize` metres wide it covers, 0..1.
  float Coverage(Vec3 position, Vec3 normal, float texelSize) const;
};

/// The mark that a part describes, placed by `frame`.
Mark ReadMark(const Recipe& part, const Mat4& frame, Color color);

}  // namespace velkor::bake
