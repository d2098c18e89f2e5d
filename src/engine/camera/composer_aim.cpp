/*
 * Points the camera at its target through pitch and heading, with a damped lag added to the exact
 * goal.
 */
#include "engine/camera/composer_aim.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<ComposerAim> registered;

}  // namespace

void ComposerAim::Describe(Fields& fields) { VELKOR_FIELDS(fields, targetOffset, damping, maxLag); }

void ComposerAim::Apply(const VirtualCamera& camera, CameraState& state, float dt) {
  if (!camera.lookAt) return Snap();
  state.aimPoint = camera.lookAt->GetPose() * targetOffset;
  const Vec3 toTarget = *state.aimPoint - state.position;
  if (toTarget.Length() < MIN_DIRECTION_LENGTH) return Snap();

  const Vec2 goal{Atan2Deg(-toTarget.y, toTarget.XZ().Length()), Atan2Deg(toTarget.x, toTarget.z)};
  const auto last = std::exchange(_lastGoal, goal);
  for (int axis = 0; axis < 2; ++axis) {
    // After a snap there is no last goal, so the lag starts at zero and the target is centred at
    // once.
    _lag[axis] = last ? DampGap(_lag[axis], DeltaAngle((*last)[axis], goal[axis]), damping, dt) : 0;
  }
  // With maxLag 0.6 and a 50 degree field of view, the lag stops at 15 degrees.
  _lag = ClampLength(_lag, maxLag * state.lens.fieldOfView / 2);
  state.rotation = Quat::Euler(goal.x + _lag.x, goal.y + _lag.y, 0);
}

}  // namespace velkor
