/*
 * Turns a goal point and an optional target to face into stick and pedal inputs, once per physics
 * step. Each step checks the clearance below first; if it is too small, recovery runs and the rest
 * is skipped. Otherwise the altitude hold's goal creeps toward the point's height and one mode
 * runs: hover, orbit, hard look or navigation. The modes share one control loop per axis. An owner
 * steers by writing the public fields, which are read afresh each step.
 */
#include "game/ai/heli/helicopter_ai_controller.h"

#include <array>

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/helicopter_physics.h"

namespace velkor {
namespace {
const RegisterTypes<HelicopterAIController> registered;

constexpr float RECOVERY_MARGIN = 20;            // metres above the least altitude
constexpr float GROUND_SAMPLE_INTERVAL = 0.15f;  // seconds
constexpr float NEAR_ENTER_DISTANCE = 100;       // metres from the point, within which the nose comes up

constexpr float STABLE_ENTER_ANGLE = 15;
constexpr float DYNAMIC_ENTER_ANGLE = 25;
constexpr float DYNAMIC_MAX_BANK = 25;
constexpr float ORBIT_MAX_PITCH = 10;
constexpr float ORBIT_PITCH_PER_METRE = 0.05f;

// A hover is held against the way that it drifts, and a point to stop at is met slowly enough to stop there.
constexpr float HOVER_BRAKE_PITCH = 1.5f;      // degrees nose up for each m/s forward
constexpr float HOVER_MAX_BRAKE = 10;          // degrees
constexpr float STOPPING_DECELERATION = 1.5f;  // m/s²
constexpr float STOPPING_PITCH = 2;            // degrees nose up for each m/s too fast
}  // namespace

void HelicopterAIController::Describe(Fields& fields) { VELKOR_FIELDS(fields, cruisePitchAngle); }

void HelicopterAIController::Awake() {
  _flightScript = GetComponent<HelicopterPhysics1>();
  _body = GetComponent<Rigidbody>();
  // Both values are kept between steps in scene coordinates. Unshifted, the cached ground height
  // could set off a false recovery until the next sample.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    controllerTarget += delta;
    _groundHeight += delta.y;
  });
}

void HelicopterAIController::Start() {
  if (!_flightScript) return SetEnabled(false);
  controllerTarget = Position();
  _flightScript->acroMode = true;
  _flightScript->SetAltitudeHold(true);
}

void HelicopterAIController::FixedUpdate() {
  _flightScript->inputs->liftInput = 0;
  if (const float ground = GetGroundHeight(); Position().y - ground < MIN_ALTITUDE) return Recover(ground);

  float& heldAltitude = _flightScript->altHoldTargetAltitude;
  // Ramped, so the hold gets no sudden jump: a change of 300 m is spread over 20 s.
  heldAltitude = MoveTowards(heldAltitude, controllerTarget.y, ALTITUDE_RAMP_RATE * Time::FIXED_DELTA);

  if (attackTarget && hoverMode) return Hover();
  if (attackTarget && orbitMode) return Orbit();
  if (attackTarget && hardLookAt) return LookAtTarget();
  Navigate();
}

/// Of whatever is below, other than its own skids and gun, or else of the sea.
float HelicopterAIController::GetGroundHeight() {
  if (Time::Now() < _nextGroundSampleTime) return _groundHeight;
  _nextGroundSampleTime = Time::Now() + GROUND_SAMPLE_INTERVAL;

  _groundHeight = FloatingOrigin::SceneY(0);
  std::array<RayHit, 6> hits;
  for (const RayHit& hit : Physics::RaycastAll({Position(), Vec3::DOWN}, INF, hits, {.triggers = Triggers::Ignore})) {
    // Counting its own parts would put the ground just beneath it at any height, and it would
    // climb without end.
    if (!hit.body || !hit.body->Node().IsUnder(Node())) _groundHeight = Max(_groundHeight, hit.point.y);
  }
  return _groundHeight;
}

float HelicopterAIController::Pitch() const { return -AsinDeg(Forward().y); }

float HelicopterAIController::Bank() const { return AsinDeg(Right().y); }

float HelicopterAIController::BearingOf(Vec3 point) const {
  return SignedAngle(Forward().Horizontal(), (point - Position()).Horizontal(), Vec3::UP);
}

