/*
 * Converts between world space and a grid's own axes, two across the cells and one for depth. The
 * geometry chooses between ground and wall only in `Along`, `InPlane` and `Depth`; the other
 * functions build on these, so a new plane would mainly change those three. No state is kept, so
 * calls may come in any order.
 */
#include "game/placement/grid/grid_plane.h"

#include <cmath>
#include <limits>

#include "engine/base/scalar.h"

namespace velkor {
namespace {

/// A cell index from a coordinate counted in cells, held within what an index can say.
std::int32_t CellIndex(float cells) {
  // Casting a float beyond the range of the integer is undefined, so the value is held to
  // 2,000,000,000, below the largest index of 2,147,483,647.
  constexpr float LIMIT = 2.0e9f;
  // A NaN would pass through the clamp unchanged, so it has to be caught first.
  if (!std::isfinite(cells)) return std::numeric_limits<std::int32_t>::min();
  // Floor, not truncation: -0.25 becomes -1, where a bare cast would give 0 and pull an outside
  // point into the first cell.
  return static_cast<std::int32_t>(std::floor(std::clamp(cells, -LIMIT, LIMIT)));
}

}  // namespace

Vec3 grid_plane::Along(GridPlane plane, Vec2 inPlane, float depth) {
  return plane == GridPlane::XZ ? Vec3{inPlane.x, depth, inPlane.y} : Vec3{inPlane.x, inPlane.y, -depth};
}

Vec2 grid_plane::InPlane(GridPlane plane, Vec3 world) {
  return plane == GridPlane::XZ ? Vec2{world.x, world.z} : Vec2{world.x, world.y};
}

Vec3 grid_plane::Towards(GridPlane plane, FourDirectionalRotation direction, float length) {
  switch (direction) {
    case FourDirectionalRotation::North: return Along(plane, {0, length}, 0);
    case FourDirectionalRotation::East: return Along(plane, {length, 0}, 0);
    case FourDirectionalRotation::South: return Along(plane, {0, -length}, 0);
    case FourDirectionalRotation::West: return Along(plane, {-length, 0}, 0);
  }
  return {};
}

// Undoes the sign that `Along` applies: on a wall, depth 3 is stored as z = -3 and read back as 3.
float grid_plane::Depth(GridPlane plane, Vec3 world) { return plane == GridPlane::XZ ? world.y : -world.z; }

std::string_view grid_plane::LogPrefix(GridPlane plane) {
  return plane == GridPlane::XZ ? "Tessarel XZ: " : "Tessarel XY: ";
}

Vec3 grid_plane::LevelOrigin(GridPlane plane, Vec3 position, GridOrigin originType, Int2 size, float cellSize,
                             float levelSpacing, int level) {
  // A centred grid of 10 by 6 cells of size 2 has its corner at (-10, -6) from the position.
  const Vec2 corner = originType == GridOrigin::Center ? Vec2{-0.5f * static_cast<float>(size.x) * cellSize,
                                                              -0.5f * static_cast<float>(size.y) * cellSize}
                                                       : Vec2{};
  return position + Along(plane, corner, levelSpacing * static_cast<float>(level));
}

Vec3 grid_plane::CellWorldPosition(GridPlane plane, Vec3 origin, float cellSize, Int2 cell) {
  return origin + Along(plane, {static_cast<float>(cell.x) * cellSize, static_cast<float>(cell.y) * cellSize}, 0);
}

Int2 grid_plane::CellOf(GridPlane plane, Vec3 origin, float cellSize, Vec3 point) {
  // Written as a negation so that a NaN size ends here too.
  if (!(cellSize > 0)) return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
  const Vec2 offset = InPlane(plane, point - origin);
  return {CellIndex(offset.x / cellSize), CellIndex(offset.y / cellSize)};
}

Vec3 grid_plane::ColliderCenter(GridPlane plane, Vec3 origin, Vec3 position, Int2 size, float cellSize) {
  const Vec3 corner = origin - position;
  // For that centred grid, (-10, -6) plus half the extent, (10, 6), gives (0, 0).
  const Vec2 middle = InPlane(plane, corner) +
                      Vec2{cellSize * static_cast<float>(size.x) / 2, cellSize * static_cast<float>(size.y) / 2};
  return Along(plane, middle, Depth(plane, corner));
}

Vec3 grid_plane::ColliderSize(GridPlane plane, Int2 size, float cellSize, float multiplier) {
  return Along(plane,
               {multiplier * cellSize * static_cast<float>(size.x), multiplier * cellSize * static_cast<float>(size.y)},
               0);
}

Vec3 grid_plane::TowardsFirstLevel(GridPlane plane, float length) { return Along(plane, {}, -length); }

int grid_plane::LevelAt(GridPlane plane, Vec3 landing, Vec3 firstHit, float levelSpacing) {
  if (!(levelSpacing > 0)) return 0;
  const float levels = Depth(plane, firstHit - landing) / levelSpacing;
  if (!std::isfinite(levels)) return 0;
  // A hit 5 metres up with a spacing of 2 is 2.5 levels and gives 2; 7 metres is 3.5 and gives 4.
  // A hit below the landing gives a negative level, and the caller has to check the result against
  // the levels that exist.
  return RoundToInt(std::clamp(levels, -1.0e9f, 1.0e9f));
}

}  // namespace velkor
