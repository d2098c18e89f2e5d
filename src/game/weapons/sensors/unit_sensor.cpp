/*
 * Merges what a unit's sensors detect into one set, split by team, and reports the first detection
 * and the final loss to BMSManager. A unit leaves the set only when none of the sensors detects it
 * any more. The same component decides which sensors run, from its own enabled state, radar
 * silence and damage.
 */
#include "game/weapons/sensors/unit_sensor.h"

#include "engine/base/lists.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/sensors/aircraft_sensor_controller.h"
#include "game/weapons/sensors/bms_manager.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<UnitSensor> registered;

}  // namespace

void UnitSensor::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parent, missileTrackingSensor, hasRadarWarningReceiver, hasMissileApproachWarning);
}

void UnitSensor::RegisterDetectedUnit(Ref<IUnit> unit) {
  // Add fails for a unit already in the set, so a second sensor's detection neither doubles the
  // list entries nor reports it again.
  if (!parent || !unit || !allDetectedUnits.Add(unit)) return;
  (unit->team == parent->team ? allDetectedAllyUnits : allDetectedEnemyUnits).push_back(unit);
  if (BMSManager::Instance) BMSManager::Instance->RegisterDetectedUnit(*parent, unit);
}

void UnitSensor::TryUnregisterDetectedUnit(Ref<IUnit> unit) {
  // A sensor has to let go of the unit before it calls this, or its own Detects keeps the unit
  // registered.
  if (std::ranges::any_of(sensorKels, [&](Ref<SensorKel> sensor) { return sensor && sensor->Detects(unit); })) return;
  if (!allDetectedUnits.Remove(unit)) return;
  std::erase(allDetectedAllyUnits, unit);
  std::erase(allDetectedEnemyUnits, unit);
  if (parent && BMSManager::Instance) BMSManager::Instance->UnregisterDetectedUnit(*parent, unit);
}

void UnitSensor::SetRadarSilent(bool silent) {
  if (std::exchange(_radarSilent, silent) == silent) return;
  for (const auto sensor : sensorKels) {
    // The new silence is already stored when Powers reads it. IsEnabled keeps the end of silence
    // from starting radars on a disabled component.
    if (sensor && sensor->IsRadar()) sensor->SetEnabled(IsEnabled() && Powers(*sensor));
  }
}

void UnitSensor::SelectNextRadarMode() {
  for (const auto sensor : sensorKels) {
    const auto controller = sensor ? sensor->sensorMovement.As<AircraftSensorController>() : nullptr;
    if (controller) controller->NextMode();
  }
}

// Leaves out whether this component is enabled; the callers here add that themselves.
bool UnitSensor::Powers(const SensorKel& sensor) const {
  return !sensor.destroyed && !(_radarSilent && sensor.IsRadar());
}

void UnitSensor::Awake() {
  if (!parent) parent = Node().GetComponentInParent<IUnit>();
  if (parent) parent->sensor = this;
}

void UnitSensor::OnEnable() { SwitchSensors(true); }

void UnitSensor::OnDisable() {
  // Sensors go off first, because one that still detects a unit would block its removal.
  SwitchSensors(false);
  // Walks a copy, since each removal changes the set.
  for (const auto unit : std::vector(allDetectedUnits.Items())) TryUnregisterDetectedUnit(unit);
}

void UnitSensor::SwitchSensors(bool on) {
  for (const auto sensor : sensorKels) {
    if (sensor) sensor->SetEnabled(on && Powers(*sensor));
  }
}

}  // namespace velkor
