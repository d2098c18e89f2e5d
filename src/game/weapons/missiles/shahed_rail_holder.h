#pragma once

#include "game/weapons/missiles/guided_missile_holder.h"

namespace velkor {

class VehicleSeat;

/// A rail whose rounds are one-way attack drones. Firing hides the racked round and puts a drone in its place, which
/// an AI flies to the locked target, or which the player steers until it is gone.
class ShahedRailHolder final : public GuidedMissileHolder {
 public:
  Ref<SceneObject> dronePrefab;
  float launchSpeed = 40;  ///< m/s

  void Describe(Fields& fields);

  Ref<IUnit> lastLaunchedUnit;

  int TryFire(Vec3 position = {}, bool lerp = false) override;
  bool CanRefill() const override;

 private:
  bool IsSteeredByPlayer(const IUnit& owner) const;
  Ref<IUnit> SpawnDrone(const SceneObject& slot, bool manual) const;
  void BeginManualControl(IUnit& drone, IUnit& owner);
  void ReturnFromManualDrone();

  Ref<IUnit> _manualDrone;
  Ref<IUnit> _manualOwner;
  Ref<VehicleSeat> _manualReturnSeat;
  Ref<Component> _manualOwnerInputHandler;
};

}  // namespace velkor
