/*
 * Runs the livery editor on one vehicle, with workingSet as the livery being edited and the
 * vehicle's paint redrawn from it. Setup loads the stored livery and prepares sky and camera,
 * Update turns touches or the mouse into presses, drags and taps, and OnDestroy puts sky and
 * camera back. An edit first pushes an undo snapshot, then changes workingSet, then calls Replay
 * if the paint is affected, and tells the callbacks where the list or the selection changed. The
 * store is written only by SaveAs, by loading a preset and by applying a community livery.
 */
#include "game/livery/vehicle_decal_paint_mode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/base/json.h"
#include "engine/camera/camera_offset.h"
#include "engine/camera/pointer_look_input.h"
#include "engine/camera/pov_aim.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/environment/sky.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/livery/vehicle_decal_paint_panel.h"
#include "game/livery/vehicle_decal_paintable.h"
#include "game/livery/vehicle_decal_store.h"

namespace velkor {
namespace {

const RegisterTypes<VehicleDecalPaintMode> registered;

/// The body size of a vehicle that nothing on it can be painted: the sizes stay usable.
constexpr float FALLBACK_BODY_SIZE = 10;
constexpr std::string_view DEFAULT_FLAG = "us";
constexpr float RAY_LENGTH = 500;
// Caps the pulse at about 16 repaints a second, since each Replay clears the paint and applies the
// stamps again.
constexpr float PULSE_REPAINT_INTERVAL = 0.06f;
constexpr float FLAT_NORMAL = 0.7f;  ///< |normal . up| above which a stamp's up is the vehicle's back
constexpr float FRAMING_PITCH = 20;
constexpr float FRAMING_YAW = -120;
constexpr float MIN_FRAMING_DISTANCE = 15;
constexpr float FRAMING_SIZE_SCALE = 1.3f;

bool IsNoFlag(std::string_view code) { return code.empty() || code == VehicleDecalSet::NO_COUNTRY; }

std::string ProfileFlag() {
  const std::string& flag = GameSettings::Instance().profileFlagString.Get();
  return IsNoFlag(flag) ? std::string() : flag;
}

/// The livery that a stored or pasted text holds; none for one that does not read.
std::optional<VehicleDecalSet> Parse(std::string_view text) {
  try {
    // Only JsonError becomes none; another exception would pass through.
    return VehicleDecalSet::FromJson(text);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

}  // namespace

Ref<VehicleDecalPaintMode> VehicleDecalPaintMode::Enter(IUnit& unit, std::string_view vehicleId) {
  const auto mode = SceneObject::Create("VehicleDecalPaintMode")->AddComponent<VehicleDecalPaintMode>();
  mode->Setup(unit, vehicleId);
  return mode;
}

void VehicleDecalPaintMode::Setup(IUnit& unit, std::string_view vehicleId) {
  Instance = this;
  _unit = Ref(unit.Node());
  vehicleID = vehicleId;
  paintable = VehicleDecalPaintable::Setup(unit);
  paintable->CreatePicker();
  CollectHiddenLods();
  workingSet = VehicleDecalStore::Load(vehicleId).value_or(VehicleDecalSet{});
  // The stored livery does not come with a preset name, so the name is found again by comparing
  // contents.
  currentPresetName = FindPresetOf(vehicleId, workingSet);
  _enterFrame = Time::FrameCount();
  raycastCamera = Camera::Main();

  // A vehicle without a painted surface is sized as a middling one, about its own origin.
  float size = FALLBACK_BODY_SIZE;
  Vec3 center = unit.Node().Position();
  if (paintable->mainRenderer) {
    const Bounds bounds = paintable->mainRenderer->WorldBounds();
    const Vec3 extent = bounds.Size();
    size = std::max({extent.x, extent.y, extent.z});
    center = bounds.Center();
  }
  stampRadius = size * radiusFraction;
  // Every size set in the editor is clamped between these two, and std::clamp needs the lower one
  // not to exceed the upper. If three default radii come to 3.25, the double 6.5 rounds to 6 and
  // the limit is 3; 3.75 gives 4. At 0.25 or less the rounding gives 0, and 0.2 is taken instead.
  minRadiusNice = minRadiusFloor;
  // Three default radii to the nearest half unit, a half rounded to the even number.
  maxRadiusNice = std::max(std::nearbyint(stampRadius * maxRadiusScale * 2) * 0.5f, 0.2f);
  // Kept in the vehicle's own space, so that StartPlacement finds the body's centre even after the
  // vehicle has moved or turned.
  bodyCenterLocal = unit.Node().InverseTransformPoint(center);

  currentFlag = ProfileFlag();
  if (currentFlag.empty()) currentFlag = DEFAULT_FLAG;
  pendingWidth = pendingHeight = stampRadius;
  pendingAngle = 0;
  SetStudioSky();
  _framingFocus = center;
  // A body of size 10 would give 13 and is framed from 15, one of size 20 from 26.
  _framingDistance = std::max(MIN_FRAMING_DISTANCE, size * FRAMING_SIZE_SCALE);
  _framingYaw = unit.Node().Rotation().Heading() + FRAMING_YAW;
  // The framing waits two frames, in which the world may shift; the cameras go along by themselves.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { _framingFocus += delta; });
  FrameCamera();
  Replay();
}

// Switches the camera at once but only starts the countdown, at whose end Update calls
// ApplyCameraFraming. Without a free camera the countdown stays at zero and nothing is framed.
void VehicleDecalPaintMode::FrameCamera() {
  const auto cameras = CameraManager::Instance;
  if (!cameras || !cameras->freeTouchCamera) return;
  cameras->SetFreeTouchCamera();
  _framingDelayFrames = 2;
}

void VehicleDecalPaintMode::ApplyCameraFraming() {
  const auto cameras = CameraManager::Instance;
  if (!cameras || !cameras->freeTouchCamera) return;
  // The free camera turns about its root and stands back from it along its view.
  SceneObject& root = cameras->freeTouchCameraRoot ? *cameras->freeTouchCameraRoot : cameras->freeTouchCamera->Node();
  // The root gets no turn of its own, so that yaw and pitch come from the aim alone.
  root.SetPose(_framingFocus, Quat());
  if (const auto aim = cameras->freeTouchCamera->GetComponent<PovAim>()) {
    aim->horizontal.value = _framingYaw;
    aim->vertical.value = FRAMING_PITCH;
    aim->Snap();
  }
  if (const auto offset = cameras->freeTouchCamera->GetComponent<CameraOffset>())
    offset->offset = {0, 0, -_framingDistance};
}

// Update calls this every frame with the state it wants, so the freeze needs no matching release,
// except in OnDestroy, after which no Update would lift it.
void VehicleDecalPaintMode::HoldCamera(bool held) const {
  const auto cameras = CameraManager::Instance;
  if (!cameras || !cameras->freeTouchCamera) return;
  if (const auto look = cameras->freeTouchCamera->GetComponent<PointerLookInput>()) look->frozen = held;
}

void VehicleDecalPaintMode::Update() {
  if (_framingDelayFrames > 0) {
    --_framingDelayFrames;
    if (_framingDelayFrames == 0) ApplyCameraFraming();
  }
  const auto touches = Input::Touches();
  // Taken before the pointer, so that a second finger ends a drag before PointerHeld can move the
  // stamp in the same frame. The drag does not resume when that finger lifts; it takes a new
  // press.
  SetPinching(touches.size() >= 2);
  Vec2 position;
  bool pressed = false, held = false, released = false;
  // The first touch alone acts as the pointer, and the mouse counts only while there are no
  // touches.
  if (!touches.empty()) {
    const Touch& touch = touches.front();
    position = touch.position;
    pressed = touch.phase == TouchPhase::Began;
    released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    // A touch that has just begun is also held, so a press runs PointerHeld in the same frame,
    // with no drift yet.
    held = !released;
  } else if (Input::HasMouse()) {
    position = Input::MousePosition();
    pressed = Input::WasPressed(MouseButton::Left);
    held = Input::IsDown(MouseButton::Left);
    released = Input::WasReleased(MouseButton::Left);
  }
  if (pressed) PointerPressed(position, Ui::IsPointerOverUi(touches.empty() ? -1 : touches.front().finger));
  if (held) PointerHeld(position);
  if (released) PointerReleased(position);
  // Comes after the pointer methods, so that a press on the selected stamp freezes the camera in
  // that same frame and a release frees it.
  HoldCamera(_draggingSelected || cameraLock);

  if (IsPlacing()) {
    _pulseTimer += Time::UnscaledDelta();
    if (_pulseTimer >= PULSE_REPAINT_INTERVAL) {
      _pulseTimer = 0;
      // The sine runs from -1 to 1, which becomes 0 to 1 and then an opacity of 0.4 to 1, so the
      // stamp never vanishes. Unscaled time keeps the pulse going when the game's time is slowed
      // or stopped.
      placingOpacity = (std::sin(5 * Time::UnscaledNow()) * 0.5f + 0.5f) * 0.6f + 0.4f;
      Replay();
    }
  }
}

// Gestures.

void VehicleDecalPaintMode::PointerPressed(Vec2 position, bool overUi) {
  _dragMoved = false;
  // A press that starts over the UI is ignored until its release, even if it slides onto the
  // vehicle.
  _pointerDown = !overUi;
  _pinchedDuringPress = false;
  _downPos = position;
  _downTime = Time::UnscaledNow();
  if (!_pointerDown || !SelectedStamp()) return;
  Vec3 point, normal;
  // Only a press on the stamp already selected starts a drag; elsewhere the camera stays free to
  // turn.
  _draggingSelected = TryRaycastVehicle(position, point, normal) && HitsStamp(*SelectedStamp(), point);
}

void VehicleDecalPaintMode::SetPinching(bool pinching) {
  _pinching = pinching;
  if (!pinching) return;
  _draggingSelected = false;
  _pinchedDuringPress = true;
}

void VehicleDecalPaintMode::PointerHeld(Vec2 position) {
  if (!_pointerDown || !_draggingSelected) return;
  // Once past the drift limit, the drag stays a drag, so the stamp still follows when the pointer
  // returns to where it started.
  if (Distance(position, _downPos) > tapMaxDrift) _dragMoved = true;
  if (!_dragMoved) return;
  Vec3 point, normal;
  if (TryRaycastVehicle(position, point, normal)) MoveSelectedTo(point, normal);
}

void VehicleDecalPaintMode::PointerReleased(Vec2 position) {
  // Kept before the reset below, because the tap test needs to know what the press was.
  const bool wasDown = _pointerDown, wasDragging = _draggingSelected;
  _draggingSelected = false;
  // Cleared before the early return, so that releasing a press over the UI, as on a size control,
  // also lets the next edit push an undo state.
  _gestureUndoPushed = false;
  if (!wasDown) return;
  _pointerDown = false;
  // A press on the selected stamp never counts as a tap, even if it did not move, nor does one
  // during which a second finger came down.
  const bool tap = Distance(position, _downPos) <= tapMaxDrift && !wasDragging &&
                   Time::UnscaledNow() - _downTime <= tapMaxTime && !_pinchedDuringPress;
  if (tap) ResolveTap(position);
}

void VehicleDecalPaintMode::ResolveTap(Vec2 position) {
  if (IsLocked()) return;
  if (!IsPlacing()) {
    // A tap that meets no stamp gives -1, which deselects.
    Select(FindStampAt(position));
    return;
  }
  Vec3 point, normal;
  // The stamp being placed is also the selected one, since Select ends the placement when it goes
  // to another index. A tap that misses the vehicle leaves it where it is.
  if (TryRaycastVehicle(position, point, normal)) MoveSelectedTo(point, normal);
}

Ref<Camera> VehicleDecalPaintMode::RaycastCamera() const { return raycastCamera ? raycastCamera : Camera::Main(); }

// Asks the painted surface first and falls back to the colliders. The point and normal are in
// world space and are meant to be read only after true.
bool VehicleDecalPaintMode::TryRaycastVehicle(Vec2 screenPosition, Vec3& point, Vec3& normal) const {
  const auto camera = RaycastCamera();
  if (!camera || !_unit) return false;
  if (paintable && paintable->PickSurfaceAt(*camera, screenPosition, point, normal)) return true;
  std::array<RayHit, 16> buffer;
  const auto hits = Physics::RaycastAll(camera->ScreenPointToRay(screenPosition), RAY_LENGTH, buffer,
                                        {.layers = LayerMask::All(), .triggers = Triggers::Ignore});
  for (const RayHit& hit : hits) {
    if (!hit.collider) continue;
    SceneObject& node = hit.collider->Node();
    // Hits on anything but the vehicle and its parts are passed over, so an object in front does
    // not block the pointer.
    if (&node != _unit.Get() && !node.IsUnder(*_unit)) continue;
    point = hit.point;
    normal = hit.normal;
    return true;
  }
  return false;
}

bool VehicleDecalPaintMode::HitsStamp(const DecalStamp& stamp, Vec3 point) const {
  if (!_unit) return false;
  // The reach is at least half the default radius, so that small stamps can still be touched: with
  // a default of 2, a stamp of radius 0.3 is hit within 1.
  return Distance(point, _unit->TransformPoint(stamp.localPos)) <= std::max(stamp.radius, stampRadius * 0.5f);
}

int VehicleDecalPaintMode::FindStampAt(Vec2 screenPosition) const {
  Vec3 point, normal;
  if (!TryRaycastVehicle(screenPosition, point, normal)) return -1;
  int best = -1;
  float bestDistance = 0;
  for (int i = 0; i < StampCount(); ++i) {
    const DecalStamp& stamp = workingSet.stamps[i];
    if (!HitsStamp(stamp, point)) continue;
    const float distance = Distance(point, _unit->TransformPoint(stamp.localPos));
    // Where stamps overlap, the one with the nearest centre wins, whatever its place in the list;
    // on a tie the lower index stays.
    if (best < 0 || distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

void VehicleDecalPaintMode::SetStudioSky() {
  const auto sky = Sky::Instance;
  if (!sky) return;
  // Read before anything is changed, because RestoreSky puts these values back. It takes a
  // negative time of day to mean that there is nothing to restore.
  _savedTimeOfDay = sky->TimeOfDay();
  _savedDate = sky->Date();
  _savedLatitude = sky->latitude;
  _savedWeather = sky->TargetWeather();
  sky->latitude = studioLatitude;
  // The year stays, so only the month and day are those of the studio.
  sky->SetDate({_savedDate.year(), std::chrono::month(studioMonth), std::chrono::day(studioDay)});
  sky->SetTime(11, 0, 0);
  sky->SetTimeOfDay(11);
  sky->ChangeWeatherInstantly(sky->FindWeather(studioWeatherName));
}

void VehicleDecalPaintMode::RestoreSky() {
  const auto sky = Sky::Instance;
  if (!sky || _savedTimeOfDay < 0) return;
  sky->latitude = _savedLatitude;
  sky->SetDate(_savedDate);
  sky->SetTime(0, 0, 0);
  sky->SetTimeOfDay(_savedTimeOfDay);
  if (_savedWeather) sky->ChangeWeatherInstantly(_savedWeather);
}

void VehicleDecalPaintMode::Describe(Fields& fields) { VELKOR_FIELDS(fields, paintable, vehicleID); }

void VehicleDecalPaintMode::OnDestroy() {
  if (paintable) paintable->ReleasePicker();
  VehicleDecalPaintPanel::ReleaseThumbnails();
  World::ReturnFreeMemoryAfterFrame();
  RestoreSky();
  HoldCamera(false);
  if (const auto cameras = CameraManager::Instance; cameras && _unit) {
    if (const auto unit = _unit->GetComponent<IUnit>()) cameras->SetShopCamera(unit);
  }
  // Another mode may have taken the place in its Setup by now, and must not be cleared by this
  // one.
  if (Instance == this) Instance = nullptr;
}

// Community and empty liveries have no preset name. Presets that do not load are skipped, and of
// two with the same content the first listed gives its name.
std::string VehicleDecalPaintMode::FindPresetOf(std::string_view vehicleId, const VehicleDecalSet& set) {
  if (set.IsCommunity() || set.stamps.empty()) return {};
  const std::string key = set.ContentKey();
  for (const std::string& name : VehicleDecalStore::ListPresets(vehicleId)) {
    const auto preset = VehicleDecalStore::LoadPreset(vehicleId, name);
    if (preset && preset->ContentKey() == key) return name;
  }
  return {};
}

std::string VehicleDecalPaintMode::OwnCountryOf(const VehicleDecalSet& set) {
  return set.HasCountry() ? set.country : ProfileFlag();
}

std::string VehicleDecalPaintMode::Country() const {
  // A locked livery that names no country shows none, rather than the player's own flag as if it
  // were the author's.
  if (IsLocked() && !workingSet.HasCountry()) return {};
  return OwnCountryOf(workingSet);
}

const DecalStamp* VehicleDecalPaintMode::GetStamp(int index) const {
  return index >= 0 && index < StampCount() ? &workingSet.stamps[index] : nullptr;
}

// Null when nothing is selected. The pointer goes into the vector of stamps, so it must not be
// kept across an insertion, a removal or a replaced workingSet.
DecalStamp* VehicleDecalPaintMode::Selected() {
  return SelectedIndex >= 0 && SelectedIndex < StampCount() ? &workingSet.stamps[SelectedIndex] : nullptr;
}

void VehicleDecalPaintMode::Notify(const std::function<void()>& callback) const {
  if (callback) callback();
}

void VehicleDecalPaintMode::SetDirty(bool dirty) {
  if (_dirty == dirty) return;
  _dirty = dirty;
  Notify(onDirtyChanged);
}

// Changes to the stamps show only after this call. The paint is cleared first, since stamps that
// were moved or deleted would otherwise remain on the vehicle.
void VehicleDecalPaintMode::Replay() {
  if (!paintable) return;
  paintable->ClearPaint();
  paintable->ApplyStamps(workingSet.stamps, PlacingIndex, placingOpacity);
}

// Selection and placement.

void VehicleDecalPaintMode::Select(int index) {
  if (index < -1 || index >= StampCount()) return;
  // A locked livery still lets its selection be cleared. The size, angle and colour edits do not
  // ask about the lock themselves; they rely on no stamp being selectable here.
  if (index == SelectedIndex || (index >= 0 && IsLocked())) return;
  // Runs while the old index is still selected, so onSelectionChanged fires twice when a placement
  // ends this way.
  if (IsPlacing() && index != PlacingIndex) CommitPlacement();
  SelectedIndex = index;
  Notify(onSelectionChanged);
}

void VehicleDecalPaintMode::StartPlacement() {
  if (IsLocked()) return;
  // Comes before the pending size and angle are read, because ending a placement resets them. It
  // also happens when the list is full and no new stamp follows.
  CommitPlacement();
  if (StampCount() >= MaxStamps) return;
  DecalStamp stamp;
  stamp.flag = currentFlag;
  stamp.shape = currentShape;
  stamp.color = currentColor;
  stamp.SetSize(pendingWidth, pendingHeight);
  stamp.angle = pendingAngle;
  // On the surface that the camera sees at the body's centre; else at the centre, facing along the view.
  const Quat unitRotation = _unit ? _unit->Rotation() : Quat::IDENTITY;
  const auto camera = RaycastCamera();
  const Vec3 center = _unit ? _unit->TransformPoint(bodyCenterLocal) : bodyCenterLocal;
  const Vec3 screen = camera ? camera->WorldToScreenPoint(center) : Vec3{};
  Vec3 point, normal;
  // A depth above zero means that the centre lies in front of the camera. Without a camera it is
  // zero, which leads to the branch below.
  if (screen.z > 0 && TryRaycastVehicle({screen.x, screen.y}, point, normal)) {
    SetSurfacePose(stamp, point, normal);
  } else {
    stamp.localPos = bodyCenterLocal;
    const Vec3 forward = camera ? camera->Node().Forward() : unitRotation * Vec3::FORWARD;
    stamp.localRot = unitRotation.Inverse() * Quat::LookRotation(forward, unitRotation * Vec3::UP);
  }

  // The snapshot must be taken before the stamp is added, so that undoing or cancelling brings
  // back the list without it.
  PushUndo();
  _placingStart = undoStack.back().livery;
  // Counts the start's own snapshot: with 4 states before, the stack now has 5 and this is 5, so
  // cancelling cuts back to 4. If an old state is trimmed meanwhile, this falls to 4 and the cut
  // leaves the 3 that remain of them.
  placingUndoBase = static_cast<int>(undoStack.size());
  workingSet.stamps.push_back(std::move(stamp));
  PlacingIndex = StampCount() - 1;
  placingOpacity = 1;
  Replay();
  Notify(onStampsChanged);
  // Must follow PlacingIndex, or Select would not see the new stamp as the one being placed.
  Select(PlacingIndex);
}

// The stamp has been in workingSet since the start, so this only stops the pulse and resets the
// pending values. It pushes no undo state, as the one from the start covers the whole placement.
void VehicleDecalPaintMode::CommitPlacement() {
  if (!IsPlacing()) return;
  PlacingIndex = -1;
  pendingAngle = 0;
  pendingWidth = pendingHeight = stampRadius;
  placingOpacity = 1;
  Replay();
  Notify(onSelectionChanged);
}

// Also takes back the moves and edits made during the placement, together with their undo states.
void VehicleDecalPaintMode::CancelPlacement() {
  if (!IsPlacing()) return;
  // The history may have been trimmed since the placement began: the livery of its start is kept apart, and the
  // stack is cut back to what came before it, which is nothing once its start has been trimmed off.
  undoStack.resize(std::clamp<std::size_t>(std::max(placingUndoBase - 1, 0), 0, undoStack.size()));
  PlacingIndex = -1;
  placingOpacity = 1;
  if (auto start = Parse(_placingStart)) workingSet = std::move(*start);
  SelectedIndex = -1;
  Notify(onSelectionChanged);
  Replay();
  Notify(onStampsChanged);
}

void VehicleDecalPaintMode::MoveSelectedTo(Vec3 point, Vec3 normal) {
  DecalStamp* stamp = Selected();
  if (!stamp || IsLocked() || !_unit) return;
  // Called for each frame of a drag, but only the first call pushes, so one undo takes back the
  // whole drag.
  PushGestureUndo();
  SetSurfacePose(*Selected(), point, normal);
  Replay();
}

void VehicleDecalPaintMode::SetSurfacePose(DecalStamp& stamp, Vec3 point, Vec3 normal) const {
  if (!_unit) return;
  const Quat rotation = _unit->Rotation();
  const Vec3 up = rotation * Vec3::UP;
  // A stamp cannot take the vehicle's up as its own where it faces straight up or down, as the two
  // directions would coincide. On a roof with a dot product of 0.9 its up is the vehicle's back;
  // on a side with 0.3 it is the vehicle's up.
  const Vec3 look = std::abs(Dot(normal, up)) > FLAT_NORMAL ? rotation * Vec3::BACK : up;
  stamp.localPos = _unit->InverseTransformPoint(point);
  // Turned from world into vehicle space. The stamp's angle is kept apart from this, so moving a
  // stamp does not change it.
  stamp.localRot = rotation.Inverse() * Quat::LookRotation(-normal, look);
}

// Edits of the selected stamp.

void VehicleDecalPaintMode::SetSelectedWidth(float width) {
  if (!Selected()) return;
  PushGestureUndo();
  DecalStamp& stamp = *Selected();
  // Only the width changes, held to the editor's limits; the height is passed through as it was.
  stamp.SetSize(std::clamp(width, minRadiusNice, maxRadiusNice), stamp.Height());
  Replay();
}

void VehicleDecalPaintMode::SetSelectedHeight(float height) {
  if (!Selected()) return;
  PushGestureUndo();
  DecalStamp& stamp = *Selected();
  stamp.SetSize(stamp.Width(), std::clamp(height, minRadiusNice, maxRadiusNice));
  Replay();
}

void VehicleDecalPaintMode::SetSelectedAngle(float angle) {
  if (!Selected()) return;
  PushGestureUndo();
  Selected()->angle = angle;
  Replay();
}

void VehicleDecalPaintMode::SetSelectedColor(std::string_view hex) {
  // Colour belongs to shapes; other stamps are left alone, without an undo state.
  if (!Selected() || !Selected()->IsShape()) return;
  PushGestureUndo();
  Selected()->color = hex;
  // Remembered for the next stamp that StartPlacement makes.
  currentColor = hex;
  Replay();
}

void VehicleDecalPaintMode::ToggleSelectedMirror() {
  if (!Selected()) return;
  // A toggle is a step of its own, so it does not share the undo state of a running gesture.
  PushUndo();
  DecalStamp& stamp = *Selected();
  stamp.mirror = !stamp.mirror;
  // Switching the mirror off clears the flip too, so that it starts unflipped when switched on
  // again.
  if (!stamp.mirror) stamp.flip = false;
  Replay();
}

void VehicleDecalPaintMode::ToggleSelectedFlip() {
  if (!Selected()) return;
  PushUndo();
  Selected()->flip = !Selected()->flip;
  Replay();
}

void VehicleDecalPaintMode::DeleteSelected() {
  if (!Selected()) return;
  PushUndo();
  workingSet.stamps.erase(workingSet.stamps.begin() + SelectedIndex);
  // While placing, the selected stamp is the one being placed, so deleting it ends the placement.
  PlacingIndex = -1;
  placingOpacity = 1;
  SelectedIndex = -1;
  Replay();
  Notify(onSelectionChanged);
  Notify(onStampsChanged);
}

void VehicleDecalPaintMode::DuplicateSelected() {
  if (!Selected() || StampCount() >= MaxStamps) return;
  PushUndo();
  // Copied before the insertion, which may move the vector's elements and leave a reference to the
  // original dangling.
  DecalStamp copy = Selected()->Clone();
  // Shifted by one radius along the stamp's own right, so that the copy does not lie exactly on
  // the original.
  copy.localPos = copy.localPos + copy.localRot * Vec3::RIGHT * copy.radius;
  workingSet.stamps.push_back(std::move(copy));
  Replay();
  Notify(onStampsChanged);
  Select(StampCount() - 1);
}

void VehicleDecalPaintMode::MoveStamp(int index, int direction) {
  const int other = index + direction;
  // Refused during a placement, because PlacingIndex does not follow the swap as the selection
  // does.
  if (index < 0 || index >= StampCount() || other < 0 || other >= StampCount() || IsPlacing()) return;
  PushUndo();
  std::swap(workingSet.stamps[index], workingSet.stamps[other]);
  // The selection stays with its stamp: if 2 is selected and trades places with 3, the selection
  // becomes 3, and the other way round.
  if (SelectedIndex == index) {
    SelectedIndex = other;
  } else if (SelectedIndex == other) {
    SelectedIndex = index;
  }
  Replay();
  Notify(onStampsChanged);
}

void VehicleDecalPaintMode::SetCountry(std::string_view code) {
  if (IsLocked()) return;
  // No country is stored as empty, so both ways of writing it compare equal and choosing it again
  // adds no undo state.
  const std::string_view country = code == VehicleDecalSet::NO_COUNTRY ? std::string_view() : code;
  if (country == workingSet.country) return;
  PushUndo();
  workingSet.country = country;
  // No Replay here, since the paint is made from the stamps alone.
  Notify(onStampsChanged);
}

// The history.

VehicleDecalPaintMode::Snapshot VehicleDecalPaintMode::TakeSnapshot() const {
  return {workingSet.ToJson(), currentPresetName};
}

// To be called before the change, as it records the present state.
void VehicleDecalPaintMode::PushUndo() {
  undoStack.push_back(TakeSnapshot());
  // The oldest state goes when the stack is over its depth, and placingUndoBase moves down with it
  // to keep marking the same state.
  if (std::ssize(undoStack) > maxUndoDepth) {
    undoStack.erase(undoStack.begin());
    placingUndoBase = std::max(placingUndoBase - 1, 0);
  }
  // A new edit starts from here, so the undone states no longer follow from it.
  redoStack.clear();
  SetDirty(true);
}

void VehicleDecalPaintMode::PushGestureUndo() {
  if (_gestureUndoPushed) return;
  _gestureUndoPushed = true;
  PushUndo();
}

void VehicleDecalPaintMode::Undo() {
  if (undoStack.empty()) return;
  redoStack.push_back(TakeSnapshot());
  const Snapshot snapshot = std::move(undoStack.back());
  undoStack.pop_back();
  RestoreSnapshot(snapshot);
}

void VehicleDecalPaintMode::Redo() {
  if (redoStack.empty()) return;
  // Pushed directly, since PushUndo would clear the redo stack that is about to be read. No
  // trimming is needed: a redo state exists only because Undo took one off this stack.
  undoStack.push_back(TakeSnapshot());
  const Snapshot snapshot = std::move(redoStack.back());
  redoStack.pop_back();
  RestoreSnapshot(snapshot);
}

void VehicleDecalPaintMode::RestoreSnapshot(const Snapshot& snapshot) {
  if (auto livery = Parse(snapshot.livery)) workingSet = std::move(*livery);
  // The name goes back with the livery, so that a later Save asks before it overwrites another preset.
  currentPresetName = snapshot.presetName;
  SetDirty(true);
  // The indices belong to the replaced list and might point past the end of the restored one, so
  // selection and placement both end.
  PlacingIndex = -1;
  placingOpacity = 1;
  SelectedIndex = -1;
  Notify(onSelectionChanged);
  Replay();
  Notify(onStampsChanged);
}

// What replaces or stores the working livery.

void VehicleDecalPaintMode::ClearAll() {
  // With nothing to clear, no undo state is added and the livery does not become dirty.
  if (workingSet.stamps.empty() && workingSet.source.empty() && !workingSet.HasCountry() && currentPresetName.empty())
    return;
  PushUndo();
  workingSet.stamps.clear();
  workingSet.source.clear();
  workingSet.country.clear();
  currentPresetName.clear();
  Deselect();
  PlacingIndex = -1;
  if (paintable) paintable->ClearPaint();
  Notify(onStampsChanged);
}

void VehicleDecalPaintMode::SaveGame() const {
  if (Velkor::Instance) Velkor::Instance->Save(true);
}

void VehicleDecalPaintMode::SaveAs(std::string_view presetName) {
  // Stored both as the vehicle's livery, which the editor loads on its next entry, and as the
  // named preset.
  VehicleDecalStore::Save(vehicleID, workingSet);
  VehicleDecalStore::SavePreset(vehicleID, presetName, workingSet);
  currentPresetName = presetName;
  SetDirty(false);
  SaveGame();
}

bool VehicleDecalPaintMode::LoadPresetIntoEditor(std::string_view presetName) {
  auto preset = VehicleDecalStore::LoadPreset(vehicleID, presetName);
  if (!preset) return false;
  PushUndo();
  // Only the editor's copy is fitted; the stored preset keeps its stamps and sizes.
  FitToEditorLimits(*preset);
  workingSet = std::move(*preset);
  currentPresetName = presetName;
  Deselect();
  PlacingIndex = -1;
  Replay();
  Notify(onStampsChanged);
  // Stored at once, so CancelAndExit returns to this preset and not to the livery before it. Undo
  // still brings that one back in the editor and marks it dirty.
  VehicleDecalStore::Save(vehicleID, workingSet);
  SetDirty(false);
  SaveGame();
  return true;
}

void VehicleDecalPaintMode::ApplyCommunityLivery(const VehicleDecalSet& livery, std::string_view itemId) {
  // Comes first, so that a half-placed stamp does not end up in the undo state pushed next.
  CancelPlacement();
  PushUndo();
  workingSet = livery.Clone();
  FitToEditorLimits(workingSet);
  // Written after the copy, so it replaces whatever source the livery came with.
  workingSet.source = std::string(VehicleDecalSet::COMMUNITY_PREFIX) + std::string(itemId);
  currentPresetName.clear();
  Deselect();
  Replay();
  Notify(onStampsChanged);
  VehicleDecalStore::Save(vehicleID, workingSet);
  SetDirty(false);
  SaveGame();
}

void VehicleDecalPaintMode::FitToEditorLimits(VehicleDecalSet& livery) const {
  // A size that is not finite or not above zero would clamp to nonsense: such a stamp is refused, and does not take
  // the place of one that stays.
  std::erase_if(livery.stamps, [](const DecalStamp& stamp) { return !stamp.HasDrawableSize(); });
  // Stamps beyond the limit are dropped from the end of the list.
  if (std::ssize(livery.stamps) > MaxStamps) livery.stamps.resize(MaxStamps);
  for (DecalStamp& stamp : livery.stamps) {
    stamp.SetSize(std::clamp(stamp.Width(), minRadiusNice, maxRadiusNice),
                  std::clamp(stamp.Height(), minRadiusNice, maxRadiusNice));
  }
}

std::string VehicleDecalPaintMode::ExportJson() const { return workingSet.ToJson(); }

bool VehicleDecalPaintMode::ImportJson(std::string_view text) {
  std::optional<VehicleDecalSet> livery;
  try {
    // Text that parses but has no stamp list is refused here, before the history or the livery is
    // touched.
    if (Json::Parse(text)["stamps"].IsNull()) return false;
    livery = VehicleDecalSet::FromJson(text);
  } catch (const JsonError&) {
    return false;
  }
  // One stamp with an undrawable size refuses the whole text, whereas a preset or community livery
  // only loses that stamp.
  if (!livery->HasDrawableSizes()) return false;
  PushUndo();
  FitToEditorLimits(*livery);
  workingSet = std::move(*livery);
  Deselect();
  PlacingIndex = -1;
  Replay();
  Notify(onStampsChanged);
  // Unlike a loaded preset, the import is not stored; it stays dirty until it is saved.
  return true;
}

// Reloads and repaints the stored livery, so that the vehicle does not leave with unsaved edits on
// it. Sky and camera are left to OnDestroy.
void VehicleDecalPaintMode::CancelAndExit() {
  workingSet = VehicleDecalStore::Load(vehicleID).value_or(VehicleDecalSet{});
  PlacingIndex = -1;
  Replay();
  Destroy(Ref(Node()));
}

}  // namespace velkor
