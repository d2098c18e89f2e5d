/*
 * Builds units from prefabs and puts them into the scene, both for the player and for the rest of
 * the field. The player's unit comes from the equipped item, the lineup, a mode's own vehicle list
 * or a fallback prefab, and SetUnitPositionAndRotationToPlayers then moves it to its start. Other
 * units go through SpawnUnit, which arms them, seats the AI and registers them with the stage; the
 * air, ground and character variants add their own steps around it. When a unit cannot be built
 * the reference comes back empty, and the callers pass that on or try a fallback.
 */
#include "game/core/stage/spawn_manager.h"

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "game/ai/flight_ai_interface.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/services/online.h"
#include "game/core/stage/mission_script.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/loadout/weapon_loadout.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_config.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/ground/way_road.h"
#include "game/units/infantry/character_kel.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

const RegisterTypes<SpawnManager> registered;

constexpr float LAUNCH_SHARE_OF_MAX_SPEED = 0.6f;
constexpr float LAUNCH_SPEED_WITHOUT_CONFIG = 30;  // m/s
constexpr float SURFACE_SEARCH_RISE = 500;         // metres
constexpr float HULL_DROP_HEIGHT = 0.2f;

Ref<SceneObject> OrStage(Ref<SceneObject> parent) {
  // A given parent wins; with neither a parent nor a stage the result is empty.
  return parent || !Stage::Instance ? parent : Ref(Stage::Instance->Node());
}

/// For a scene without a map.
std::optional<Pose> DefaultStart(UnitType type) {
  // The points below are absolute and go through ToScene, so they name the same place wherever the
  // floating origin stands. Types that are not listed get no pose, and the unit stays where it was
  // built.
  const Quat south = Quat::Euler(0, 180, 0);
  switch (type) {
    case UnitType::Ground:
    case UnitType::Navy: return Pose{FloatingOrigin::ToScene(Vec3{})};
    case UnitType::Air: return Pose{FloatingOrigin::ToScene(Vec3{-136, 100, 1200}), south};
    case UnitType::Heli: return Pose{FloatingOrigin::ToScene(Vec3{-136, 100, 800}), south};
    default: return {};
  }
}

Ref<Turret> MountCIWS(GroundUnit& unit, Ref<SceneObject> prefab) {
  const auto copy = Instantiate(prefab, unit.ciwsPosition);
  const Ref<Turret> turret = copy ? copy->GetComponentInChildren<Turret>() : nullptr;
  if (!turret) return {};
  turret->sourcePrefab = prefab;
  unit.SetCIWS(turret);
  return turret;
}

/// The highest scenery just under an aircraft.
std::optional<float> GroundHeightUnder(const IUnit& aircraft) {
  constexpr float RISE = 2, REACH = 25;  // metres
  RayHit hits[16];
  // Starting 2 m above the aircraft and reaching 25 m, the ray covers 23 m below it: at a height
  // of 100 it runs from 102 down to 77. Hits on anything with a rigid body, or on the aircraft's
  // own colliders, are passed over.
  const Ray down{aircraft.Position() + Vec3::UP * RISE, Vec3::DOWN};
  for (const RayHit& hit : Physics::RaycastAll(down, REACH, hits, {LayerMask::All(), Triggers::Ignore})) {
    if (!hit.body && !hit.collider->Node().IsUnder(aircraft.Node())) return hit.point.y;
  }
  return {};
}

Bounds HullBounds(const GroundUnit& vehicle) {
  // Disabled colliders are left out. If none remains the bounds stay empty, and
  // SnapGroundUnitToSurface tests for that before using them.
  Bounds hull;
  for (const auto collider : vehicle.solidColliders) {
    if (collider && collider->IsEnabled()) hull.Include(collider->WorldBounds());
  }
  return hull;
}

float HighestSurfaceUnder(const Bounds& hull, float fromHeight) {
  float highest = -INF;
  for (const float x : {hull.min.x, hull.max.x}) {
    for (const float z : {hull.min.z, hull.max.z}) {
      const Vec3 corner{x, fromHeight, z};
      const Vec3 surface = TerrainSurface::PointBelow(corner, SURFACE_SEARCH_RISE);
      // PointBelow gives back the point it was asked about when it finds no surface, so an equal
      // result counts as a miss. If the four corners all miss, the result is -INF, which the
      // caller's Max replaces with the height under the pivot.
      if (surface != corner) highest = Max(highest, surface.y);
    }
  }
  return highest;
}

}  // namespace

void SpawnManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, eventB2SpiritPlayerPrefab, t72HeliPrefab, fallbackMultiPlatformWeaponPrefab,
                fallbackGroundUnitPrefab, fallbackAirUnitPrefab, fallbackHeliUnitPrefab, fallbackNavalUnitPrefab,
                fallbackCharacterPrefab, modeVehicles, wayRoadPrefab, ac130WayRoad, previewBackground, previewSea,
                previewAirSpawn, previewHeliSpawn, previewGroundSpawn, previewNavySpawn, previewCharacterSpawn);
}

void SpawnManager::Awake() {
  Instance = this;
  FloatingOrigin::AddGroupRoot(Node());
}

UnitType SpawnManager::GetUnitTypeByItem(Ref<Item> item) { return item ? item->unitType : UnitType::Undefined; }

Ref<IUnit> SpawnManager::InstantiateUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation,
                                         Ref<SceneObject> parent) {
  if (!prefab || !prefab->GetComponent<IUnit>()) return {};
  const auto unit = Instantiate(prefab->GetComponent<IUnit>(), position, rotation, parent);
  unit->sourcePrefab = prefab;
  return unit;
}

// The view points into this manager's own strings, so it must not be kept beyond them or across a
// change to them.
std::string_view SpawnManager::FallbackOf(UnitType type) const {
  switch (type) {
    case UnitType::Ground: return fallbackGroundUnitPrefab;
    case UnitType::Navy: return fallbackNavalUnitPrefab;
    case UnitType::Air: return fallbackAirUnitPrefab;
    case UnitType::MultiPlatformWeapon: return fallbackMultiPlatformWeaponPrefab;
    case UnitType::Heli: return fallbackHeliUnitPrefab;
    case UnitType::Character: return fallbackCharacterPrefab;
    default: return {};
  }
}

Ref<IUnit> SpawnManager::InstantiateEquippedUnitIfErrorGetFallbackUnit(UnitType unitType) {
  const auto equipped = InventoryWrapper::GetEquippedUnitPrefab(unitType);
  return InstantiateUnit(equipped ? equipped : GameAssetCatalog::GetUnitPrefab(FallbackOf(unitType)));
}

// Builds the lineup's equipped vehicle with its saved livery and the turret chosen for its slot.
// InstantiateVehicleFromLineupOrFallback passes false for the loadout; on the player's path
// ApplyAutoLoadoutRole picks the weapons, since the role depends on the enemies on the field.
Ref<IUnit> SpawnManager::InstantiateEquippedVehicle(bool withLoadout) {
  const auto lineup = VehicleLineup::Instance;
  const Ref<Item> item = lineup ? lineup->GetEquippedVehicle() : nullptr;
  const auto unit = InstantiateUnit(GameAssetCatalog::GetUnitPrefab(item));
  if (!unit) return {};
  Liveries::Get().TryApplySaved(*unit, item->ItemId());
  if (withLoadout) WeaponLoadout::TryApplyRole(*unit, item->ItemId(), WeaponLoadout::GetActiveSlot(item->ItemId()));
  SpawnCIWSAndAttatch(*unit, lineup->GetCIWS(lineup->EquippedSlotIndex()));
  return unit;
}

Ref<IUnit> SpawnManager::InstantiateVehicleFromLineup() {
  if (!VehicleLineup::Instance) {
    Log::Error("VehicleLineup.Instance is not available");
    return InstantiateEquippedUnitIfErrorGetFallbackUnit(UnitType::Ground);
  }
  if (const auto unit = InstantiateEquippedVehicle(/*withLoadout=*/true)) return unit;
  // The two cases differ only in what is logged: an equipped item that could not be built is an
  // error, an empty lineup a warning. Both end with the fallback ground unit.
  if (VehicleLineup::Instance->GetEquippedVehicle()) {
    Log::Error("Failed to instantiate vehicle from equipped item");
  } else {
    Log::Warning("No equipped vehicle found in VehicleLineup, using fallback ground unit");
  }
  return InstantiateUnit(GameAssetCatalog::GetUnitPrefab(fallbackGroundUnitPrefab));
}

