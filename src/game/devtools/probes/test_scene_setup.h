#pragma once

#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

class Velkor;
class VehicleSeat;

/// Beside the main controller in a test scene: seats the player in one vehicle of the scene and puts the game into
/// play around it, without the menus. Only in test mode; otherwise it switches itself off.
class TestSceneSetup final : public Component {
 public:
  Ref<SceneObject> testUnit;  ///< unless a seat is given
  Ref<VehicleSeat> testSeat;  ///< decides the vehicle too
  bool enterAsGunner = false;
  bool startWithAI = false;  ///< with `enterAsGunner`: an AI drives
  bool reduceInputOnZoom = true;

  void Describe(Fields& fields);

  Ref<Velkor> velkor;

  void SetupTestScene();

 private:
  void Awake() override;
  void Start() override;

  Task<> SetupSoon();
};

}  // namespace velkor
