#pragma once

#include "engine/scene/component.h"

namespace velkor {

class AircraftKel;
class GearedVehiclePhysics;
class IUnit;

/// Measures how a ghost is moved by its networked transform, once everything has moved in a frame, and gives the
/// unit's own visuals what its flight or drive would have: the velocity, an aircraft's angle of attack, the spin of a
/// vehicle's wheels.
class MpGhostMotion final : public Component {
 public:
  /// m/s. A ghost that seems to move faster has been snapped to a new place, and did not fly there.
  static constexpr float TELEPORT_SPEED = 600;

  Ref<IUnit> unit;
  Ref<AircraftKel> jet;               ///< none unless it is an aeroplane
  Ref<GearedVehiclePhysics> vehicle;  ///< none unless it drives on wheels or tracks

  void Describe(Fields& fields);

 private:
  void LateUpdate() override;
};

}  // namespace velkor
