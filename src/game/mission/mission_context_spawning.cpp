// The units and objects that a script asks for.

#include "engine/script/script_realm.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/loadout/weapon_loadout.h"
#include "game/mission/api/mission_api.h"
#include "game/mission/mission_context.h"
#include "game/mission/spawnable_unit_database.h"
#include "game/mission/unit_orders.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/missiles/missile_wave_spawner.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

using MissionApi::LogLine;
using ScriptValue::ToLabel;

constexpr std::string_view CALLER = "MissionContext";
constexpr float BOSS_EXTRA_HP = 110;
constexpr int MAX_SALVO = 32;            // missiles
constexpr float MIN_SALVO_INTERVAL = 1;  // seconds

void RequireRoomIn(std::vector<Ref<Object>>& made, int limit, std::string_view what) {
  // References to destroyed objects compare equal to null. Dropping them first makes the limit
  // count what still exists, not all that was ever spawned.
  std::erase(made, nullptr);
  MissionApi::RequireRoom(made.size(), limit, what);
}

void RefuseBeyondIn(std::vector<Ref<Object>>& made, int limit, std::string_view what) {
  std::erase(made, nullptr);
  MissionApi::RefuseBeyond(made.size(), limit, what);
}

// Only the position depends on the floating origin; the yaw is the same in both coordinate
// systems.
Pose ScenePose(const Vec3d& absolute, float rotY) {
  return {FloatingOrigin::ToScene(absolute), Quat::Euler(0, rotY, 0)};
}

// Seats the crew and then makes the unit the player's current one. On autopilot the AI takes the
// player's seat as well.
void HandToPlayer(IUnit& unit) {
  const SeatUser player = Velkor::IsOnAutopilot() ? SeatUser::AI : SeatUser::Player;
  const UnitType type = unit.GetUnitType();
  // In aircraft and for characters the player takes the driver's seat. In other units the player
  // takes the gunner's seat and the AI drives.
  if (unit.seatSystem && (IsAirborne(type) || type == UnitType::Character)) {
    unit.seatSystem->EnterFirstDriVehicleSeat(player);
  } else if (unit.seatSystem) {
    unit.seatSystem->EnterFirstGunnerVehicleSeat(player);
    unit.seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
  }
  if (Player::Instance) Player::Instance->SetUnit(unit, /*deletePrevious=*/true);
}

void ApplyMultipliers(IUnit& unit, const SpawnData& data) {
  if (data.hpMultiplier != 1) {
    // Evaluated from right to left: 200 with a multiplier of 1.5 makes `maxHp` 300, and
    // `currentHp` follows, so the unit starts at full health.
    unit.currentHp = unit.maxHp *= data.hpMultiplier;
    unit.playerMaxHp *= data.hpMultiplier;
  }
  const auto jet = Ref(unit).As<AircraftKel>();
  // The speed multiplier acts on this kind of aircraft alone; for other units it has no effect.
  if (data.speedMultiplier != 1 && jet && jet->aircraft) jet->aircraft->maxSpeedMultiplier = data.speedMultiplier;
}

/// In a duel, the first unit to come against the player from the other element.
bool IsDuelBoss(const IUnit& unit) {
  using enum GamePlayMode;
  const GamePlayMode mode = Velkor::CurrentMode();
  if (mode != Classic_Ground2Air_1vs1 && mode != Classic_Air2Navy_1vs1 && mode != Classic_Navy2Air_1vs1) return false;
  // Without a player unit there is no opposite element, so a script has to spawn the player before
  // the opponent for it to count as a boss.
  if (!Player::CurrentUnit() || !Stage::Instance) return false;
  const auto flies = [](UnitType type) { return type == UnitType::Air || type == UnitType::Heli; };
  const auto drives = [](UnitType type) { return type == UnitType::Ground || type == UnitType::Navy; };
  const UnitType player = Player::CurrentUnit()->GetUnitType(), type = unit.GetUnitType();
  // Tests for 1 and not 0, so it relies on the new unit being in the stage's list already. That is
  // why it is called only after the spawn.
  return (drives(player) && flies(type) && Stage::Instance->airUnits.size() == 1) ||
         (flies(player) && drives(type) && Stage::Instance->groundUnits.size() == 1);
}

// The yaw turns the distance around the spawner and leaves the height alone. Direction 90, height
// 100 and distance 2000 give an offset of (2000, 100, 0); direction 0 gives (0, 100, 2000).
Vec3 LaunchPoint(Vec3 spawner, const auto& params) {
  return spawner + Quat::Euler(0, params.missileDirection, 0) * Vec3{0, params.missileHeight, params.missileDistance};
}

}  // namespace

