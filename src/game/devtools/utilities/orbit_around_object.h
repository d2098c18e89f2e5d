#pragma once

#include "engine/scene/component.h"

namespace velkor::Drelloc::Utilities {

/// Moves its object round a target in a level circle, from the angle at which it already stands. Its rotation is left
/// alone.
class OrbitAroundObject final : public Component {
 public:
  Ref<SceneObject> target;
  float orbitSpeed = 10;      ///< degrees a second
  float orbitSmoothness = 5;  ///< share of the way to its place on the circle, a second
  float orbitDistance = 5;    ///< metres
  float currentAngle = 0;     ///< degrees from +x toward +z

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;
};

}  // namespace velkor::Drelloc::Utilities
