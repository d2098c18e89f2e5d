#include "engine/camera/camera_offset.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<CameraOffset> registered;

}  // namespace

void CameraOffset::Describe(Fields& fields) { VELKOR_FIELDS(fields, offset); }

void CameraOffset::Apply(const VirtualCamera&, CameraState& state, float) {
  const Vec3 before = state.position;
  state.position += state.rotation * offset;
  if (!state.aimPoint) return;
  const Quat framing = Quat::LookRotation(*state.aimPoint - before).Inverse() * state.rotation;
  state.rotation = Quat::LookRotation(*state.aimPoint - state.position) * framing;
}

}  // namespace velkor
