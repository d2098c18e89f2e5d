/*
 * Turns parts of a model a little in each frame, with steps scaled by the frame time. The plain
 * spinners add a turn to the present pose. The oscillating one eases an angle of its own towards a
 * sine wave and overwrites the local rotation with it.
 */
#include "game/units/parts/spinning.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"

namespace velkor {
namespace {

const RegisterTypes<Spinning, SpinningAround, Propeller, OscillatingRotator> registered;

}  // namespace

void Spinning::Describe(Fields& fields) { VELKOR_FIELDS(fields, isActive, factor, angularSpeed); }

void Spinning::Update() {
  if (isActive) Node().RotateLocal(Quat::Euler(angularSpeed * (factor * Time::Delta())));
}

void SpinningAround::Describe(Fields& fields) {
  Spinning::Describe(fields);
  VELKOR_FIELDS(fields, worldPos);
}

void SpinningAround::Awake() {
  // The centre is a point in world space, so it has to move with the origin, or the object would
  // swing out to a stale one.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { worldPos += delta; });
}

void SpinningAround::Update() {
  // A zero vector has no direction to serve as the axis.
  if (!isActive || angularSpeed == Vec3{}) return;
  const Quat turn = Quat::AngleAxis(factor * angularSpeed.Length() * Time::Delta(), angularSpeed.Normalized());
  Node().SetPosition(worldPos + turn * (Position() - worldPos));
  Node().RotateWorld(turn);
}

void Propeller::Describe(Fields& fields) { VELKOR_FIELDS(fields, speed, target); }

void Propeller::Update() {
  if (target) target->RotateLocal(Quat::AngleAxis(speed * Time::Delta(), Vec3::FORWARD));
}

void OscillatingRotator::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, unit, angle, speed, pauseDuration, smoothSpeed);
}

void OscillatingRotator::Awake() {
  if (!unit) unit = Node().GetComponentInParent<IUnit>();
}

void OscillatingRotator::Update() {
  if (unit && !unit->IsVisible()) return;
  _currentRotation = Lerp(_currentRotation, NextSwing() * angle, smoothSpeed * Time::Delta());
  Node().SetLocalRotation(Quat::AngleAxis(_currentRotation, Vec3::UP));
}

float OscillatingRotator::NextSwing() {
  if (_pauseTimer > 0) {
    _pauseTimer -= Time::Delta();
    return 0;
  }
  _phase += Time::Delta() * speed;
  float swing = std::sin(_phase);
  // Leaving the middle is no crossing, as the previous value is 0 then. From PI the swing goes
  // negative, crosses once to positive, and the second crossing ends the sweep: it pauses, and the
  // phase returns to PI to repeat the same order.
  if (_prevSinValue * swing < 0 && ++_crossCount == 2) {
    _crossCount = 0;
    _pauseTimer = pauseDuration;
    _phase = _prevSinValue > 0 ? PI : 0;
    swing = 0;
  }
  return _prevSinValue = swing;
}

}  // namespace velkor
