/*
 * Switches colliders by a clock that restarts at each enabling: the ground one at once, then the
 * small one, then the big one in its stead, and all of them off again on disabling.
 */
#include "game/weapons/missiles/enable_collider_later.h"

#include "engine/physics/collider.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<EnableColliderLater> registered;
}  // namespace

void EnableColliderLater::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, groundCollider, smallCollider, bigCollider, smallColliderEnableTime, bigColliderEnableTime);
}

void EnableColliderLater::Validate() const {
  if (!smallCollider) throw FieldError("smallCollider", "is required");
}

void EnableColliderLater::OnEnable() {
  _time = 0;
  if (groundCollider) groundCollider->SetEnabled(true);
}

void EnableColliderLater::OnDisable() {
  for (const auto collider : {groundCollider, smallCollider, bigCollider}) {
    if (collider) collider->SetEnabled(false);
  }
}

void EnableColliderLater::Update() {
  _time += Time::Delta();
  const bool big = bigCollider && _time > bigColliderEnableTime;
  // With the default times, 0.7 s gives the small collider and 1.2 s the big one alone. Without a
  // big collider the small one stays on.
  smallCollider->SetEnabled(!big && _time > smallColliderEnableTime);
  if (big) bigCollider->SetEnabled(true);
}

}  // namespace velkor
