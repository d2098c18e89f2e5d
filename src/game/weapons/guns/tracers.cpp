#include "game/weapons/guns/tracers.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/render/effects/line_renderer.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/floating_origin.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<BulletORVA, SmokeTrail, ChangeTracerColor> registered;

// Of one world: a match or a scene in the same process starts untinted.
WorldLocal<Ref<Material>> tintSource;
WorldLocal<Ref<Material>> tinted;

}  // namespace

/// The lines that are out, which are placed together before each frame that is drawn, and the clock by which they
/// step. Those that may end by themselves step in every frame as it reaches its late updates.
class TracerLines {
 public:
  std::vector<TracerObject*> lines;
  std::vector<TracerObject*> stepping;
  int frames = 0;
  double seconds = 0;

  /// In a row of lines, kept in no order.
  static void Add(std::vector<TracerObject*>& row, TracerObject* line, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(row.size());
    row.push_back(line);
  }
  static void Remove(std::vector<TracerObject*>& row, int& slot, int TracerObject::* slotOf) {
    if (slot < 0) return;
    row[slot] = row.back();
    row[slot]->*slotOf = slot;
    row.pop_back();
    slot = -1;
  }

 private:
  std::vector<Ref<TracerObject>> _steppingNow;
  Connection _ticking = World::On(Phase::Animation).Connect([this] {
    ++frames;
    seconds += Time::Delta();
    // A line may end, or others start, while the lines step.
    _steppingNow.assign(stepping.begin(), stepping.end());
    for (const Ref<TracerObject> line : _steppingNow) {
      if (line && line->_steppingSlot >= 0) line->StepFrame();
    }
    _steppingNow.clear();
  });
  Connection _placing = Graphics::BeginFrame().Connect([this] {
    for (TracerObject* line : lines) line->Place();
  });
};

namespace {

WorldLocal<TracerLines> shown;

}  // namespace

void TracerObject::Describe(Fields& fields) { VELKOR_FIELDS(fields, renderer); }

void TracerObject::DrawLine(Vec3 from, Vec3 to, float speed, float strobeOffset) {
  Preset(Tracker::FromTo(from, to, speed, strobeOffset));
}

void TracerObject::DrawRay(Vec3 origin, Vec3 direction, float speed, float timeoutDistance, float strobeOffset,
                           bool useGravity) {
  Preset(Tracker::Kinematic(origin, direction.Normalized() * speed, useGravity, timeoutDistance, strobeOffset));
}

void TracerObject::Track(std::function<Vec3()> readPosition, float timeoutDistance, std::optional<Vec3> from) {
  Preset(Tracker::Tracked(std::move(readPosition), timeoutDistance, from), from.has_value());
}

void TracerObject::Shrink() {
  if (_state != State::Airborne || !_tracker) return;
  CatchUp();
  _state = State::Arrived;
  _tracker->Stop();
  SetStepsWhenPlaced(false);  // it now slides to its end in every frame
  arrived(*this);
}

Task<> TracerObject::AnimateAsync() {
  co_await Until([self = Ref(this)] { return !self || self->_state != State::Airborne; });
}

Task<> TracerObject::ShrinkAsync() {
  Shrink();
  co_await Until([self = Ref(this)] { return !self || self->IsDone(); });
}

Task<> TracerObject::DrawAsync() {
  const Ref self(this);
  co_await AnimateAsync();
  if (self) co_await self->ShrinkAsync();
}

void TracerObject::Awake() {
  if (!renderer) renderer = Node().GetComponentInChildren<LineRenderer>();
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    if (_tracker) _tracker->Shift(delta);
  });
}

void TracerObject::OnEnable() {
  TracerLines::Add(shown->lines, this, _shownSlot);
  if (!_stepsWhenPlaced) TracerLines::Add(shown->stepping, this, _steppingSlot);
}

void TracerObject::OnDisable() {
  TracerLines::Remove(shown->lines, _shownSlot, &TracerObject::_shownSlot);
  TracerLines::Remove(shown->stepping, _steppingSlot, &TracerObject::_steppingSlot);
}

void TracerObject::SetStepsWhenPlaced(bool stepsWhenPlaced) {
  _stepsWhenPlaced = stepsWhenPlaced;
  if (stepsWhenPlaced) return TracerLines::Remove(shown->stepping, _steppingSlot, &TracerObject::_steppingSlot);
  if (IsActiveAndEnabled()) TracerLines::Add(shown->stepping, this, _steppingSlot);
}

void TracerObject::StepFrame() {
  if (!_tracker) return Log::Warning("There is no tracking logic for component TracerObject on {}.", Name());
  if (_state == State::Complete) return;
  CatchUp();
  if (_tracker->IsDone() || IsDone()) Shrink();
  if (!IsDone()) return Place();
  _state = State::Complete;
  completed(*this);
}

void TracerObject::Place() {
  if (!_tracker || _state == State::Complete) return;
  CatchUp();
  if (_placed || !_stepped) return;
  Rebuild();
  _placed = true;
}

