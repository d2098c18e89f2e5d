// What a script can learn of where things are.

#include <algorithm>
#include <cmath>

#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/forest/streamed_terrain_forest.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/mission/mission_context.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using Point = Ref<SceneObject>;

// For a map that lacks the points.
constexpr Vec3 DEFAULT_AIR_SPAWN{0, 450, 1000};
// Serves both as an absolute position and, in `GetHeliSpawnPoint`, as an offset from the ground
// start.
constexpr Vec3 DEFAULT_HELI_SPAWN{0, 70, 500};
// In degrees. Helicopters get it too when the map has neither a helicopter point nor an air point.
constexpr float DEFAULT_AIR_HEADING = 180;
constexpr double LARGEST_TREE_COUNT_RADIUS = 500;  // metres: a wider circle would stream a wood's worth of cells

// Reads the given member of the current environment at each call, so nothing is held over from an
// earlier map. Null means either that no map is loaded or that the map lacks the point.
Point MapPoint(Point StageEnvironment::* point) {
  return StageEnvironment::Instance ? (*StageEnvironment::Instance).*point : nullptr;
}

Point GroundStart() { return MapPoint(&StageEnvironment::playerGroundStartPosition); }
Point GroundSpawns() { return MapPoint(&StageEnvironment::groundSpawnPointParent); }
Point NavalSpawns() { return MapPoint(&StageEnvironment::navalSpawnPointParent); }
Point AirSpawn() { return MapPoint(&StageEnvironment::airUnitSpawnPoint); }
Point HeliSpawn() { return MapPoint(&StageEnvironment::heliUnitSpawnPoint); }
Point PlayerPoint() { return Player::CurrentUnit() ? Point(Player::CurrentUnit()->Node()) : nullptr; }

int CountOf(Point parent) { return parent ? parent->ChildCount() : 0; }
// A negative or too large index gives null, which the getters below turn into a zero position and
// heading. A null parent counts 0 children, so it is never dereferenced.
Point Nth(Point parent, int index) { return index >= 0 && index < CountOf(parent) ? parent->Child(index) : nullptr; }

// The fallback is returned as it is and must therefore already be absolute.
Vec3 PositionOf(Point point, Vec3 fallback = {}) {
  return point ? FloatingOrigin::ToAbsolute(point->Position()) : fallback;
}
// Headings need no conversion, since moving the origin shifts positions and does not turn
// anything.
float HeadingOf(Point point, float fallback = 0) { return point ? point->Rotation().EulerAngles().y : fallback; }

}  // namespace

Vec3 MissionContext::GetPlayerPosition() { return PositionOf(PlayerPoint()); }
float MissionContext::GetPlayerRotY() { return HeadingOf(PlayerPoint()); }
Vec3 MissionContext::GetPlayerGroundStartPosition() { return PositionOf(GroundStart()); }
float MissionContext::GetPlayerGroundStartRotY() { return HeadingOf(GroundStart()); }

int MissionContext::GetGroundSpawnPointCount() { return CountOf(GroundSpawns()); }
Vec3 MissionContext::GetGroundSpawnPoint(int index) { return PositionOf(Nth(GroundSpawns(), index)); }
float MissionContext::GetGroundSpawnPointRotY(int index) { return HeadingOf(Nth(GroundSpawns(), index)); }

int MissionContext::GetNavalSpawnPointCount() { return CountOf(NavalSpawns()); }
Vec3 MissionContext::GetNavalSpawnPoint(int index) { return PositionOf(Nth(NavalSpawns(), index)); }
float MissionContext::GetNavalSpawnPointRotY(int index) { return HeadingOf(Nth(NavalSpawns(), index)); }

Vec3 MissionContext::GetAirSpawnPoint() { return PositionOf(AirSpawn(), DEFAULT_AIR_SPAWN); }
float MissionContext::GetAirSpawnPointRotY() { return HeadingOf(AirSpawn(), DEFAULT_AIR_HEADING); }
Vec3 MissionContext::GetMidAirSpawnPoint() { return StageEnvironment::GetMidAirSpawnPointAbsolute(); }
float MissionContext::GetHeliSpawnPointRotY() { return HeadingOf(HeliSpawn(), GetAirSpawnPointRotY()); }

Vec3 MissionContext::GetHeliSpawnPoint() {
  // The map's own helicopter point comes first. Without it and without a ground start there is
  // nothing to measure from, so the fixed default is used, even if the map has an air point.
  if (HeliSpawn() || !GroundStart()) return PositionOf(HeliSpawn(), DEFAULT_HELI_SPAWN);
  const Vec3 aheadOfStart = PositionOf(GroundStart()) + DEFAULT_HELI_SPAWN;
  // Takes x and z from the air point if there is one, but the height from the ground start. With
  // the start at (100, 20, 300), `aheadOfStart` is (100, 90, 800); an air point at (2000, 900, 0)
  // then gives (2000, 90, 0).
  return PositionOf(AirSpawn(), aheadOfStart).WithY(aheadOfStart.y);
}

float MissionContext::GetTerrainHeight(double x, double z) {
  // The y of 0 is only a filler: just x and z go into the height query.
  const Vec3 point = FloatingOrigin::ToScene(Vec3d{x, 0, z});
  return FloatingOrigin::AbsoluteY(TerrainSurface::HeightAt(point.x, point.z));
}

float MissionContext::GetWaterHeight() {
  // Throws because a returned 0 could pass for a real water level. A loaded map without a naval
  // start does give 0.
  if (!StageEnvironment::Instance) throw std::runtime_error("no map is loaded");
  return PositionOf(StageEnvironment::Instance->playerNavalStartPosition).y;
}

float MissionContext::GetSurfaceHeight(double x, double z) {
  RayHit hits[16];
  // Starts at `CAST_HEIGHT` and is twice that long, so it reaches as far below absolute zero as it
  // began above it.
  const Ray down{FloatingOrigin::ToScene(Vec3d{x, TerrainSurface::CAST_HEIGHT, z}), Vec3::DOWN};
  const QueryFilter solid{.triggers = Triggers::Ignore};
  for (const RayHit& hit : Physics::RaycastAll(down, 2 * TerrainSurface::CAST_HEIGHT, hits, solid)) {
    // Hits that belong to a rigid body, such as a vehicle, are passed over, since they are not
    // scenery.
    if (!hit.body) return FloatingOrigin::AbsoluteY(hit.point.y);
  }
  return 0;
}

int MissionContext::GetTreeCount(double x, double z, double radius) {
  const auto forest = StreamedTerrainForest::Active;
  // Written as `!(radius > 0)` so that NaN is refused along with zero and negative values. An
  // infinite radius passes and is cut to 500 below.
  if (!forest || !std::isfinite(x) || !std::isfinite(z) || !(radius > 0)) return 0;
  const Vec3 centre = FloatingOrigin::ToScene(Vec3d{x, 0, z});
  const float within = static_cast<float>(std::min(radius, LARGEST_TREE_COUNT_RADIUS));
  return static_cast<int>(forest->CollectTrees(centre, within).size());
}

}  // namespace velkor
