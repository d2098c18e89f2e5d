/*
 * Turns a unit's template into the bars of its data sheet by reading the components on it. SpecsOf
 * calls one Add function per topic, and each appends its bars to the same vector or leaves it
 * alone if the component or a usable value is missing. The order of those calls is the order on
 * screen, and it keeps the bars of a group next to each other.
 */
#include "game/menus/hangar/unit_spec.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/text.h"
#include "game/loadout/weapon_combat_score.h"
#include "game/units/air/aircraft_config.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/sensors/jammer_system.h"
#include "game/weapons/sensors/line_of_sight_sensor.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

using Specs = std::vector<UnitSpec>;
using Group = UnitSpec::Group;

// What fills a bar.
constexpr float MAX_AIRCRAFT_SPEED = 1440;  // km/h
constexpr float MAX_GROUND_SPEED = 90;      // km/h
constexpr float MAX_HP = 300;
constexpr float MAX_AIR_TO_AIR = 30;
constexpr float MAX_AIR_TO_GROUND = 70;
constexpr float MAX_RADAR_RANGE = 40000;  // metres
constexpr float MAX_STEALTH_DECADES = 3;  // of radar cross-section below 1
constexpr float MAX_ECM = 10;

constexpr float KMH_PER_MS = 3.6f;
constexpr float RADAR_RANGE_SHARE = 0.1f;
constexpr float DRFM_BONUS = 3;

struct RadarClass {
  std::string_view name;
  float fill;
};
constexpr std::array<RadarClass, 3> RADAR_CLASSES{{{"MECH", 0.3f}, {"PESA", 0.6f}, {"AESA", 0.9f}}};

// Drops trailing zeros, then a point left at the end: 0.01 with 4 decimals goes from 0.0100 to
// 0.01, and 10 with 1 decimal from 10.0 to 10. Needs at least one decimal, or the zeros of a whole
// number would be cut off too.
std::string FormatUpTo(float value, int decimals) {
  std::string text = FormatFixed(value, decimals);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.ends_with('.')) text.pop_back();
  return text;
}

// Only the fill is clamped; the text shows the real value, even above maxValue. Values below 10
// get one decimal, larger ones are rounded to whole numbers.
UnitSpec NumberBar(std::string_view label, float value, float maxValue, Group group, std::string_view suffix = "") {
  const std::string number = value < 10 ? FormatFixed(value, 1) : FormatThousands(std::nearbyint(value));
  return {label, Clamp01(value / maxValue), fmt::format("{}{}", number, suffix), group};
}

void AddSpeed(Specs& specs, float metresPerSecond, float maxKmh) {
  if (metresPerSecond <= 0) return;
  // For example, 250 m/s becomes 900 km/h, which fills 900 / 1440 = 0.625 of an aircraft's bar.
  specs.push_back(NumberBar("Spec-Speed", metresPerSecond * KMH_PER_MS, maxKmh, Group::Body, " km/h"));
}

void AddFlight(Specs& specs, const AircraftConfig& config) {
  AddSpeed(specs, config.maxSpeed, MAX_AIRCRAFT_SPEED);
  const float agility = Maneuverability(config.pitchFactor, config.pitchAOAFactor);
  if (agility > 0) specs.push_back(NumberBar("Spec-Maneuverability", agility, 1, Group::Body));
}

void AddCombat(Specs& specs, const WeaponCombatScore& score) {
  // The share is shown as a percentage: an air-to-air score of 15 out of 30 gives 50 and a
  // half-full bar. A score of 0 adds no bar.
  const auto add = [&](std::string_view label, float share) {
    if (share > 0) specs.push_back(NumberBar(label, share * 100, 100, Group::Combat));
  };
  add("Spec-AirToAir", score.airToAir / MAX_AIR_TO_AIR);
  add("Spec-AirToGround", score.airToGround / MAX_AIR_TO_GROUND);
}

