#pragma once

#include <deque>
#include <optional>
#include <string_view>

#include "game/ai/drone/drone_autopilot.h"
#include "game/ai/drone/terrain_clearance.h"
#include "game/ai/fighter_state.h"
#include "game/ai/flight_ai_interface.h"

namespace velkor {

class DroneKel;
class DroneMainScript;

/// The scene positions of "x,y,z;x,y,z", which is absolute. What is not three finite numbers is skipped.
std::deque<Vec3> ParseDronePath(std::string_view text);

/// Flies a `DroneKel` into an enemy that no other drone has taken: to a waiting point beside it, and from there down a
/// straight line.
class FPVDroneAI final : public FlightAIInterface {
 public:
  bool humanPilot = true;  ///< it aims late and roughly, and now and then breaks off to try again

  void Describe(Fields& fields);

  FighterState state = FighterState::None;
  Ref<IUnit> target;

  /// False if the unit is no such drone, or the text has no point.
  static bool TrySetPath(Ref<IUnit> unit, std::string_view pathText);

  /// It flies the path until that ends or its target is near.
  void SetPath(std::deque<Vec3> points);
  void SetStateToApproach();
  void SetStateToAttack();

 private:
  struct Dive {
    std::optional<Vec3> velocityCommand;  ///< from when it begins to line up
    std::optional<Vec3> start;            ///< from when it is on the line
    float closestApproach = INF;
  };

  void Start() override;
  void FixedUpdate() override;
  void OnOriginShift(Vec3 delta) override;

  void KeepTarget();
  Ref<IUnit> PickTarget() const;
  bool IsClaimedByOther(Ref<IUnit> candidate) const;

  void Cruise(Vec3 goal, float speed);
  bool HasReached(Vec3 point) const;
  void DoPath();
  void DoApproach();
  void DoAttack();
  void LineUp(Vec3 aimPoint);
  void SteerDive(Vec3 velocity, Vec3 aimPoint);
  bool DiveLineClearCached(Vec3 aimPoint);
  bool IsDiveLineClear(Vec3 aimPoint) const;

  Vec3 HumanAimPoint();
  void RollForMistakes();
  void StartRecompose();
  void PaceMotors() const;

  Ref<DroneKel> _drone;
  Ref<DroneMainScript> _flightModel;
  DroneAutopilot _autopilot;
  TerrainClearance _clearance;

  bool _holdsClaim = false;  ///< on `target`
  float _nextRepickTime = 0;
  std::deque<Vec3> _path;

  Vec3 _approachPosition;
  float _approachWaitTime = 0;
  bool _waiting = false;

  Dive _dive;
  bool _diveLineClear = false;
  float _nextDiveLineTime = 0;

  float _recomposeUntil = 0;
  float _nextOverTiltCheck = 0;
  float _nextHesitationRoll = 0;
  Ref<IUnit> _trackedTarget;
  Vec3 _trackedTargetPos;
  Vec3 _aimError;
  float _nextAimErrorRoll = 0;
};

}  // namespace velkor
