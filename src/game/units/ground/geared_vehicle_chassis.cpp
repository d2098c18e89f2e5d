#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/core/match_events.h"
#include "game/units/ground/geared_vehicle_cast_batcher.h"
#include "game/units/ground/geared_vehicle_physics.h"

// The forces on a geared vehicle: springs, tyres, yaw control and brakes, and when it may do without them.

namespace velkor {
namespace {

constexpr float PROBE_MARGIN = 0.3f;  // metres below a hanging wheel

constexpr float BUMP_STOP_BOUNCE = 0.25f;
constexpr float BUMP_STOP_MAX_REBOUND = 2.5f;  // m/s
constexpr float STIFFENING_COMPRESSION = 0.6f;
constexpr float MAX_SPRING_LOAD = 4;  // times a wheel's share of the weight
constexpr float DAMPER_RATE = 0.5f;   // shares of it per m/s

constexpr float TRIP_START_SPEED = 4;  // m/s sideways at which a slide begins to roll the vehicle over
constexpr float TRIP_FULL_SPEED = 9;

constexpr float YAW_GAIN = 10;          // N m for each kg and rad/s of error
constexpr float PIVOT_YAW_RATE = 0.9f;  // rad/s of a tracked vehicle at rest
constexpr float FAST_YAW_RATE = 0.3f;   // and from the speed below on
constexpr float FAST_YAW_SPEED = 25;    // m/s

constexpr float PEDAL_RELEASED = 0.01f;
constexpr float HOLD_SPEED = 1;  // m/s below which a parked vehicle is held
constexpr float HOLD_RATE = 2;   // a second

}  // namespace

float SteerLimit(float maxSteerAngle, float wheelbase, float gripAcceleration, float speed) {
  constexpr float OVERSTEER = 1.3f;
  if (Square(speed) <= 1) return maxSteerAngle;
  return Min(maxSteerAngle, OVERSTEER * Atan2Deg(wheelbase * gripAcceleration, Square(speed)));
}

Pose GearedVehiclePhysics::BodyPose() const { return {_body->BodyPosition(), _body->BodyRotation()}; }
float GearedVehiclePhysics::Weight() const { return -Physics::Gravity().y * _body->Mass(); }

bool GearedVehiclePhysics::IsResting() const { return _body->IsSleeping() && HoldsStill(); }

/// Nobody asks it to go or to turn, its steering is where it was asked to be, and no replay drives it.
bool GearedVehiclePhysics::HoldsStill() const {
  const bool released = throttleInput < PEDAL_RELEASED && brakeInput < PEDAL_RELEASED;
  const bool steered = tankSteering ? steerInput == 0 || IsHandbrakeSet() : _currentSteer == SteerTarget();
  return released && steered && !IsReplaying();
}

bool GearedVehiclePhysics::TakesUpKick(Vec3 impulse, Vec3 point) const {
  if (_standingTime <= 0 && !IsResting()) return false;
  const auto invert = [](float inertia) { return inertia > 0 ? 1 / inertia : 0; };
  const Vec3 inertia = _body->InertiaTensor();
  const Quat turn = _body->BodyRotation();
  const Vec3 arm = point - _body->WorldCenterOfMass();
  const Vec3 angularImpulse = turn.Inverse() * Cross(arm, impulse);
  const Vec3 twist = turn * Scale(angularImpulse, {invert(inertia.x), invert(inertia.y), invert(inertia.z)});
  return (impulse / _body->Mass() + Cross(twist, arm)).LengthSquared() < Square(KICK_TAKEN_UP);
}

/// Whether it has stood for long enough on fixed ground, with its gearbox done shifting, to rest. One that is tied to
/// another body rests only with the vehicle at the other end, if it is one. The player's own never rests: it is the one
/// seen closest, and the gun that the player lays from it must answer as it always has.
bool GearedVehiclePhysics::HasSettled() {
  const bool gearboxDone = _shiftTimer <= 0 && (_reverseMode || _currentGear == 0);
  const bool standing = _body->Velocity().LengthSquared() < Square(SETTLE_SPEED) &&
                        _body->AngularVelocity().LengthSquared() < Square(SETTLE_SPIN);
  const bool free = !_onBodies && (!_tied || _tiedTo) && !playerDriving;
  _standingTime = standing && gearboxDone && free && HoldsStill() ? _standingTime + Time::FIXED_DELTA : 0;
  return IsSettled();
}

/// Lets the body sleep once it has settled, unless something has pushed it since the last step. Two that are tied
/// sleep together or not at all, as physics lets bodies joined by a joint sleep only as one: the first of them to step
/// when both have settled, before either has pushed in that step, puts both to sleep.
bool GearedVehiclePhysics::TryToRest() {
  if (!HasSettled() || (_tiedTo && !_tiedTo->IsSettled())) return false;
  _body->Sleep();
  if (!_body->IsSleeping()) return false;
  if (_tiedTo) {
    _tiedTo->_body->Sleep();
    if (!_tiedTo->_body->IsSleeping()) {
      _body->WakeUp();
      return false;
    }
    _tiedTo->BeginRest();
  }
  BeginRest();
  return true;
}

void GearedVehiclePhysics::BeginRest() {
  _standingTime = 0;  // once woken, it settles anew
  _restingSteps = 0;
  _forwardSpeed = _currentDriveThrottle = 0;
  _engineRPMRaw = idleRPM;
}

/// On the steps when it has looked: whether a wheel has lost its ground, found it nearer or farther, or found a body
/// under it, since the vehicle came to rest. Fixed ground can still be taken away.
bool GearedVehiclePhysics::GroundHasChanged() {
  if (!std::exchange(_groundCheckDue, false) || _castBatchStart < 0) return false;
  const Pose body = BodyPose();
  for (int i = 0; i < WheelCount(); ++i) {
    const auto hit = GroundUnder(i, body);
    const float compression = hit ? Clamp01(CompressionAt(*hit)) : 0;
    if ((hit && hit->body) || std::abs(compression - wheels[i].compression) > GROUND_CHANGE) return true;
  }
  return false;
}

void GearedVehiclePhysics::KeepResting() { _groundCheckDue = ++_restingSteps % GROUND_CHECK_STEPS == 0; }

float GearedVehiclePhysics::SteerTarget() const {
  return steerInput * SteerLimit(maxSteerAngle, _wheelbase, -Physics::Gravity().y * tireGrip, _forwardSpeed);
}

void GearedVehiclePhysics::Steer() {
  if (!tankSteering) _currentSteer = MoveTowards(_currentSteer, SteerTarget(), steerSpeed * Time::FIXED_DELTA);
}

float GearedVehiclePhysics::SteerAngleOf(const WheelSetup& wheel) const {
  return wheel.isSteering ? _currentSteer * wheel.steerCoefficient : 0;
}

RayQuery GearedVehiclePhysics::ProbeOf(const WheelSetup& wheel, const Pose& body) const {
  const float length = CAST_ORIGIN_LIFT + suspensionTravel + wheelRadius + PROBE_MARGIN;
  return {.ray = {body * (wheel.anchorBaseRootPos + Vec3::UP * CAST_ORIGIN_LIFT), -body.rotation.Up()},
          .maxDistance = length,
          .filter = {groundLayers, Triggers::Ignore}};
}

std::optional<RayHit> GearedVehiclePhysics::GroundUnder(int wheelIndex, const Pose& body) const {
  const auto nearestForeign = [this](std::span<const RayHit> hits) -> std::optional<RayHit> {
    const auto hit =
        std::ranges::find_if(hits, [this](const RayHit& each) { return each.collider && each.body != _body; });
    return hit == hits.end() ? std::nullopt : std::optional(*hit);
  };
  const auto batcher = GearedVehicleCastBatcher::Instance;
  if (batcher && _castBatchStart >= 0) return nearestForeign(batcher->HitsOf(_castBatchStart + wheelIndex));

  RayHit buffer[GearedVehicleCastBatcher::MAX_HITS_PER_RAY];
  const RayQuery probe = ProbeOf(wheels[wheelIndex], body);
  return nearestForeign(Physics::RaycastAll(probe.ray, probe.maxDistance, buffer, probe.filter));
}

void GearedVehiclePhysics::StepWheels(const Pose& body) {
  const float driveShare = _drivingWheelCount > 0 ? DriveForce() / static_cast<float>(_drivingWheelCount) : 0;
  // The wheels' pushes are gathered for the next step, and move neither the body nor its centre of mass before it, so
  // they are given to it together once every wheel has had its say.
  const Vec3 center = _body->WorldCenterOfMass();
  const Vec3 linear = _body->Velocity(), angular = _body->AngularVelocity();
  _onBodies = false;
  _wheelPushes.clear();
  for (int i = 0; i < WheelCount(); ++i) {
    WheelSetup& wheel = wheels[i];
    const auto hit = GroundUnder(i, body);
    _onBodies |= hit && hit->body;
    const Vec3 point = body * wheel.anchorBaseRootPos;
    const Vec3 velocity = linear + Cross(angular, point - center);
    wheel.compression = 0;
    wheel.grounded = hit && Suspend(wheel, *hit, velocity);
    if (!wheel.grounded) continue;

    const Quat axes = wheel.isSteering ? body.rotation * Quat::AngleAxis(SteerAngleOf(wheel), Vec3::UP) : body.rotation;
    Grip(body, center, point, axes.Right(), tankSteering ? linear : velocity, hit->point);
    if (wheel.isDriving && driveShare != 0) _wheelPushes.push_back({axes.Forward() * driveShare, point});
  }
  _body->AddForcesAtPoints(_wheelPushes);
}

float GearedVehiclePhysics::CompressionAt(const RayHit& hit) const {
  return 1 - (hit.distance - CAST_ORIGIN_LIFT - wheelRadius) / suspensionTravel;
}

bool GearedVehiclePhysics::Suspend(WheelSetup& wheel, const RayHit& hit, Vec3 pointVelocity) {
  const float compression = CompressionAt(hit);
  wheel.compression = Clamp01(compression);
  if (compression <= 0) return false;

  if (const float closing = -Dot(pointVelocity, hit.normal); compression > 1 && closing > 0) {
    const float change = closing + Min(BUMP_STOP_BOUNCE * closing, BUMP_STOP_MAX_REBOUND);
    const float mass = _body->Mass() / static_cast<float>(WheelCount());
    _wheelPushes.push_back({hit.normal * (change * mass), hit.point, ForceMode::Impulse});
  }

  const float stiffening = compression >= STIFFENING_COMPRESSION ? (compression - 0.5f) * springStiffness : 0;
  const float spring = Min(2 * compression + stiffening, MAX_SPRING_LOAD);
  const float damper = Clamp(DAMPER_RATE * pointVelocity.y, -1, 1);
  _wheelPushes.push_back({Vec3::UP * ((hit.normal.y * spring - damper) * _springForcePerWheel), hit.point});
  return true;
}

void GearedVehiclePhysics::Grip(const Pose& body, Vec3 center, Vec3 point, Vec3 right, Vec3 velocity, Vec3 contact) {
  const float sideSpeed = Dot(velocity, right);
  const float wanted = sideSpeed * tireGrip * _body->Mass() / static_cast<float>(WheelCount()) / Time::FIXED_DELTA;
  const float limit = tireGrip * _springForcePerWheel;

  // Pushing at the height of the centre of mass keeps a corner from tipping it. Only a fast slide trips it.
  const Vec3 up = body.rotation.Up();
  Vec3 at = point + up * Dot(center - point, up);
  if (std::abs(wanted) > limit)
    at = Lerp(at, contact, InverseLerp(TRIP_START_SPEED, TRIP_FULL_SPEED, std::abs(sideSpeed)));
  _wheelPushes.push_back({right * -Clamp(wanted, -limit, limit), at});
}

void GearedVehiclePhysics::ControlYaw() {
  const float yawRate = _body->AngularVelocity().y;
  const auto turnAt = [&](float target) {
    _body->AddTorque(Vec3::UP * ((target - yawRate) * _body->Mass() * YAW_GAIN));
  };
  if (tankSteering && IsHandbrakeSet()) {
    const float limit = _wheelbase / 4 * tireGrip * Weight();
    _body->AddTorque(Vec3::UP * Clamp(-yawRate * _body->InertiaTensor().y / Time::FIXED_DELTA, -limit, limit));
  } else if (tankSteering) {
    const float rate = Lerp(PIVOT_YAW_RATE, FAST_YAW_RATE, std::abs(_forwardSpeed) / FAST_YAW_SPEED);
    turnAt(steerInput * driveMultiplier * (_forwardSpeed < -0.5f ? -rate : rate));
  } else if (_hasSteeringWheels && handbrakeInput < 0.5f && _wheelbase > 0) {
    turnAt(TanDeg(_currentSteer) * _forwardSpeed / _wheelbase);
  }
}

void GearedVehiclePhysics::BrakeAndResist(Vec3 forward) {
  const float speed = std::abs(_forwardSpeed);
  const bool released = throttleInput < PEDAL_RELEASED && brakeInput < PEDAL_RELEASED;
  const bool parked = released && (!playerDriving || speed < PLAYER_AUTO_BRAKE_SPEED);
  const float brake = parked ? 1 : Max(_reverseMode ? throttleInput : brakeInput, handbrakeInput);
  if (brake > PEDAL_RELEASED && speed > 0.1f) _body->AddForce(forward * (-Sign(_forwardSpeed) * brake * brakeForce));

  const Vec3 drift = _body->Velocity().Horizontal();
  if ((parked || IsHandbrakeSet()) && speed < HOLD_SPEED) {
    _body->AddForce(ClampLength(drift * (-HOLD_RATE * _body->Mass()), tireGrip * Weight()));
  }
  if (drift.Length() > 0.5f)
    _body->AddForce(drift.Normalized() * -(rollingResistance + aeroDragCoeff * drift.LengthSquared()));
}

}  // namespace velkor
