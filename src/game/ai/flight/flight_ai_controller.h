#pragma once

#include "engine/physics/physics.h"
#include "game/ai/flight/attitude.h"
#include "game/core/pid_controller.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/schedule_manager.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {

class PIDConfigurationAsset;

enum class SteeringMode { ChasePoint, AttitudeHold };

enum class LowLevelState {
  Dynamic,  ///< the chase point is far off the nose: bank and pull
  Stable,   ///< it is near: wings level, elevator and rudder
  EmergencyPullUp,
};

/// The autopilot of an aeroplane. Each physics step it works stick and rudder, either to put the nose on a chase point
/// or to hold an attitude. Under both it watches the ground ahead and below, and takes over to pull up.
class FlightAIController final : public Component, public CrewControl, public ISchedulable, public LevelHoldPilot {
 public:
  static constexpr LayerMask GROUND_LAYER_MASK = LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER, WATER_LAYER);

  bool urgent = true;  ///< otherwise the controls move only by `notUrgentMultiplier`
  float notUrgentMultiplier = 0.75f;
  float angleMultiplier = 1;  ///< of all that goes to the flight model
  bool lockState = false;     ///< no switching between `Dynamic` and `Stable`
  Ref<PIDConfigurationAsset> pidConfig;

  void Describe(Fields& fields);

  // What it is told.
  Vec3 controllerTarget;          ///< the chase point
  bool useVelocityBasis = false;  ///< put the flight path on it, rather than the nose
  bool skipEmergencyPullUp = false;
  bool playerOverride = false;
  float attackPIDMultiplier = 1;  ///< of pitch and yaw; above 1 it also damps their rates
  float yawMultiplier = 1;

  // How it stands.
  Ref<AircraftKel> flightScript;
  LowLevelState state = LowLevelState::Stable;
  Vec3 aimPoint;     ///< the point that the nose is steered at
  Vec3 torqueInput;  ///< pitch (negative pulls), yaw and roll

  // What the probes last found.
  std::optional<RayHit> terrainHit;  ///< along the flight path, within three seconds
  float terrainTTI = INF;            ///< seconds to that
  std::optional<float> groundBelowY;

  /// Also sets throttle and air brake.
  void SetAttitudeCommand(const AttitudeCommand& command);
  const AttitudeCommand& GetAttitudeCommand() const { return _attitudeCommand; }
  void SetChasePointMode() { SetSteeringMode(SteeringMode::ChasePoint); }
  SteeringMode GetSteeringMode() const { return _steeringMode; }
  void SetInputForce(Vec3 force) { flightScript->SetThrottle(force.z); }
  void SetAirBrake(bool open);
  void ResetControllers();

  /// What is steered: the fixed gun's muzzle or, without one, the aircraft.
  const SceneObject& BaseTransform() const { return _baseTransform ? *_baseTransform : Node(); }
  float GetSignedRoll() const { return SignedRollOf(BaseTransform().Rotation()); }
  float GetSignedPitch() const { return PitchOf(BaseTransform().Forward()); }

  void OnScheduledUpdate(ScheduleGroup group) override;
  void EngageLevelHold(float throttle) override;
  void ReleaseLevelHold() override;
  void SetPlayerOverride(bool overridden) override { playerOverride = overridden; }
  bool IsPullingUp() const override { return state == LowLevelState::EmergencyPullUp; }
  void HoldPitch(float pitchDeg, float throttle) override;

  /// Slowed below the stall, it is diving for speed, whatever it is told.
  bool IsRecovering() const { return _recovering; }

 private:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnOriginShift(Vec3 delta);

  void SetSteeringMode(SteeringMode mode);
  void UpdateAimPoint();

  void GuardAgainstTerrain();
  bool MustPullUp() const;
  bool IsClearOfTerrain() const;
  float RollOutTime() const;
  bool IsDivingSteeply() const;
  bool HasSpeedToShed() const;
  void EndPullUp();
  void GuardAgainstLowSpeed();
  bool IsBelowStall() const;

  Vec3 PullUpLaw();
  Vec3 ChaseLaw();
  Vec3 StableLaw(Vec3 toAim);
  Vec3 DynamicLaw(Vec3 toAim) const;
  Vec3 AttitudeLaw();
  Vec3 RecoveryLaw();
  float LevelWings();
  Vec3 Limited(Vec3 torque) const;
  float KeepWingFlying(float pitch) const;
  Vec3 TurnRates() const;

  Ref<SceneObject> _baseTransform;
  SteeringMode _steeringMode = SteeringMode::ChasePoint;
  AttitudeCommand _attitudeCommand;
  bool _recovering = false;  ///< giving the wing back its speed
  bool _levelHold = false;   ///< flying for the player
  Vec3 _aoaTrim;             ///< from the flight path's direction to the nose's, smoothed
  PIDController _pitchPID{0.12f, 0.005f, 0.08f};
  PIDController _yawPID{0.03f, 0, 0.02f};
  PIDController _rollPID{0.015f, 0, 0.025f};
};

}  // namespace velkor
