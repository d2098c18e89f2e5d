/*
 * Samples the ground along a path and turns it into a height profile that can be climbed. The
 * constructor works from the end of the path back to its start, so each sample already knows what
 * lies ahead; At then interpolates between samples, and Raise shifts them all.
 */
#include "game/ai/flight/terrain_floor.h"

#include "engine/physics/physics.h"

namespace velkor {
namespace {

constexpr float STEP = 150;            // metres
constexpr float HALF_WIDTH = 200;      // metres to either side, as no path is flown exactly
constexpr float SEARCH_HEIGHT = 3000;  // metres up and down
constexpr float CLIMB_SLOPE = 0.2f;

float GroundAcross(DubinsPose pose, float altitude, LayerMask ground) {
  const Vec3 above{pose.position.x, altitude + SEARCH_HEIGHT, pose.position.y};
  const Vec3 right{std::cos(pose.heading), 0, -std::sin(pose.heading)};
  // Where no ray hits, this lowest value stands in for the ground.
  float highest = altitude - SEARCH_HEIGHT;
  for (const float side : {-HALF_WIDTH, 0.0f, HALF_WIDTH}) {
    if (const auto hit = Physics::Raycast({above + right * side, Vec3::DOWN}, 2 * SEARCH_HEIGHT, {ground}))
      highest = Max(highest, hit->point.y);
  }
  return highest;
}

}  // namespace

// A path of 400 m gets four samples, at 0, 150, 300 and 450 m, so the last is never short of the
// end.
TerrainFloor::TerrainFloor(const DubinsPath2D& path, float altitude, float clearance, LayerMask ground)
    : _heights(CeilToInt(path.totalLength / STEP) + 1) {
  // Leaves the last sample bound by its own ground alone.
  float next = -INF;
  for (auto i = std::ssize(_heights) - 1; i >= 0; --i) {
    const float here = GroundAcross(path.SampleAtDistance(STEP * static_cast<float>(i)), altitude, ground);
    // A step climbs at most 0.2 * 150 = 30 m: if the next sample needs 500 m, this one is at least
    // 470 m, even over a valley.
    next = _heights[i] = Max(here + clearance, next - CLIMB_SLOPE * STEP);
  }
}

float TerrainFloor::At(float distance) const {
  if (_heights.empty()) return -INF;
  // Past the end the last height holds, which also covers the step + 1 below.
  const auto at = [this](float step) { return _heights[std::min<std::size_t>(FloorToInt(step), _heights.size() - 1)]; };
  const float step = Max(distance, 0) / STEP;
  return Lerp(at(step), at(step + 1), step - std::floor(step));
}

void TerrainFloor::Raise(float metres) {
  for (float& height : _heights) height += metres;
}

}  // namespace velkor
