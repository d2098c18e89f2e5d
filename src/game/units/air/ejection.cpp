/*
 * Throws a canopy and a seat out of an aircraft as rigid bodies of their own, and puts them back
 * for a replay. EjectionAddon keeps the clock: once its unit is dead, or EjectWholeSequence is
 * called, it waits out a random delay, ejects the canopy and then, SEAT_DELAY later, the seat.
 * Ejectable::Eject does what both pieces share and ends in the piece's own Launch, which needs the
 * body that Eject has just set up. ResetForReplay undoes this and calls Quench for the effects.
 */
#include "game/units/air/ejection.h"

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/scene/clock.h"
#include "engine/scene/object_lists.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"

namespace velkor {
namespace {

const RegisterTypes<EjectableCanopy, EjectionSeat, EjectionAddon> registered;

// Seconds.
constexpr float EFFECT_DURATION = 0.2f;
constexpr float MAX_EJECTION_DECISION_TIME = 3;
constexpr float SEAT_DELAY = 0.4f;

}  // namespace

void Ejectable::Describe(Fields& fields) { VELKOR_FIELDS(fields, mass, linearDamping); }

void Ejectable::Awake() {
  // Recorded while the piece still sits in the aircraft: Eject moves it under the stage, and the
  // way up to the unit is then lost.
  _originalParent = Node().Parent();
  _originalLocalPose = {Node().LocalPosition(), Node().LocalRotation()};
  _originalParentUnit = Node().GetComponentInParent<IUnit>();
}

void Ejectable::Eject(Ref<IUnit> unit) {
  if (std::exchange(_ejected, true)) return;
  _elapsedTime = 0;
  if (Stage::Instance) Node().SetParent(&Stage::Instance->Node());
  _body = Node().GetOrAddComponent<Rigidbody>();
  _body->SetMass(mass);
  _body->SetLinearDamping(linearDamping);
  _body->SetKinematic(false);
  _body->SetInterpolate(true);

  if (const auto shape = GetComponent<Collider>()) {
    shape->SetEnabled(true);
    // The piece starts out within the airframe, so the two would collide as soon as its collider
    // is on.
    if (unit) {
      for (const auto part : unit->Node().GetComponentsInChildren<Collider>()) Physics::IgnoreCollision(*shape, *part);
    }
  }
  Launch(unit);
}

void Ejectable::ResetForReplay() {
  _ejected = false;
  Quench();
  if (const auto shape = GetComponent<Collider>()) shape->SetEnabled(false);
  // The body goes before the old pose is restored, so physics no longer moves the piece once it is
  // back in place. A piece that had no parent stays where it is.
  DestroyImmediate(std::exchange(_body, {}));
  if (!_originalParent) return;
  Node().SetParent(_originalParent);
  Node().SetLocalPosition(_originalLocalPose.position);
  Node().SetLocalRotation(_originalLocalPose.rotation);
}

void EjectableCanopy::Describe(Fields& fields) {
  Ejectable::Describe(fields);
  VELKOR_FIELDS(fields, initialPushForce, upwardAngleForce, torqueForce, effectObjects);
}

void EjectableCanopy::Start() { SetEffectActive(IsEjected()); }

void EjectableCanopy::Launch(Ref<IUnit> unit) {
  SetEffectActive(true);
  // The velocity is set before the pushes because it replaces what the body has, while they add to
  // it. With the defaults they come to 8 + 5 = 13 N s, or 13 m/s for 1 kg, at 45 degrees up and
  // back.
  if (unit) _body->SetVelocity(unit->Velocity());
  const Vec3 away = (Up() - Forward()).Normalized();
  _body->AddForce(away * initialPushForce, ForceMode::Impulse);
  _body->AddForceAtPoint(away * upwardAngleForce, Position() + Forward(), ForceMode::Impulse);
  _body->AddTorque(Right() * torqueForce, ForceMode::Impulse);
  MatchEvents::Get().canopyEjected(Node());
}

void EjectableCanopy::Update() {
  if (!_effectActive) return;
  _elapsedTime += Time::Delta();
  if (_elapsedTime >= EFFECT_DURATION) SetEffectActive(false);
}

void EjectableCanopy::SetEffectActive(bool active) {
  _effectActive = active;
  for (const auto object : effectObjects) {
    if (const auto light = object ? object->GetComponent<Light>() : nullptr) light->SetEnabled(active);
  }
}

void EjectionSeat::Describe(Fields& fields) {
  Ejectable::Describe(fields);
  VELKOR_FIELDS(fields, initialPushForce, rocketThrust, rocketDuration, rocketDelay, pidP, pidI, pidD, initialEffects,
                rocketEffects, seatDirection);
}

void EjectionSeat::Start() {
  // A seat launched before its Start must keep the effects that Launch switched on.
  if (!IsEjected()) Quench();
}

void EjectionSeat::Launch(Ref<IUnit> unit) {
  _rocket = Rocket::Waiting;
  _integral = _lastError = {};
  // The velocity at the seat's own place includes the aircraft's spin, so the seat of a tumbling
  // aircraft keeps the motion it had.
  if (unit) _body->SetVelocity(unit->GetPointVelocity(Position()));
  _body->AddForce((seatDirection ? seatDirection->Up() : Up()) * initialPushForce, ForceMode::Impulse);
  SetAllActive(initialEffects, true);
  MatchEvents::Get().seatEjected(*this);
}

void EjectionSeat::Update() {
  if (!IsEjected() || _rocket == Rocket::Spent) return;
  _elapsedTime += Time::Delta();
  // The end is tested before the ignition, so a frame that skips the whole burn goes straight to
  // Spent without lighting the rocket. With the defaults it burns from 0.2 s to 2.2 s.
  if (_elapsedTime >= rocketDelay + rocketDuration) {
    Quench();
  } else if (_rocket == Rocket::Waiting && _elapsedTime >= rocketDelay) {
    _rocket = Rocket::Burning;
    SetAllActive(rocketEffects, true);
  }
}

void EjectionSeat::FixedUpdate() {
  if (_rocket != Rocket::Burning) return;
  // The axis that turns the seat's up toward the world's, as long as the sine of the lean: 30
  // degrees gives 0.5 and, with pidP at 5, a torque of 2.5. It is zero when upright and also when
  // upside down.
  const Vec3 error = Cross(Up(), Vec3::UP);
  const Vec3 derivative = (error - std::exchange(_lastError, error)) / Time::Delta();
  _integral += error * Time::Delta();
  _body->AddForce(Up() * rocketThrust);
  _body->AddTorque(error * pidP + _integral * pidI + derivative * pidD);
}

void EjectionSeat::Quench() {
  _rocket = Rocket::Spent;
  SetAllActive(rocketEffects, false);
  SetAllActive(initialEffects, false);
}

void EjectionAddon::Describe(Fields& fields) { VELKOR_FIELDS(fields, unit, ejectableCanopy, ejectionSeat, seatModel); }

void EjectionAddon::Start() { _ejectionDecisionTime = Random().Range(0, MAX_EJECTION_DECISION_TIME); }

void EjectionAddon::EjectWholeSequence() {
  // Nothing starts unless both pieces are there. A call during a running sequence counts from zero
  // again.
  if (ejectableCanopy && ejectionSeat) _elapsedTime = 0;
}

void EjectionAddon::Update() {
  if (IsReplaying() || !unit || !ejectableCanopy || !ejectionSeat || ejectionSeat->IsEjected()) return;
  // An empty optional means that no sequence runs, while 0 is one that has just begun: these tests
  // ask for presence, not for zero.
  if (!_elapsedTime && !unit->IsAlive()) EjectWholeSequence();
  if (!_elapsedTime) return;

  *_elapsedTime += Time::Delta();
  if (*_elapsedTime < _ejectionDecisionTime) return;
  if (seatModel) seatModel->SetActive(true);
  // Reached on each frame until the seat goes, but Eject acts only the first time. A delay of 1.5
  // s sends the canopy at 1.5 s and the seat at 1.9 s.
  ejectableCanopy->Eject(unit);
  if (*_elapsedTime < _ejectionDecisionTime + SEAT_DELAY) return;
  ejectionSeat->Eject(unit);
  _elapsedTime.reset();
}

}  // namespace velkor