Ref<IUnit> SpawnManager::InstantiateVehicleFromLineupOrFallback(UnitType fallbackType) {
  if (const auto unit = InstantiateEquippedVehicle(/*withLoadout=*/false)) return unit;
  Log::Warning("Using fallback unit type: {0}", EnumName(fallbackType));
  return InstantiateEquippedUnitIfErrorGetFallbackUnit(fallbackType);
}

Ref<IUnit> SpawnManager::InstantiateEventB2Spirit() {
  return InstantiateUnit(GameAssetCatalog::GetUnitPrefab(eventB2SpiritPlayerPrefab));
}

Ref<IUnit> SpawnManager::InstantiateEventT72Heli() {
  return InstantiateUnit(GameAssetCatalog::GetUnitPrefab(t72HeliPrefab));
}

void ModeVehicles::Describe(Fields& fields) { VELKOR_FIELDS(fields, mode, vehicles, exclusive); }

const std::vector<std::string>& SpawnManager::VehiclesFor(GamePlayMode mode) const {
  // Static because the function returns a reference, which must outlive the call. An empty list
  // means that the mode names no vehicles of its own, not that it forbids them.
  static const std::vector<std::string> ANY;
  const auto entry = std::ranges::find(modeVehicles, mode, &ModeVehicles::mode);
  return entry != modeVehicles.end() ? entry->vehicles : ANY;
}

// Entries that are not exclusive are ignored here, so a vehicle may be listed for a mode and still
// be free for others. If several exclusive entries name it, the first one counts.
GamePlayMode SpawnManager::ModeKeeping(std::string_view id) const {
  const auto keeps = [&](const ModeVehicles& entry) {
    return entry.exclusive && std::ranges::count(entry.vehicles, id);
  };
  const auto entry = std::ranges::find_if(modeVehicles, keeps);
  return entry != modeVehicles.end() ? entry->mode : GamePlayMode::None;
}

bool SpawnManager::Suits(std::string_view id, GamePlayMode mode) const {
  const auto& listed = VehiclesFor(mode);
  // A mode's own list decides alone, whoever else may keep the vehicle. Without a list, a vehicle
  // is barred only if another mode keeps it: one exclusive to AC130_Operation does not suit a mode
  // that has no list.
  if (!listed.empty()) return std::ranges::count(listed, id) > 0;
  const GamePlayMode keeper = ModeKeeping(id);
  return keeper == GamePlayMode::None || keeper == mode;
}

Ref<IUnit> SpawnManager::InstantiateEquippedOrFallbackFor(UnitType unitType, GamePlayMode mode) {
  const Ref<Item> equipped = InventoryWrapper::EquippedItem(unitType);
  if (equipped && Suits(equipped->ItemId(), mode)) {
    const auto unit = InstantiateUnit(GameAssetCatalog::GetUnitPrefab(equipped));
    if (unit) Liveries::Get().TryApplySaved(*unit, equipped->ItemId());  // the player's own, so in the player's paint
    return unit;
  }
  // A fallback is not the player's own vehicle, so no saved livery is applied.
  return InstantiateUnit(GameAssetCatalog::GetUnitPrefab(FallbackOf(unitType)));
}

Ref<IUnit> SpawnManager::InstantiateSuitedVehicle(const std::vector<std::string>& suited) {
  if (suited.empty()) return {};
  const auto suits = [&](Ref<Item> item) { return item && std::ranges::count(suited, item->ItemId()) > 0; };
  if (const auto lineup = VehicleLineup::Instance) {
    // The search stops as soon as the equipped vehicle suits, so a suitable one is left alone. If
    // slot 0 is equipped and only slot 2 suits, the loop passes 0 and 1, equips 2 and ends. The
    // lineup itself is changed and keeps that slot equipped.
    for (int slot = 0; slot < lineup->SlotCount() && !suits(lineup->GetEquippedVehicle()); ++slot) {
      if (suits(lineup->GetSlot(slot))) lineup->EquipSlot(slot);
    }
    if (suits(lineup->GetEquippedVehicle())) return InstantiateVehicleFromLineup();
  }
  // Nothing in the lineup suits, so the first id in the list is lent; its order therefore matters.
  return InstantiateUnit(GameAssetCatalog::GetUnitPrefab(suited.front()));
}

