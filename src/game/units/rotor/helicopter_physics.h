#pragma once

#include "engine/scene/component.h"
#include "game/core/pid_controller.h"

namespace velkor {

class FlightController;
class Rigidbody;

enum class EngineStatus { ON, OFF, EngineDamage };

/// How a helicopter flies: lift along the mast, drag along the hull, and torques from the `FlightController` beside it.
/// On neutral collective the lift carries the weight at any ordinary tilt. Unless in acro mode, it levels itself.
class HelicopterPhysics1 final : public Component {
 public:
  float additionalLiftThrust = 10000;  ///< N that full collective adds to the weight, or takes from it
  float takeOffTime = 5;               ///< seconds, for spooling on the ground
  float acceleratingTime = 1;          ///< seconds, for changes of lift in the air
  Ref<SceneObject> liftApplyPoint;     ///< gives the mast's axes; the hull's unless set
  float groundDistance = 2;            ///< metres within which it counts as landed

  // Torques in N m, once multiplied by the last.
  float yawAngle = 75;
  float pitchAngle = 30;
  float rollAngle = 30;
  float pitch1Angle = 50;  ///< this and the next level the hull
  float roll1Angle = 50;
  float rotationMultiplier = 350;
  float yawWhenRollAngle = 1;  ///< share of the roll torque that also yaws

  // Rates per second, along the hull's axes.
  float forwardDrag = 0.07f;
  float sideDrag = 0.1f;
  float verticalDrag = 0.3f;

  bool acroMode = false;
  float acroDampingForce = 5;  ///< N m per rad/s, while the stick is centred
  float altHoldP = 5000;       ///< N a metre
  float altHoldD = 8000;       ///< N per m/s

  void Describe(Fields& fields);
  void Validate() const override;

  Ref<FlightController> inputs;
  EngineStatus engineStatus = EngineStatus::ON;
  float rotorSpeed = 0;             ///< 0..1
  float currentLift = 0;            ///< N
  float altHoldTargetAltitude = 0;  ///< scene y
  PIDController altHoldPID{0, 0, 0};

  bool AltitudeHold() const { return _altitudeHold; }

  /// Switching either hold on keeps the present height.
  void SetAltitudeHold(bool enabled);
  void SetAutoLevelHold(bool enabled);
  bool AutoLevelHold() const { return _autoLevelHold; }
  bool EffectiveAltitudeHold() const { return _altitudeHold || _autoLevelHold; }
  bool EffectiveAcroMode() const { return acroMode && !_autoLevelHold; }

  bool OnSurface() const { return _onSurface; }
  float WeightLift() const { return _weightLift; }
  float AltHoldLiftInput() const { return _altHoldLiftInput; }

 private:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void LatchAltitude();
  float HoldCollective(float mastUpright);
  void UpdateLift(float mastUpright);
  void UpdateLiftInFlight(float hoverLift);
  void Spool(float speed, float lift, float smoothTime);
  void MoveLift(float lift, float smoothTime);
  void ApplyForces(Quat mast);
  void ApplyTorques();

  Ref<Rigidbody> _body;
  float _weightLift = 0;
  float _liftVelocity = 0;
  float _rotorAcceleration = 0;
  bool _onSurface = false;

  bool _altitudeHold = false;
  bool _autoLevelHold = false;
  bool _altHoldInitialized = false;
  bool _altHoldPlayerHasLiftInput = false;
  bool _altHoldWasFastVertical = false;
  float _altHoldLiftInput = 0;
};

}  // namespace velkor
