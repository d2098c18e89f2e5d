#pragma once

#include "engine/scene/component.h"
#include "game/core/runtime/crew_control.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;

/// The base of whatever flies an aeroplane, a helicopter or a drone in a player's stead. It lies on the unit's object,
/// picks the closest enemy, keeps it for as long as it can be attacked, and holds the unit's lock on it.
class UnitAI : public Component, public CrewControl {
 public:
  Ref<IUnit> debugTarget;     ///< if set, the only target that is ever picked
  bool seeAllEnemies = true;  ///< otherwise only those that the unit's sensors detect
  int frameInterval = 15;     ///< frames from one pick to the next

  void Describe(Fields& fields);
  void Validate() const override;

  Ref<IUnit> unit;
  Ref<IUnit> closestAliveTarget;  ///< clear it to force a new pick

  /// The player comes last, however near: only when no other enemy is left.
  Ref<IUnit> GetClosestTarget() const;

 protected:
  /// Those of the driver's seat.
  Ref<ArgumentedWeaponSystem> DriverWeapons() const;

  /// Adds `delta` to every scene position that is kept.
  virtual void OnOriginShift(Vec3 /*delta*/) {}

  // A subclass that overrides these calls them.
  void Awake() override;
  void Update() override;
};

}  // namespace velkor
