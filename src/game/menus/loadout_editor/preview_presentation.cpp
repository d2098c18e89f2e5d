/*
 * Borrows the sky and the free touch camera while the component is enabled, and frames the preview
 * vehicle with them. OnEnable saves what it is about to change, Frame derives a starting distance
 * from the vehicle's size, and Update then scales that distance by wheel and pinch. Each change of
 * distance goes through SetDistance, which keeps the limits and writes the camera's offset. A null
 * camera means that nothing was borrowed, and Update, OnDisable and RebuildVehicle check for it.
 */
#include "game/menus/loadout_editor/preview_presentation.h"

#include "engine/camera/camera_offset.h"
#include "engine/camera/pov_aim.h"
#include "engine/input/input.h"
#include "engine/render/environment/sky.h"
#include "engine/render/renderer.h"
#include "engine/scene/register.h"
#include "engine/ui/ui.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/camera/shop_framing.h"

namespace velkor {
namespace {

const RegisterTypes<PreviewPresentation> registered;

constexpr float TIME_OF_DAY = 11;
constexpr float DISTANCE_PER_SIZE = 1.3f;
constexpr float MIN_DISTANCE = 15;       // metres
constexpr float PITCH = 20;              // degrees
constexpr float YAW_OFF_HEADING = -120;  // degrees
constexpr float CLOSEST = 0.5f;          // of the framed distance
constexpr float FURTHEST = 2;
constexpr float WHEEL_STEP = 0.9f;

Ref<IUnit> PreviewUnit() { return SpawnManager::Instance ? SpawnManager::Instance->PreviewUnit() : nullptr; }

}  // namespace

void PreviewPresentation::Describe(Fields& fields) { VELKOR_FIELDS(fields, lift, minPitch); }

Bounds PreviewPresentation::CombinedBounds(const SceneObject& root) {
  // The fallback box has no size, so Frame ends up at the minimum distance.
  const Bounds box = DrawnBounds(root);
  return box.IsEmpty() ? Bounds::FromCenter(root.Position(), {}) : box;
}

void PreviewPresentation::RebuildVehicle() {
  if (!_camera) return SpawnManager::Instance->RefreshPreview();
  PovAim& aim = *_camera->GetComponent<PovAim>();
  // Angles and focus are read before the refresh and written back after the camera is set again,
  // so whatever those two calls do to them does not show. The framed distance is kept too, so the
  // zoom limits stay the same for the new vehicle.
  const Vec2 angles{aim.vertical.value, aim.horizontal.value};
  const Vec3 focus = _camera->Position();
  SpawnManager::Instance->RefreshPreview();
  CameraManager::Instance->SetFreeTouchCamera();
  _camera->Node().SetPosition(focus);
  aim.vertical.value = angles.x;
  aim.horizontal.value = angles.y;
  SetDistance(_distance);
}

void PreviewPresentation::OnEnable() {
  if (Sky::Instance) {
    _savedTimeOfDay = Sky::Instance->TimeOfDay();
    Sky::Instance->SetTimeOfDay(TIME_OF_DAY);
  }
  if (!CameraManager::Instance || !PreviewUnit()) return;
  _camera = CameraManager::Instance->freeTouchCamera;
  // Has to happen before Frame, which overwrites the offset. The exchange reads the old pitch
  // limit and sets the lower one in a single step.
  _borrowed = {_camera->GetComponent<CameraOffset>()->offset,
               std::exchange(_camera->GetComponent<PovAim>()->vertical.min, minPitch)};
  CameraManager::Instance->SetFreeTouchCamera();
  Frame(PreviewUnit()->Node());
}

void PreviewPresentation::OnDisable() {
  // Emptying the saved values as they are read makes a second call do nothing. The sky is handled
  // apart from the camera, as it may have been changed when no vehicle was there to frame.
  if (const auto time = std::exchange(_savedTimeOfDay, {}); time && Sky::Instance) Sky::Instance->SetTimeOfDay(*time);
  const auto camera = std::exchange(_camera, {});
  if (!camera) return;
  camera->GetComponent<CameraOffset>()->offset = _borrowed.offset;
  camera->GetComponent<PovAim>()->vertical.min = _borrowed.minPitch;
  if (CameraManager::Instance) CameraManager::Instance->SetShopCamera(PreviewUnit());
}

void PreviewPresentation::Update() {
  if (!_camera) return;
  // Over the interface the wheel counts as 0, which makes its factor 1. Otherwise a scroll of 1
  // multiplies the distance by 0.9, and one of -1 divides it by 0.9.
  const float wheel = Ui::IsPointerOverUi() ? 0 : Input::Scroll().y;
  SetDistance(_distance * std::pow(WHEEL_STEP, wheel) * PinchFactor());
}

// The camera's object is the point that it circles, and so follows a shift of the world by itself.
void PreviewPresentation::Frame(const SceneObject& vehicle) {
  const Bounds box = CombinedBounds(vehicle);
  const Vec3 size = box.Size();
  _camera->Node().SetPosition(box.Center());
  PovAim& aim = *_camera->GetComponent<PovAim>();
  aim.vertical.value = PITCH;
  aim.horizontal.value = DeltaAngle(0, vehicle.Rotation().EulerAngles().y + YAW_OFF_HEADING);
  // A longest side of 20 gives 26 metres, and one of 10 would give 13 and is raised to 15.
  // SetDistance takes its limits from this value, so it is set first: 26 allows 13 to 52.
  _framedDistance = std::max(DISTANCE_PER_SIZE * std::max({size.x, size.y, size.z}), MIN_DISTANCE);
  SetDistance(_framedDistance);
}

void PreviewPresentation::SetDistance(float distance) {
  _distance = std::clamp(distance, _framedDistance * CLOSEST, _framedDistance * FURTHEST);
  // The drop grows with the distance, so the vehicle keeps its height in the picture while
  // zooming: at 26 metres and a lift of 0.2 the offset is {0, -5.2, -26}.
  _camera->GetComponent<CameraOffset>()->offset = {0, -lift * _distance, -_distance};
}

float PreviewPresentation::PinchFactor() {
  const auto touches = Input::Touches();
  const float span = touches.size() == 2 ? (touches[0].position - touches[1].position).Length() : 0;
  const float before = std::exchange(_pinchSpan, span);
  // Fingers that spread from 100 to 125 pixels give 0.8, which brings the camera closer. The first
  // frame of a pinch has no earlier span and gives 1, and any number of touches but two resets the
  // span to 0.
  return span > 0 && before > 0 ? before / span : 1;
}

}  // namespace velkor
