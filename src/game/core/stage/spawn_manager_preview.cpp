// The vehicle that stands behind the menus.

#include "engine/physics/rigidbody.h"
#include "engine/render/environment/sea.h"
#include "engine/render/environment/sky.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/crew_control.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit_sound.h"
#include "game/core/services/online.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage_environment.h"
#include "game/damage/tank_damage_model.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/loadout/weapon_loadout.h"
#include "game/progress/item.h"
#include "game/units/air/afterburner.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"

namespace velkor {
namespace {

// Switches off each T in the unit's whole subtree, since such parts may sit on child nodes. They
// stay attached and can be enabled again.
template <class T>
void DisableAll(IUnit& unit) {
  for (const auto component : unit.Node().GetComponentsInChildren<T>()) component->SetEnabled(false);
}

/// A jet is shown with its pilot's hands off the controls and its engines cold.
void Park(IUnit& jet) {
  // Only the jet's own node is searched here, and the cast picks out whichever components also
  // implement CrewControl.
  for (const auto component : jet.Node().GetComponents<Component>()) {
    if (dynamic_cast<const CrewControl*>(component.Get())) component->SetEnabled(false);
  }
  DisableAll<Afterburner>(jet);
  DisableAll<Aircraft>(jet);
  DisableAll<Airplane>(jet);
}

// Tanks and ships get an AI at the first gunner's seat, helicopters and jets at the first driver's
// seat. Other types get nobody but are still silenced. Jets are parked after seating, so switching
// off the controls has the last word.
void SeatPreviewCrew(IUnit& unit) {
  if (!unit.seatSystem) return;
  const UnitType type = unit.GetUnitType();
  if (type == UnitType::Ground || type == UnitType::Navy) unit.seatSystem->EnterFirstGunnerVehicleSeat(SeatUser::AI);
  if (type == UnitType::Heli || type == UnitType::Air) unit.seatSystem->EnterFirstDriVehicleSeat(SeatUser::AI);
  if (type == UnitType::Air) Park(unit);
  for (const auto component : unit.Node().GetComponentsInChildren<Component>()) {
    if (dynamic_cast<const UnitSound*>(component.Get())) component->SetEnabled(false);
  }
}

/// The last match's enemies fight on behind the menus, and must not leave a wreck there.
void MakeIndestructible(IUnit& unit) {
  constexpr float ENDLESS_HP = 1e6f;
  unit.maxHp = ENDLESS_HP;
  DestroyImmediate(unit.GetComponent<TankDamageModel>());
}

// Without a stage environment no type has a place. With one but no map config, every type has.
// Otherwise only ships and ground vehicles depend on the map: with hasSea false a ship goes to the
// preview background, while a jet is still placed on the map.
bool MapHasPlaceFor(UnitType type) {
  const auto map = MapLoader::Get().CurrentMapConfig();
  if (!StageEnvironment::Instance) return false;
  return !map || (type == UnitType::Navy ? map->hasSea : type != UnitType::Ground || map->hasGround);
}

}  // namespace

void SpawnManager::ShowPreview(Ref<Item> unitItem, Ref<Item> ciwsItem) {
  if (GetUnitTypeByItem(unitItem) == UnitType::MultiPlatformWeapon) {
    const auto lineup = VehicleLineup::Instance;
    // The turret moves to ciwsItem and the vehicle on show takes its place as unitItem. With
    // nothing on show the equipped vehicle is used, and without a lineup unitItem ends up empty
    // and the call stops below.
    ciwsItem = std::exchange(unitItem, _previewUnitItem || !lineup ? _previewUnitItem : lineup->GetEquippedVehicle());
    if (!unitItem) return;
  }
  // Asking for the same vehicle without a turret keeps the one already mounted; a different turret
  // rebuilds the whole preview.
  if (_previewUnit && unitItem == _previewUnitItem && (!ciwsItem || ciwsItem == _previewCIWSItem)) return;

  ClearPreview();
  _previewUnit = InstantiateUnit(GameAssetCatalog::GetUnitPrefab(unitItem));
  if (_previewUnit) {
    IUnit& unit = *_previewUnit;
    // The items are recorded only once a unit exists, so after a failed instantiation
    // RefreshPreview finds nothing to rebuild.
    _previewUnitItem = unitItem;
    _previewCIWSItem = ciwsItem;
    WeaponLoadout::TryApplySaved(unit, unitItem->ItemId());
    MakeIndestructible(unit);
    SeatPreviewCrew(unit);
    SpawnCIWSAndAttatch(unit, ciwsItem);
    PlacePreview(unit);
    Liveries::Get().TryApplySaved(unit, unitItem->ItemId());
    if (CameraRig::Instance) CameraRig::Instance->SetShopCamera(unit);
  }
  if (CameraRig::Instance) CameraRig::Instance->ZoomOff();
}

void SpawnManager::ClearPreview() {
  if (_previewUnit) DestroyImmediate(_previewUnit->Node());
  // PlaceOnPreviewBackground shows it again if the next vehicle needs it.
  if (previewBackground) previewBackground->SetActive(false);
  _previewUnitItem = _previewCIWSItem = {};
}

void SpawnManager::RefreshPreview() {
  // Copies are taken because ClearPreview empties both members. That emptying also gets
  // ShowPreview past its early return for an unchanged vehicle.
  const Ref<Item> unitItem = _previewUnitItem;
  const Ref<Item> ciwsItem = _previewCIWSItem;
  if (!unitItem) return;
  ClearPreview();
  ShowPreview(unitItem, ciwsItem);
}

void SpawnManager::PlacePreview(IUnit& unit) {
  if (MapHasPlaceFor(unit.GetUnitType())) {
    SetUnitPositionAndRotationToPlayers(unit);
  } else {
    PlaceOnPreviewBackground(unit);
  }
  unit.Node().SetParent(Node());
  // A kinematic body ignores gravity, so aircraft and ships hang where they were put. Ground
  // vehicles stay under physics.
  if (unit.rigidbody && unit.GetUnitType() != UnitType::Ground) unit.rigidbody->SetKinematic(true);
}

void SpawnManager::PlaceOnPreviewBackground(IUnit& unit) {
  if (previewBackground) {
    // The sky's sea level is converted to scene height, because the floating origin may have
    // shifted the scene. Only the background's height changes.
    const float seaLevel = FloatingOrigin::SceneY(Sky::Instance ? Sky::Instance->seaLevel : 0);
    previewBackground->SetPosition(previewBackground->Position().WithY(seaLevel));
    if (previewSea) previewSea->SetActive(unit.GetUnitType() == UnitType::Navy && !Sea::Instance);
    previewBackground->SetActive(true);
  }
  // A missing spot leaves the unit where it is. Ground units and characters are raised by their
  // groundOffset: a spot at height 10 with an offset of 1.5 puts the unit at 11.5.
  const auto placeAt = [&](Ref<SceneObject> spot, float lift) {
    if (spot) unit.PlaceAt(spot->Position() + Vec3::UP * lift, spot->Rotation());
  };
  switch (unit.GetUnitType()) {
    case UnitType::Ground: return placeAt(previewGroundSpawn, unit.groundOffset);
    case UnitType::Character: return placeAt(previewCharacterSpawn, unit.groundOffset);
    case UnitType::Navy: return placeAt(previewNavySpawn, 0);
    case UnitType::Air: return placeAt(previewAirSpawn, 0);
    case UnitType::Heli: return placeAt(previewHeliSpawn, 0);
    default: return;
  }
}

}  // namespace velkor
