#pragma once

#include "game/ai/flight/maneuver_path.h"
#include "game/ai/flight/steering_provider.h"

namespace velkor {

class SmartNavSteering;

enum class OrbitMode { Combat, Cruise };

/// Flies along waypoints, once or round and round. Where a waypoint and its neighbours lie on a gentle circle it flies
/// that circle, so a ring of them is one smooth orbit. Any other leg is left to the inner steering.
class PathFollowSteering final : public ISteeringProvider {
 public:
  OrbitMode orbitMode = OrbitMode::Combat;  ///< how steeply it may bank

  explicit PathFollowSteering(SmartNavSteering& innerSteering) : _inner(innerSteering) {}

  void SetManeuverPath(ManeuverPath path);
  void SetWaypoints(std::vector<Vec3> waypoints, bool loop) { SetManeuverPath({std::move(waypoints), 0, loop}); }

  /// Begins at the second nearest, as the nearest may be too close to turn to.
  void SetWaypointsFromClosest(std::vector<Vec3> waypoints, bool loop, Vec3 position);
  void StartFromBeginning();
  void Deactivate() { _active = false; }

  AttitudeCommand GetAttitudeCommand(const Pose& aircraft, const AircraftCapabilities& capabilities) override;
  bool IsActive() const override { return _active; }
  void Invalidate() override;

  /// The inner steering is its owner's to shift.
  void OnOriginShift(Vec3 delta);

  const ManeuverPath& Path() const { return _path; }
  int CurrentWaypointIndex() const { return _currentIndex; }
  int WaypointsCompleted() const { return _waypointsCompleted; }
  float LastDistXZ() const { return _lastDistXZ; }
  float LastAcceptanceRadius() const { return _lastAcceptanceRadius; }

 private:
  /// The circle through the current waypoint and its neighbours.
  struct Bend {
    float legLength = 0;  ///< from the previous waypoint
    float radius = INF;
    Vec2 center;
    float sense = 1;  ///< +1 is clockwise

    bool HasCircle() const;
    bool IsOrbitable() const;
  };

  void StartAt(int index);
  void AimAt(int index);
  void AdvanceWaypoint();
  void SkipEndOfOrbit();
  std::optional<int> IndexAfter(int steps) const;
  Vec3 CurrentWaypoint() const { return _path.waypoints[_currentIndex]; }
  Bend CurrentBend() const;
  float AcceptanceRadius(const AircraftCapabilities& capabilities) const;
  float OrbitSpeed(float radius) const;
  AttitudeCommand Orbit(const Bend& bend, const Pose& aircraft, const AircraftCapabilities& capabilities) const;
  void CapSpeed(AttitudeCommand& command, float speed) const;

  SmartNavSteering& _inner;
  ManeuverPath _path;
  bool _active = false;
  int _currentIndex = 0;
  int _waypointsCompleted = 0;
  std::optional<float> _lastOrbitRadius;
  float _lastDistXZ = 0;
  float _lastAcceptanceRadius = 0;
};

}  // namespace velkor