// Returns empty when the unit takes no such turret or the item yields none. The player's spawn
// relies on this to mount the vehicle's default instead.
Ref<Turret> SpawnManager::SpawnCIWSAndAttatch(IUnit& parent, Ref<Item> ciwsItem) {
  const auto vehicle = Ref(parent).As<GroundUnit>();
  if (!vehicle || !vehicle->useCIWS) return {};
  const auto turret = MountCIWS(*vehicle, GameAssetCatalog::GetUnitPrefab(ciwsItem));
  if (turret) turret->sourceItem = ciwsItem;
  return turret;
}

void SpawnManager::MountDefaultCIWS(IUnit& unit) {
  const auto vehicle = Ref(unit).As<GroundUnit>();
  if (vehicle && vehicle->useCIWS) MountCIWS(*vehicle, vehicle->defaultCIWS);
}

void SpawnManager::SetUnitPositionAndRotationToPlayers(IUnit& unit) {
  const UnitType type = unit.GetUnitType();
  // Parented before it is placed, so that the pose set below is the final one.
  if (Stage::Instance) unit.Node().SetParent(Stage::Instance->Node());
  if (const Ref<SceneObject> start =
          StageEnvironment::Instance ? StageEnvironment::Instance->PlayerStart(type) : nullptr) {
    const bool standsOnGround = type == UnitType::Ground || type == UnitType::Character;
    unit.PlaceAt(start->Position() + Vec3::UP * (standsOnGround ? unit.groundOffset : 0), start->Rotation());
  } else if (const auto pose = DefaultStart(type)) {
    unit.PlaceAt(pose->position, pose->rotation);
  }
  // Must come last, because it looks for ground beneath the position that was just set.
  if (type == UnitType::Air) TrySetupAircraftGroundStart(unit);
}

std::string SpawnManager::DescribePlacement(const IUnit& unit) {
  return fmt::format("Place unit={} type={} rb={} {}", unit.unitName, EnumName(unit.GetUnitType()),
                     unit.rigidbody ? "ok" : "null", placementDiagnostics ? placementDiagnostics() : std::string());
}

// Turns an air start into a parked one when a custom mission's script places the aircraft close
// above scenery. If no ground is found within reach, the aircraft keeps its place and its speed.
void SpawnManager::TrySetupAircraftGroundStart(IUnit& unit) {
  constexpr float TYRE_CLEARANCE = 0.05f;  // metres
  const auto model = unit.GetComponent<Aircraft>();
  const auto converter = MissionScript::Instance;
  if (!model || Velkor::CurrentMode() != GamePlayMode::CustomMission) return;
  if (!converter || !converter->HasExplicitPlayerStart(PlayerUnitType::Aircraft)) return;
  const auto ground = GroundHeightUnder(unit);
  if (!ground) return;
  // With ground at 40 and a ground height of 2 for the model, the aircraft is put at 42.05. Its
  // motion is then cleared, so that it stands still on its gear.
  unit.PlaceAt(unit.Position().WithY(*ground + model->ComputeGroundHeight() + TYRE_CLEARANCE), unit.Rotation());
  unit.rigidbody->SetVelocity({});
  unit.rigidbody->SetAngularVelocity({});
  model->DeployGearImmediate();
}

Ref<IUnit> SpawnManager::SpawnUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation, Ref<SceneObject> parent,
                                   bool setupAI) {
  const auto unit = InstantiateUnit(prefab, position, rotation, OrStage(parent));
  if (!unit) return {};
  unit->Node().SetName(prefab->Name());
  WeaponLoadout::TryApplyRole(*unit, "", LoadoutRole::Multirole);
  // Ground units are placed a second time because the offset is read from the built unit.
  if (unit.Is<GroundUnit>()) unit->PlaceAt(position + Vec3::UP * unit->groundOffset, rotation);
  if (setupAI) SetupUnitAI(*unit);
  RegisterUnitToStage(*unit);
  return unit;
}

Ref<IUnit> SpawnManager::SpawnAirUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation, Ref<SceneObject> parent,
                                      float wayRoadHeight, float wayRoadScale) {
  // The AI is held back until the way road and the launch speed are set, so the pilot is seated
  // with both in place. The unit is already registered with the stage by then.
  const auto unit = SpawnUnit(prefab, position, rotation, parent, /*setupAI=*/false);
  if (!unit) return {};
  SetupAirUnitWayRoad(*unit, wayRoadHeight, wayRoadScale, parent);
  if (const auto jet = unit.As<AircraftKel>()) {
    // A configured maximum of 300 gives a launch speed of 180. Only an AircraftKel gets this push;
    // other air units start without it.
    const float speed =
        jet->aircraftConfig ? LAUNCH_SHARE_OF_MAX_SPEED * jet->aircraftConfig->maxSpeed : LAUNCH_SPEED_WITHOUT_CONFIG;
    jet->rigidbody->SetVelocity(jet->Forward() * speed);
  }
  SetupUnitAI(*unit);
  return unit;
}

