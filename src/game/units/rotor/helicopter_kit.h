#pragma once

#include <optional>

#include "engine/input/action_map.h"
#include "engine/scene/component.h"
#include "game/units/rotor/helicopter_physics.h"

// What it takes to try out a helicopter outside a match, where there is no player, camera manager or HUD.

namespace velkor {

class VirtualCamera;

/// The kit's own controls. Listen to an action as `controls.movementControl["Lift"].performed`.
struct HelicopterController {
  ActionMap movementControl{"input/helicopter-kit/movement-control"};
  ActionMap cameraControl{"input/helicopter-kit/camera-control"};

  void Enable();
  void Disable();
};

/// Goes round three cameras with "Change Camera".
class HelicopterCameraController final : public Component {
 public:
  int cameraType = 1;  ///< 1 to 3, in the order below
  Ref<VirtualCamera> freeLookCamera;
  Ref<VirtualCamera> virtualCameraBack;
  Ref<VirtualCamera> virtualCameraFront;

  void Describe(Fields& fields);

  void ChangeCamera() const;

 private:
  void Awake() override;
  void OnEnable() override { _inputs->Enable(); }
  void Start() override { ChangeCamera(); }
  void OnDisable() override { _inputs->Disable(); }
  void NextCamera();

  std::optional<HelicopterController> _inputs;
};

/// Writes each change of the engine's state into the text on its object.
class ShowUI final : public Component {
 public:
  Ref<HelicopterPhysics1> helicopter;

  void Describe(Fields& fields);

 private:
  void Update() override;

  EngineStatus _currentEngineStatus = EngineStatus::ON;
};

}  // namespace velkor
