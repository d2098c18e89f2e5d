/*
 * Builds a vehicle's wheels from its model, runs its engine and gearbox, and shows the result in
 * turning wheels and engine sound. Each physics step first decides whether the vehicle may rest,
 * then settles direction, throttle, gear and steering before the wheels push, since the push
 * depends on all of them. Update only reads what the steps left behind: speed, wheel compression
 * and engine speed. Setup in Awake has to come first, as it provides the body and the measured
 * wheels that the steps rely on.
 */
#include "game/units/ground/geared_vehicle_physics.h"

#include <fmt/format.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_group.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/units/ground/geared_vehicle_cast_batcher.h"
#include "game/units/ground/trailer_hitch.h"

// Setting up, the drive train, and what is seen and heard of them. The forces are in geared_vehicle_chassis.cpp.

namespace velkor {
namespace {

const RegisterTypes<GearedVehiclePhysics> registered;

constexpr float RPM_PER_RADIAN_A_SECOND = 60 / (2 * PI);
constexpr float MAX_ANGULAR_SPEED = 10;  // rad/s
constexpr float PEDAL_PRESSED = 0.1f;
constexpr float GEAR_CHANGE_SPEED = 0.5f;  // m/s below which it changes between forward and reverse
constexpr float RPM_SMOOTHING = 6;         // a second
constexpr float ENGINE_MUTE_DELAY = 2;     // seconds of standing
constexpr float ENGINE_FADE_TIME = 0.5f;   // seconds

}  // namespace

void WheelSetup::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, anchor, rotatingContainer, nonRotatingContainer, isSteering, isDriving, steerCoefficient);
}

void GearedVehiclePhysics::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, wheels, axleSteering, axlesDriven, wheelRadius, suspensionTravel, springStiffness, tireGrip,
                groundLayers, anchorAtWheelCenter, spinAroundLocalY, maxSteerAngle, steerSpeed, tankSteering,
                gearRatios, reverseGearRatio, finalDriveRatio, maxEngineTorque, idleRPM, maxRPM, upshiftRPM,
                downshiftRPM, shiftDuration, brakeForce, aeroDragCoeff, rollingResistance, engineClip, engineGroup,
                engineVolume, enginePitchMin, enginePitchMax);
}

// The gear list is indexed without a check, and wheelRadius and suspensionTravel are divisors. The
// span from idleRPM to maxRPM sets the engine's pitch.
void GearedVehiclePhysics::Validate() const {
  if (gearRatios.empty()) throw FieldError("gearRatios", "needs a gear");
  if (wheelRadius <= 0) throw FieldError("wheelRadius", "must be above 0");
  if (suspensionTravel <= 0) throw FieldError("suspensionTravel", "must be above 0");
  if (maxRPM <= idleRPM) throw FieldError("maxRPM", "must be above idleRPM");
}

// Speed in the last gear at maxRPM. A radius of 0.5, 3000 rpm and a total ratio of 5 give about
// 31.4 m/s.
float GearedVehiclePhysics::MaxSpeed() const {
  return wheelRadius * maxRPM / RPM_PER_RADIAN_A_SECOND / (gearRatios.back() * finalDriveRatio);
}

// Never below idle, but with no upper cap: DriveForce is what cuts the pull at maxRPM. At 10 m/s,
// a radius of 0.5 and a ratio of 5 give about 955 rpm, or idleRPM if that is higher.
float GearedVehiclePhysics::SpeedToRPM(float totalRatio) const {
  return Max(std::abs(_forwardSpeed) / wheelRadius * totalRatio * RPM_PER_RADIAN_A_SECOND, idleRPM);
}

bool GearedVehiclePhysics::IsGrounded() const { return std::ranges::any_of(wheels, &WheelSetup::grounded); }

// Assumes springs pressed halfway, where each carries just its share of the weight. With a travel
// of 0.4, a radius of 0.5 and the lowest mount at 0.2, the pivot stands 0.5 above the ground.
float GearedVehiclePhysics::RestPivotHeightAboveGround() const {
  if (wheels.empty()) return 0;
  float lowestMount = INF;
  for (const WheelSetup& wheel : wheels) lowestMount = Min(lowestMount, wheel.anchorBaseRootPos.y);
  return suspensionTravel / 2 + wheelRadius - lowestMount;
}

