#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class AircraftSensorController;
class IUnit;
class LaserSpotMarker;
class WeaponSystem;

/// The laser of a targeting sensor. It lases while a laser-guided weapon is selected and the sensor tracks the unit's
/// locked target, and the unit's bombs and missiles home on its spot.
class LaserDesignator final : public Component {
 public:
  static constexpr float SPOT_OVERSHOOT = 200;        ///< metres that the beam is followed beyond the target
  static constexpr float SPOT_SURFACE_OFFSET = 0.5f;  ///< metres
  static constexpr float SPOT_ON_TARGET_RADIUS = 10;  ///< metres
  static constexpr float REACQUIRE_DELAY = 0.3f;      ///< seconds

  Ref<AircraftSensorController> sensorController;  ///< unless set, the one on its object

  void Describe(Fields& fields);

  Ref<IUnit> unit;
  bool isLasing = false;
  Vec3 spotPosition;
  Ref<IUnit> spotTarget;
  bool laserWeaponSelected = false;
  bool laserWeaponHasAmmo = false;

  static const std::vector<Ref<LaserDesignator>>& Active();

  /// A designator of that unit that is lasing now.
  static Ref<LaserDesignator> LasingFor(Ref<IUnit> owner);

  void StopLasing();

 private:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

  void ReadSelectedWeapon();
  bool IsLaserGuided(Ref<WeaponSystem> weapon);
  void Lase(IUnit& target);

  /// Whether each weapon that has been selected homes on a laser spot: a unit has a few, asked about in every frame.
  std::vector<std::pair<Ref<WeaponSystem>, bool>> _laserGuided;
  float _suspendedUntil = 0;
  Ref<LaserSpotMarker> _marker;
};

}  // namespace velkor
