#pragma once

#include <optional>

#include "engine/scene/component.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/schedule_manager.h"

namespace velkor {

class AiGroundUnit;
class GroundUnit;
class IUnit;

/// Drives a ground vehicle to its objective or, without one, toward its gunner's target. It halts to let the gunner
/// fire, edges forward when they cannot see, feels its way round trunks and walls, and backs out when it is stuck.
/// What needs a look at the world is decided on the schedule; the frames between only steer.
class GroundUnitDrivingAI final : public Component, public CrewControl, public ISchedulable {
 public:
  /// Metres from its goal within which it no longer edges forward while its gunner cannot see.
  static constexpr float LOS_PUSH_MIN_DISTANCE = 60;

  /// Whether it stands at its objective, where it goes round its target while its gunner has no line, however near.
  /// One whose tracks, engine or driver are lost stays where it is.
  bool GoesRoundForALine() const;

  /// False, and nothing changes, unless it is a ground unit.
  static bool TrySetHoldPosition(Ref<IUnit> unit, bool hold);
  /// Sends a ground unit to a point, at no more than `speed` m/s, or as fast as it goes when that is not above 0.
  /// False, and nothing changes, unless it is a ground unit with a driver.
  static bool TrySetObjective(Ref<IUnit> unit, Vec3 point, float speed);

  bool HasGoal() const { return _hasGoal; }
  Vec3 GoalPosition() const { return _goalPosition; }
  bool Holding() const { return _holding; }
  bool IsDriving() const { return _isDriving; }

  void OnScheduledUpdate(ScheduleGroup) override;

 private:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SendTo(Vec3 point, float speed);

  // Deciding.
  bool CanDrive() const;
  void FindGunner();
  Ref<IUnit> SurfaceTarget() const;
  Vec3 ClampGoalToShore(Vec3 goal) const;
  void UpdateObstacleAvoidance();

  // Driving. The first two say whether to go on in this frame.
  bool AdvancesOnTarget(float distance);
  bool AdvancesOnObjective(float distance);
  bool PushesRoundTarget();
  bool PushGoesOn(bool clear, bool roomLeft);
  bool HasClearView() const;
  Vec3 AroundTarget(Vec3 toGoal) const;
  void Drive(Vec3 toGoal, float stopDistance);
  void SetInputs(float throttle, float brake, float steer) const;
  void StopDriving();

  Ref<GroundUnit> _unit;
  Ref<AiGroundUnit> _gunner;
  Ref<SceneObject> _marker;  ///< the point that it was sent to, as an objective
  Vec3 _lateralOffset;       ///< from the target, so that a platoon does not make for one spot

  bool _hasGoal = false;
  Vec3 _goalPosition;
  bool _goalIsObjective = false;
  bool _hasGuns = false;
  bool _targetInRange = false;      ///< worth a halt on the way to an objective
  bool _targetInReach = false;      ///< of the gunner
  float _avoidBias = 0;             ///< steering that the whiskers add
  std::optional<Vec3> _gapHeading;  ///< between trunks
  float _speedLimit = INF;          ///< m/s

  bool _holding = false;
  bool _isDriving = false;
  float _stuckTimer = 0;
  float _unstickTimer = 0;
  float _unstickSteer = 0;
  float _losPushTimer = 0;
  float _losPushCooldown = 0;
  bool _pushesAround = false;  ///< the push goes round the target, not toward the goal beside it
  float _objectiveHaltTimer = 0;
  float _objectiveAdvanceTimer = 0;
};

}  // namespace velkor
