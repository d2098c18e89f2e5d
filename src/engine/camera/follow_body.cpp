/*
 * Places the camera at its follow target plus an offset counted in a chosen frame, and lets it
 * trail the goal on each axis of that frame by its own damping time. Apply stores the last goal
 * and the lag in world space, so the frame itself may turn from one call to the next. The first
 * call after Snap, or for a new target, starts with no lag.
 */
#include "engine/camera/follow_body.h"

#include "engine/scene/register.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

const RegisterTypes<FollowBody> registered;

/// A goal that moves further than this in one frame has been put there, and is not chased.
constexpr float TELEPORT_DISTANCE = 300;

}  // namespace

Quat FrameRotation(CameraFrame frame, const VirtualCamera& camera) {
  const Ref<SceneObject> source = frame == CameraFrame::Parent ? camera.Node().Parent() : camera.follow;
  if (frame == CameraFrame::World || !source) return {};
  return frame == CameraFrame::TargetHeading ? Quat::LookRotation(source->Forward().Horizontal()) : source->Rotation();
}

void FollowBody::Describe(Fields& fields) { VELKOR_FIELDS(fields, offset, damping, frame); }

void FollowBody::Awake() {
  Listen(World::Shifted(), [this](Vec3 delta) { _lastGoal += delta; });
}

void FollowBody::Apply(const VirtualCamera& camera, CameraState& state, float dt) {
  // Losing the target also empties _followed, so a target that comes back later is met without an
  // old lag.
  const bool sameTarget = std::exchange(_followed, camera.follow) == camera.follow;
  if (!camera.follow) return;

  const Quat axes = FrameRotation(frame, camera);
  const Vec3 goal = camera.follow->Position() + axes * offset;
  const Vec3 move = axes.Inverse() * (goal - std::exchange(_lastGoal, goal));
  Vec3 lag;
  if (sameTarget && move.Length() < TELEPORT_DISTANCE) {
    lag = axes.Inverse() * _lag;
    for (int axis = 0; axis < 3; ++axis) lag[axis] = DampGap(lag[axis], move[axis], damping[axis], dt);
  }
  _lag = axes * lag;
  state.position = goal + _lag;
}

}  // namespace velkor
