#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Points the ram that it lies on at an anchor, and draws the rod out to reach it.
class HydraulicCylinder final : public Component {
 public:
  Ref<SceneObject> rod;  ///< a child, with its origin at its head and its mesh along y
  Ref<SceneObject> anchor;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void LateUpdate() override;

  Quat _initialRotation;
  Vec3 _axis;       ///< toward the anchor, in its own space
  float _tail = 0;  ///< the rod's ends along the axis, as built
  float _head = 0;
  float _rodInitialScaleY = 1;
};

}  // namespace velkor
