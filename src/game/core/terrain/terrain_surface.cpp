/*
 * Casts rays straight down at the terrain and falls back to a default where none hits.
 */
#include "game/core/terrain/terrain_surface.h"

#include "game/core/runtime/floating_origin.h"

namespace velkor::TerrainSurface {

float HeightAt(float x, float z) {
  // Twice CAST_HEIGHT reaches as far below absolute zero as above.
  const auto hit = Physics::Raycast({{x, FloatingOrigin::SceneY(CAST_HEIGHT), z}, Vec3::DOWN}, 2 * CAST_HEIGHT, FILTER);
  return hit ? hit->point.y : FloatingOrigin::SceneY(0);
}

Vec3 PointBelow(Vec3 from, float rise) {
  const auto hit = Physics::Raycast({from + Vec3::UP * rise, Vec3::DOWN}, 4 * rise, FILTER);
  return hit ? hit->point : from;
}

}  // namespace velkor::TerrainSurface
