/*
 * Flies a helicopter by forces and torques on its rigid body. Each physics step first finds out
 * whether something carries it, then works out the correction for an altitude hold, moves
 * `currentLift` and `rotorSpeed` towards their targets, and last applies lift, drag and torques.
 * The later stages read `_onSurface` and `_altHoldLiftInput`, so the order matters. Between steps,
 * `Update` switches the engine, and the two hold setters latch the altitude to keep.
 */
#include "game/units/rotor/helicopter_physics.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/units/parts/suspension_wheel.h"
#include "game/units/rotor/flight_controller.h"

namespace velkor {
namespace {

const RegisterTypes<HelicopterPhysics1, FlightController> registered;

constexpr float GRAVITY = 9.81f;  // m/s²
constexpr float COLLECTIVE_DEAD_ZONE = 0.1f;
constexpr float STICK_DEAD_ZONE = 0.05f;

// Cosines of the mast's tilt.
constexpr float STEEPEST_HOVER = 0.3f;
constexpr float NEARLY_UPRIGHT = 0.99f;

// Has to stay above `TAKE_OFF_LIFT`, or a rotor that spools up from rest would not reach the lift
// at which the collective answers, and below 1, so that idling does not lift off.
constexpr float GROUND_IDLE = 0.6f;       // share of rotor speed and of the weight
constexpr float TAKE_OFF_LIFT = 0.55f;    // share of the weight from which the collective answers
constexpr float SPOOL_TIME_SHARE = 0.6f;  // of `takeOffTime`

constexpr float FAST_VERTICAL_SPEED = 3;  // m/s
constexpr float SETTLED_VERTICAL_SPEED = 0.5f;

constexpr float SIDE_DRIFT_BRAKE = 0.25f;  // a second
constexpr float FORWARD_DRIFT_BRAKE = 0.33f;

}  // namespace

void HelicopterPhysics1::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, additionalLiftThrust, takeOffTime, acceleratingTime, liftApplyPoint, groundDistance, yawAngle,
                pitchAngle, rollAngle, pitch1Angle, roll1Angle, rotationMultiplier, yawWhenRollAngle, forwardDrag,
                sideDrag, verticalDrag, acroMode, acroDampingForce, _altitudeHold, altHoldP, altHoldD);
}

void HelicopterPhysics1::Validate() const {
  // `HoldCollective` and `UpdateLiftInFlight` divide by it.
  if (additionalLiftThrust <= 0) throw FieldError("additionalLiftThrust", "must be above 0");
}

void HelicopterPhysics1::SetAltitudeHold(bool enabled) {
  _altitudeHold = enabled;
  _altHoldInitialized = false;
  if (enabled) LatchAltitude();
}

void HelicopterPhysics1::SetAutoLevelHold(bool enabled) {
  // `HelicopterKel` calls this in each frame, so the altitude is latched just when the hold comes
  // on; otherwise the target would drift along with the helicopter.
  if (std::exchange(_autoLevelHold, enabled) != enabled && enabled) LatchAltitude();
}

void HelicopterPhysics1::LatchAltitude() {
  altHoldTargetAltitude = Position().y;
  altHoldPID.ResetIntegral();
  _altHoldInitialized = true;
  _altHoldPlayerHasLiftInput = _altHoldWasFastVertical = false;
}

void HelicopterPhysics1::Awake() {
  altHoldPID = {altHoldP, 0, altHoldD};
  _body = Node().GetOrAddComponent<Rigidbody>();
  inputs = Node().GetOrAddComponent<FlightController>();
  // The target is a world height and has to move with the origin, or a shift would look like an
  // error in altitude.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { altHoldTargetAltitude += delta.y; });
}

// Lift starts at the full weight, so a helicopter that starts in the air does not drop first. A
// mass of 2000 kg gives 19620 N.
void HelicopterPhysics1::Start() { currentLift = _weightLift = _body->Mass() * GRAVITY; }

void HelicopterPhysics1::Update() {
  if (!_onSurface || !inputs->engine || engineStatus == EngineStatus::EngineDamage) return;
  engineStatus = engineStatus == EngineStatus::ON ? EngineStatus::OFF : EngineStatus::ON;
}

void HelicopterPhysics1::FixedUpdate() {
  const Quat mast = liftApplyPoint ? liftApplyPoint->Rotation() : Rotation();
  _onSurface = DistanceToSupport(*_body, {Position() + Vec3::UP * 0.1f, Vec3::DOWN}, groundDistance).has_value();
  if (EffectiveAltitudeHold()) _altHoldLiftInput = HoldCollective(mast.Up().y);
  UpdateLift(mast.Up().y);
  ApplyForces(mast);
  ApplyTorques();
}

