#pragma once

#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"

namespace velkor {

class AudioClip;
class AudioGroup;
class AudioSource;

struct WheelSetup {
  Ref<SceneObject> anchor;                ///< the suspension mount, which also steers
  Ref<SceneObject> rotatingContainer;     ///< the wheel that is drawn
  Ref<SceneObject> nonRotatingContainer;  ///< rides the suspension without spinning
  bool isSteering = false;
  bool isDriving = true;
  float steerCoefficient = 1;  ///< share and sign of the steer angle

  void Describe(Fields& fields);

  float compression = 0.5f;  ///< 0..1
  bool grounded = false;
  float spinAngle = 0;

  // What is drawn, which lags the wheel by less than can be seen.
  float shownSteer = NAN;
  float shownSpin = NAN;
  float shownCompression = NAN;

  // As it was built.
  Vec3 anchorBaseRootPos;  ///< the top of the suspension, in the vehicle's space
  Quat anchorBaseRotation;
  Vec3 rotatingBasePos;
  Vec3 nonRotatingBasePos;
  Quat rotatingBaseRotation;
  Vec3 suspensionLocalDir;
  float spinSign = 1;
};

/// A wheeled or tracked vehicle: one body on sprung rays, with an engine, an automatic gearbox and brakes. It reads no
/// controls itself: whoever drives writes the four inputs.
///
/// One that nobody drives by hand, and that has stood still on fixed ground with its pedals released for a moment, lets
/// its body sleep. It then neither pushes nor probes, but for a look at the ground now and then, until it is asked to
/// move, something wakes the body or the ground under it changes. A truck and its trailer rest together, once both have
/// settled, and wake together. While it stands so, its springs take up the kick of a light gun that it fires, which
/// would not rock it enough to show.
class GearedVehiclePhysics final : public Component {
 public:
  static constexpr float CAST_ORIGIN_LIFT = 1;                ///< metres above its anchor at which a probe starts
  static constexpr float PLAYER_AUTO_BRAKE_SPEED = 5 / 3.6f;  ///< m/s
  static constexpr float SETTLE_TIME = 0.55f;                 ///< seconds of standing still before it rests
  static constexpr float SETTLE_SPEED = 0.2f;                 ///< m/s: a held vehicle creeps down a gentle slope
  static constexpr float SETTLE_SPIN = 0.05f;                 ///< rad/s
  static constexpr int GROUND_CHECK_STEPS = 50;               ///< physics steps between looks at the ground at rest
  static constexpr float GROUND_CHANGE = 0.1f;                ///< share of the travel that wakes a resting vehicle
  static constexpr float KICK_TAKEN_UP = 0.05f;               ///< m/s at which a kick taken up moves the point kicked
  static constexpr float SHOWN_SPIN = 0.5f;                   ///< degrees by which a drawn wheel may lag its spin
  static constexpr float SHOWN_RISE = 0.001f;                 ///< metres by which it may lag its spring

  /// Unless set, the model's "WheelL1", "WheelR1", "WheelL2"..., rigged by the two fields below.
  std::vector<WheelSetup> wheels;
  std::vector<float> axleSteering;  ///< the steer coefficient of each axle, from the front
  bool axlesDriven = true;

  float wheelRadius = 0.5f;        ///< metres
  float suspensionTravel = 0.42f;  ///< metres
  float springStiffness = 5;       ///< extra, near full compression
  float tireGrip = 1.2f;
  LayerMask groundLayers = LayerMask::All();
  bool anchorAtWheelCenter = false;  ///< otherwise an anchor marks the top of its suspension
  bool spinAroundLocalY = false;     ///< otherwise about x

  float maxSteerAngle = 30;
  float steerSpeed = 120;     ///< degrees a second
  bool tankSteering = false;  ///< the wheels stay straight and the hull is turned

  std::vector<float> gearRatios{4.2f, 2.9f, 2.1f, 1.6f, 1.25f};
  float reverseGearRatio = 4;
  float finalDriveRatio = 6;
  float maxEngineTorque = 300;  ///< N m
  float idleRPM = 800;
  float maxRPM = 5000;
  float upshiftRPM = 4200;
  float downshiftRPM = 1800;
  float shiftDuration = 0.25f;    ///< seconds without drive
  float brakeForce = 16000;       ///< N
  float aeroDragCoeff = 2.5f;     ///< N per (m/s)²
  float rollingResistance = 300;  ///< N

  Ref<AudioClip> engineClip;
  Ref<AudioGroup> engineGroup;
  float engineVolume = 0.5f;
  float enginePitchMin = 0.6f;
  float enginePitchMax = 2.1f;

  void Describe(Fields& fields);
  void Validate() const override;

