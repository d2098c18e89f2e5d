/*
 * Keeps a stack of shots, oldest first, and turns it into one pose and lens each frame. Drive
 * picks a camera, pushes a shot if the choice changed, advances and mixes the shots, applies the
 * result and then raises the signal. Subscribers run last, so what they add to the pose stands
 * until the next frame overwrites it.
 */
#include "engine/camera/camera_brain.h"

#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<CameraBrain> registered;

WorldLocal<Signal<CameraBrain&>> updated;

Ref<VirtualCamera> HighestPriority() {
  Ref<VirtualCamera> best;
  for (const auto camera : VirtualCamera::All()) {
    // On equal priority the camera later in the list wins.
    if (!best || camera->priority >= best->priority) best = camera;
  }
  return best;
}

}  // namespace

void CameraBrain::Describe(Fields& fields) { VELKOR_FIELDS(fields, blendSeconds, ignoreTimeScale); }

Signal<CameraBrain&>& CameraBrain::Updated() { return *updated; }

Ref<VirtualCamera> CameraBrain::LiveCamera() const { return _shots.empty() ? nullptr : _shots.back().camera; }

void CameraBrain::OnEnable() {
  _driving = World::On(Phase::CameraRig).Connect(this, &CameraBrain::Drive);
  _shifting = World::Shifted().Connect([this](Vec3 delta) {
    // A shot whose camera is gone is not evaluated again, so its stored position has to be moved
    // here.
    for (Shot& shot : _shots) shot.state.position += delta;
  });
}

void CameraBrain::OnDisable() {
  _driving = {};
  _shifting = {};
  _shots.clear();
}

void CameraBrain::Drive() {
  ChooseCamera();
  if (_shots.empty()) return;
  Show(BlendShots(ignoreTimeScale ? Time::UnscaledDelta() : Time::Delta()));
  Updated()(*this);
}

void CameraBrain::ChooseCamera() {
  const auto chosen = HighestPriority();
  // With the stack empty, the next shot has nothing to fade from and shows in full at once.
  if (!chosen || chosen->WantsCut()) _shots.clear();
  if (!chosen || chosen == LiveCamera()) return;

  // While time stands still, a blend would never get anywhere.
  const bool frozen = !ignoreTimeScale && Time::Scale() == 0;
  // Zero seconds count as finished in the BlendShots call that follows, so the shot cuts in the
  // same frame.
  _shots.push_back({.camera = chosen, .seconds = frozen ? 0 : chosen->blendSeconds.value_or(blendSeconds)});
}

CameraState CameraBrain::BlendShots(float dt) {
  for (Shot& shot : _shots) shot.elapsed += dt;
  // Looks for the newest shot that has fully faded in; it hides all those before it, which are
  // dropped.
  for (std::size_t i = _shots.size() - 1; i > 0; --i) {
    if (_shots[i].elapsed < _shots[i].seconds) continue;
    _shots.erase(_shots.begin(), _shots.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }

  CameraState blended;
  for (Shot& shot : _shots) {
    if (shot.camera) shot.state = shot.camera->Evaluate(dt);
    // The first shot is the base and its time is not used. Later ones are unfinished here, so
    // their seconds are above zero and the division holds.
    blended =
        &shot == &_shots.front() ? shot.state : Blend(blended, shot.state, SmoothStep(shot.elapsed / shot.seconds));
  }
  return blended;
}

void CameraBrain::Show(const CameraState& state) {
  // A position with NaN or infinity leaves the object at its last pose, while the lens is still
  // applied.
  if (state.position.IsFinite()) Node().SetPose(state.position, state.rotation.Normalized());
  if (const auto camera = GetComponent<Camera>()) {
    camera->fieldOfView = state.lens.fieldOfView;
    camera->nearClip = state.lens.nearClip;
    camera->farClip = state.lens.farClip;
  }
}

}  // namespace velkor
