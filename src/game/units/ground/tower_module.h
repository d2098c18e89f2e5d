#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;
class SensorKel;
class Turret;
class WeaponSystem;

/// All that an exchangeable turret brings to the unit that mounts it. A turret's module is the nearest on or above it.
class TowerModule final : public Component {
 public:
  std::vector<Ref<Turret>> turrets;              ///< always ready; unless set, all on and below its object
  std::vector<Ref<WeaponSystem>> weaponSystems;  ///< selectable; unless set, all the other weapons there
  std::vector<Ref<SensorKel>> sensorKels;        ///< unless set, all there
  std::vector<Ref<SceneObject>> tacticalDisplayUIPrefabs;
  Ref<SceneObject> generalHUDPrefab;  ///< for a gunner's seat that has none

  void Describe(Fields& fields);

  static Ref<TowerModule> Of(Ref<Turret> turret);

  void Join(IUnit& unit, ArgumentedWeaponSystem& weapons) const;
  void Leave(IUnit& unit, ArgumentedWeaponSystem& weapons) const;

 private:
  void Awake() override;
};

}  // namespace velkor
