#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// While enabled, feeds the movement of the mouse or of the first finger into the `PovAim` on its object.
class PointerLookInput final : public Component {
 public:
  float gain = 0.1f;    ///< input per pixel
  bool frozen = false;  ///< while set, the camera is held where it is, as while a press drags something else

  void Describe(Fields& fields);

 private:
  void Update() override;
  void OnDisable() override;
  void Feed(Vec2 input);
};

}  // namespace velkor
