/*
 * Moves an observer's body by input, in unscaled time, and keeps it out of colliders. Each update
 * first turns the input into a velocity, then pushes the body out of anything it overlaps, and
 * finally sweeps a sphere along the remaining movement. `_velocity` links these steps: flight
 * smooths it from frame to frame, and a push out of a collider clears it, so the body does not
 * also travel in that frame.
 */
#include "game/hud/camera/fly_man.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<FlyMan> registered;

constexpr int MAX_OVERLAP_PASSES = 4;
constexpr int MAX_SLIDES = 4;

// Metres.
constexpr float SKIN = 0.01f;
constexpr float NEGLIGIBLE = 0.001f;

}  // namespace

void FlyMan::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, flyMoveSpeed, flyVerticalSpeed, groundMoveSpeed, groundVerticalSpeed, groundCheckDistance,
                fastMoveMultiplier, smoothTime, collisionRadius, groundLayer, collisionMask);
}

void FlyMan::OnEnable() { _velocity = {}; }

void FlyMan::Update() {
  const auto camera = Camera::Main();
  const float dt = Time::UnscaledDelta();
  Steer(camera ? camera->Rotation() : Quat{}, dt);
  ResolveOverlap();
  Node().SetPosition(ApplyCollision(Position(), _velocity * dt));
}

void FlyMan::Steer(Quat view, float dt) {
  const float sprint = isSprinting ? fastMoveMultiplier : 1;
  // Ground within reach switches to walking: the view is flattened to the horizontal and the
  // velocity is set at once, without smoothing. Sprinting speeds up the walk but not the vertical
  // movement.
  if (Physics::Raycast({Position(), Vec3::DOWN}, groundCheckDistance, {groundLayer, Triggers::Ignore})) {
    const Vec3 walk =
        view.Right().Horizontal().Normalized() * moveInput.x + view.Forward().Horizontal().Normalized() * moveInput.y;
    _velocity = walk * (groundMoveSpeed * sprint) + Vec3::UP * (groundVerticalSpeed * verticalInput);
    return;
  }
  const Vec3 flight =
      view * Vec3{moveInput.x, 0, moveInput.y} * flyMoveSpeed + Vec3::UP * (flyVerticalSpeed * verticalInput);
  // A frame of 0.02 s with a smoothing time of 0.1 closes a fifth of the gap. A time of zero takes
  // the new velocity at once and avoids dividing by zero.
  _velocity = Lerp(_velocity, flight * sprint, smoothTime > 0 ? dt / smoothTime : 1);
}

void FlyMan::ResolveOverlap() {
  std::array<Ref<Collider>, 16> buffer;
  // Leaving one collider can lead into another, so the test is repeated, up to four times with at
  // most 16 colliders each.
  for (int pass = 0; pass < MAX_OVERLAP_PASSES; ++pass) {
    const auto overlapping =
        Physics::OverlapSphere(Position(), collisionRadius, buffer, {collisionMask, Triggers::Ignore});
    if (overlapping.empty()) return;
    for (const auto collider : overlapping) PushOutOf(*collider);
  }
}

void FlyMan::PushOutOf(const Collider& collider) {
  Vec3 push = Position() - collider.ClosestPoint(Position());
  float clearance = push.Length();
  // The centre is in or on the collider, so the closest point gives no usable direction. The way
  // out then leads from the middle of its bounds, or upward if the two centres nearly coincide.
  if (clearance < NEGLIGIBLE) {
    clearance = 0;
    push = Position() - collider.WorldBounds().Center();
    if (push.LengthSquared() < NEGLIGIBLE) push = Vec3::UP;
  }
  const float depth = collisionRadius - clearance;
  // With a radius of 0.5 and a clearance of 0.3 the depth is 0.2, and the body moves 0.21. The
  // move is dropped if a sphere of half the radius would meet something on the way.
  if (depth <= 0 ||
      Physics::SphereCast({Position(), push}, collisionRadius / 2, depth + 2 * SKIN, {collisionMask, Triggers::Ignore}))
    return;
  Node().Move(push.Normalized() * (depth + SKIN));
  _velocity = {};
}

Vec3 FlyMan::ApplyCollision(Vec3 position, Vec3 movement) const {
  for (int slide = 0; slide < MAX_SLIDES && movement.Length() >= (slide == 0 ? NEGLIGIBLE : SKIN); ++slide) {
    const auto hit = Physics::SphereCast({position, movement}, collisionRadius, movement.Length(),
                                         {collisionMask, Triggers::Ignore});
    if (!hit) return position + movement;
    const Vec3 direction = movement.Normalized();
    // Stops 0.01 m short of the surface, and never steps backward when the hit is closer than
    // that.
    position += direction * Max(hit->distance - SKIN, 0);
    // What is left beyond the hit loses its part into the surface and becomes the next slide. Any
    // remainder after the last slide is discarded.
    movement = ProjectOnPlane(movement - direction * hit->distance, hit->normal);
  }
  return position;
}

}  // namespace velkor
