/*
 * Adds what a mounted turret brings, its weapons, sensors and display prefabs, to the lists of a
 * unit, and takes it out again. Awake gathers the weapons and sensors from the module's object and
 * those below it where their lists are empty. Join and Leave both work from the module's lists, so
 * these must not change in between, or Leave would miss entries.
 */
#include "game/units/ground/tower_module.h"

#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<TowerModule> registered;

template <class T>
void AddEachOnce(std::vector<Ref<T>>& list, const std::vector<Ref<T>>& items) {
  for (const auto item : items) {
    if (item && std::ranges::count(list, item) == 0) list.push_back(item);
  }
}

template <class T>
void RemoveEach(std::vector<Ref<T>>& list, const std::vector<Ref<T>>& items) {
  for (const auto item : items) std::erase(list, item);
}

}  // namespace

void TowerModule::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, turrets, weaponSystems, sensorKels, tacticalDisplayUIPrefabs, generalHUDPrefab);
}

Ref<TowerModule> TowerModule::Of(Ref<Turret> turret) {
  return turret ? turret->Node().GetComponentInParent<TowerModule>() : nullptr;
}

void TowerModule::Awake() {
  if (turrets.empty()) turrets = Node().GetComponentsInChildren<Turret>();
  if (sensorKels.empty()) sensorKels = Node().GetComponentsInChildren<SensorKel>(Search::IncludeInactive);
  if (weaponSystems.empty()) {
    weaponSystems = Node().GetComponentsInChildren<WeaponSystem>();
    // A Turret is also a WeaponSystem, so the search above finds the turrets too; their list must
    // be filled first for them to be taken out here.
    for (const Ref<WeaponSystem> turret : turrets) std::erase(weaponSystems, turret);
  }
}

void TowerModule::Join(IUnit& unit, ArgumentedWeaponSystem& weapons) const {
  AddEachOnce(weapons.weaponSystems, weaponSystems);
  AddEachOnce(weapons.alwaysReadyTurrets, turrets);
  for (const auto turret : turrets) {
    if (!turret) continue;
    turret->parent = weapons;
    turret->isDefaultTurret = true;
  }
  if (GameSettings::Instance().optionEnableRadarSystem)
    AddEachOnce(unit.tacticalDisplayUIPrefabs, tacticalDisplayUIPrefabs);

  // A unit without a sensor still gets the weapons and prefabs.
  if (!unit.sensor) return;
  AddEachOnce(unit.sensor->sensorKels, sensorKels);
  for (const auto sensor : sensorKels) {
    if (!sensor) continue;
    sensor->parent = unit.sensor;
    // A tracking sensor that the unit already has stays; one from here fills only an empty place.
    if (sensor->isMissileTrackingSensor && !unit.sensor->missileTrackingSensor)
      unit.sensor->missileTrackingSensor = sensor;
  }
}

void TowerModule::Leave(IUnit& unit, ArgumentedWeaponSystem& weapons) const {
  RemoveEach(weapons.weaponSystems, weaponSystems);
  RemoveEach(weapons.alwaysReadyTurrets, turrets);
  RemoveEach(unit.tacticalDisplayUIPrefabs, tacticalDisplayUIPrefabs);
  if (!unit.sensor) return;
  RemoveEach(unit.sensor->sensorKels, sensorKels);
  // Cleared only if it is one of this module's, so that a tracking sensor of the unit's own
  // survives.
  if (std::ranges::count(sensorKels, unit.sensor->missileTrackingSensor) > 0) unit.sensor->missileTrackingSensor = {};
}

}  // namespace velkor
