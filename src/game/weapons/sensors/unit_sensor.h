#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref_set.h"
#include "game/weapons/sensors/sensor_rules.h"

namespace velkor {

class IUnit;
class SensorKel;

/// All the sensors of a unit, which lie below its object, and what they detect between them. It passes that on to the
/// team's picture. Disabling it blinds the unit.
class UnitSensor final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -150;

  Ref<IUnit> parent;                     ///< unless set, the nearest on or above its object
  Ref<SensorKel> missileTrackingSensor;  ///< guides the unit's missiles; unless set, the first that is marked so
  bool hasRadarWarningReceiver = false;
  bool hasMissileApproachWarning = false;

  void Describe(Fields& fields);

  std::vector<Ref<SensorKel>> sensorKels;  ///< each adds itself
  RefSet<IUnit> allDetectedUnits;          ///< in order of first detection
  std::vector<Ref<IUnit>> allDetectedEnemyUnits;
  std::vector<Ref<IUnit>> allDetectedAllyUnits;

  void RegisterDetectedUnit(Ref<IUnit> unit);

  /// Nothing happens while another of its sensors holds the unit.
  void TryUnregisterDetectedUnit(Ref<IUnit> unit);

  bool RadarSilent() const { return _radarSilent; }
  void SetRadarSilent(bool silent);
  void SelectNextRadarMode();

  /// Whether that sensor should be running now.
  bool Powers(const SensorKel& sensor) const;

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void SwitchSensors(bool on);

  bool _radarSilent = false;
};

}  // namespace velkor
