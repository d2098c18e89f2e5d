/*
 * Places a flyby camera at a random point ahead of a moving target, for the target to pass.
 * `SetTarget` stores whom to watch and `RepositionNow` picks a new spot on each call; without a
 * target it does nothing.
 */
#include "game/hud/camera/flyby_cam_controller.h"

#include "engine/scene/register.h"
#include "game/core/runtime/physics_object.h"

namespace velkor {
namespace {

const RegisterTypes<FlybyCamController> registered;

constexpr float AHEAD_SECONDS = 2.4f;

// Metres, each drawn between its two values.
constexpr Vec2 MIN_AHEAD{50, 75};
constexpr Vec2 MAX_AHEAD{600, 900};
constexpr Vec2 LATERAL{-90, 90};
constexpr Vec2 HEIGHT{-15, 52.5f};

}  // namespace

Vec3 FlybyOffset(Vec3 velocity, RandomStream& random) {
  const float reach = random.Value();
  // One random draw sets both limits. At 0.5 they are 62.5 and 750 m, so a target at 200 m/s is
  // met 480 m ahead.
  const float ahead = Clamp(velocity.Length() * AHEAD_SECONDS, Lerp(MIN_AHEAD.x, MIN_AHEAD.y, reach),
                            Lerp(MAX_AHEAD.x, MAX_AHEAD.y, reach));
  const float lateral = random.Range(LATERAL.x, LATERAL.y);
  const float height = random.Range(HEIGHT.x, HEIGHT.y);
  const Vec3 along = velocity.Normalized();
  return along * ahead + Cross(Vec3::UP, along).Normalized() * lateral + Vec3::UP * height;
}

void FlybyCamController::SetTarget(Ref<SceneObject> target, Ref<PhysicsObject> physics) {
  _target = target;
  _targetPhysics = physics;
}

void FlybyCamController::RepositionNow() {
  if (!_target) return;
  const Vec3 velocity = _targetPhysics ? _targetPhysics->Velocity() : Vec3{};
  // Below 1 m/s the velocity gives no reliable direction, so the target's forward axis replaces
  // it. Its length of 1 then puts the camera at the lower limit, 50 to 75 m ahead.
  Node().SetPosition(_target->Position() +
                     FlybyOffset(velocity.LengthSquared() < 1 ? _target->Forward() : velocity, _random));
}

}  // namespace velkor