void GearedVehiclePhysics::Awake() {
  _body = Node().GetOrAddComponent<Rigidbody>();
  _body->SetMaxAngularSpeed(MAX_ANGULAR_SPEED);
  _engineRPMRaw = _smoothedRPM = idleRPM;
  if (wheels.empty()) RigModelWheels();
  // Measuring reads every anchor and divides by the number of wheels, so wheels without an anchor
  // go first and an empty list skips it.
  std::erase_if(wheels, [](const WheelSetup& wheel) { return !wheel.anchor; });
  if (!wheels.empty()) MeasureWheels();
  if (engineClip) AddEngineSound();
  FindTie();
}

void GearedVehiclePhysics::FindTie() {
  const auto vehicleOf = [](Ref<SceneObject> node) {
    return node ? node->GetComponent<GearedVehiclePhysics>() : nullptr;
  };
  const auto joint = GetComponent<Joint>();
  const auto hitch = GetComponent<TrailerHitch>();
  // Stays true when the other end is no vehicle. _tiedTo is then null, and HasSettled never lets
  // this one rest.
  _tied = joint || hitch;
  if (hitch) _tiedTo = vehicleOf(hitch->trailerPivot);
  // A joint with a connected body overrides what the hitch gave.
  if (const auto body = joint ? joint->ConnectedBody() : nullptr) _tiedTo = vehicleOf(&body->Node());
}

// Looks for WheelL1, WheelR1, WheelL2 and so on, and stops at the first name that is absent, so a
// gap in the numbering hides the axles behind it. Axles beyond the end of axleSteering do not
// steer.
void GearedVehiclePhysics::RigModelWheels() {
  for (int axle = 0;; ++axle) {
    const float steering = axle < std::ssize(axleSteering) ? axleSteering[axle] : 0;
    for (const char side : {'L', 'R'}) {
      const auto anchor = Node().FindChild(fmt::format("Wheel{}{}", side, axle + 1));
      if (!anchor) return;
      wheels.push_back({.anchor = anchor,
                        .rotatingContainer = anchor->FindChild(fmt::format("Spin{}{}", side, axle + 1)),
                        .isSteering = steering != 0,
                        .isDriving = axlesDriven,
                        .steerCoefficient = steering});
    }
  }
}

void GearedVehiclePhysics::MeasureWheels() {
  Bounds anchors;
  Vec3 sum;
  for (WheelSetup& wheel : wheels) {
    const Vec3 place = Node().InverseTransformPoint(wheel.anchor->Position());
    anchors.Include(place);
    sum += place;
    _hasSteeringWheels |= wheel.isSteering;
    _drivingWheelCount += wheel.isDriving;

    // An anchor at the wheel's centre marks the half-pressed position, so the mount lies half the
    // travel higher: 0.5 becomes 0.7 with a travel of 0.4.
    wheel.anchorBaseRootPos = place + Vec3::UP * (anchorAtWheelCenter ? suspensionTravel / 2 : 0);
    wheel.anchorBaseRotation = wheel.anchor->LocalRotation();
    if (wheel.nonRotatingContainer) wheel.nonRotatingBasePos = wheel.nonRotatingContainer->LocalPosition();
    if (const auto drawn = wheel.rotatingContainer) {
      wheel.rotatingBasePos = drawn->LocalPosition();
      wheel.rotatingBaseRotation = drawn->LocalRotation();
      // Kept in the parent's space, because the rise is later added to a local position.
      wheel.suspensionLocalDir = drawn->Parent()->InverseTransformDirection(Up());
      // A wheel whose axle points against the vehicle's right has to turn the other way to roll
      // forward.
      wheel.spinSign = Sign(Dot(spinAroundLocalY ? drawn->Up() : drawn->Right(), Right()));
    }
  }
  const auto count = static_cast<float>(wheels.size());
  _springForcePerWheel = Weight() / count;
  _wheelbase = anchors.Size().z;
  _body->SetCenterOfMass(sum / count);
}

void GearedVehiclePhysics::AddEngineSound() {
  _engineSource = Node().AddComponent<AudioSource>();
  AudioSource& source = *_engineSource;
  source.clip = engineClip;
  source.group = engineGroup;
  source.loop = true;
  source.spatialBlend = 1;
  source.dopplerLevel = 0;
  source.minDistance = 6;
  source.maxDistance = 120;
  source.volume = engineVolume;
}

