/*
 * Carries out console commands on the running game: goals, spawns, orders, weather, lists and map
 * loads. Calls that need a stage get it from RunningStage, and both bridges spawn through
 * SpawnNamed. StartMission and LoadMap only start a detached coroutine and return before the map
 * stands; the first reports completion through _isReady, the second through the mapLoaded signal.
 * Both coroutines finish in LoadAndAwait.
 */
#include "game/mission/console/script_bridges.h"

#include "engine/base/log.h"
#include "engine/render/environment/sky.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/velkor.h"
#include "game/loadout/weapon_loadout.h"
#include "game/mission/api/script_values.h"
#include "game/mission/mission_context.h"
#include "game/mission/spawnable_unit_database.h"
#include "game/mission/unit_orders.h"
#include "game/units/infantry/soldier_weapon_database.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<MissionBridge, SpawnBridge> registered;

constexpr std::string_view CALLER = "MissionBridge";

Stage& RunningStage() {
  // Checked on each call, since a stage can go away between two commands. The exception reaches
  // the script as an error.
  if (!Stage::Instance) throw MissionApiException("no stage is running");
  return *Stage::Instance;
}

std::string ListText(const std::vector<std::string>& items) { return fmt::format(R"(["{}"])", Join(items, R"(",")")); }

Ref<IUnit> SpawnNamed(SceneObject& prefab, std::string_view name, const Vec3d& at, float rotY,
                      std::string_view soldierWeapons = "") {
  // Checked on the template, before anything is spawned, so a refusal leaves no stray object in
  // the scene.
  if (!prefab.GetComponent<IUnit>()) throw MissionApiException(fmt::format("{} is no unit", name));
  // Spawning takes a scene pose, so the absolute point is converted against the present origin.
  // rotY turns the unit about the y axis alone.
  const Pose pose{FloatingOrigin::ToScene(at), Quat::Euler(0, rotY, 0)};
  const Ref<IUnit> unit = UnitOrders::Spawn(prefab, pose, UnitOrders::MIN_WAY_HEIGHT, soldierWeapons);
  unit->Node().SetName(name);
  return unit;
}

int CountLiving(bool inTheAir) {
  const auto& units = inTheAir ? RunningStage().airUnits : RunningStage().groundUnits;
  // The null test guards IsAlive against an empty reference, so a unit that is gone is not
  // counted.
  return static_cast<int>(std::ranges::count_if(units, [](Ref<IUnit> unit) { return unit && unit->IsAlive(); }));
}

Ref<Stage> FirstStagePrefab() {
  // Null stands for both a missing Velkor and an empty list; RunStartMission and ListMaps test for
  // it before going on.
  return Velkor::Instance && !Velkor::Instance->stages.empty() ? Velkor::Instance->stages.front() : nullptr;
}

Ref<MapSceneConfig> FindMap(const Stage& stage, std::string_view name) {
  for (const auto map : stage.Maps()) {
    // Either name will do, and the first map that fits wins.
    if (map->sceneName == name || map->Name() == name) return map;
  }
  return {};
}

Task<> LoadAndAwait(Ref<MapSceneConfig> map) {
  // A null map, which FindMap gives for an unknown name, skips the load and leaves only the wait
  // for a stage environment.
  if (map) co_await MapLoader::Get().LoadSpecificMapAsync(map);
  // The wait has no time limit: without an environment the coroutine stays suspended and its
  // caller reports no completion.
  co_await Until([] { return static_cast<bool>(StageEnvironment::Instance); });
}

}  // namespace

void GoalBridge::EliminateAll() { RunningStage().winCondition = WinConditionType::EliminateAllEnemies; }
void GoalBridge::Manual() { RunningStage().winCondition = WinConditionType::Manual; }
void GoalBridge::Win() { RunningStage().Decide(true); }
void GoalBridge::Fail() { RunningStage().Decide(false); }

void GoalBridge::Survive(float seconds) {
  RunningStage().winCondition = WinConditionType::SurviveForTime;
  RunningStage().winConditionSurviveTime = seconds;
}

void MissionBridge::Describe(Fields& fields) { VELKOR_FIELDS(fields, unitDatabase); }

Ref<IUnit> MissionBridge::SpawnUnit(const std::string& unitId, double x, double y, double z, float rotY, Team team,
                                    bool isPlayer, float hpMultiplier, float /*speedMultiplier*/,
                                    const std::string& soldierWeapon, LoadoutRole loadout) {
  const auto prefab = SpawnableUnitDatabase::GetPrefab(unitId);
  // An unknown id is logged and answered with an empty reference, whereas SpawnBridge throws for
  // it.
  if (!prefab) {
    Log::Warning("Unit not found: {}", unitId);
    return {};
  }
  const Ref<IUnit> unit = SpawnNamed(*prefab, unitId, {x, y, z}, rotY, soldierWeapon);
  unit->team = team;
  WeaponLoadout::TryApplyRole(*unit, "", loadout);
  // The maximum is scaled first and its new value copied, so the unit starts at full health: 200
  // with a multiplier of 1.5 gives 300 for both.
  if (hpMultiplier != 1) unit->currentHp = unit->maxHp *= hpMultiplier;
  if (isPlayer && Player::Instance) Player::Instance->SetUnit(unit, /*deletePrevious=*/false);
  return unit;
}

