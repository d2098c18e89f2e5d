/*
 * Two debug tools that work on virtual cameras: one chooses which is shown by raising its
 * priority, the other steers the field of view of its own. They share no state but the priority,
 * as the zoom acts only while its camera's is above 0. Each loads its own copy of the key map at
 * the start and disables it when destroyed.
 */
#include "game/devtools/probes/debug_cameras.h"

#include "engine/base/log.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<CameraSwitcher, FixedZoomCamera> registered;

}  // namespace

void CameraSwitcher::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, camera1, camera2, camera3, camera4, camera5, camera6, camera7, camera8, camera9, camera0);
}

void CameraSwitcher::Start() {
  cameras = {camera1, camera2, camera3, camera4, camera5, camera6, camera7, camera8, camera9, camera0};
  _actions.emplace(DEBUG_CAMERA_KEYS);
  for (int i = 0; i < CAMERA_COUNT; ++i)
    Listen((*_actions)[ACTION_NAMES[i]].started,
           [this, i](const ActionContext&) { _pressedFrame[i] = Time::FrameCount(); });
  // Zero is a valid frame number, so a zeroed array could read as every key pressed on frame 0.
  _pressedFrame.fill(-1);
  _actions->Enable();
  SwitchToCamera(0);
}

void CameraSwitcher::Update() {
  for (int i = 0; i < CAMERA_COUNT; ++i) {
    // If two keys go down in the same frame, the lower index wins.
    if (_pressedFrame[i] == Time::FrameCount()) return SwitchToCamera(i);
  }
}

void CameraSwitcher::SwitchToCamera(int index) {
  // Tested before any priority is cleared, so a missing camera leaves the present one shown.
  if (index < 0 || index >= CAMERA_COUNT || !cameras[index]) return;
  for (const auto& camera : cameras)
    if (camera) camera->priority = 0;
  cameras[index]->priority = ACTIVE_PRIORITY;
  currentCameraIndex = index;
}

void CameraSwitcher::OnDestroy() {
  if (_actions) _actions->Disable();
}

void FixedZoomCamera::Describe(Fields& fields) { VELKOR_FIELDS(fields, targetSize, zoomSpeed, lerpSpeed); }

float FixedZoomCamera::FieldOfViewFor(float size, float distance) {
  // 10 m seen from 10 m gives 2·atan(0.5), about 53 degrees. At distance 0 the widest view stands
  // in for the division.
  const float degrees = distance > 0 ? 2 * std::atan(size / (2 * distance)) * RAD_TO_DEG : MOST_FOV;
  return Clamp(degrees, LEAST_FOV, MOST_FOV);
}

void FixedZoomCamera::Start() {
  virtualCamera = GetComponent<VirtualCamera>();
  if (!virtualCamera) return Log::Error("[FixedZoomCamera] {} needs a virtual camera of the camera rig", Node().Name());
  _actions.emplace(DEBUG_CAMERA_KEYS);
  _actions->Enable();
  targetFOV = virtualCamera->lens.fieldOfView;
}

void FixedZoomCamera::LateUpdate() {
  if (!virtualCamera || !_actions || virtualCamera->priority <= 0) return;
  const float dt = Time::Delta();
  if ((*_actions)["ZoomIn"].IsPressed()) {
    targetSize = Max(targetSize - zoomSpeed * dt, LEAST_SIZE);
  } else if ((*_actions)["ZoomOut"].IsPressed()) {
    targetSize = Min(targetSize + zoomSpeed * dt, MOST_SIZE);
  }
  const auto subject = virtualCamera->lookAt;
  if (!subject) return;
  const float goal = FieldOfViewFor(targetSize, Distance(Position(), subject->Position()));
  // At 0.02 s a frame and a speed of 2, this closes 4% of the gap; the clamp stops a long frame
  // from overshooting the goal.
  targetFOV = Lerp(targetFOV, goal, Clamp01(lerpSpeed * dt));
  virtualCamera->lens.fieldOfView = targetFOV;
}

void FixedZoomCamera::OnDestroy() {
  if (_actions) _actions->Disable();
}

}  // namespace velkor