Ref<IUnit> MissionContext::SpawnUnit(const std::string& unitId, double x, double y, double z, float rotY, Team team,
                                     bool isPlayer, double hpMultiplier, double speedMultiplier,
                                     const std::string& soldierWeapon, LoadoutRole loadout) {
  const SpawnData data{ToLabel(unitId),
                       Vec3d{x, y, z}.ToFloat(),
                       rotY,
                       team,
                       isPlayer,
                       static_cast<float>(hpMultiplier),
                       static_cast<float>(speedMultiplier),
                       ToLabel(soldierWeapon),
                       loadout};
  // The pose is built from the doubles, not from the floats in `data`, because floats near 100000
  // are almost 0.008 apart. A peer that only presents the match gets null.
  if (isGameplay) return IsInCharge() ? SpawnActualUnit(data, ScenePose({x, y, z}, rotY)) : nullptr;
  MissionApi::RefuseBeyond(spawnList.size(), MissionApi::MAX_UNITS, "units");
  spawnList.push_back(data);
  // No unit exists while the script is being read, so the script gets an empty reference.
  return {};
}

Ref<IUnit> MissionContext::SpawnActualUnit(const SpawnData& data, const Pose& pose) {
  // The comma operator logs first and then yields null, so that each refusal below fits in one
  // return.
  const auto refuse = [](std::string_view reason) { return LogLine(fmt::format("[{}] {}", CALLER, reason)), nullptr; };
  // Ids with this prefix make no unit, and unlike the refusals below this leaves no line in the
  // log.
  if (data.unitId.starts_with("Player ")) return {};
  if (!assets.spawnableUnitDatabase) return refuse("spawnableUnitDatabase not assigned!");
  RefuseBeyondIn(_units, MissionApi::MAX_UNITS, "units");
  const auto prefab = SpawnableUnitDatabase::GetPrefab(data.unitId);
  if (!prefab) return refuse("No prefab for: " + data.unitId);
  // Asked of the prefab, before anything is made, so a refusal leaves no stray object in the
  // scene.
  if (!prefab->GetComponent<IUnit>()) return refuse("No IUnit on prefab: " + data.unitId);

  std::optional<ScriptRealm::Recess> loadingStores;
  // `second` is true only the first time this prefab is met with this loadout. The recess then
  // lasts until the method returns, and so covers both the spawn and the arming of the unit.
  if (_spawnedKinds.emplace(prefab, data.loadout).second) loadingStores.emplace();
  // Raises the altitude to `MIN_WAY_HEIGHT` if the data gives less.
  const float wayHeight = Max(data.AirAltitude(), UnitOrders::MIN_WAY_HEIGHT);
  const Ref<IUnit> unit = UnitOrders::Spawn(*prefab, pose, wayHeight, data.soldierWeaponId);
  if (!unit) return {};
  // Recorded at once, so that the unit counts towards the limit on the next call.
  _units.push_back(unit);
  unit->Node().SetName(data.unitId);
  unit->team = data.team;
  WeaponLoadout::TryApplyRole(*unit, "", data.loadout);
  if (data.isPlayer && data.loadout != LoadoutRole::None) hasExplicitPlayerLoadout = true;
  if (data.isPlayer) HandToPlayer(*unit);
  // Comes before the boss bonus, so the bonus is not multiplied: 200 at 1.5 is 300, and a boss
  // then has 410. The other way round it would be 465.
  ApplyMultipliers(*unit, data);
  if (!data.isPlayer && IsDuelBoss(*unit)) {
    unit->isBoss = true;
    unit->currentHp = unit->maxHp += BOSS_EXTRA_HP;
  }
  return unit;
}

void MissionContext::SpawnObject(const std::string& objectId, double x, double y, double z, float rotY,
                                 const std::string& jsonParams) {
  // Three cases: in charge, the object is made now; presenting, nothing happens; not yet played,
  // the request is noted in `objectList`.
  if (IsInCharge()) SpawnActualObject(objectId, ScenePose({x, y, z}, rotY), jsonParams);
  if (isGameplay) return;
  MissionApi::RequireRoom(objectList.size(), MissionApi::MAX_OBJECTS, "objects");
  objectList.push_back({ToLabel(objectId), Vec3d{x, y, z}.ToFloat(), rotY, ToLabel(jsonParams)});
}

// The parameters' text, not the id, decides what is made. "missileDirection" in it means a missile
// spawner, and "totalWaves" as well means the kind that fires in waves. Otherwise the id is looked
// up, and one without a prefab makes nothing.
void MissionContext::SpawnActualObject(const std::string& objectId, const Pose& pose, std::string_view jsonParams) {
  if (Contains(jsonParams, "missileDirection")) {
    RequireRoomIn(_missileSpawners, MissionApi::MAX_MISSILE_SPAWNERS, "missile spawners");
    const Json params = Json::Parse(jsonParams);
    // An empty result may be stored here too; `RequireRoomIn` removes it before the next count.
    _missileSpawners.push_back(Contains(jsonParams, "totalWaves")
                                   ? SpawnActualMissileWaveSpawner(pose, MissileWaveSpawnerParams::FromJson(params))
                                   : SpawnActualMissilePairSpawner(pose, MissileSpawnerParams::FromJson(params)));
  } else if (const auto prefab = assets.objectDatabase ? assets.objectDatabase->GetPrefab(objectId) : nullptr) {
    RequireRoomIn(_objects, MissionApi::MAX_OBJECTS, "objects");
    _objects.push_back(Instantiate(prefab, pose.position, pose.rotation, Stage::Root()));
  }
}

