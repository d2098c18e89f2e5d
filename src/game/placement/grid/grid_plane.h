#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/vector.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

/// The plane that a grid system lays its cells on. On the ground (`XZ`) cells run along +x and +z and the levels rise
/// along +y; on a wall (`XY`) cells run along +x and +y and the levels recede along -z. Everything else about a grid
/// system is the same on both, so the geometry below is all that tells them apart.
enum class GridPlane : std::uint8_t { XZ, XY };

namespace grid_plane {

/// The world vector of a step `inPlane` across the cells and `depth` from level 0 towards the higher levels.
Vec3 Along(GridPlane plane, Vec2 inPlane, float depth);
Vec2 InPlane(GridPlane plane, Vec3 world);
/// A step of `length` across the cells towards a direction: North along the plane's second axis, East along x. None
/// for a value outside the four.
Vec3 Towards(GridPlane plane, FourDirectionalRotation direction, float length);
float Depth(GridPlane plane, Vec3 world);

/// "Tessarel XZ: " or "Tessarel XY: ", which begins every console line of a grid system.
std::string_view LogPrefix(GridPlane plane);

/// Where level `level`'s minimum corner lies for a grid system at `position`.
Vec3 LevelOrigin(GridPlane plane, Vec3 position, GridOrigin originType, Int2 size, float cellSize, float levelSpacing,
                 int level);

/// The minimum corner of a cell.
Vec3 CellWorldPosition(GridPlane plane, Vec3 origin, float cellSize, Int2 cell);
/// The cell that a point lies in, rounded towards minus infinity, so that a point on a boundary belongs to the cell of
/// the larger index. Without a positive cell size every point lies far outside any grid.
Int2 CellOf(GridPlane plane, Vec3 origin, float cellSize, Vec3 point);

/// The pointer's flat trigger box, in the grid system's own frame: centred over the cells of the level at `origin`,
/// `multiplier` times their extent across and flat in depth.
Vec3 ColliderCenter(GridPlane plane, Vec3 origin, Vec3 position, Int2 size, float cellSize);
Vec3 ColliderSize(GridPlane plane, Int2 size, float cellSize, float multiplier);

/// Which way a ray from something on a level runs to meet level 0, this long.
Vec3 TowardsFirstLevel(GridPlane plane, float length);

/// The level of a thing that the pointer hit at `firstHit`, above the grid point `landing` below it: its depth over
/// the levels' spacing, rounded half to even. 0 without a positive spacing.
int LevelAt(GridPlane plane, Vec3 landing, Vec3 firstHit, float levelSpacing);

}  // namespace grid_plane
}  // namespace velkor
