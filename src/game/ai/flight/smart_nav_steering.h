#pragma once

#include <vector>

#include "engine/scene/layers.h"
#include "game/ai/flight/dubins_path.h"
#include "game/ai/flight/steering_provider.h"
#include "game/ai/flight/terrain_floor.h"

namespace velkor {

/// Where to fly to, and how to arrive.
struct NavTarget {
  Vec3 position;
  std::optional<float> headingDeg;  ///< on arrival; otherwise the bearing from where the path is planned
  float desiredSpeed = 0;           ///< m/s, if above 0
  bool useLeadIn = false;           ///< for the first path only
  bool useLeadOut = false;
  bool allowDescent = false;  ///< otherwise it never plans to lose height
  float leadOutCosPitch = 1;  ///< the level share of the direction of arrival
  float leadOutAltRate = 0;   ///< metres of climb in each metre of the lead-out
  float clearance = 0;        ///< metres, if above 0: leave the planned height wherever that is nearer to the ground

  /// Arrive pointing at that.
  NavTarget& LookingAt(Vec3 point);
};

/// Flies to one point. It plans the turns as a Dubins path, spreads the change of height over it, checks it against the
/// terrain, and plans again when the aircraft has strayed. Terrain in the way is only reported, unless the target asks
/// for a clearance.
class SmartNavSteering final : public ISteeringProvider {
 public:
  struct TerrainCast {
    Vec3 start, end;
    std::optional<Vec3> hitPoint;
  };

  LayerMask groundLayer;

  void SetTarget(const NavTarget& target);
  AttitudeCommand GetAttitudeCommand(const Pose& aircraft, const AircraftCapabilities& capabilities) override;
  bool IsActive() const override { return _path.has_value(); }
  void Invalidate() override;
  void OnOriginShift(Vec3 delta);

  bool HasArrived() const { return _hasArrived; }
  bool HasTerrainCollision() const;
  const std::optional<NavTarget>& Target() const { return _target; }
  const std::optional<DubinsPath2D>& CurrentPath() const { return _path; }
  float PathTurnRadius() const { return _pathTurnRadius; }
  float DistanceAlongPath() const { return _distanceAlongPath; }
  float PlannedAltitude(float distance) const;
  const std::vector<TerrainCast>& TerrainCasts() const { return _terrainCasts; }

 private:
  bool HasStrayed(Vec2 position) const;
  void Plan(const Pose& aircraft, float speed);
  float ArrivalSpeed(float distance) const;
  void PlanHeight();
  void CheckTerrain();
  void CastAlong(float from, float to);
  void LookAhead(const Pose& aircraft, float speed);
  void Advance(Vec2 position, float speed);
  AttitudeCommand Steer(const Pose& aircraft, const AircraftCapabilities& capabilities) const;
  void SetPower(AttitudeCommand& command, bool straight, float speed, float heightError) const;

  std::optional<NavTarget> _target;
  bool _hasArrived = false;

  std::optional<DubinsPath2D> _path;
  float _distanceAlongPath = 0;
  float _pathTurnRadius = 0;
  float _pathSpeed = 0;

  float _startAltitude = 0;
  float _leadOutStartAlt = 0;
  float _altitudePerStraightMeter = 0;
  float _altitudePerArcMeter = 0;
  TerrainFloor _floor;
  float _floorAhead = -INF;  ///< of where the nose points, which may be well off the path
  float _nextLookTime = 0;
  std::vector<TerrainCast> _terrainCasts;
};

}  // namespace velkor
