#pragma once

#include <vector>

#include "engine/base/vector.h"

namespace velkor {

struct ManeuverPath {
  std::vector<Vec3> waypoints;
  float desiredSpeed = 0;  ///< m/s, if above 0
  bool loop = false;
};

/// Lays out the waypoints of stock manoeuvres.
namespace ManeuverPathGenerator {

/// Of a turn at 65 degrees of bank.
float TurnRadiusFromSpeed(float speed);

ManeuverPath GenerateOrbit(Vec3 center, float radius, float altitude, bool clockwise, int points, float desiredSpeed);

/// The same orbit, beginning at the waypoint where it is soonest joined.
ManeuverPath ReorderOrbitForOptimalEntry(ManeuverPath orbit, Vec3 start, Vec3 forward, float turnRadius);

/// One full turn, which ends above or below its start.
ManeuverPath GenerateSpiral(Vec3 start, Vec3 forward, float speed, bool climb, bool clockwise);
ManeuverPath GenerateBreakTurn(Vec3 start, Vec3 forward, float speed, bool goRight);
Vec3 GetJinkTarget(Vec3 position, Vec3 forward, float speed, bool goRight);

}  // namespace ManeuverPathGenerator
}  // namespace velkor
