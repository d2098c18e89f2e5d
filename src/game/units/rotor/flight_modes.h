#pragma once

#include "engine/scene/ref.h"

namespace velkor {

class DroneFlightAssist;
class HelicopterPhysics1;
class IUnit;

/// The two switches that a helicopter and a drone have in common. On any other unit they are off and stay off.
class FlightModes {
 public:
  explicit FlightModes(const IUnit* unit);

  bool Acro() const;
  bool AltitudeHold() const;
  void ToggleAcro() const;
  void ToggleAltitudeHold() const;

 private:
  Ref<HelicopterPhysics1> _rotor;
  Ref<DroneFlightAssist> _drone;
};

}  // namespace velkor