Ref<SceneObject> MissionContext::SpawnActualMissileWaveSpawner(const Pose& target,
                                                               const MissileWaveSpawnerParams& params) const {
  const auto object = Instantiate(assets.missileWaveSpawnerPrefab, target.position, target.rotation, Stage::Root());
  if (!object) return {};
  MissileWaveSpawner& spawner = *object->GetComponent<MissileWaveSpawner>();
  // Missiles start on a circle around the launch point and come down on one around the spawner's
  // own position.
  spawner.missileSpawnCircleCenter->SetPosition(LaunchPoint(target.position, params));
  spawner.targetCircleCenter->SetPosition(target.position);
  spawner.spawnRadius = params.spawnRadius;
  spawner.targetRadius = params.targetRadius;
  spawner.totalWaves = params.totalWaves;
  // The minimum is limited first because it is the lower bound of the next clamp, which must not
  // exceed the upper one. A minimum of 40 and a maximum of 10 both become 32; 5 and 2 both become
  // 5.
  spawner.minMissilesPerWave = std::clamp(params.minMissilesPerWave, 0, MAX_SALVO);
  spawner.maxMissilesPerWave = std::clamp(params.maxMissilesPerWave, spawner.minMissilesPerWave, MAX_SALVO);
  return object;
}

Ref<SceneObject> MissionContext::SpawnActualMissilePairSpawner(const Pose& battery,
                                                               const MissileSpawnerParams& params) const {
  const auto object = SceneObject::Create("MissilePairSpawner", Stage::Root());
  object->SetPose(battery);
  const auto missilePoint = SceneObject::Create("MissileSpawnPoint", object);
  missilePoint->SetPosition(LaunchPoint(battery.position, params));
  // Needs the position set above, since the direction to the battery is worked out from it.
  missilePoint->LookAt(battery.position);
  const auto counterPoint = SceneObject::Create("CounterMissileSpawnPoint", object);
  // A turn of -90 degrees about x points the z axis straight up.
  counterPoint->SetRotation(Quat::Euler(-90, 0, 0));
  // Without the prefab there are no missiles to copy, so the object holds just its two points.
  if (!assets.missilePairSpawnerPrefab) return object;

  // The prefab is not instantiated: its component only supplies the two missile prefabs, and the
  // rest comes from the script's parameters.
  const auto model = assets.missilePairSpawnerPrefab->GetComponent<MissileAndCounterMissilePairSpawner>();
  const auto spawner = object->AddComponent<MissileAndCounterMissilePairSpawner>();
  spawner->missilePrefab = model->missilePrefab;
  spawner->counterMissilePrefab = model->counterMissilePrefab;
  spawner->missileSpawnPoint = missilePoint;
  spawner->counterMissileSpawnPoint = counterPoint;
  spawner->spawnRadius = params.spawnRadius;
  // Bounds what a script can ask for: an interval of 0.2 becomes 1 second, and 50 pairs become 32.
  spawner->spawnCount = std::clamp(params.spawnCount, 0, MissionApi::MAX_SALVOS);
  spawner->spawnInterval = Max(params.spawnInterval, MIN_SALVO_INTERVAL);
  spawner->pairPerSpawn = std::min(params.pairPerSpawn, MAX_SALVO);
  return object;
}

bool MissionContext::SetUnitPath(Ref<IUnit> unit, const std::string& path) const {
  // While the script is only being read, this and the orders below return false without reaching
  // `UnitOrders`.
  return isGameplay && UnitOrders::SetPath(unit, path, CALLER);
}

bool MissionContext::SetUnitHoldPosition(Ref<IUnit> unit, bool hold) const {
  return isGameplay && UnitOrders::SetHoldPosition(unit, hold, CALLER);
}

bool MissionContext::SetUnitObjective(Ref<IUnit> unit, double x, double y, double z, float speed) const {
  // The target is converted when the order is given, so `UnitOrders` receives a scene position.
  return isGameplay && UnitOrders::SetObjective(unit, FloatingOrigin::ToScene(Vec3d{x, y, z}), speed, CALLER);
}

bool MissionContext::SetUnitHoldFire(Ref<IUnit> unit, bool hold) const {
  return isGameplay && UnitOrders::SetHoldFire(unit, hold, CALLER);
}

}  // namespace velkor