Ref<IUnit> SpawnManager::SpawnGroundUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation,
                                         Ref<SceneObject> parent) {
  const auto unit = SpawnUnit(prefab, position, rotation, parent);
  if (!unit) return {};
  // Ships may come through here too; they keep the height they were given but still get their
  // default turret.
  if (unit->GetUnitType() == UnitType::Ground) SnapGroundUnitToSurface(*unit);
  MountDefaultCIWS(*unit);
  return unit;
}

Ref<IUnit> SpawnManager::SpawnCharacterUnit(Ref<SceneObject> prefab, Vec3 position, Quat rotation,
                                            const std::vector<Ref<SoldierWeaponSO>>& weapons, Ref<SceneObject> parent) {
  const auto unit = SpawnUnit(prefab, position, rotation, parent, /*setupAI=*/false);
  if (!unit) return {};
  // An empty weapon list leaves the loadout from SpawnUnit as it is. The AI takes over afterwards,
  // when the soldier already holds the final weapons.
  if (const auto soldier = unit.As<CharacterKel>(); soldier && !weapons.empty()) soldier->SetLoadout(weapons);
  SetupUnitAI(*unit);
  return unit;
}

void SpawnManager::SetupUnitAI(IUnit& unit) {
  const UnitType type = unit.GetUnitType();
  // Handled before the seat check, so that a character without a seat system still gets its AI
  // driver.
  if (type == UnitType::Character) unit.OnDriverChanged(SeatUser::AI);
  if (!unit.seatSystem) return;
  if (type == UnitType::Ground || type == UnitType::Navy) {
    unit.seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::AI);
    unit.seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
  } else if (type == UnitType::Air || type == UnitType::Heli) {
    unit.seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
    if (unit.GetAC130()) unit.seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::AI);
  }
}

void SpawnManager::RegisterUnitToStage(IUnit& unit) {
  if (Stage::Instance) Stage::Instance->AddUnit(unit);
}

void SpawnManager::SetupAirUnitWayRoad(IUnit& unit, float height, float scale, Ref<SceneObject> parent) {
  const auto road = Instantiate(wayRoadPrefab, FloatingOrigin::ToScene(Vec3{0, height, 0}), {}, OrStage(parent));
  if (!road) return;
  // The negative x scale mirrors the road from side to side as well as sizing it. Its centre is
  // the absolute zero point at the given height, not the unit's position.
  road->Node().SetLocalScale({-scale, scale, scale});
  if (const auto pilot = unit.GetComponent<FlightAIInterface>()) pilot->wayRoad = road;
}

void SpawnManager::SnapGroundUnitToSurface(IUnit& unit) {
  const Vec3 position = unit.Position();
  const Vec3 below = TerrainSurface::PointBelow(position, SURFACE_SEARCH_RISE);
  const auto vehicle = Ref(unit).As<GroundUnit>();
  // With no surface below, the unit stays where it was placed.
  if (below == position || !vehicle) return;

  const Bounds hull = HullBounds(*vehicle);
  // Taking the highest of the pivot and the hull's corners keeps a vehicle on a slope from
  // starting with one end in the ground.
  const float surface = hull.IsEmpty() ? below.y : Max(below.y, HighestSurfaceUnder(hull, position.y));
  if (const auto wheels = unit.GetComponent<GearedVehiclePhysics>()) {
    unit.PlaceAt(position.WithY(surface + wheels->RestPivotHeightAboveGround()), unit.Rotation());
  } else if (!hull.IsEmpty()) {
    // With the pivot at 50, the hull's underside at 49 and the surface at 40, the pivot goes to 40
    // + 50 - 49 + 0.2 = 41.2, which leaves the underside 0.2 above the surface.
    unit.PlaceAt(position.WithY(surface + position.y - hull.min.y + HULL_DROP_HEIGHT), unit.Rotation());
  }
}

}  // namespace velkor
