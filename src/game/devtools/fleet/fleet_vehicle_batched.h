#pragma once

#include "game/devtools/fleet/fleet_vehicle.h"

namespace velkor {

/// A fleet car whose steering, wheel rays and wheel forces the scene's `FleetManagerBatched` works out together with
/// all the others, on worker threads. It only joins the manager when it starts, so its settings can be set first.
class FleetVehicleBatched final : public FleetVehicle {
 public:
  float CurrentSteer = 0;    ///< degrees, positive to the right
  int RegisteredIndex = -1;  ///< its place in the manager's buffers; -1 outside them
  Ref<Rigidbody> Rb;

  void Describe(Fields& fields) { FleetVehicle::Describe(fields); }

 private:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace velkor
