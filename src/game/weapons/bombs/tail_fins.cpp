/*
 * Each frame swings the fins' model toward the velocity of the munition above it, by no more than
 * the turn rate allows.
 */
#include "game/weapons/bombs/tail_fins.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/physics_object.h"

namespace velkor {
namespace {
const RegisterTypes<TailFins> registered;
}  // namespace

void TailFins::Describe(Fields& fields) { VELKOR_FIELDS(fields, turnRate); }

void TailFins::Awake() { _munition = Node().GetComponentInParent<PhysicsObject>(); }

void TailFins::Update() {
  if (!_munition || _munition->Velocity().LengthSquared() < 1) return;
  // The shortest turn onto the path, which adds no roll of its own. At 40 degrees per second, a
  // 0.02 s frame covers 0.8 degrees.
  const Quat alongPath = Quat::FromTo(Forward(), _munition->Velocity()) * Rotation();
  Node().SetRotation(RotateTowards(Rotation(), alongPath, turnRate * Time::Delta()).Normalized());
}

}  // namespace velkor
