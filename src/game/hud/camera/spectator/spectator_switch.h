#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Button;
class VehicleSeat;

/// The way into the spectator's panel and out of it, during a match that is not played over the network. An AI keeps
/// the player's seat warm meanwhile.
class SpectatorSwitch final : public Component {
 public:
  static inline Ref<SpectatorSwitch> Instance;

  Ref<SceneObject> panel;
  Ref<Button> backButton;

  void Describe(Fields& fields);

  static bool IsOffered();
  void Open();
  void Close();

 private:
  void Awake() override;
  void Update() override;

  Ref<VehicleSeat> _leftSeat;
};

}  // namespace velkor
