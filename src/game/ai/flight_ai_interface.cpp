/*
 * Keeps a flying unit's place on its route, as an index into the waypoints. The two searches by
 * distance first borrow the spawner's route if the unit has none, then measure from where the
 * waypoints are now; stepping on uses only a route already held.
 */
#include "game/ai/flight_ai_interface.h"

#include "engine/scene/fields.h"
#include "game/core/stage/spawn_manager.h"
#include "game/units/ground/way_road.h"

namespace velkor {

// A single point is both closest and second, as second then keeps its 0.
NearestTwo FindNearestTwo(std::span<const Vec3> points, Vec3 position) {
  NearestTwo found;
  float closest = INF, second = INF;
  for (int i = 0; i < std::ssize(points); ++i) {
    const float distance = Distance(points[i], position);
    if (distance < closest) {
      // The old closest moves down to second, distance and index together. Distances of 5, 3 and 4
      // end with closest 1 and second 2.
      second = std::exchange(closest, distance);
      found.second = std::exchange(found.closest, i);
    } else if (distance < second) {
      second = distance;
      found.second = i;
    }
  }
  return found;
}

void FlightAIInterface::Describe(Fields& fields) {
  UnitAI::Describe(fields);
  VELKOR_FIELDS(fields, wayRoad);
}

void FlightAIInterface::SetClosestWaypoint() {
  if (FindRoute()) waypointIndex = FindNearestTwo(WaypointPositions(), Position()).closest;
}

void FlightAIInterface::SetSecondClosestWaypoint() {
  if (FindRoute()) waypointIndex = FindNearestTwo(WaypointPositions(), Position()).second;
}

// Wraps from the last waypoint to the first, so the route is flown as a loop.
void FlightAIInterface::SetNextWaypoint() {
  if (wayRoad && ++waypointIndex >= std::ssize(wayRoad->Waypoints())) waypointIndex = 0;
}

std::vector<Vec3> FlightAIInterface::WaypointPositions() const {
  std::vector<Vec3> positions;
  if (!wayRoad) return positions;
  for (const auto waypoint : wayRoad->Waypoints()) positions.push_back(waypoint->Position());
  return positions;
}

bool FlightAIInterface::FindRoute() {
  // The borrowed route stays in wayRoad, so later calls do not ask the spawner again.
  if (!wayRoad && SpawnManager::Instance) wayRoad = SpawnManager::Instance->ac130WayRoad;
  return static_cast<bool>(wayRoad);
}

}  // namespace velkor
