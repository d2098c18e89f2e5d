/*
 * Keeps goals apart from the pose: keys move newPosition, newRotation and targetZoom, and Ease
 * draws the rig and its camera toward them by a share each physics step. FixedUpdate reads the
 * keys, then the ground, then eases, so a key or a change of ground counts in the same step. Start
 * takes the first goals from the pose in the scene.
 */
#include "game/devtools/utilities/wasd_camera_controller.h"

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor::Drelloc::Utilities {
namespace {

const RegisterTypes<WASDCameraController> registered;

// A name added to KeyCode needs a case here as well, or it falls to the default and IsHeld answers
// false for it.
std::optional<Key> Translate(KeyCode code) {
  switch (code) {
    case KeyCode::A: return Key::A;
    case KeyCode::D: return Key::D;
    case KeyCode::E: return Key::E;
    case KeyCode::Q: return Key::Q;
    case KeyCode::S: return Key::S;
    case KeyCode::W: return Key::W;
    case KeyCode::X: return Key::X;
    case KeyCode::Z: return Key::Z;
    case KeyCode::UpArrow: return Key::UpArrow;
    case KeyCode::DownArrow: return Key::DownArrow;
    case KeyCode::LeftArrow: return Key::LeftArrow;
    case KeyCode::RightArrow: return Key::RightArrow;
    case KeyCode::LeftShift: return Key::LeftShift;
    case KeyCode::RightShift: return Key::RightShift;
    default: return std::nullopt;
  }
}

// The arrow works beside the configured key, whatever that key is set to.
bool HeldOr(KeyCode key, Key arrow) { return IsHeld(key) || Input::IsDown(arrow); }

}  // namespace

bool IsHeld(KeyCode key) {
  const auto translated = Translate(key);
  return translated && Input::IsDown(*translated);
}

void WASDCameraController::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, cameraTransform, normalSpeed, fastSpeed, movementLerpTime, rotationAmount, rotationLerpTime,
                zoomAmount, minZoom, maxZoom, zoomLerpTime, setHeightByRaycast, raycastLayerMask, upKey, downKey,
                leftKey, rightKey, speedUpKey, rotateLeftKey, rotateRightKey, zoomInKey, zoomOutKey);
}

void WASDCameraController::Start() {
  // Without these the first steps would pull the rig toward the default goals, away from where the
  // scene put it.
  newPosition = Position();
  newRotation = Rotation();
  if (cameraTransform) targetZoom = cameraTransform->LocalPosition().y;
}

void WASDCameraController::FixedUpdate() {
  ReadKeys();
  FollowGround();
  Ease(Time::Delta());
}

void WASDCameraController::ReadKeys() {
  movementSpeed = IsHeld(speedUpKey) ? fastSpeed : normalSpeed;
  // Amounts are added per step without a time factor. Opposite keys cancel, and two directions add
  // up: at speed 1.5, forward with right moves the goal about 2.1 m.
  if (HeldOr(upKey, Key::UpArrow)) newPosition += Forward() * movementSpeed;
  if (HeldOr(downKey, Key::DownArrow)) newPosition -= Forward() * movementSpeed;
  if (HeldOr(rightKey, Key::RightArrow)) newPosition += Right() * movementSpeed;
  if (HeldOr(leftKey, Key::LeftArrow)) newPosition -= Right() * movementSpeed;
  if (IsHeld(rotateLeftKey)) newRotation = newRotation * Quat::AngleAxis(rotationAmount, Vec3::UP);
  if (IsHeld(rotateRightKey)) newRotation = newRotation * Quat::AngleAxis(-rotationAmount, Vec3::UP);
  if (IsHeld(zoomInKey)) targetZoom -= zoomAmount;
  if (IsHeld(zoomOutKey)) targetZoom += zoomAmount;
  // Applied even when no zoom key is held, so a camera that starts at height 5 with minZoom 10
  // gets a goal of 10 in the first step.
  targetZoom = Clamp(targetZoom, minZoom, maxZoom);
}

void WASDCameraController::FollowGround() {
  if (!setHeightByRaycast || !cameraTransform) return;
  const auto ground = Physics::Raycast({cameraTransform->Position(), Vec3::DOWN}, INF, {.layers = raycastLayerMask});
  // A miss sets the height to zero; the last ground found is not kept.
  raycastHeight = ground ? Vec3{0, ground->point.y, 0} : Vec3{};
}

void WASDCameraController::Ease(float step) {
  if (cameraTransform) {
    // The camera stands as far back as it is high: zoom 20 over ground at height 3 gives the local
    // place (0, 23, -20).
    const Vec3 goal = raycastHeight + Vec3{0, targetZoom, -targetZoom};
    cameraTransform->SetLocalPosition(Lerp(cameraTransform->LocalPosition(), goal, Min(1.0f, step * zoomLerpTime)));
  }
  Node().SetRotation(Lerp(Rotation(), newRotation, Min(1.0f, step * rotationLerpTime)));
  Node().SetPosition(Lerp(Position(), newPosition, Min(1.0f, step * movementLerpTime)));
}

}  // namespace velkor::Drelloc::Utilities
