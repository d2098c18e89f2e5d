/*
 * Keeps an aircraft's control state and brings it back to a flyable one. Gear, flaps and brake
 * change through setters that store the value and then call a delegate. ResetToStartState and
 * RecoverAttitude each place the body and end in FinishReset, which runs those setters again.
 * Activating the body can itself lead to a reset through OnEnable, so the order of activation and
 * the one-shot flag `_skipReset` matter in both.
 */
#include "game/units/air/aircraft.h"

#include "engine/audio/audio_source.h"
#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/units/air/landing_gear.h"

namespace velkor {
namespace {

const RegisterTypes<Aircraft> registered;

constexpr float MASS = 10000;              // kg
constexpr float START_DAMPING = 0.25f;     // per second, until the first step works it out
constexpr float ANGULAR_DAMPING = 1.5f;    // per second
constexpr float MAX_ANGULAR_SPEED = 10;    // rad/s
constexpr float FIRST_RESET_DELAY = 0.5f;  // seconds

// Limits each axis to -1..1 by itself, so a full diagonal such as (1, 1, 0) passes unchanged.
Vec3 ClampAxes(Vec3 input) { return Min(Max(input, -Vec3::ONE), Vec3::ONE); }

}  // namespace

void FlapStep::Describe(Fields& fields) { VELKOR_FIELDS(fields, lift, drag, maxSpeed, angle); }

void Aircraft::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, rigidBody, isSimple, clampInput, pitchFactor, rollFactor, yawFactor, thrustFactor,
                afterburnerMultiplier, maxSpeed, maxSpeedMultiplier, stallSpeed, throttleResponseFactor);
  VELKOR_FIELDS(fields, wingLiftFactor, maxG, minG, maxAltitude, zeroAltitude, useAOA, maxAOA, wingAlpha, autoWingAlpha,
                autoWingAlphaMinSpeed, pitchAOAFactor);
  VELKOR_FIELDS(fields, useStall, maxAOAStall, stallFactor, stallLiftFactor, stallDamp, stallAlert);
  VELKOR_FIELDS(fields, useFin, finFactor, finDamp, finMinVel, disableLateralDamping);
  VELKOR_FIELDS(fields, dragFactorAOA, maxSpeedDragFactor, altitudeDragFactor, damageDrag, gearDrag, brakeDrag, minDrag,
                maxDrag);
  VELKOR_FIELDS(fields, useLandingGear, gearAnimator, gearLegs, gearTorque, gearFriction, gearBrakeFriction,
                gearSideFriction, gearSideBankFactor, gearPitchFactor, flaps);
  VELKOR_FIELDS(fields, resetOnEnable, resetOnRecover, resetToCurrentPosition, alwaysAllowReset, resetHeading,
                resetSpeed, resetAltitude, resetThrottle, resetIsBraking, resetIsGearDown, resetFlapIndex);
  VELKOR_FIELDS(fields, useTurbulence, turbIntensity, turbVelFactor, useWind, windVel, windDir, engineAS, minPitch,
                maxPitch);
  VELKOR_FIELDS(fields, isGrounded, isGearDown, isBraking, isDamaged, isBingoFuel);
}

void Aircraft::Validate() const {
  // SetFlaps clamps to 0..size - 1, a range that does not exist for an empty list.
  if (flaps.empty()) throw FieldError("flaps", "needs at least one step");
  if (stallSpeed <= 0) throw FieldError("stallSpeed", "must be above 0");
  if (maxAltitude <= 0) throw FieldError("maxAltitude", "must be above 0");
  if (maxAOA <= 0) throw FieldError("maxAOA", "must be above 0");
}

void Aircraft::Awake() {
  if (!rigidBody) rigidBody = Node().GetOrAddComponent<Rigidbody>();
  rigidBody->SetMaxAngularSpeed(MAX_ANGULAR_SPEED);
  // Kept in absolute coordinates, because the scene's origin can move before a reset turns it back
  // into a scene position.
  _startPos = FloatingOrigin::ToAbsolute(rigidBody->Position());
  UpdateGearAnim();
  if (gearAnimator) {
    gearAnimator->JumpTo(isGearDown);
    Listen(gearAnimator->arrived, &Aircraft::UpdateGearAnim);
  }
}

void Aircraft::OnEnable() {
  rigidBody->SetMass(MASS);
  rigidBody->SetLinearDamping(START_DAMPING);
  rigidBody->SetAngularDamping(ANGULAR_DAMPING);
  // On the first enable the body is switched off for half a second and then reset. That activates
  // it and comes through OnEnable again, where Current is set, hence the early return.
  if (std::exchange(_firstTime, false) && resetOnEnable) {
    StartDetachedTask(ResetAfterPause());
    return;
  }
  Current = this;
  if (resetOnEnable) ResetToStartState();
  _skipReset = false;
}

void Aircraft::OnDisable() {
  // Another aircraft may have become current in the meantime and must stay so.
  if (Current == this) Current = {};
}

void Aircraft::SetInputTorque(Vec3 torque) { _inputTorque = clampInput ? ClampAxes(torque) : torque; }
void Aircraft::SetInputForce(Vec3 force) { _inputForce = clampInput ? ClampAxes(force) : force; }
float Aircraft::GetAltitude() const { return FloatingOrigin::AbsoluteY(rigidBody->BodyPosition().y) - zeroAltitude; }

void Aircraft::ToogleGear() {
  // Refused on the ground, so that the gear is not raised under a standing aircraft, and refused
  // while it is still moving.
  if (useLandingGear && !isGrounded && !(gearAnimator && gearAnimator->IsMoving())) SetGear(!isGearDown);
}

