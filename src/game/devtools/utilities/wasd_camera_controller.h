#pragma once

#include "engine/scene/component.h"

namespace velkor::Drelloc::Utilities {

/// The keys that a scene may give the camera rig, by name. Only A, D, E, Q, S, W, X, Z, the arrows and the two shift
/// keys work; any other never counts as held.
enum class KeyCode {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  LeftShift,
  RightShift,
};

/// Whether the key is held now; false for a key outside the rig's table.
bool IsHeld(KeyCode key);

/// A top-down camera rig on the keyboard: it moves (faster with shift), turns and zooms, and may follow the ground
/// under its camera. It steps in physics steps and eases the rig and the camera toward where the keys have put them.
class WASDCameraController final : public Component {
 public:
  Ref<SceneObject> cameraTransform;         ///< the camera, a child of the rig
  float normalSpeed = 1.5f, fastSpeed = 3;  ///< metres a physics step
  float movementLerpTime = 10;
  float rotationAmount = 2;  ///< degrees a physics step
  float rotationLerpTime = 10;
  float zoomAmount = 0.5f;  ///< metres a physics step
  float minZoom = 10, maxZoom = 100;
  float zoomLerpTime = 5;
  bool setHeightByRaycast = false;
  LayerMask raycastLayerMask;
  KeyCode upKey = KeyCode::W, downKey = KeyCode::S, leftKey = KeyCode::A, rightKey = KeyCode::D;
  KeyCode speedUpKey = KeyCode::LeftShift;
  KeyCode rotateLeftKey = KeyCode::Q, rotateRightKey = KeyCode::E;
  KeyCode zoomInKey = KeyCode::Z, zoomOutKey = KeyCode::X;

  float movementSpeed = 0;
  Vec3 newPosition;
  Quat newRotation;
  float targetZoom = 0;  ///< the camera's height above the rig, and how far it stands back
  Vec3 raycastHeight;

  void Describe(Fields& fields);

 private:
  void Start() override;
  void FixedUpdate() override;

  void ReadKeys();
  void FollowGround();
  void Ease(float step);
};

}  // namespace velkor::Drelloc::Utilities