/// Steps by the frames that have passed since its last step, in one go.
void TracerObject::CatchUp() {
  if (_steppedFrame == shown->frames) return;
  Step(static_cast<float>(shown->seconds - _steppedAt));
  _steppedFrame = shown->frames;
  _steppedAt = shown->seconds;
  _stepped = true;
  _placed = false;
}

void TracerObject::Preset(Tracker tracker, bool behind) {
  _tracker = std::move(tracker);
  _state = State::Airborne;
  SetStepsWhenPlaced(!MayEndByItself());
  _stepped = _placed = false;
  // One that starts behind steps over the frame in which it came out, whether before or after the lines' clock moved on
  // in it: the first picture of it then reaches up to what it follows.
  _steppedFrame = shown->frames - (behind ? 1 : 0);
  _steppedAt = shown->seconds - (behind ? Time::Delta() : 0);
  Node().SetPose(_tracker->Position(), {});
  Node().SetLocalScale({});
}

void BulletORVA::Describe(Fields& fields) {
  TracerObject::Describe(fields);
  VELKOR_FIELDS(fields, maxLength, maxWidth, minPixels);
}

bool BulletORVA::IsDone() const { return !_tracker || _tracker->Distance() >= _tracker->Length() + maxLength; }

// The steps and the shapes run only for a line that has been given its path.
// NOLINTBEGIN(bugprone-unchecked-optional-access)

void BulletORVA::Rebuild() {
  const float length = ClampToPath(_tracker->Distance()) - ClampToPath(_tracker->Distance() - maxLength);
  const float width = Min(length, maxWidth);
  Node().SetPose(_tracker->Position(), Quat::LookRotation(_tracker->Velocity()));
  Node().SetLocalScale({width, width, length});

  const auto cameras = CameraRig::Instance;
  const bool trueToSize = cameras && cameras->currentGameCameraType == GameCameraType::AC130_OPERATOR;
  if (!_line) _line = GetComponent<LineRenderer>();
  if (_line) _line->minPixels = trueToSize ? 1 : minPixels;
}

void SmokeTrail::Describe(Fields& fields) {
  TracerObject::Describe(fields);
  VELKOR_FIELDS(fields, maxWidth, duration, fadeOut, textureMode);
}

void SmokeTrail::DrawLine(Vec3 from, Vec3 to, float speed, float strobeOffset) {
  TracerObject::DrawLine(from, to, speed, strobeOffset);
  _lifetime = 0;
  Node().SetRotation(Quat::LookRotation(to - from));
}

void SmokeTrail::DrawRay(Vec3 origin, Vec3 direction, float speed, float timeoutDistance, float strobeOffset, bool) {
  DrawLine(origin, origin + direction * timeoutDistance, speed, strobeOffset);
}

void SmokeTrail::Awake() {
  TracerObject::Awake();
  if (!renderer) return;
  _fullAlpha = renderer->color.a;
  if (textureMode == SmokeTextureMode::Stretch) renderer->tileLength = 0;
}

void SmokeTrail::Step(float dt) {
  _tracker->Step(dt);
  _lifetime += dt;
}

void SmokeTrail::Rebuild() {
  const float age = InverseLerp(0, duration, _lifetime);
  const float length = ClampToPath(_tracker->Distance());
  const float endWidth = Fades(SmokeFadeMode::Shrink) ? 0 : Fades(SmokeFadeMode::Grow) ? FADE_OUT_GROW_FACTOR : 1;
  const float width = Min(length, maxWidth) * Lerp(1, endWidth, age);
  Node().SetPosition(_tracker->Position());
  Node().SetLocalScale({width, width, length});

  // A soft ribbon has no edge to erode, so dissolving is a fade that starts late.
  const float fade = Fades(SmokeFadeMode::FadeOut) ? 1 - age : 1;
  const float dissolve = Fades(SmokeFadeMode::Dissolve) ? 1 - Square(age) : 1;
  if (renderer) renderer->color.a = _fullAlpha * fade * dissolve;
}

// NOLINTEND(bugprone-unchecked-optional-access)

bool SmokeTrail::Fades(SmokeFadeMode mode) const { return std::ranges::count(fadeOut, mode) > 0; }

void TracerMaterialTint::SetTint(Ref<Material> base, Color color) {
  if (!base) return;
  *tintSource = base;
  if (!*tinted) *tinted = base->Clone();
  (*tinted)->SetColor("_BaseColor", color);
}

void TracerMaterialTint::ClearTint() { *tintSource = {}; }

Ref<Material> TracerMaterialTint::Resolve(Ref<Material> material) {
  return *tinted && material == *tintSource ? *tinted : material;
}

void ChangeTracerColor::Choice::Describe(Fields& fields) { VELKOR_FIELDS(fields, item, color); }

void ChangeTracerColor::Describe(Fields& fields) { VELKOR_FIELDS(fields, bulletPrefabMaterial, choices); }

void ChangeTracerColor::Start() {
  const auto equipped = std::ranges::find_if(choices, InventoryWrapper::Equiped, &Choice::item);
  if (equipped != choices.end()) TracerMaterialTint::SetTint(bulletPrefabMaterial, equipped->color);
  Destroy(Node());
}

}  // namespace velkor
