/*
 * Poses an aircraft's moving parts from the state of a FlightScript, which MoveableSurfaces reads
 * afresh each frame without using its signals. Follow eases a stored value toward the model's and
 * hands it to RotateTransform objects, which turn it into angles. Spin sets the factor of tyres
 * and propellers directly.
 */
#include "game/units/air/moveable_surfaces.h"

#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "game/units/air/flight_script.h"
#include "game/units/parts/spinning.h"

namespace velkor {
namespace {

const RegisterTypes<RotateTransform, MoveableSurfaces> registered;

void Follow(float& current, float target, float speed, const MoveableSurfaces::Surfaces& surfaces) {
  current = Lerp(current, target, speed);
  for (const auto surface : surfaces) {
    if (surface) surface->SetValue(current);
  }
}

void Spin(const std::vector<Ref<Spinning>>& spinners, float factor) {
  for (const auto spinner : spinners) {
    if (spinner) spinner->factor = factor;
  }
}

}  // namespace

void RotateTransform::Swing::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, rotate, factor, offSet, clamp, min, max);
}

void RotateTransform::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isActive, transf, value, valueFactor, valueOffSet, minValue, maxValue, x, y, z);
}

void RotateTransform::OnEnable() {
  if (!transf) transf = &Node();
  // SetValue replaces only the axes that swing; the others keep the angles read here.
  _angles = transf->LocalRotation().EulerAngles();
  SetValue(value);
}

void RotateTransform::SetValue(float newValue) {
  if (!isActive) return;
  value = newValue;
  // With the defaults a value of 1 gives a share of 1/2 and, over the 90 degrees from -45 to 45,
  // an angle of 45.
  const float share = (valueOffSet + valueFactor * value) / (maxValue - minValue);
  Vec3 angles = _angles;
  const Swing* swings[] = {&x, &y, &z};
  for (int axis = 0; axis < 3; ++axis) {
    const Swing& swing = *swings[axis];
    const float angle = swing.offSet + swing.factor * share * (swing.max - swing.min);
    // An empty span of values divides by zero; the axis then keeps its previous angle, and no
    // infinity or NaN reaches the rotation.
    if (swing.rotate && std::isfinite(angle)) angles[axis] = swing.clamp ? Clamp(angle, swing.min, swing.max) : angle;
  }
  if (transf && std::exchange(_angles, angles) != angles) transf->SetLocalRotation(Quat::Euler(angles));
}

void MoveableSurfaces::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isActive, flightScript, torqueSpeed, rotateXTorque, rotateYTorque, rotateZTorque, forceSpeed,
                rotateXForce, rotateYForce, rotateZForce, flapSpeed, flaps, brakeSpeed, brakes);
  VELKOR_FIELDS(fields, propellersSpeed, idleProp, propellers, engines, tireSpeed, tireSlowingSpeed, tires);
}

void MoveableSurfaces::Update() {
  if (!isActive || !flightScript) return;
  const FlightScript& model = *flightScript;
  const Surfaces* byTorque[] = {&rotateXTorque, &rotateYTorque, &rotateZTorque};
  const Surfaces* byForce[] = {&rotateXForce, &rotateYForce, &rotateZForce};
  for (int axis = 0; axis < 3; ++axis) {
    Follow(_currentInputTorque[axis], model.GetInputTorque()[axis], torqueSpeed[axis], *byTorque[axis]);
    Follow(_currentInputForce[axis], model.GetInputForce()[axis], forceSpeed[axis], *byForce[axis]);
  }
  Follow(_currentFlap, model.GetFlaps(), flapSpeed, flaps);
  Follow(_currentBrake, model.GetIsBraking() ? 1 : 0, brakeSpeed, brakes);

  // On the ground the tyres take the forward speed at once; in the air they run down bit by bit,
  // so they still turn after take-off.
  _currentTire = model.GetIsGrounded() ? model.GetForwardSpeed() : Lerp(_currentTire, 0, tireSlowingSpeed);
  Spin(tires, _currentTire * tireSpeed);

  // Idle is the floor of the spin: at 0.1, half throttle gives 0.1 + 0.9 * 0.5 = 0.55. A model
  // that is damaged or at bingo fuel loses the floor but still answers the throttle, here with
  // 0.5. A negative throttle turns the propellers backwards.
  const float idle = model.GetIsDamaged() || model.GetIsBingoFuel() ? 0 : idleProp;
  Spin(propellers, Sign(model.GetThrottle()) * Lerp(idle, 1, std::abs(model.GetThrottle())) * propellersSpeed);
  SetAllActive(engines, model.GetEngineOn());
}

}  // namespace velkor