/// Less for a point that lies below or close by, and in a bank. Nose up where it must stop there and comes on too fast.
float HelicopterAIController::CruisePitch() const {
  const Vec3 offset = controllerTarget - Position();
  const float depression = Atan2Deg(-offset.y, offset.XZ().Length());
  // The smaller of two limits. At a cruise of 15, a point 30 degrees below allows 10 and a bank of
  // 10 allows 5, so 5 is used.
  const float pitch = Min(Lerp(cruisePitchAngle, 0, depression / 90), Max(cruisePitchAngle - std::abs(Bank()), 0));
  if (!stopAtTarget || !_body) return pitch * Min(offset.Length() / NEAR_ENTER_DISTANCE, 1);

  const float closing = Dot(_body->Velocity().Horizontal(), offset.Horizontal().Normalized());
  // Braking at 1.5 m/s² from 300 m out allows sqrt(2 * 1.5 * 300) = 30 m/s. Closing at 34 is 4 too
  // fast, which asks for 8 degrees nose up.
  const float tooFast = closing - std::sqrt(2 * STOPPING_DECELERATION * offset.XZ().Length());
  return tooFast > 0 ? -Min(STOPPING_PITCH * tooFast, cruisePitchAngle)
                     : pitch * Min(offset.Length() / NEAR_ENTER_DISTANCE, 1);
}

float HelicopterAIController::ForwardSpeed() const {
  return _body ? Dot(_body->Velocity().Horizontal(), Forward().Horizontal().Normalized()) : 0;
}

void HelicopterAIController::HoldPitch(float angle, float limit) {
  _flightScript->inputs->pitchInput = Clamp(_pitchPID.Update(angle, Pitch(), Time::FIXED_DELTA), -limit, limit);
}

void HelicopterAIController::HoldBank(float angle, float limit) {
  _flightScript->inputs->rollInput = Clamp(_rollPID.Update(angle, Bank(), Time::FIXED_DELTA), -limit, limit);
}

void HelicopterAIController::YawToward(Vec3 point, float limit) {
  _flightScript->inputs->yawInput = Clamp(_yawPID.Update(BearingOf(point), 0, Time::FIXED_DELTA), -limit, limit);
}

void HelicopterAIController::Recover(float groundHeight) {
  // Set at once, not ramped, to 70 m above the ground, while recovery ends at 50. The margin keeps
  // it from dropping straight back in as the ramp takes over.
  _flightScript->altHoldTargetAltitude = groundHeight + MIN_ALTITUDE + RECOVERY_MARGIN;
  HoldPitch(0, 0.5f);
  HoldBank(0, 0.5f);
  _flightScript->inputs->yawInput = 0;
}

void HelicopterAIController::Hover() {
  YawToward(attackTarget->Position(), 0.5f);
  HoldBank(0, 0.3f);
  HoldPitch(Clamp(-HOVER_BRAKE_PITCH * ForwardSpeed(), -HOVER_MAX_BRAKE, HOVER_MAX_BRAKE), 0.3f);
}

void HelicopterAIController::Orbit() {
  const float ahead = Dot(Forward().Horizontal().Normalized(), controllerTarget - Position());
  YawToward(attackTarget->Position(), 0.5f);
  // The nose stays on the target, so bank moves it sideways to the point and pitch moves it
  // forward or back. A point 100 m ahead gives 5 degrees nose down.
  HoldBank(Clamp(-BearingOf(controllerTarget), -DYNAMIC_MAX_BANK, DYNAMIC_MAX_BANK), 0.3f);
  HoldPitch(Clamp(ahead * ORBIT_PITCH_PER_METRE, -ORBIT_MAX_PITCH, ORBIT_MAX_PITCH), 0.3f);
}

void HelicopterAIController::LookAtTarget() {
  const float below = SignedAngle(Forward(), attackTarget->Position() - Position(), Right());
  // This bypasses the pitch loop: the stick follows the angle itself, so 45 degrees gives half
  // travel.
  _flightScript->inputs->pitchInput = Clamp(below / 90, -1, 1);
  YawToward(attackTarget->Position(), 0.3f);
  HoldBank(0, 0.2f);
}

void HelicopterAIController::Navigate() {
  const float bearing = BearingOf(controllerTarget);
  // Two thresholds stop the mode from flickering. At a bearing of 20 degrees it stays as it was;
  // beyond 25 it banks, and at 15 or less it levels.
  if (!forcedStableOnly) _isDynamic = std::abs(bearing) > (_isDynamic ? STABLE_ENTER_ANGLE : DYNAMIC_ENTER_ANGLE);

  if (_isDynamic) {
    YawToward(controllerTarget, 0.75f);
    HoldBank(Clamp(-bearing, -DYNAMIC_MAX_BANK, DYNAMIC_MAX_BANK), 0.4f);
  } else {
    YawToward(controllerTarget, 0.5f);
    HoldBank(0, 0.3f);
  }
  HoldPitch(CruisePitch(), 0.3f);
}

}  // namespace velkor
