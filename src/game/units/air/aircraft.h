#pragma once

#include <vector>

#include "game/units/air/flight_script.h"

namespace velkor {

class AudioSource;
class GearAnimator;
class GearLeg;
class Rigidbody;

/// One notch of the flap lever.
struct FlapStep {
  float lift = 0;        ///< added to `wingLiftFactor`
  float drag = 0;        ///< added to the drag factors
  float maxSpeed = 999;  ///< m/s above which it cannot be selected
  float angle = 0;       ///< degrees

  void Describe(Fields& fields);
};

/// The realistic flight model. Each physics step it works out drag, lift from the angle of attack, the control and
/// weathercock moments, thrust and the forces of the wheels, all as accelerations in the body's own axes. It also owns
/// the landing gear, the flaps and the brake. Speeds are m/s and angles degrees.
class Aircraft final : public FlightScript {
 public:
  Ref<Rigidbody> rigidBody;  ///< the one on its own object unless set
  bool isSimple = false;     ///< no ground, stall warning, turbulence or wind
  bool clampInput = true;

  // The unit writes most of these from its `AircraftConfig`.
  float pitchFactor = 1;
  float rollFactor = 1;
  float yawFactor = 1;
  float thrustFactor = 1;  ///< g at full throttle
  float afterburnerMultiplier = 1;
  float maxSpeed = 50;
  float maxSpeedMultiplier = 1;
  float stallSpeed = 10;                ///< below it the controls fade
  float throttleResponseFactor = 0.1f;  ///< share of the gap to the lever that the engine closes in a step
  float cobraTransition = 0;            ///< 1 switches off the g limiter, the trim and the stall's hold on the nose

  float wingLiftFactor = 0.5f;  ///< hundredths of a g per (m/s)²
  float maxG = 4;
  float minG = -2;
  float maxAltitude = 2000;  ///< metres above `zeroAltitude` at which no lift and no control is left
  float zeroAltitude = 0;
  bool useAOA = true;
  float maxAOA = 15;    ///< of the wing at its greatest lift
  float wingAlpha = 5;  ///< the wing's incidence
  bool autoWingAlpha = false;
  float autoWingAlphaMinSpeed = 0;
  float pitchAOAFactor = 0.025f;

  bool useStall = true;
  float maxAOAStall = 15;
  float stallFactor = 0.01f;     ///< how hard the nose drops
  float stallLiftFactor = 0.5f;  ///< share of the lift that is left
  float stallDamp = 0.01f;
  float stallAlert = 5;  ///< the warning comes this much earlier

  bool useFin = true;
  float finFactor = 0.1f;
  float finDamp = 0.1f;
  float finMinVel = 1;  ///< of sideslip
  bool disableLateralDamping = false;

  float dragFactorAOA = 0.1f;
  float maxSpeedDragFactor = 0.1f;
  float altitudeDragFactor = 0.25f;
  float damageDrag = 0.25f;
  float gearDrag = 0;
  float brakeDrag = 1;
  float minDrag = 0.05f;  ///< this and the next bound the body's linear damping
  float maxDrag = 1;

  bool useLandingGear = true;      ///< the gear can move
  Ref<GearAnimator> gearAnimator;  ///< without one it moves at once
  std::vector<Ref<GearLeg>> gearLegs;
  float gearTorque = 1;             ///< of nose-wheel steering
  float gearFriction = 0.05f;       ///< per second
  float gearBrakeFriction = 0.25f;  ///< g
  float gearSideFriction = 2;       ///< per second
  float gearSideBankFactor = 0.5f;
  float gearPitchFactor = 100;  ///< the most that `pitchFactor` counts for while the gear is down
  std::vector<FlapStep> flaps{FlapStep{}};

  // The state that a reset puts it in.
  bool resetOnEnable = false;
  bool resetOnRecover = true;
  bool resetToCurrentPosition = false;
  bool alwaysAllowReset = true;
  float resetHeading = 0;
  float resetSpeed = 0;
  float resetAltitude = 0;
  float resetThrottle = 0;
  bool resetIsBraking = false;
  bool resetIsGearDown = true;
  int resetFlapIndex = 0;

  bool useTurbulence = true;
  float turbIntensity = 5;
  float turbVelFactor = 0.1f;
  bool useWind = false;
  float windVel = 0.125f;  ///< g
  Vec3 windDir = Vec3::RIGHT;

  Ref<AudioSource> engineAS;
  float minPitch = 0.25f;
  float maxPitch = 2;

