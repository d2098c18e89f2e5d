#pragma once

#include "engine/scene/component.h"
#include "game/core/pid_controller.h"
#include "game/core/runtime/crew_control.h"

namespace velkor {

class HelicopterPhysics1;
class Rigidbody;

/// A helicopter's autopilot. It works cyclic and pedals to reach a point, or to face a target meanwhile, and leaves the
/// height to the flight model's hold. Too near the ground, it levels off and climbs before anything else.
class HelicopterAIController final : public Component, public CrewControl {
 public:
  static constexpr float MIN_ALTITUDE = 50;        ///< metres above the ground
  static constexpr float ALTITUDE_RAMP_RATE = 15;  ///< m/s

  float cruisePitchAngle = 15;  ///< degrees nose down

  void Describe(Fields& fields);

  Vec3 controllerTarget;  ///< the point to fly to
  Ref<SceneObject> attackTarget;

  // The ways to face `attackTarget`. The first that is set holds.
  bool hoverMode = false;   ///< level
  bool orbitMode = false;   ///< while banking and pitching toward `controllerTarget`
  bool hardLookAt = false;  ///< with the nose right on it

  bool forcedStableOnly = false;  ///< navigation stays in the mode that it is in
  bool stopAtTarget = false;      ///< navigation slows so as to come to rest at `controllerTarget`

  bool IsDynamic() const { return _isDynamic; }  ///< it banks into its turn

 private:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  float GetGroundHeight();
  float Pitch() const;  ///< degrees nose down
  float Bank() const;   ///< degrees to the left
  float BearingOf(Vec3 point) const;
  float CruisePitch() const;
  float ForwardSpeed() const;  ///< m/s along the level nose

  // One loop each. `limit` is the most of the control's travel that it uses.
  void HoldPitch(float angle, float limit);
  void HoldBank(float angle, float limit);
  void YawToward(Vec3 point, float limit);

  void Recover(float groundHeight);
  void Hover();
  void Orbit();
  void LookAtTarget();
  void Navigate();

  Ref<HelicopterPhysics1> _flightScript;
  Ref<Rigidbody> _body;
  PIDController _pitchPID{0.02f, 0, 0.01f};
  PIDController _yawPID{0.02f, 0, 0.002f};
  PIDController _rollPID{0.03f, 0, 0.1f};
  bool _isDynamic = false;
  float _groundHeight = 0;
  float _nextGroundSampleTime = -INF;
};

}  // namespace velkor