void Aircraft::SetGear(bool down) {
  isGearDown = down;
  if (gearAnimator) gearAnimator->MoveTo(down);
  // Lowering takes effect at once, as does a change without movement. Raising waits until the
  // animator reports its arrival, which Awake has connected to the same method.
  if (!down || !gearAnimator || !gearAnimator->IsMoving()) UpdateGearAnim();
  gearDelegate();
}

void Aircraft::DeployGearImmediate() {
  if (gearAnimator) gearAnimator->JumpTo(true);
  SetGear(true);
}

// The deepest contact point counts: legs at y = -1.8 and y = -1.5 give 1.8. Without legs the
// result is 0.
float Aircraft::ComputeGroundHeight() const {
  float height = 0;
  for (const auto leg : gearLegs) {
    if (leg) height = Max(height, -leg->ContactPoint(Node()).y);
  }
  return height;
}

bool Aircraft::StandOnGear() {
  if (!_gearLocked) return false;
  bool touching = false;
  for (const auto leg : gearLegs) {
    // There is no early exit after the first touch, since every leg has to be given the body.
    if (leg && leg->Bear(*rigidBody)) touching = true;
  }
  return touching;
}

float Aircraft::GetFlaps() const {
  // With four steps, index 1 gives 1 / 3. The lower bound of 1 makes a single step give 0 instead
  // of dividing by zero.
  return static_cast<float>(_indexFlap) / Max(static_cast<float>(flaps.size()) - 1, 1);
}

void Aircraft::SetFlaps(int index) {
  _indexFlap = std::clamp(index, 0, static_cast<int>(flaps.size()) - 1);
  flapsDelegate();
}

void Aircraft::FlapsDown() {
  const int next = _indexFlap + 1;
  // The speed limit is that of the step to be entered. SetFlaps does not check it, so a reset can
  // choose any step.
  if (next < std::ssize(flaps) && _relativeSpeed.z <= flaps[next].maxSpeed) SetFlaps(next);
}

void Aircraft::FlapsUp() {
  if (_indexFlap > 0) SetFlaps(_indexFlap - 1);
}

void Aircraft::SetBrake(bool active) {
  isBraking = active;
  brakeDelegate();
}

Task<> Aircraft::ResetAfterPause() {
  rigidBody->Node().SetActive(false);
  co_await Seconds(FIRST_RESET_DELAY);
  ResetToStartState();
}

void Aircraft::ResetToStartState() {
  // Used up by a single call: it lets RecoverAttitude activate the body without this reset
  // replacing the pose.
  if (std::exchange(_skipReset, false)) return;
  SceneObject& body = rigidBody->Node();
  if (resetOnEnable && !body.IsActiveSelf()) return body.SetActive(true);  // which comes back here

  const Vec3 place = resetToCurrentPosition ? body.Position() : FloatingOrigin::ToScene(_startPos);
  const Quat heading = Quat::Euler(0, resetHeading, 0);
  body.SetActive(true);
  // Only x and z come from the start or current position; the height is that of `resetAltitude`.
  rigidBody->SetPose(place.WithY(FloatingOrigin::SceneY(resetAltitude)), heading);
  rigidBody->SetVelocity(heading.Forward() * resetSpeed);
  _throttle = resetThrottle;
  FinishReset(resetIsGearDown, resetFlapIndex, resetIsBraking);
}

void Aircraft::RecoverAttitude() {
  if (!alwaysAllowReset && GetEngineOn()) return;
  if (resetOnRecover) return ResetToStartState();

  SceneObject& body = rigidBody->Node();
  // Must be set before the activation below, which can run OnEnable and its reset.
  _skipReset = resetOnEnable && !body.IsActiveSelf();
  body.SetActive(true);
  // On the ground the body is raised by half as much again as its gear is deep, 3 m for a depth of
  // 2 m, so that it is not levelled into the ground.
  const float lift = isGrounded ? 1.5f * ComputeGroundHeight() : 0;
  rigidBody->SetPose(body.Position() + Vec3::UP * lift, Quat::Euler(0, body.Rotation().EulerAngles().y, 0));
  _throttle = 0;
  FinishReset(/*gearDown=*/true, /*flapIndex=*/0, /*braking=*/false);
}

void Aircraft::FinishReset(bool gearDown, int flapIndex, bool braking) {
  rigidBody->SetAngularVelocity({});
  isDamaged = false;
  if (useLandingGear) {
    // The jump comes first, so that SetGear asks the animator for the position it already has.
    if (gearAnimator) gearAnimator->JumpTo(gearDown);
    SetGear(gearDown);
  }
  SetFlaps(flapIndex);
  SetBrake(braking);
  // Called last, so that listeners find gear, flaps and brake in their final state.
  recoverDelegate();
}

void Aircraft::Damage() {
  isDamaged = true;
  // The velocity itself serves as the impulse, with a random sign: a fast aircraft is thrown
  // harder, and one at rest not at all.
  rigidBody->AddLocalTorque(rigidBody->Velocity() * (Random().Chance(0.5f) ? -1.0f : 1.0f), ForceMode::Impulse);
}

void Aircraft::Explode() {
  isDamaged = true;
  // Either reset activates the body again, and FinishReset clears the damage.
  rigidBody->Node().SetActive(false);
}

void Aircraft::SetEngineSound() {
  if (!engineAS || !engineAS->IsActiveAndEnabled()) return;
  if (GetEngineOn() && !engineAS->IsPlaying()) engineAS->Play();
  // An engine that is off still sounds until the throttle is 0. Only the throttle's size sets the
  // pitch, so -0.5 sounds like 0.5.
  const bool turning = GetEngineOn() || _throttle != 0;
  engineAS->pitch = turning ? Lerp(minPitch, maxPitch, std::abs(_throttle)) : 1;
  if (!turning) engineAS->Stop();
}

}  // namespace velkor
