#pragma once

#include "engine/scene/component.h"

namespace velkor {

class ToggleOrHoldButton;

/// The gunship operator's overlay, shown only at its guns: the choice of cannon. Fire, zoom, tracking and the thermal
/// view are among a gunner's ordinary controls.
class AC130UI final : public Component {
 public:
  Ref<SceneObject> uiRoot;
  Ref<ToggleOrHoldButton> cannon20mmButton;
  Ref<ToggleOrHoldButton> cannon40mmButton;
  Ref<ToggleOrHoldButton> cannon105mmButton;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;
};

}  // namespace velkor
