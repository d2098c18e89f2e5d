/*
 * Turns each rotor's object every frame by its own speed, scaled by the helicopter's rotor speed
 * and a smoothed control factor, reading the physics component that Awake finds and writing
 * nothing back to it.
 */
#include "game/units/rotor/part_controllers.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/units/rotor/flight_controller.h"
#include "game/units/rotor/helicopter_physics.h"

namespace velkor {
namespace {

const RegisterTypes<PartControllers> registered;

constexpr float SPEED_GAIN_AT_FULL_INPUT = 0.1f;

}  // namespace

void RotorEntry::Describe(Fields& fields) { VELKOR_FIELDS(fields, target, category, rotationAxis, rotationSpeed); }
void PartControllers::Describe(Fields& fields) { VELKOR_FIELDS(fields, propellers, smoothTime); }

void PartControllers::Load::Follow(float input, float smoothTime) {
  // With input from -1 to 1 the factor settles between 0.9 and 1.1. The velocity is SmoothDamp's
  // own state, so it has to survive from frame to frame.
  factor = SmoothDamp(factor, 1 + SPEED_GAIN_AT_FULL_INPUT * input, velocity, smoothTime, Time::Delta());
}

void PartControllers::Awake() { _helicopter = GetComponent<HelicopterPhysics1>(); }

// In every frame rather than every physics step, or the blades would stutter.
void PartControllers::Update() {
  if (!_helicopter || _helicopter->rotorSpeed <= 0) return;
  _lift.Follow(_helicopter->inputs->liftInput, smoothTime);
  _yaw.Follow(_helicopter->inputs->yawInput, smoothTime);
  for (const RotorEntry& rotor : propellers) {
    // A rotor of 1000 degrees a second at rotorSpeed 0.5 and factor 1.1 turns at 550.
    const float speed = rotor.rotationSpeed * _helicopter->rotorSpeed *
                        (rotor.category == RotorEntryCategory::Yaw ? _yaw : _lift).factor;
    if (rotor.target) rotor.target->RotateLocal(Quat::AngleAxis(speed * Time::Delta(), rotor.rotationAxis));
  }
}

}  // namespace velkor
