/*
 * Works out a camera's state at most once a frame by running the parts on its object over a
 * starting pose, stage by stage. The number of the last evaluated frame tells both whether the
 * state is current and whether the parts must snap first.
 */
#include "engine/camera/virtual_camera.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<VirtualCamera> registered;

WorldLocal<std::vector<Ref<VirtualCamera>>> enabledCameras;

}  // namespace

void VirtualCamera::Describe(Fields& fields) { VELKOR_FIELDS(fields, priority, follow, lookAt, lens, blendSeconds); }

std::span<const Ref<VirtualCamera>> VirtualCamera::All() { return *enabledCameras; }

void VirtualCamera::OnEnable() { enabledCameras->push_back(this); }

void VirtualCamera::OnDisable() { std::erase(*enabledCameras, Ref(this)); }

void VirtualCamera::ForgetState() {
  _evaluatedFrame.reset();
  _forgotFrame = Time::FrameCount();
}

// Evaluate fills _evaluatedFrame, so this has to be asked before it. An empty _forgotFrame
// compares below any number, so a camera that was never told to forget does not ask for a cut.
bool VirtualCamera::WantsCut() const { return !_evaluatedFrame && _forgotFrame >= Time::FrameCount() - 1; }

const CameraState& VirtualCamera::Evaluate(float dt) {
  const int frame = Time::FrameCount();
  const auto lastFrame = std::exchange(_evaluatedFrame, frame);
  if (lastFrame == frame) return _state;

  _state = {Position(), Rotation(), lens};
  for (const CameraStage stage :
       {CameraStage::Body, CameraStage::Aim, CameraStage::Offset, CameraStage::Noise, CameraStage::Final}) {
    for (const Ref<Component> component : Node().Components()) {
      CameraPart* part = component.As<CameraPart>().Get();
      if (!part || part->Stage() != stage) continue;
      // A skipped frame or a ForgetState makes the parts' lag stale. Disabled parts snap on every
      // evaluation, so they start afresh when enabled again.
      if (lastFrame != frame - 1 || !part->IsEnabled()) part->Snap();
      if (part->IsEnabled()) part->Apply(*this, _state, dt);
    }
    if (stage == CameraStage::Body && _state.position != Position()) Node().SetPosition(_state.position);
  }
  return _state;
}

}  // namespace velkor
