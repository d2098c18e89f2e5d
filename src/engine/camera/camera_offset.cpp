#include "engine/camera/camera_offset.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<CameraOffset> registered;

}  // namespace

void CameraOffset::Describe(Fields& fields) { VELKOR_FIELDS(fields, offset, level); }

void CameraOffset::Apply(const VirtualCamera&, CameraState& state, float) {
  const Vec3 before = state.position;
  const Quat axes = level ? Quat::LookRotation(state.rotation.Forward().Horizontal()) : state.rotation;
  state.position += axes * offset;
  if (!state.aimPoint) return;
  const Quat framing = Quat::LookRotation(*state.aimPoint - before).Inverse() * state.rotation;
  state.rotation = Quat::LookRotation(*state.aimPoint - state.position) * framing;
}

}  // namespace velkor
