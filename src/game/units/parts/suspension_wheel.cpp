/*
 * Casts a ray down from the wheel in each physics step and pushes the parent body up in proportion
 * to how far the spring is compressed.
 */
#include "game/units/parts/suspension_wheel.h"

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<SuspensionWheel> registered;

}  // namespace

void SuspensionWheel::Describe(Fields& fields) { VELKOR_FIELDS(fields, suspensionDistance, suspensionPower); }

void SuspensionWheel::Start() { _body = Node().GetComponentInParent<Rigidbody>(); }

void SuspensionWheel::FixedUpdate() {
  const auto distance = _body ? DistanceToSupport(*_body, {Position(), -Up()}, suspensionDistance) : std::nullopt;
  _grounded = distance.has_value();
  if (!_grounded) return;
  // With a reach of 1 m, support at 0.25 m gives a compression of 0.75, and support at full reach
  // gives 0.
  const float compression = InverseLerp(suspensionDistance, 0, *distance);
  _body->AddForceAtPoint(Up() * (suspensionPower * compression * Time::FIXED_DELTA), Position());
}

std::optional<float> DistanceToSupport(const Rigidbody& body, const Ray& ray, float reach) {
  RayHit buffer[8];
  for (const RayHit& hit : Physics::RaycastAll(ray, reach, buffer, {.triggers = Triggers::Ignore})) {
    // A collider without a body, such as fixed ground, counts as support too.
    if (hit.body != &body) return hit.distance;
  }
  return {};
}

}  // namespace velkor
