/*
 * Carries out the orders that missions and the console give to units, by finding the AI component
 * that can obey and handing the order to it. The bool setters chain such attempts with ||, so the
 * first AI that accepts ends the search and a refusal by all of them is logged under the caller's
 * name. Dogfight and Formation report failure only by their result, and SetCombatMode only by the
 * log. Nothing is stored here: the effect of an order lives in the AI component or in what the
 * spawner creates.
 */
#include "game/mission/unit_orders.h"

#include "game/ai/ac130_turret_ai.h"
#include "game/ai/drone/fpv_drone_ai.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/ai/ground/ai_ground_unit.h"
#include "game/ai/ground/ground_unit_driving_ai.h"
#include "game/ai/ground/soldier_ai.h"
#include "game/ai/heli/helicopter_ai_fighter.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/mission/api/mission_api.h"
#include "game/units/infantry/soldier_weapon_database.h"

namespace velkor::UnitOrders {
namespace {

constexpr float WAY_SCALE = 7;

// Returns false so that it can stand last in an || chain and become the result of the whole order.
// A null unit is allowed and logged as "null".
bool Refuse(std::string_view caller, std::string_view order, Ref<IUnit> unit) {
  MissionApi::LogLine(fmt::format("[{}] {} failed (unit={})", caller, order, unit ? unit->Name() : "null"));
  return false;
}

// Kamikaze and Dogfight also force the matching state, so the fighter switches at once. Any other
// mode changes combatMode alone and leaves the current state as it was.
void Order(FlightAIFighter& fighter, CombatMode mode) {
  fighter.combatMode = mode;
  if (mode == CombatMode::Kamikaze) fighter.state = FighterState::Kamikaze;
  if (mode == CombatMode::Dogfight) fighter.state = FighterState::DogfightEngage;
}

}  // namespace

// The prefab must carry an IUnit, since its type is read without a check. soldierWeapons matters
// only for characters and wayHeight only for aircraft and helicopters; the other branches ignore
// both.
Ref<IUnit> Spawn(SceneObject& prefab, const Pose& pose, float wayHeight, std::string_view soldierWeapons) {
  SpawnManager& spawner = *SpawnManager::Instance;
  const auto& [position, rotation] = pose;
  switch (prefab.GetComponent<IUnit>()->GetUnitType()) {
    case UnitType::Character:
      return spawner.SpawnCharacterUnit(prefab, position, rotation, SoldierWeaponDatabase::ResolveList(soldierWeapons));
    case UnitType::Ground:
    case UnitType::Navy: return spawner.SpawnGroundUnit(prefab, position, rotation);
    case UnitType::Air:
    case UnitType::Heli: return spawner.SpawnAirUnit(prefab, position, rotation, {}, wayHeight, WAY_SCALE);
    default: return spawner.SpawnUnit(prefab, position, rotation);
  }
}

bool SetPath(Ref<IUnit> unit, std::string_view path, std::string_view caller) {
  return FPVDroneAI::TrySetPath(unit, path) || Refuse(caller, "setUnitPath", unit);
}

bool SetHoldPosition(Ref<IUnit> unit, bool hold, std::string_view caller) {
  return SoldierAI::TrySetHoldPosition(unit, hold) || GroundUnitDrivingAI::TrySetHoldPosition(unit, hold) ||
         Refuse(caller, "setUnitHoldPosition", unit);
}

bool SetObjective(Ref<IUnit> unit, Vec3 point, float speed, std::string_view caller) {
  return GroundUnitDrivingAI::TrySetObjective(unit, point, speed) || Refuse(caller, "setUnitObjective", unit);
}

// Looks for a fighter pilot, then a helicopter pilot, and leaves the rest to the ground AI. A null
// unit skips both pilot branches and reaches the last line.
bool SetHoldFire(Ref<IUnit> unit, bool hold, std::string_view caller) {
  if (const auto pilot = unit ? unit->GetComponent<FlightAIFighter>() : nullptr) {
    pilot->doNotShoot = hold;
    // A gunship's pilot has no weapons of his own: its cannons are its gunner's.
    if (const auto gunner = unit->GetComponent<AC130TurretAI>()) gunner->holdFire = hold;
    return true;
  }
  if (const auto pilot = unit ? unit->GetComponent<HelicopterAIFighter>() : nullptr) {
    pilot->holdFire = hold;
    return true;
  }
  return AiGroundUnit::TrySetHoldFire(unit, hold) || Refuse(caller, "setUnitHoldFire", unit);
}

bool Dogfight(IUnit& unit) {
  const auto fighter = unit.GetComponent<FlightAIFighter>();
  if (fighter) Order(*fighter, CombatMode::Dogfight);
  return static_cast<bool>(fighter);
}

bool Formation(IUnit& unit, IUnit& leader, Vec3 slot) {
  const auto fighter = unit.GetComponent<FlightAIFighter>();
  // A unit cannot be its own leader, as its slot would then move along with it.
  if (!fighter || &unit == &leader) return false;
  fighter->EnterFormation(leader.Node(), slot);
  return true;
}

void SetCombatMode(Ref<IUnit> unit, std::string_view mode) {
  if (!unit) return MissionApi::LogLine("setCombatMode: unit is null");
  const auto fighter = unit->GetComponent<FlightAIFighter>();
  if (!fighter) return MissionApi::LogLine(fmt::format("setCombatMode: {} has no FlightAIFighter", unit->Name()));
  for (const std::string_view name : ENUM_NAMES<CombatMode>) {
    // Empty names in the table are skipped, so they can never match. ParseEnum gets the table's
    // own spelling rather than the caller's, which is why its result is dereferenced directly.
    if (!name.empty() && EqualsIgnoreCase(name, mode)) return Order(*fighter, *ParseEnum<CombatMode>(name));
  }
  MissionApi::LogLine(fmt::format("setCombatMode: unknown mode '{}'", mode));
}

}  // namespace velkor::UnitOrders
