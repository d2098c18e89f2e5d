#pragma once

#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace velkor {

class Canvas;
class VehicleSeat;

/// The root of one seat's head-up display. By the camera and the state of the game it shows the real display, its
/// substitute for outside views, or nothing.
class HUDParent final : public Component {
 public:
  static constexpr float HUD_DISTANCE = 1950;  ///< metres at which the symbols seem to stand

  bool showHUDInPOV = true;
  bool showHUDInNonPOV = false;
  Ref<VehicleSeat> seat;  ///< the nearest on or above its object unless set
  Ref<SceneObject> hud;
  Ref<SceneObject> fakeHUD;
  Ref<Canvas> canvas;  ///< the one on its object unless set
  Ref<SceneObject> centerMarker;
  std::vector<Ref<SceneObject>> variableDistanceObjects;
  int activeLayer = 5;  ///< of the root, while the real display shows
  int inactiveLayer = 0;

  void Describe(Fields& fields);

  /// They follow the camera and cinematics by themselves; this is for a change of the game's state.
  static void RefreshAll();
  void UpdateHUDVisibility();

 private:
  void OnEnable() override;
  void OnDisable() override { _connections.clear(); }
  void UpdateVariableDistanceObjects() const;

  std::vector<Connection> _connections;
};

}  // namespace velkor