void AddRadar(Specs& specs, const SceneObject& prefab) {
  std::optional<std::pair<ScanArchitecture, float>> best;
  for (const auto sensor : prefab.GetComponentsInChildren<SensorKel>(Search::IncludeInactive)) {
    const auto sight = sensor->GetComponent<LineOfSightSensor>();
    // Radars in missiles and bombs hanging on the unit are not its own radar and must not win the
    // ranking.
    const bool isSeeker = sensor->isMissileTrackingSensor || sensor->Node().GetComponentInParent<DropBomb>();
    if (!sensor->IsRadar() || isSeeker || !sight) continue;
    // Pairs compare by architecture first and by range only on a tie, so a short-ranged AESA beats
    // a long-ranged PESA.
    const std::pair rank{sensor->scanArchitecture, sight->maxDistance};
    if (!best || rank > *best) best = rank;
  }
  if (!best) return;
  const auto [architecture, range] = *best;
  const RadarClass& kind = RADAR_CLASSES[static_cast<int>(architecture)];
  // An AESA with a range of 20000 m fills 0.9 + 0.5 * 0.1 = 0.95.
  specs.push_back({"Spec-Radar", Clamp01(kind.fill + Clamp01(range / MAX_RADAR_RANGE) * RADAR_RANGE_SHARE),
                   fmt::format("{} {}km", kind.name, FormatFixed(range / 1000)), Group::Electronics});
}

void AddStealth(Specs& specs, const SceneObject& prefab) {
  const auto hit = prefab.GetComponentInChildren<SensorHit>(Search::IncludeInactive);
  if (!hit || !hit->signature) return;
  const float rcs = hit->signature->rcsFront;
  // Each tenfold drop in cross-section fills another third: 0.01 gives 2 / 3, and 0.001 fills the
  // bar. At 1 or above it stays empty.
  specs.push_back({"Spec-Stealth", Clamp01(-std::log10(rcs) / MAX_STEALTH_DECADES), "RCS x" + FormatUpTo(rcs, 4),
                   Group::Electronics});
}

void AddCountermeasures(Specs& specs, const SceneObject& prefab) {
  float strength = 0;
  bool drfm = false;
  for (const auto jammer : prefab.GetComponentsInChildren<JammerSystem>(Search::IncludeInactive)) {
    strength = std::max(strength, jammer->strength);
    // One jammer with drfm is enough for the bonus, even if another one is the strongest.
    drfm = drfm || jammer->drfm;
  }
  if (strength <= 0) return;
  // A strength of 0.5 rates 5, or 8 with the bonus. The cap keeps 0.9 with the bonus at 10 instead
  // of 12.
  const float rating = std::min(MAX_ECM * strength + (drfm ? DRFM_BONUS : 0), MAX_ECM);
  specs.push_back({"Spec-ECM", rating / MAX_ECM, FormatUpTo(rating, 1), Group::Electronics});
}

}  // namespace

std::vector<UnitSpec> SpecsOf(const SceneObject& prefab) {
  Specs specs;
  const auto unit = prefab.GetComponent<IUnit>();
  const auto aircraft = prefab.GetComponentInChildren<AircraftKel>(Search::IncludeInactive);
  const auto drive = prefab.GetComponentInChildren<GearedVehiclePhysics>(Search::IncludeInactive);
  const bool helicopter = unit.Is<HelicopterKel>();

  if (unit) specs.push_back(NumberBar("Spec-HP", unit->playerMaxHp, MAX_HP, Group::Body));
  if (aircraft && aircraft->aircraftConfig) AddFlight(specs, *aircraft->aircraftConfig);
  // The drive counts only on units that are not aircraft, so a vehicle never gets two speed bars.
  if (!aircraft && drive) AddSpeed(specs, drive->MaxSpeed(), MAX_GROUND_SPEED);
  if (aircraft || helicopter) AddCombat(specs, WeaponCombatScore::Compute(prefab, helicopter));
  AddRadar(specs, prefab);
  if (aircraft) AddStealth(specs, prefab);
  AddCountermeasures(specs, prefab);
  return specs;
}

// Averages two straight lines. The first goes from 0 at a pitchFactor of 0.5 to 1 at 6.5, the
// second from 1 at a pitchAOAFactor of 0.004 down to 0 at 0.026. With 5 and 0.015 that is (0.75 +
// 0.5) / 2 = 0.625. Only the average is clamped, so a surplus in one term can make up for a lack
// in the other.
float Maneuverability(float pitchFactor, float pitchAOAFactor) {
  const float authority = (pitchFactor - 3.5f) / 6 + 0.5f;
  const float looseness = (pitchAOAFactor - 0.004f) / -0.022f + 1;
  return Clamp01((authority + looseness) / 2);
}

}  // namespace velkor
