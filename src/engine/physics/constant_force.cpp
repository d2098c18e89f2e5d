/*
 * Adds a force in each fixed step to the Rigidbody on its own object, if there is one.
 */
#include "engine/physics/constant_force.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<ConstantForce> registered;
}  // namespace

void ConstantForce::Describe(Fields& fields) { VELKOR_FIELDS(fields, force, localForce); }

void ConstantForce::FixedUpdate() {
  // The local part turns with the body; the other keeps its world direction.
  if (const auto body = GetComponent<Rigidbody>()) body->AddForce(force + body->BodyRotation() * localForce);
}

}  // namespace velkor