float HelicopterPhysics1::HoldCollective(float mastUpright) {
  if (engineStatus != EngineStatus::ON || _onSurface) return 0;
  if (!_altHoldInitialized) LatchAltitude();
  if (std::abs(inputs->liftInput) > COLLECTIVE_DEAD_ZONE) {
    _altHoldPlayerHasLiftInput = true;
    return 0;
  }
  // The pilot has let go of the collective: the altitude reached becomes the target, in place of
  // the one from before.
  if (_altHoldPlayerHasLiftInput) LatchAltitude();

  // A climb or a sink that has run its course is held where it ended.
  const float verticalSpeed = std::abs(_body->Velocity().y);
  // A sink at 4 m/s that slows to 0.4 sets a new target there, and the hold does not climb back to
  // the old height.
  if (verticalSpeed > FAST_VERTICAL_SPEED) _altHoldWasFastVertical = true;
  if (verticalSpeed < SETTLED_VERTICAL_SPEED && _altHoldWasFastVertical) LatchAltitude();

  float lift = altHoldPID.Update(0, Position().y - altHoldTargetAltitude, Time::FIXED_DELTA);
  if (mastUpright > STEEPEST_HOVER && mastUpright < NEARLY_UPRIGHT) lift += (1 / mastUpright - 1) * _weightLift;
  return Clamp(lift / additionalLiftThrust, -1, 1);
}

void HelicopterPhysics1::UpdateLift(float mastUpright) {
  if (engineStatus == EngineStatus::EngineDamage) return;
  if (engineStatus == EngineStatus::OFF) {
    Spool(0, 0, SPOOL_TIME_SHARE * takeOffTime);
  } else if (!_onSurface) {
    rotorSpeed = 1;
    // Tilted lift carries less weight, so it is divided by the cosine: at 0.5 the hover takes
    // twice the weight. From 0.3 down the quotient would grow out of hand, and the plain weight is
    // used.
    UpdateLiftInFlight(mastUpright > STEEPEST_HOVER ? _weightLift / mastUpright : _weightLift);
  } else if (inputs->liftInput > 0 && currentLift > TAKE_OFF_LIFT * _weightLift) {
    Spool(1, _weightLift + additionalLiftThrust, acceleratingTime);
  } else {
    Spool(GROUND_IDLE, GROUND_IDLE * _weightLift, SPOOL_TIME_SHARE * takeOffTime);
  }
}

/// By hand the collective is a switch: up, hover or down.
void HelicopterPhysics1::UpdateLiftInFlight(float hoverLift) {
  const float collective = inputs->liftInput;
  if (EffectiveAltitudeHold() && std::abs(collective) <= COLLECTIVE_DEAD_ZONE) {
    MoveLift(hoverLift + _altHoldLiftInput * additionalLiftThrust, acceleratingTime);
  } else if (collective > COLLECTIVE_DEAD_ZONE || collective < 0) {
    // The size of the input does not matter here: 0.3 and 1 give the same target.
    MoveLift(_weightLift + Sign(collective) * additionalLiftThrust, acceleratingTime);
  } else if (collective < COLLECTIVE_DEAD_ZONE) {
    // The smoothing time shrinks with the gap: half of `additionalLiftThrust` gets half of
    // `acceleratingTime`.
    MoveLift(hoverLift, std::abs(hoverLift - currentLift) * acceleratingTime / additionalLiftThrust);
  }
}

void HelicopterPhysics1::Spool(float speed, float lift, float smoothTime) {
  rotorSpeed = SmoothDamp(rotorSpeed, speed, _rotorAcceleration, smoothTime, Time::FIXED_DELTA);
  MoveLift(lift, smoothTime);
}

void HelicopterPhysics1::MoveLift(float lift, float smoothTime) {
  currentLift = SmoothDamp(currentLift, lift, _liftVelocity, smoothTime, Time::FIXED_DELTA);
}

void HelicopterPhysics1::ApplyForces(Quat mast) {
  _body->AddForce(mast.Up() * currentLift);

  const Vec3 velocity = _body->Velocity();
  const bool braking = inputs->stabilize && Max(std::abs(velocity.x), std::abs(velocity.z)) > 1;
  const Vec3 driftBrake = Scale(mast.Inverse() * velocity, {SIDE_DRIFT_BRAKE, 0, braking ? FORWARD_DRIFT_BRAKE : 0});
  const Vec3 drag = Scale(Rotation().Inverse() * velocity, {sideDrag, verticalDrag, forwardDrag});
  // As an acceleration, the drag does not depend on the mass. At 10 m/s sideways the drift brake
  // alone takes off 2.5 m/s².
  _body->AddLocalForce(-(driftBrake + drag), ForceMode::Acceleration);
}

void HelicopterPhysics1::ApplyTorques() {
  const float roll = rollAngle * inputs->rollInput;
  // Positive roll banks left and takes yaw away, so with positive factors the nose follows the
  // bank.
  Vec3 torque{pitchAngle * inputs->pitchInput, yawAngle * inputs->yawInput - roll * yawWhenRollAngle, roll};
  if (!EffectiveAcroMode()) {
    // A raised nose adds positive pitch, which lowers it, and a raised right side adds negative
    // roll, so both bring the hull level.
    torque += {Forward().y * pitch1Angle, 0, -Right().y * roll1Angle};
  } else if (Max(std::abs(inputs->pitchInput), std::abs(inputs->rollInput)) < STICK_DEAD_ZONE) {
    _body->AddTorque(_body->AngularVelocity() * -acroDampingForce);
  }
  _body->AddLocalTorque(torque * rotationMultiplier);
}

}  // namespace velkor
