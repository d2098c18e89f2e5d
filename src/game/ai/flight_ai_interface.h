#pragma once

#include <span>
#include <vector>

#include "game/ai/unit_ai.h"

namespace velkor {

class FlightAIController;
class HelicopterAIController;
class WayRoad;

/// The indices of the two points nearest to a position. Both are 0 where there is no such point.
struct NearestTwo {
  int closest = 0;
  int second = 0;
};
NearestTwo FindNearestTwo(std::span<const Vec3> points, Vec3 position);

/// What every flying AI has: a route for when there is nothing to attack, and the autopilot that does its flying.
class FlightAIInterface : public UnitAI {
 public:
  Ref<WayRoad> wayRoad;  ///< without one it borrows the spawner's

  void Describe(Fields& fields);

  // A subclass finds the one that it uses on its own object.
  Ref<FlightAIController> flightAIController;
  Ref<HelicopterAIController> helicopterAIController;

  int waypointIndex = 0;

  // Without any route these do nothing.
  void SetClosestWaypoint();
  void SetSecondClosestWaypoint();
  void SetNextWaypoint();

 protected:
  /// Where the waypoints are now; none without a route.
  std::vector<Vec3> WaypointPositions() const;

 private:
  bool FindRoute();
};

}  // namespace velkor