  float throttleInput = 0;     ///< 0..1; the brake while reversing
  float brakeInput = 0;        ///< 0..1; held at rest, it reverses
  float steerInput = 0;        ///< -1..1
  float handbrakeInput = 0;    ///< set above 0.5
  bool playerDriving = false;  ///< a player coasts with both pedals released; an AI brakes
  float driveMultiplier = 1;   ///< what damage has left of drive and skid steering

  float EngineRPM() const { return _smoothedRPM; }
  float ForwardSpeed() const { return _forwardSpeed; }
  float DriveThrottle() const { return _currentDriveThrottle; }
  float MaxSpeed() const;                                                   ///< m/s; also of a template
  int CurrentGear() const { return _reverseMode ? -1 : _currentGear + 1; }  ///< -1 is reverse
  int CastBatchStart() const { return _castBatchStart; }  ///< its first ray in the batch of this step, -1 for none
  int WheelCount() const { return static_cast<int>(wheels.size()); }
  bool IsGrounded() const;

  /// Its body sleeps and nothing asks it to move, so that its wheels need no probes in this step.
  bool IsResting() const;

  /// Whether its springs take up an impulse at that point, in newton seconds, so that it need not be pushed: true of a
  /// small one while it stands held on fixed ground, as a gun's recoil that leaves it standing, or while it rests.
  bool TakesUpKick(Vec3 impulse, Vec3 point) const;

  float SpeedToRPM(float totalRatio) const;

  /// On level ground.
  float RestPivotHeightAboveGround() const;

  /// Steers, spins and springs the wheels that are drawn, for one frame at that speed. A wheel is drawn anew only once
  /// it has turned or sprung by more than a player could see, which a standing vehicle's seldom do.
  void AnimateWheels(float speed);
  void SetDriveForReplay(float forwardSpeed, float driveThrottle);

 private:
  friend class GearedVehicleCastBatcher;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;

  // Setting up.
  void RigModelWheels();
  void FindTie();
  void MeasureWheels();
  void AddEngineSound();

  // Drive train.
  void ChooseDirection();
  void ShiftGears();
  float TotalRatio() const;
  float DriveForce() const;
  bool IsHandbrakeSet() const { return handbrakeInput > 0.5f; }

  // Chassis.
  bool IsParked() const;
  bool NeedsProbes() const { return !IsParked() && (!IsResting() || _groundCheckDue); }
  bool HoldsStill() const;
  bool HasSettled();
  bool IsSettled() const { return _standingTime >= SETTLE_TIME && IsActiveAndEnabled(); }
  bool TryToRest();
  void BeginRest();
  bool GroundHasChanged();
  void KeepResting();
  float CompressionAt(const RayHit& hit) const;
  Pose BodyPose() const;
  float Weight() const;
  void Steer();
  float SteerTarget() const;
  float SteerAngleOf(const WheelSetup& wheel) const;
  RayQuery ProbeOf(const WheelSetup& wheel, const Pose& body) const;
  std::optional<RayHit> GroundUnder(int wheelIndex, const Pose& body) const;
  void StepWheels(const Pose& body);
  bool Suspend(WheelSetup& wheel, const RayHit& hit, Vec3 pointVelocity);
  void Grip(const Pose& body, Vec3 center, Vec3 point, Vec3 right, Vec3 velocity, Vec3 contact);
  void ControlYaw();
  void BrakeAndResist(Vec3 forward);

  void UpdateEngineSound();

  Ref<Rigidbody> _body;
  float _springForcePerWheel = 0;
  float _wheelbase = 0;
  bool _hasSteeringWheels = false;
  int _drivingWheelCount = 0;
  int _castBatchStart = -1;
  bool _onBodies = false;             ///< a wheel stood on another body in the last step
  bool _tied = false;                 ///< by a joint to another body, which would wake it whenever it moves
  Ref<GearedVehiclePhysics> _tiedTo;  ///< the vehicle at the other end of that joint, if it is one: they rest together
  float _standingTime = 0;
  int _restingSteps = 0;
  bool _groundCheckDue = false;
  bool _wheelsDrawnAtRest = false;
  std::vector<Rigidbody::ForceAtPoint> _wheelPushes;  ///< of this step, given to the body together

  int _currentGear = 0;
  bool _reverseMode = false;
  float _shiftTimer = 0;
  float _currentSteer = 0;
  float _forwardSpeed = 0;
  float _engineRPMRaw = 0;
  float _smoothedRPM = 0;
  float _currentDriveThrottle = 0;

  Ref<AudioSource> _engineSource;
  float _engineStoppedTimer = 0;
};

/// The share of its greatest torque that an engine gives at that share of its greatest speed.
constexpr float TorqueShare(float rpmShare) { return 0.55f + 1.8f * rpmShare - 1.35f * Square(rpmShare); }

/// The steer angle, in degrees, that asks a little more of the tyres than they can give at that speed.
float SteerLimit(float maxSteerAngle, float wheelbase, float gripAcceleration, float speed);

}  // namespace velkor
