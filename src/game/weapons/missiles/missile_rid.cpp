/*
 * Throws a part off with a random speed, stray and tumble, and can put it back for another launch.
 * Awake records the attached pose and switches the collider off, Launch frees the body and brings
 * the collider back after a delay, and Reset cancels that delay and restores the pose.
 */
#include "game/weapons/missiles/missile_rid.h"

#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<MissileRid> registered;
}  // namespace

void MissileRid::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, rb, collider, forceMultiplier, torqueMultiplier, randomness);
}

void MissileRid::Validate() const {
  if (!rb) throw FieldError("rb", "is required");
  if (!collider) throw FieldError("collider", "is required");
}

void MissileRid::Awake() {
  _attachedPose = {Node().LocalPosition(), Node().LocalRotation()};
  collider->SetEnabled(false);
}

void MissileRid::Launch() {
  _enableRoutine.Cancel();
  // On an inactive node the collider comes on at once, without the delay task.
  if (Node().IsActive()) {
    _enableRoutine = StartTask(EnableColliderAfterDelay());
  } else {
    collider->SetEnabled(true);
  }
  const float speed = Random().Range(10, 15) * forceMultiplier;
  const auto stray = [this] { return Random().Range(-randomness, randomness); };
  rb->SetKinematic(false);
  // With a forceMultiplier of 2 the part leaves at 20 to 30 m/s, roughly along its own forward
  // axis.
  rb->SetVelocity(Quat::Euler(Vec3{stray(), stray(), stray()}) * Forward() * speed);
  rb->SetAngularVelocity(Vec3::RIGHT * (Random().Range(30, 45) * torqueMultiplier));
}

Task<> MissileRid::EnableColliderAfterDelay() const {
  co_await Seconds(COLLIDER_ENABLE_DELAY);
  collider->SetEnabled(true);
}

void MissileRid::Reset() {
  // Before Awake there is no recorded pose to go back to.
  if (!_attachedPose) return;
  _enableRoutine.Cancel();
  rb->SetKinematic(true);
  collider->SetEnabled(false);
  Node().SetLocalPosition(_attachedPose->position);
  Node().SetLocalRotation(_attachedPose->rotation);
}

}  // namespace velkor
