/*
 * Moves the whole world back when the main camera strays too far from the origin. Each physics
 * step, `FixedUpdate` asks `ShiftFor` for a delta and passes any that is finite and not zero to
 * `Shift`, which warns listeners and then has `World` do the move. The counters, holds and
 * switches are shared through one `WorldLocal` state, which the static methods use.
 */
#include "game/core/runtime/floating_origin.h"

#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<FloatingOriginPinned> registered;

struct OriginState {
  Ref<FloatingOrigin> instance;
  Signal<Vec3> shifting;
  FloatingOrigin::Switches switches;
  int holdCount = 0;
  int shiftCount = 0;
  int shiftFrame = -1;
};

WorldLocal<OriginState> state;

}  // namespace

FloatingOrigin::Switches& FloatingOrigin::GetSwitches() { return state->switches; }

void FloatingOrigin::Bootstrap() {
  // Without this a second component would run its own check in each step.
  if (state->instance) return;
  const auto object = SceneObject::Create("FloatingOrigin");
  object->KeepAcrossScenes();
  state->instance = object->AddComponent<FloatingOrigin>();
}

Signal<Vec3>& FloatingOrigin::Shifting() { return state->shifting; }
Signal<Vec3>& FloatingOrigin::Shifted() { return World::Shifted(); }
int FloatingOrigin::ShiftCount() { return state->shiftCount; }
int FloatingOrigin::ShiftFrame() { return state->shiftFrame; }
bool FloatingOrigin::ShiftedThisFrame() { return state->shiftFrame == Time::FrameCount(); }
void FloatingOrigin::Hold() { ++state->holdCount; }
// Stops at zero, so a surplus release can't cancel a later hold.
void FloatingOrigin::Release() { state->holdCount = std::max(state->holdCount - 1, 0); }

Vec3 FloatingOrigin::Offset() { return World::Origin().ToFloat(); }
// The sum is made in double and narrowed only at the end, so a large origin costs no precision on
// the way.
float FloatingOrigin::AbsoluteY(float sceneY) { return static_cast<float>(sceneY + World::Origin().y); }
float FloatingOrigin::SceneY(float absoluteY) { return static_cast<float>(absoluteY - World::Origin().y); }
Vec3d FloatingOrigin::ToAbsolutePrecise(Vec3 scene) { return Vec3d::From(scene) + World::Origin(); }
Vec3 FloatingOrigin::ToScene(const Vec3d& absolute) { return (absolute - World::Origin()).ToFloat(); }

Vec3 FloatingOrigin::ShiftFor(Vec3 camera, float threshold) {
  // Each axis is judged alone and moves by whole steps. With x at 2050 and a step of 24, 2050 / 24
  // rounds to 85, so the delta is -2040 and the camera lands at 10.
  const auto back = [&](float at, float step) { return std::abs(at) > threshold ? -Round(at / step) * step : 0; };
  return {back(camera.x, HORIZONTAL_STEP), back(camera.y, 1), back(camera.z, HORIZONTAL_STEP)};
}

void FloatingOrigin::Shift(Vec3 delta) {
  // Frame and count are written first, so listeners to either signal already see this shift
  // counted.
  state->shiftFrame = Time::FrameCount();
  ++state->shiftCount;
  state->shifting(delta);
  World::Shift(delta);
}

void FloatingOrigin::ResetToZero() {
  // Absolute is scene plus offset, so adding the offset to the scene makes the two equal: with an
  // origin of 2040, scene 10 becomes 2050. Holds and switches don't stop this.
  if (World::Origin() != Vec3d{}) Shift(Offset());
}

void FloatingOrigin::FixedUpdate() {
  const Switches& switches = state->switches;
  const auto camera = Camera::Main();
  if (switches.disabled || switches.suspendedForRound || state->holdCount > 0 || !camera) return;
  const Vec3 delta = ShiftFor(camera->Position(), switches.testThreshold > 0 ? switches.testThreshold : THRESHOLD);
  // An infinite camera position would give an infinite delta, and so is dropped here.
  if (delta != Vec3{} && delta.IsFinite()) Shift(delta);
}

void FloatingOriginPinned::Awake() {
  // The shift has already added the delta to the object, so taking it off restores the old scene
  // position.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { Node().Move(-delta); });
}

}  // namespace velkor
