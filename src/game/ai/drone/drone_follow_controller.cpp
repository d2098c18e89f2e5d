/*
 * Runs a cascade each physics step: the distance to the goal becomes a capped velocity, the
 * velocity error becomes cyclic and lift, and the heading error becomes pedal. Without a goal it
 * leaves the sticks as they were.
 */
#include "game/ai/drone/drone_follow_controller.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/units/rotor/flight_controller.h"

namespace velkor {
namespace {

const RegisterTypes<DroneFollowController> registered;

constexpr float FULL_PEDAL_ERROR = 60;  // degrees

}  // namespace

void DroneFollowController::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, maxSpeed, maxClimbRate, positionGain, stickGain);
}

void DroneFollowController::Awake() {
  _body = GetComponent<Rigidbody>();
  _inputs = GetComponent<FlightController>();
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    // The goal is held in scene coordinates, so it has to move with the origin; its rotation is
    // unaffected.
    if (goal) goal->position += delta;
  });
}

void DroneFollowController::OnDisable() {
  _inputs->CenterCyclicAndPedals();
  _inputs->liftInput = 0;
}

void DroneFollowController::FixedUpdate() {
  if (!goal) return;
  const Vec3 pull = (goal->position - _body->BodyPosition()) * positionGain;
  const Vec3 wanted =
      ClampLength(pull.Horizontal(), maxSpeed * powerMultiplier).WithY(Clamp(pull.y, -maxClimbRate, maxClimbRate));
  const Vec3 ahead = _body->BodyRotation().Forward().Horizontal();
  // Undoing only the level heading gives stick axes that ignore tilt. At rest 2 m short, the
  // default gains give 2 m/s wanted and 0.6 stick.
  const Vec3 demand = Quat::LookRotation(ahead).Inverse() * (wanted - _body->Velocity()) * stickGain;
  const Vec3 cyclic = ClampLength(demand.Horizontal(), 1);
  _inputs->pitchInput = cyclic.z;
  _inputs->rollInput = -cyclic.x;
  _inputs->liftInput = Clamp(demand.y, -1, 1);
  _inputs->yawInput =
      Clamp(SignedAngle(ahead, goal->rotation.Forward().Horizontal(), Vec3::UP) / FULL_PEDAL_ERROR, -1, 1);
}

}  // namespace velkor
