#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Trails the camera's object behind a car, easing toward a point in the car's frame and turning to look just above it.
/// Without a target it stays where it is.
class FleetVehicleFollowCamera final : public Component {
 public:
  Ref<SceneObject> target;
  Vec3 localOffset{0, 5, -10};  ///< m, in the target's frame
  float lookUpHeight = 1.5f;    ///< m above the target's origin that it looks at
  float positionSmooth = 8;     ///< per second
  float rotationSmooth = 6;     ///< per second

  void Describe(Fields& fields);

 private:
  void LateUpdate() override;
};

}  // namespace velkor
