#pragma once

#include "engine/ui/graphic.h"

namespace velkor {

/// A designator's beam, spot and ring, which only the pod's own picture shows.
class LaserSpotMarker final : public Graphic {
 public:
  void Show(Vec3 origin, Vec3 spot);
  void Paint(Painter& painter) override;

 private:
  Vec3 _localOrigin;
};

}  // namespace velkor
