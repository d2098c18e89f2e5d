#include "game/units/air/landing_gear.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<GearLeg, GearAnimator> registered;

constexpr float TRAVEL = 1;        // metres by which a leg can be pressed in
constexpr float SKIMMING = 0.15f;  // metres above the ground that still count as on it

}  // namespace

void GearLeg::Describe(Fields& fields) { VELKOR_FIELDS(fields, stiffness, damping, grip, strut); }

void GearLeg::Awake() {
  if (strut) _strutRest = strut->LocalPosition();
}

bool GearLeg::Bear(Rigidbody& body) {
  const Pose pose{body.BodyPosition(), body.BodyRotation()};
  const Vec3 up = pose.rotation.Up();
  const Ray ray{pose * ContactPoint(body.Node()) + up * TRAVEL, -up};

  RayHit buffer[8];
  const auto hits = Physics::RaycastAll(ray, TRAVEL + SKIMMING, buffer, {.triggers = Triggers::Ignore});
  const auto ground =
      std::ranges::find_if(hits, [&](const RayHit& hit) { return !hit.collider->Node().IsUnder(body.Node()); });
  const float pressedIn = ground == hits.end() ? 0 : Max(TRAVEL - ground->distance, 0);
  if (pressedIn > 0) {
    const float rising = Dot(body.PointVelocity(ground->point), ground->normal);
    const float push = Max(stiffness * pressedIn - damping * rising, 0);
    // A tyre grips as hard as it is pressed down, so the grip goes as the wing takes the weight.
    const Vec3 side = pose.rotation.Right();
    const float sliding = Dot(body.PointVelocity(ground->point), side);
    const float hold = grip * sliding * Min(push / Physics::Gravity().Length(), 1);
    body.AddForceAtPoint((ground->normal * push - side * hold) * body.Mass(), ground->point);
  }
  if (strut) strut->SetLocalPosition(_strutRest + Vec3::UP * pressedIn);
  return ground != hits.end();
}

void GearAnimator::Describe(Fields& fields) { VELKOR_FIELDS(fields, legs, stowAngle, duration); }

void GearAnimator::MoveTo(bool down) { _target = down ? 1 : 0; }

void GearAnimator::JumpTo(bool down) {
  MoveTo(down);
  _extension = _target;
  Show();
}

void GearAnimator::Update() {
  if (!IsMoving()) return;
  _extension = MoveTowards(_extension, _target, duration > 0 ? Time::Delta() / duration : 1);
  Show();
  if (!IsMoving()) arrived();
}

void GearAnimator::Show() {
  for (const auto leg : legs) {
    if (!leg) continue;
    leg->SetLocalRotation(Quat::AngleAxis(stowAngle * SmoothStep(1 - _extension), Vec3::RIGHT));
    // Whether a leg is active belongs to the choice of flight model.
    for (const auto renderer : leg->GetComponentsInChildren<Renderer>()) renderer->SetEnabled(_extension > 0);
  }
}

}  // namespace velkor
