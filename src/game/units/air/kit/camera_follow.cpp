/*
 * Moves a camera to an offset from its own object, through a task that OnEnable starts and that
 * runs Follow after each physics step until OnDisable stops it.
 */
#include "game/units/air/kit/camera_follow.h"

#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {
const RegisterTypes<CameraFollow> registered;
}  // namespace

void CameraFollow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, cameraGO, translate, rotate, positionOffSet, rotationOffSet, smooth, translateTime, rotateTime);
}

void CameraFollow::OnEnable() {
  _translateVel = {};
  StartTask(UpdateCam());
}

Task<> CameraFollow::UpdateCam() {
  for (;;) {
    co_await PhysicsStep();
    if (!cameraGO && Camera::Main()) cameraGO = &Camera::Main()->Node();
    if (cameraGO) Follow();
  }
}

void CameraFollow::Follow() {
  auto [position, rotation] = Node().GetPose() * Pose{positionOffSet, Quat::Euler(rotationOffSet)};
  if (smooth && translateTime != 0) {
    position =
        SmoothDamp(cameraGO->Position(), position, _translateVel, translateTime * Time::FIXED_DELTA, Time::Delta());
  }
  // A time of 0 means no smoothing, so the camera goes straight to its target; here the test also
  // avoids a division by zero. A rotateTime of 0.1 allows 1000 degrees per second.
  if (smooth && rotateTime != 0)
    rotation = RotateTowards(cameraGO->Rotation(), rotation, 100 / rotateTime * Time::FIXED_DELTA);
  if (translate) cameraGO->SetPosition(position);
  if (rotate) cameraGO->SetRotation(rotation);
}

}  // namespace velkor