bool MissionBridge::SetUnitPath(Ref<IUnit> unit, const std::string& path) {
  return UnitOrders::SetPath(unit, path, CALLER);
}
bool MissionBridge::SetUnitHoldPosition(Ref<IUnit> unit, bool hold) {
  return UnitOrders::SetHoldPosition(unit, hold, CALLER);
}
void MissionBridge::SetCombatMode(Ref<IUnit> unit, const std::string& mode) { UnitOrders::SetCombatMode(unit, mode); }
void MissionBridge::SetRevealAllEnemies(bool reveal) { RunningStage().revealAllEnemyPositions = reveal; }

void MissionBridge::SetTime(int hour, int minute) {
  if (Sky::Instance) Sky::Instance->SetTime(hour, minute);
}

void MissionBridge::SetWeather(const std::string& name) {
  // The lookup decides only on the warning; the name is passed on in either case.
  if (Sky::Instance && !Sky::Instance->FindWeather(name)) Log::Warning("Weather type not found: {}", name);
  WeatherTimeManager::SetWeather(name);
}

std::string MissionBridge::ListWeather() {
  if (!Sky::Instance) return "[]";
  std::vector<std::string> names;
  for (const auto weather : Sky::Instance->Weathers()) names.push_back(weather->Name());
  return ListText(names);
}

std::string MissionBridge::ListUnits() const { return ListText(unitDatabase->GetAllIds()); }

std::string MissionBridge::ListSoldierWeapons() {
  const auto database = SoldierWeaponDatabase::Instance();
  return ListText(database ? database->GetAllIds() : std::vector<std::string>());
}

std::string MissionBridge::ListMaps() {
  // Falling back to the first prefab lets the maps be listed before any stage runs.
  const Ref<Stage> stage = Stage::Instance ? Stage::Instance : FirstStagePrefab();
  if (!stage) return "[]";
  std::vector<std::string> names;
  for (const auto map : stage->Maps()) names.push_back(map->sceneName);
  return ListText(names);
}

// Sides are told apart by where they fight: for a player of the ground team the enemies are the
// air units. With 3 air and 5 ground units alive, this gives 3 and AllyCount gives 5.
int MissionBridge::EnemyCount() { return CountLiving(/*inTheAir=*/MissionContext::IsPlayerGroundTeam()); }
int MissionBridge::AllyCount() { return CountLiving(/*inTheAir=*/!MissionContext::IsPlayerGroundTeam()); }

void MissionBridge::StartMission(const std::string& mapName) { StartDetachedTask(RunStartMission(mapName)); }

// The name is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the first suspension.
Task<> MissionBridge::RunStartMission(std::string mapName) {
  // Cleared first, so a second start does not show the readiness of the last one. It stays false
  // when there is no prefab.
  _isReady = false;
  if (!FirstStagePrefab()) co_return Log::Error("No stage prefabs available");
  Velkor::Instance->LoadStage(1, Velkor::Instance->stages);
  co_await NextFrame();
  // The new stage's own map load must finish before the requested map is loaded, or the two loads
  // would overlap.
  co_await RunningStage().mapLoadingTask;
  co_await LoadAndAwait(FindMap(RunningStage(), mapName));
  _isReady = true;
  Log::Info("Mission ready: {}", mapName);
}

bool MissionBridge::LoadMap(const std::string& mapName) {
  if (!Stage::Instance) {
    Log::Warning("Stage not initialized.");
  } else if (const auto map = FindMap(*Stage::Instance, mapName)) {
    // The task waits a frame before loading, so true is returned before mapLoaded fires. The
    // console's script registers its waiting promise only after it has seen true.
    StartDetachedTask(RunLoadMap(map));
    return true;
  } else {
    Log::Warning("Map not found: {}", mapName);
  }
  return false;
}

Task<> MissionBridge::RunLoadMap(Ref<MapSceneConfig> map) {
  co_await NextFrame();  // not from inside the script that asked
  co_await LoadAndAwait(map);
  mapLoaded();
}

void SpawnBridge::Describe(Fields& fields) { VELKOR_FIELDS(fields, units); }

Ref<IUnit> SpawnBridge::SpawnUnitFull(const std::string& unitId, double x, double y, double z, float rotY) const {
  // The id is checked before the prefab is dereferenced below, and a failure reaches the script as
  // an error.
  if (!units->Get(unitId)) throw MissionApiException("Unit not found: " + unitId);
  return SpawnNamed(*SpawnableUnitDatabase::GetPrefab(unitId), unitId, {x, y, z}, rotY);
}

Ref<IUnit> SpawnBridge::SpawnUnit(const std::string& unitId, double x, double y, double z) const {
  return SpawnUnitFull(unitId, x, y, z, 0);
}

std::string SpawnBridge::List() const { return ListText(units->GetAllIds()); }

}  // namespace velkor
