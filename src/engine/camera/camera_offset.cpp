/*
 * Shifts the camera along chosen axes, then turns it so that an aim point keeps its place in the
 * picture.
 */
#include "engine/camera/camera_offset.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<CameraOffset> registered;

}  // namespace

void CameraOffset::Describe(Fields& fields) { VELKOR_FIELDS(fields, offset, level, swingUp); }

void CameraOffset::Apply(const VirtualCamera&, CameraState& state, float) {
  const Vec3 before = state.position;
  const Vec3 forward = state.rotation.Forward();
  const float up = Atan2Deg(forward.y, forward.Horizontal().Length());
  const Quat heading = Quat::LookRotation(forward.Horizontal());
  // With swingUp at 30 and a look 50 degrees up, the offset swings by 30 only.
  const Quat axes = level ? heading : up > swingUp ? heading * Quat::Euler(-swingUp, 0, 0) : state.rotation;
  state.position += axes * offset;
  if (!state.aimPoint) return;
  // The rotation relative to the line of sight, taken before the move and reapplied after it.
  const Quat framing = Quat::LookRotation(*state.aimPoint - before).Inverse() * state.rotation;
  state.rotation = Quat::LookRotation(*state.aimPoint - state.position) * framing;
}

}  // namespace velkor
