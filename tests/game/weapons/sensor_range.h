#pragma once

#include <fmt/format.h>

#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/core/stage/stage.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"
#include "tests/game/support/test_game.h"

namespace velkor {

/// A unit of any type that coasts through the air.
class SensorDummy final : public IUnit {
 public:
  UnitType type = UnitType::Air;

  UnitType GetUnitType() const override { return type; }
};

// Lets the JSON in Add name the component. Being inline, it is one registration for the whole
// program, however many tests include this header.
inline const RegisterTypes<SensorDummy> sensorDummyRegistered;

/// The arena, with units that are nothing but their sensors.
class SensorRange : public testing::Test {
 protected:
  static constexpr std::string_view BLIND =
      R"({"children": {"Sensors": {"extends": "weapons/sensors/aircraft-suite"}}})";

  /// An X-band fire-control radar that sees 40 km all round and holds for 5 s.
  static constexpr std::string_view RADAR = R"({"children": {"Sensors": {
    "extends": "weapons/sensors/aircraft-suite",
    "children": {"Radar": {"components": {
      "LineOfSightSensor": {"maxDistance": 40000, "maxHorizontalAngle": 360, "maxVerticalAngle": 180}, "SensorKel": {}
    }}}}}})";
  static constexpr std::string_view JET = R"({"extends": "units/air/jet-sensors", "children": {"Flare1": {}}})";

  SensorRange() { game.OpenArena(); }

  // Equipment is written out as a template because the unit's JSON can only extend one by name.
  // The name comes from a hash of the text, so equal equipment shares a template. Team, type and
  // velocity are set before the stage is told of the unit.
  Ref<SensorDummy> Add(std::string_view equipment, Team team, Vec3 position, Vec3 velocity = {},
                       UnitType type = UnitType::Air) {
    const std::string name = fmt::format("equipment-{}", std::hash<std::string_view>()(equipment));
    game.WriteContent(name + ".template.json", equipment);
    const auto object = game.SpawnJson(fmt::format(R"({{"extends": "{}", "components": {{
      "SensorDummy": {{}}, "Rigidbody": {{"useGravity": false}}, "SeatSystem": {{}},
      "VehicleSeatDriver": {{}}, "ArgumentedWeaponSystem": {{}}}}}})",
                                                   name),
                                       position);
    const auto unit = object->GetComponent<SensorDummy>();
    unit->team = team;
    unit->type = type;
    unit->rigidbody->SetVelocity(velocity);
    Stage::Instance->AddUnit(unit);
    return unit;
  }

  // The unit must have a descendant of this name, since the result of the search is used
  // unchecked. JET calls its radar "NoseRadar", not "Radar".
  static Ref<SensorKel> SensorOf(Ref<IUnit> unit, std::string_view name = "Radar") {
    return unit->Node().FindDescendant(name)->GetComponent<SensorKel>();
  }

  TestGame game;
};

}  // namespace velkor
