/*
 * Moves an upright capsule by setting its body's velocity at each physics step, from the wished
 * velocity and a ray cast down to the ground. Update handles facing and capsule height, and passes
 * turns through _pendingRotation to FixedUpdate. While the body is kinematic, the step only eases
 * the reported velocity towards the wished one.
 */
#include "engine/character/character.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<Character> registered;

constexpr float PROBE_HEIGHT = 1;      // metres above the soles from which the ground is looked for
constexpr float SETTLE_RATE = 25;      // per second, at which the soles close on the ground
constexpr float STAND_LEVEL_RATE = 2;  // per second
constexpr float LEAST_FACED_SPEED = 0.1f;

}  // namespace

void Character::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, linearSpeed, acceleration, airControl, turnSpeed, jumpSpeed, height, radius, stepHeight,
                maxSlope, groundLayers, facing);
}

void Character::Awake() {
  _body = Node().GetOrAddComponent<Rigidbody>();
  _body->SetFreezeRotation(true);
  _body->SetInterpolate(true);
  _capsule = Node().GetOrAddComponent<CapsuleCollider>();
  _capsule->SetSurface(0, 0);
  FitCapsule();
}

void Character::OnEnable() {
  _capsule->SetEnabled(true);
  if (std::exchange(_parked, false)) _body->SetKinematic(false);
}

void Character::OnDisable() {
  _groundVelocity = {};
  if (IsEnabled()) return;  // the whole object is going
  _capsule->SetEnabled(false);
  // Remembers whether the body was moving freely, so that OnEnable does not release one that was
  // kinematic already.
  _parked = !_body->IsKinematic();
  _body->SetKinematic(true);
}

void Character::SetPosition(Vec3 position) {
  Node().SetPosition(position);
  if (_body) _body->SetPosition(position);
}

void Character::TurnTowards(Vec3 direction, float maxDegrees) {
  if (_body->IsKinematic()) return;
  // Builds on a turn still waiting, so that the turns of several frames between two physics steps
  // add up.
  _pendingRotation = RotateTowards(_pendingRotation.value_or(_body->BodyRotation()),
                                   Quat::LookRotation(direction.Horizontal()), maxDegrees);
}

void Character::Jump() {
  if (!CanJump()) return;
  _body->SetVelocity(_body->Velocity().WithY(jumpSpeed));
  // Were this still set, the next step would look a stepHeight down, find the ground and pull the
  // jump back.
  _grounded = false;
}

void Character::Update() {
  if (facing == Facing::MotionDirection && _wishedVelocity.Length() > LEAST_FACED_SPEED)
    TurnTowards(_wishedVelocity, turnSpeed * Time::Delta());
  if (_standLevel == _targetStandLevel) return;
  _standLevel = MoveTowards(_standLevel, _targetStandLevel, STAND_LEVEL_RATE * Time::Delta());
  FitCapsule();
}

void Character::FixedUpdate() {
  if (_body->IsKinematic()) {
    _groundVelocity = MoveTowards(_groundVelocity, _wishedVelocity, acceleration * Time::Delta());
    _grounded = true;
    return;
  }
  if (const auto rotation = std::exchange(_pendingRotation, {})) _body->MoveRotation(*rotation);
  Walk(Time::Delta());
}

/// On the ground it reaches a step down, to keep its feet going downhill. In the air it only lands.
std::optional<RayHit> Character::FindFooting() const {
  // Rising makes the reach negative: at 4.2 m/s and a step of 0.02 s the ray ends 0.084 m above
  // the soles, so the ground just left is not found.
  const float reach = _grounded ? stepHeight : Min(-_body->Velocity().y * Time::Delta(), stepHeight);
  return Physics::Raycast({_body->BodyPosition() + Vec3::UP * PROBE_HEIGHT, Vec3::DOWN}, PROBE_HEIGHT + reach,
                          {groundLayers, Triggers::Ignore});
}

void Character::Walk(float dt) {
  const auto footing = FindFooting();
  const Vec3 velocity = _body->Velocity();
  _grounded = footing.has_value();
  _groundVelocity = velocity.Horizontal();
  // On the ground Walk sets the vertical speed itself, and gravity would add to it.
  _body->SetUseGravity(!_grounded);
  if (!footing) {
    const Vec3 drift = MoveTowards(_groundVelocity, _wishedVelocity, acceleration * airControl * dt);
    return _body->SetVelocity(drift.WithY(velocity.y));
  }

  const Vec3 normal = footing->normal;
  const bool slips = Angle(normal, Vec3::UP) > maxSlope;
  // On ground that is too steep the wish gives way to a pace straight downhill.
  const Vec3 wish = slips ? normal.Horizontal().Normalized() * linearSpeed : _wishedVelocity;
  const Vec3 stride = MoveTowards(_groundVelocity, wish, acceleration * dt);
  // The vertical speed that keeps the stride in the plane of the ground: 4 m/s straight up a 45
  // degree slope needs a climb of 4. The division relies on maxSlope staying below 90.
  const float climb = slips ? 0 : -Dot(stride, normal) / normal.y;
  // A hit at 1.1 m means that the soles hang 0.1 m too high and adds -2.5 m/s; a kerb hit at 0.8 m
  // adds 5 m/s upward.
  _body->SetVelocity(stride.WithY(climb + (PROBE_HEIGHT - footing->distance) * SETTLE_RATE));
}

void Character::FitCapsule() const {
  const float top = height * Lerp(0.35f, 1, _standLevel);  // only the legs fold
  // The capsule starts a stepHeight above the soles, so that lower edges pass beneath it. Standing
  // at the default sizes it spans 0.35 to 1.8 m, with its centre at 1.075.
  _capsule->SetShape(Vec3::UP * ((top + stepHeight) / 2), radius, top - stepHeight);
}

}  // namespace velkor
