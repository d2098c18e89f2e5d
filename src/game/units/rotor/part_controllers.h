#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class HelicopterPhysics1;

enum class RotorEntryCategory { Lift, Yaw };

struct RotorEntry {
  Ref<SceneObject> target;
  RotorEntryCategory category = RotorEntryCategory::Lift;  ///< the control that speeds it up
  Vec3 rotationAxis = Vec3::UP;
  float rotationSpeed = 0;  ///< degrees a second in flight

  void Describe(Fields& fields);
};

/// Turns the rotors of the helicopter on its object, a little faster under collective and pedal.
class PartControllers final : public Component {
 public:
  std::vector<RotorEntry> propellers;
  float smoothTime = 0.3f;  ///< seconds

  void Describe(Fields& fields);

 private:
  struct Load {
    float factor = 1;
    float velocity = 0;

    void Follow(float input, float smoothTime);
  };

  void Awake() override;
  void Update() override;

  Ref<HelicopterPhysics1> _helicopter;
  Load _lift;
  Load _yaw;
};

}  // namespace velkor
