#pragma once

#include "engine/physics/physics.h"
#include "game/core/game_types.h"

/// Where the ground is, in scene coordinates.
namespace velkor::TerrainSurface {

inline constexpr float CAST_HEIGHT = 10000;  ///< absolute metres from which heights are looked for
inline constexpr LayerMask MASK = LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER);
inline constexpr QueryFilter FILTER{MASK, Triggers::Ignore};

/// The height of absolute zero where there is no terrain.
float HeightAt(float x, float z);

/// Looks down from `rise` above the point to three times that below it. The point itself when nothing is there.
Vec3 PointBelow(Vec3 from, float rise);

}  // namespace velkor::TerrainSurface
