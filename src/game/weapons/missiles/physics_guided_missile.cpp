/*
 * Steers a body at constant speed towards a predicted meeting point. Start caches the body and
 * launches it forward; each physics step then turns it by a limited angle and sets its velocity
 * anew along the new heading.
 */
#include "game/weapons/missiles/physics_guided_missile.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/weapons/ballistics.h"

namespace velkor {
namespace {
const RegisterTypes<PhysicsGuidedMissile> registered;
}  // namespace

void PhysicsGuidedMissile::Describe(Fields& fields) { VELKOR_FIELDS(fields, target, speed, rotationSpeed); }

void PhysicsGuidedMissile::Start() {
  _body = GetComponent<Rigidbody>();
  if (_body) _body->SetVelocity(Forward() * speed);
}

// Needs both target and _body, which FixedUpdate checks first. With 2 s to the meeting and a
// target at 10 m/s, the point lies 20 m ahead of it.
Vec3 PhysicsGuidedMissile::PredictTargetPosition() const {
  const auto seconds = InterceptTime(target->BodyPosition() - _body->BodyPosition(), target->Velocity(), speed);
  return target->BodyPosition() + target->Velocity() * seconds.value_or(0);
}

void PhysicsGuidedMissile::FixedUpdate() {
  if (!target || !_body || _body->IsKinematic()) return;
  const Quat desired = Quat::LookRotation(PredictTargetPosition() - _body->BodyPosition());
  const Quat attitude = RotateTowards(_body->BodyRotation(), desired, rotationSpeed * Time::FIXED_DELTA);
  _body->MoveRotation(attitude);
  _body->SetVelocity(attitude.Forward() * speed);
}

}  // namespace velkor