void GearedVehiclePhysics::OnEnable() {
  GearedVehicleCastBatcher::Register(*this);
  if (_engineSource) _engineSource->Play();
}

void GearedVehiclePhysics::OnDisable() {
  GearedVehicleCastBatcher::Unregister(*this);
  if (_engineSource) _engineSource->Stop();
}

// While replaying, FixedUpdate leaves both values alone, so they last until the next call.
void GearedVehiclePhysics::SetDriveForReplay(float forwardSpeed, float driveThrottle) {
  _forwardSpeed = forwardSpeed;
  _currentDriveThrottle = driveThrottle;
}

/// A replay moves the body itself, but its wheels still feel the ground and its engine still pulls.
bool GearedVehiclePhysics::IsParked() const { return _body->IsKinematic() && !IsReplaying(); }

void GearedVehiclePhysics::FixedUpdate() {
  if (IsParked()) {
    _forwardSpeed = _currentDriveThrottle = 0;
    _engineRPMRaw = idleRPM;
    return;
  }
  // Rest is checked before anything pushes, as a force would wake the body. A resting vehicle goes
  // on only when its ground has changed.
  if (IsResting() && !GroundHasChanged()) return KeepResting();
  if (TryToRest()) return;
  if (_body->IsSleeping()) _body->WakeUp();  // asked to move, or its ground has changed

  const Pose body = BodyPose();
  if (!IsReplaying()) {
    _forwardSpeed = Dot(_body->Velocity(), body.rotation.Forward());
    ChooseDirection();
    // In reverse the pedals swap roles: the brake drives and the throttle brakes.
    _currentDriveThrottle = IsHandbrakeSet() ? 0 : _reverseMode ? brakeInput : throttleInput;
  }
  ShiftGears();
  Steer();
  // Uses the gear, engine speed and steering angle just set, and refreshes the grounded flags that
  // the yaw control below depends on.
  StepWheels(body);
  if (IsGrounded()) ControlYaw();
  BrakeAndResist(body.rotation.Forward());
}

// Changes direction when the opposite pedal is pressed alone and the vehicle has almost stopped.
// Braking at 5 m/s therefore only slows it, and reverse engages once it is below 0.5 m/s.
void GearedVehiclePhysics::ChooseDirection() {
  const bool change =
      _reverseMode ? throttleInput > PEDAL_PRESSED && brakeInput < PEDAL_PRESSED && _forwardSpeed > -GEAR_CHANGE_SPEED
                   : brakeInput > PEDAL_PRESSED && throttleInput < PEDAL_PRESSED && _forwardSpeed < GEAR_CHANGE_SPEED;
  if (!change) return;
  _reverseMode = !_reverseMode;
  _currentGear = 0;
  _shiftTimer = 0;
}

void GearedVehiclePhysics::ShiftGears() {
  if (_shiftTimer > 0) _shiftTimer -= Time::FIXED_DELTA;
  if (!_reverseMode) {
    const float rpm = SpeedToRPM(TotalRatio());
    const bool up = rpm > upshiftRPM && _currentGear + 1 < std::ssize(gearRatios);
    // Moves one gear a step. The ratios must leave room between the two limits: going from 10 to 6
    // at 2500 rpm lands on 1500, and a downshiftRPM above that would shift straight back.
    if (up || (rpm < downshiftRPM && _currentGear > 0)) {
      _currentGear += up ? 1 : -1;
      _shiftTimer = shiftDuration;
    }
  }
  // Worked out again because the gear may just have changed.
  _engineRPMRaw = SpeedToRPM(TotalRatio());
}

float GearedVehiclePhysics::TotalRatio() const {
  return (_reverseMode ? reverseGearRatio : gearRatios[_currentGear]) * finalDriveRatio;
}

float GearedVehiclePhysics::DriveForce() const {
  if (_shiftTimer > 0 || _engineRPMRaw >= maxRPM) return 0;
  const float torque = driveMultiplier * _currentDriveThrottle * maxEngineTorque * TorqueShare(_engineRPMRaw / maxRPM);
  return (_reverseMode ? -torque : torque) * TotalRatio() / wheelRadius;
}

