#pragma once

#include "engine/ui/graphic.h"

namespace velkor {

/// The outline of what a sensor covers, drawn in the world along its object's z axis.
class CoverageCone final : public Graphic {
 public:
  float horizontalAngle = 0;  ///< full width in degrees
  float verticalAngle = 0;
  float reach = 0;  ///< metres

  static Ref<CoverageCone> Create(std::string_view name, SceneObject& parent, Color color);

  void Paint(Painter& painter) override;
};

}  // namespace velkor
