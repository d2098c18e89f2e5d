/*
 * Each physics step eases a stored speed towards the throttle's target, turns the body at a rate
 * that depends on that speed, and sets its velocity along its heading.
 */
#include "game/units/ground/simple_vehicle_physics.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<SimpleVehiclePhysics> registered;

constexpr float DEAD_ZONE = 0.01f;

/// The share of the turn rate, by the share of the top speed.
Curve TurnCurve(VehicleType type) {
  switch (type) {
    case VehicleType::Tank: return {{0, 1, 0, 0}, {0.5f, 1, 0, 0}, {1, 0.1f, 0, 0}};
    case VehicleType::Truck: return {{0, 0.05f, 0, 0}, {0.4f, 0.8f, 0, 0}, {1, 0.05f, 0, 0}};
    default: return {{0, 0.1f, 0, 0}, {0.3f, 1, 0, 0}, {1, 0.1f, 0, 0}};
  }
}

}  // namespace

void SimpleVehiclePhysics::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, vehicleType, maxSpeed, reverseMaxSpeed, acceleration, deceleration, baseTurnRate);
}

void SimpleVehiclePhysics::Awake() {
  _body = Node().GetOrAddComponent<Rigidbody>();
  _turnRateBySpeed = TurnCurve(vehicleType);
}

void SimpleVehiclePhysics::FixedUpdate() {
  const float target =
      std::abs(throttleInput) > DEAD_ZONE ? throttleInput * (throttleInput > 0 ? maxSpeed : reverseMaxSpeed) : 0;
  // The choice goes by size, not sign: from 10 to a target of -5 it uses deceleration until the
  // speed falls below 5, then acceleration on through zero.
  const float rate = std::abs(target) > std::abs(_currentSpeed) ? acceleration : deceleration;
  _currentSpeed = MoveTowards(_currentSpeed, target, rate * Time::FIXED_DELTA);

  if (std::abs(steerInput) >= DEAD_ZONE) {
    const float turnRate = _turnRateBySpeed.Evaluate(std::abs(GetNormalizedSpeed())) * baseTurnRate * steerInput;
    // The sign mirrors the turn when driving backwards, as steered wheels would.
    _body->MoveRotation(_body->BodyRotation() *
                        Quat::AngleAxis(Sign(_currentSpeed) * turnRate * Time::FIXED_DELTA, Vec3::UP));
  }
  // The body's own vertical speed is kept, so that it can still fall; sideways drift is dropped.
  _body->SetVelocity((_body->BodyRotation().Forward() * _currentSpeed).WithY(_body->Velocity().y));
}

}  // namespace velkor