void GearedVehiclePhysics::Update() {
  // At rest the wheels stay as they were last drawn.
  const bool resting = IsResting();
  // The first frame at rest is still drawn, so the wheels show their final state before drawing
  // stops.
  if (!resting || !_wheelsDrawnAtRest) AnimateWheels(_forwardSpeed);
  _wheelsDrawnAtRest = resting;
  _smoothedRPM = Lerp(_smoothedRPM, _engineRPMRaw, Time::Delta() * RPM_SMOOTHING);
  if (_engineSource) UpdateEngineSound();
}

void GearedVehiclePhysics::AnimateWheels(float speed) {
  // In degrees: 5 m/s on a radius of 0.5 for 0.02 s is 0.2 rad, about 11.5.
  const float spin = Time::Delta() * speed / wheelRadius * RAD_TO_DEG;
  const Vec3 axle = spinAroundLocalY ? Vec3::UP : Vec3::RIGHT;
  // The wheels that spin one way have spun alike since they were built, so those of a side share their turn.
  struct Turn {
    // Not a number equals nothing, so an unused slot never matches.
    float angle = NAN;
    Quat turn;
  } turns[2];
  const auto turnBy = [&](float angle) {
    for (const Turn& each : turns) {
      if (each.angle == angle) return each.turn;
    }
    // Drops the older of the two turns and keeps the newer in the second slot.
    std::swap(turns[0], turns[1]);
    turns[0] = {angle, Quat::AngleAxis(angle, axle)};
    return turns[0].turn;
  };
  for (WheelSetup& wheel : wheels) {
    if (const float steer = SteerAngleOf(wheel); wheel.isSteering && wheel.anchor && steer != wheel.shownSteer) {
      wheel.anchor->SetLocalRotation(wheel.anchorBaseRotation * Quat::AngleAxis(steer, Vec3::UP));
      wheel.shownSteer = steer;
    }
    // The angle advances even when the change is too small to show, so slow turning adds up until
    // it is drawn.
    wheel.spinAngle = Repeat(wheel.spinAngle + spin * wheel.spinSign, 360);
    const auto drawn = wheel.rotatingContainer;
    // Written so as to hold for the first frame, whose shown values are not numbers.
    if (drawn && !(std::abs(DeltaAngle(wheel.shownSpin, wheel.spinAngle)) < SHOWN_SPIN)) {
      drawn->SetLocalRotation(wheel.rotatingBaseRotation * turnBy(wheel.spinAngle));
      wheel.shownSpin = wheel.spinAngle;
    }
    if (std::abs(wheel.compression - wheel.shownCompression) * suspensionTravel < SHOWN_RISE) continue;
    // Half compression is the modelled position: 0.75 with a travel of 0.4 lifts the wheel by 0.1.
    const Vec3 rise = wheel.suspensionLocalDir * ((wheel.compression - 0.5f) * suspensionTravel);
    if (drawn) drawn->SetLocalPosition(wheel.rotatingBasePos + rise);
    if (wheel.nonRotatingContainer) wheel.nonRotatingContainer->SetLocalPosition(wheel.nonRotatingBasePos + rise);
    wheel.shownCompression = wheel.compression;
  }
}

void GearedVehiclePhysics::UpdateEngineSound() {
  AudioSource& source = *_engineSource;
  const bool standing = std::abs(_forwardSpeed) < 0.3f && _currentDriveThrottle < 0.01f;
  // Any movement or throttle starts the count again, so a brief stop does not silence the engine.
  _engineStoppedTimer = standing ? _engineStoppedTimer + Time::Delta() : 0;
  if (_engineStoppedTimer > ENGINE_MUTE_DELAY) {
    source.volume = MoveTowards(source.volume, 0, Time::Delta() * engineVolume / ENGINE_FADE_TIME);
    // Paused only once the fade has reached 0, so the loop is not cut off audibly.
    if (source.volume == 0) source.Pause();
    return;
  }
  source.UnPause();
  source.pitch = Lerp(enginePitchMin, enginePitchMax, InverseLerp(idleRPM, maxRPM, _smoothedRPM));
  // An idle throttle still gives 55% of the volume, and half throttle 77.5%.
  source.volume = engineVolume * Lerp(0.55f, 1, _currentDriveThrottle);
}

}  // namespace velkor
