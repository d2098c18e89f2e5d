/*
 * Switches a helicopter's cameras and labels its engine state. The input action steps
 * `cameraType`, and `ChangeCamera` turns that number into camera priorities; the label is
 * rewritten when the engine's state differs from the last one noted.
 */
#include "game/units/rotor/helicopter_kit.h"

#include <fmt/format.h>

#include "engine/camera/virtual_camera.h"
#include "engine/scene/register.h"
#include "engine/ui/text.h"

namespace velkor {
namespace {

const RegisterTypes<HelicopterCameraController, ShowUI> registered;

constexpr int CAMERA_COUNT = 3;
constexpr int SHOWN_PRIORITY = 10;

}  // namespace

void HelicopterController::Enable() {
  movementControl.Enable();
  cameraControl.Enable();
}

void HelicopterController::Disable() {
  movementControl.Disable();
  cameraControl.Disable();
}

void HelicopterCameraController::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, cameraType, freeLookCamera, virtualCameraBack, virtualCameraFront);
}

void HelicopterCameraController::Awake() {
  // The inputs are created here because `OnEnable` and `OnDisable` use them without a test.
  Listen(_inputs.emplace().cameraControl["Change Camera"].performed, &HelicopterCameraController::NextCamera);
}

void HelicopterCameraController::NextCamera() {
  cameraType = cameraType >= CAMERA_COUNT ? 1 : cameraType + 1;
  ChangeCamera();
}

void HelicopterCameraController::ChangeCamera() const {
  if (cameraType < 1 || cameraType > CAMERA_COUNT) return;
  // The count goes on past an unset camera, so the numbers keep their meaning: 3 is the front
  // camera even without a back one.
  for (int type = 1; const auto camera : {freeLookCamera, virtualCameraBack, virtualCameraFront}) {
    if (camera) camera->priority = type == cameraType ? SHOWN_PRIORITY : SHOWN_PRIORITY - 1;
    ++type;
  }
}

void ShowUI::Describe(Fields& fields) { VELKOR_FIELDS(fields, helicopter); }

void ShowUI::Update() {
  if (!helicopter || helicopter->engineStatus == _currentEngineStatus) return;
  _currentEngineStatus = helicopter->engineStatus;
  if (const auto label = GetComponent<Text>())
    label->SetText(fmt::format("Engine Status = {}", EnumName(_currentEngineStatus)));
}

}  // namespace velkor
