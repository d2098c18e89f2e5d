/*
 * Moves a drone's gauges by one physics step: motor power first, then the charge that this power
 * drains, then, with `autoTemperature`, the temperature that follows from both. `engine` and
 * `fuel` trail their targets, and a battery at zero stops the motors at once.
 */
#include "game/units/rotor/drone_powerplant.h"

#include "engine/base/scalar.h"
#include "engine/scene/fields.h"

namespace velkor {
namespace {

constexpr float CUT_OFF_CHARGE = 0.01f;
constexpr float NEGLIGIBLE = 1e-4f;
constexpr float SECONDS_PER_MINUTE = 60;
constexpr float COOLING_RATE = 3;
constexpr float OVERHEATING_RATE = 1.5f;

/// A level that is on its way to nothing gets there.
float Trail(float level, float target, float factor) {
  // The factor is the share of the gap closed in each step. Tests such as `fuel == 0` need the
  // exact zero at the end.
  const float next = Lerp(level, target, factor);
  return target == 0 && next < NEGLIGIBLE ? 0 : next;
}

}  // namespace

void DronePowerplant::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, autoRPM, idleEngine, criticalEngine, engineFilterFactor, autoFuel, fuelTarget, fuelMaxTime,
                fuelMinTime, fuelFilterFactor, autoTemperature, temperature, idleTemperature, tempFlow);
}

void DronePowerplant::Step(float dt) {
  StepEngine();
  StepBattery(dt);
  if (autoTemperature) temperature = Clamp01(temperature + Warming() * tempFlow * dt / SECONDS_PER_MINUTE);
}

void DronePowerplant::StepEngine() {
  engineTarget = fuel < CUT_OFF_CHARGE ? 0 : Min(std::abs(engineTarget), 1);
  engine = fuel == 0 ? 0 : Trail(engine, engineTarget, engineFilterFactor);
}

void DronePowerplant::StepBattery(float dt) {
  // With the defaults, an `engine` of 0.5 gives 8 - 0.25 * 6.33 = 6.42 minutes, a drain of about
  // 0.0026 a second.
  const float endurance = Lerp(fuelMaxTime, fuelMinTime, Square(engine)) * SECONDS_PER_MINUTE;
  fuelFlow = autoFuel && engine > 0 && endurance > 0 ? 1 / endurance : 0;
  fuelTarget = Max(fuelTarget - fuelFlow * dt, 0);
  fuel = Trail(fuel, fuelTarget, fuelFilterFactor);
}

float DronePowerplant::Warming() const {
  if (fuel == 0 || engineTarget == 0) return -temperature * COOLING_RATE;
  // From here up there is no level to settle at: the temperature climbs to the clamp at 1.
  if (engine >= criticalEngine) return engine * OVERHEATING_RATE;
  if (engine < idleTemperature || engine < temperature) return (idleTemperature - temperature) * COOLING_RATE;
  return engine - temperature;
}

}  // namespace velkor
