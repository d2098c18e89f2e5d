#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace velkor {

class FlightController;
class Rigidbody;

/// Flies a self-levelling drone to a place and turns it as asked. Disabled, it centres the sticks and the drone hovers.
class DroneFollowController final : public Component {
 public:
  float maxSpeed = 22;      ///< m/s at full power
  float maxClimbRate = 12;  ///< m/s
  float positionGain = 1;   ///< m/s for each metre to go
  float stickGain = 0.3f;   ///< for each m/s of error

  void Describe(Fields& fields);

  std::optional<Pose> goal;
  float powerMultiplier = 1;

 private:
  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;

  Ref<Rigidbody> _body;
  Ref<FlightController> _inputs;
};

}  // namespace velkor
