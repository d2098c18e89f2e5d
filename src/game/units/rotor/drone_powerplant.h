#pragma once

namespace velkor {

class Fields;

/// A drone's motors, battery and temperature as its gauges know them. Every level is a share of its gauge's scale.
struct DronePowerplant {
  bool autoRPM = true;  ///< the flight model sets `engineTarget` from its inputs
  float idleEngine = 0.25f;
  float criticalEngine = 0.9f;  ///< above it the motors overheat
  float engineFilterFactor = 0.05f;

  bool autoFuel = true;          ///< the motors drain the battery
  float fuelTarget = 0.8f;       ///< the charge, which `fuel` trails
  float fuelMaxTime = 8;         ///< minutes that a full battery lasts at no load
  float fuelMinTime = 5.0f / 3;  ///< and at full power
  float fuelFilterFactor = 0.0125f;

  bool autoTemperature = false;
  float temperature = 0.5f;
  float idleTemperature = 35.0f / 120;
  float tempFlow = 1;  ///< a minute

  void Describe(Fields& fields);

  float engineTarget = 0.75f;
  float engine = 0;
  float fuel = 0.8f;
  float fuelFlow = 0;  ///< a second

  bool IsFlat() const { return fuelTarget <= 0.001f || fuel == 0; }

  /// One physics step.
  void Step(float dt);

 private:
  void StepEngine();
  void StepBattery(float dt);
  float Warming() const;
};

}  // namespace velkor
