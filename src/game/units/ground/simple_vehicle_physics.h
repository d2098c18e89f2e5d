#pragma once

#include "engine/base/curve.h"
#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

enum class VehicleType { WheeledVehicle, Tank, Truck };

/// Drives a body without wheels or gears, by setting its velocity and turning it.
class SimpleVehiclePhysics final : public Component {
 public:
  VehicleType vehicleType = VehicleType::WheeledVehicle;  ///< decides at which speeds it turns best
  float maxSpeed = 15;                                    ///< m/s
  float reverseMaxSpeed = 5;
  float acceleration = 8;  ///< m/s²
  float deceleration = 12;
  float baseTurnRate = 90;  ///< degrees a second

  void Describe(Fields& fields);

  float throttleInput = 0;  ///< -1..1
  float steerInput = 0;     ///< -1..1

  float GetCurrentSpeed() const { return _currentSpeed; }
  float GetNormalizedSpeed() const { return maxSpeed > 0 ? _currentSpeed / maxSpeed : 0; }

 private:
  void Awake() override;
  void FixedUpdate() override;

  Ref<Rigidbody> _body;
  Curve _turnRateBySpeed;
  float _currentSpeed = 0;
};

}  // namespace velkor