  // How it stands. Content sets these to how it starts.
  bool isGrounded = true;
  bool isGearDown = true;
  bool isBraking = false;
  bool isDamaged = false;
  bool isBingoFuel = false;
  /// Its unit is dead. What is left of the wing carries nothing, and the air brakes the tumbling airframe hard, so the
  /// wreck comes down instead of gliding or coasting on.
  bool isWreck = false;

  void Describe(Fields& fields);
  void Validate() const override;

  // As of the last physics step.
  float Alpha() const { return _alpha; }
  float Beta() const { return _beta; }
  float G() const { return _g; }                            ///< the wing's lift
  bool IsStall() const { return _isStall; }                 ///< stalled, or nearly
  float AltitudeFactor() const { return _altitudeFactor; }  ///< 1 at sea level

  Vec3 GetInputTorque() const override { return _inputTorque; }
  void SetInputTorque(Vec3 torque) override;
  void SetInputTorqueX(float pitch) { SetInputTorque({pitch, _inputTorque.y, _inputTorque.z}); }
  void SetInputTorqueY(float yaw) { SetInputTorque({_inputTorque.x, yaw, _inputTorque.z}); }
  void SetInputTorqueZ(float roll) { SetInputTorque({_inputTorque.x, _inputTorque.y, roll}); }
  Vec3 GetInputForce() const override { return _inputForce; }
  void SetInputForce(Vec3 force) override;
  void SetInputForceX(float x) { SetInputForce({x, _inputForce.y, _inputForce.z}); }
  void SetInputForceY(float y) { SetInputForce({_inputForce.x, y, _inputForce.z}); }
  void SetInputForceZ(float lever) { SetInputForce({_inputForce.x, _inputForce.y, lever}); }

  float GetThrottle() const override { return _throttle; }
  void SetThrottle(float throttle) { _throttle = throttle; }
  bool GetEngineOn() const override { return !isDamaged && !isBingoFuel; }
  float GetFlapsAngle() const override { return CurrentFlap().angle; }
  float GetFlaps() const override;
  Vec3 GetSpeed() const override { return _relativeSpeed; }
  Vec3 GetAngularSpeed() const override { return _relativeAngularSpeed; }
  float GetAltitude() const override;
  float GetFuel() const override { return 1; }
  bool GetIsDamaged() const override { return isDamaged; }
  bool GetIsGrounded() const override { return isGrounded; }
  bool GetIsBraking() const override { return isBraking; }
  bool GetIsGearDown() const override { return isGearDown; }
  bool GetIsBingoFuel() const override { return isBingoFuel; }

  /// Refused on the ground and while the gear is on its way.
  void ToogleGear() override;
  void SetGear(bool down);
  void SetGearForReplay(bool down) { SetGear(down); }
  void DeployGearImmediate();

  /// How high the origin is above level ground when the tyres just touch it.
  float ComputeGroundHeight() const;

  void SetFlaps(int index);
  void FlapsDown() override;
  void FlapsUp() override;
  void SetBrake(bool active);
  void ToogleBrake() override { SetBrake(!isBraking); }

  /// The incidence at which the wing carries the aircraft at that speed.
  float TrimWingAlpha(float speed) const;

  void ResetToStartState();
  void RecoverAttitude() override;
  void Damage();
  void Explode();
  void SetEngineSound();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  void Measure();
  void SpoolEngine();
  bool IsPastStall() const { return useStall && std::abs(_alpha) > maxAOAStall; }
  float Drag(float incidence) const;
  float Lift(float incidence) const;
  Vec3 ControlTorque() const;
  float PitchTorque(float authority, float speedRatio) const;
  float GLimiterTorque() const;
  float FinTorque() const;
  Vec3 TyreForce() const;
  Vec3 Turbulence() const;
  void DampSideslip();

  const FlapStep& CurrentFlap() const { return flaps[_indexFlap]; }
  bool StandOnGear();
  void UpdateGearAnim() { _gearLocked = isGearDown; }
  void FinishReset(bool gearDown, int flapIndex, bool braking);
  Task<> ResetAfterPause();

  Vec3 _inputForce;
  Vec3 _inputTorque;
  float _throttle = 0;
  int _indexFlap = 0;
  bool _gearLocked = false;  ///< all the way down, and able to bear weight

  Vec3 _relativeSpeed;
  Vec3 _relativeAngularSpeed;  ///< rad/s
  float _alpha = 0;
  float _beta = 0;
  float _g = 0;
  float _altitudeFactor = 1;
  bool _isStall = false;

  Vec3 _startPos;  ///< absolute
  bool _firstTime = true;
  bool _skipReset = false;
};

}  // namespace velkor
