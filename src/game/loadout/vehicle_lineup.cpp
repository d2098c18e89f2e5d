/*
 * Holds the player's slots of vehicle and turret with the index of the equipped one, and mirrors
 * them in a single JSON preference. The setters change a slot or the index and end in Commit,
 * which tells the inventory, saves and signals. The searches by unit type pick a slot and then go
 * through the same setters. LoadFromPreferences creates the slots; before it has run there are
 * none, and the setters do nothing.
 */
#include "game/loadout/vehicle_lineup.h"

#include "engine/base/preferences.h"
#include "engine/scene/register.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/loadout/weapon_loadout.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/units/ground/ground_unit.h"

namespace velkor {
namespace {

const RegisterTypes<VehicleLineup> registered;

constexpr std::string_view PREFERENCE_KEY = "VehicleLineup";

// Text that does not parse becomes a null record, so loading falls through to a new lineup instead
// of failing.
Json SavedRecord() { return Json::TryParse(Preferences::GetString(PREFERENCE_KEY)).value_or(Json()); }

int SavedEquippedIndex(const Json& record) {
  // With 4 slots a stored 9 becomes 3. With no slots the upper bound would be -1, and std::clamp
  // needs it no lower than the lower bound, hence the max with 0.
  return std::clamp(record["equippedSlotIndex"].IntOr(0), 0, std::max(record["slots"].Size() - 1, 0));
}

std::string_view IdOf(Ref<Item> item) { return item ? item->ItemId() : ""; }

template <class T>
Ref<T> ComponentOfUnit(Ref<Item> item) {
  const auto prefab = GameAssetCatalog::GetUnitPrefab(item);
  return prefab ? prefab->GetComponent<T>() : nullptr;
}

}  // namespace

void VehicleLineup::Describe(Fields& fields) { VELKOR_FIELDS(fields, defaultItem, defaultCIWS, newLineupSize); }

std::string_view VehicleLineup::DefaultUnitId(UnitType type) {
  switch (type) {
    case UnitType::Navy: return "frigate";
    case UnitType::Air: return "mig-29";
    case UnitType::Heli: return "ah-1";
    default: return "m163-vads";
  }
}

std::string VehicleLineup::PeekSavedEquippedVehicleId() {
  const Json record = SavedRecord();
  return record["slots"][SavedEquippedIndex(record)]["vehicleID"].StringOr();
}

Ref<Item> VehicleLineup::GetSlot(int index) const { return IsSlot(index) ? _slots[index].vehicle : nullptr; }

Ref<Item> VehicleLineup::GetCIWS(int index) const {
  // An index out of range gets the default turret too, where GetSlot gives none.
  return IsSlot(index) && _slots[index].ciws ? _slots[index].ciws : Item::Find(defaultCIWS);
}

bool VehicleLineup::IsGroundUnit(int index) const {
  const auto vehicle = ComponentOfUnit<GroundUnit>(GetSlot(index));
  // Being a ground unit is not enough: the prefab must also have useCIWS set.
  return vehicle && vehicle->useCIWS;
}

bool VehicleLineup::HasWeaponLoadout(Ref<Item> item) { return static_cast<bool>(ComponentOfUnit<WeaponLoadout>(item)); }

void VehicleLineup::EquipSlot(int index) {
  if (!IsSlot(index)) return;
  _equippedSlotIndex = index;
  Commit(GetSlot(index));
}

void VehicleLineup::SetSlotItem(int index, Ref<Item> item) {
  if (!IsSlot(index)) return;
  _slots[index].vehicle = item;
  Commit(item);
}

void VehicleLineup::SetCIWSItem(int index, Ref<Item> item) {
  if (!IsSlot(index)) return;
  _slots[index].ciws = item;
  // The turret is not handed to the inventory; the change is just saved and signalled.
  Commit({});
}

bool VehicleLineup::TryEquipSlotOfType(UnitType type) {
  const auto holdsType = [&](int index) { return GetSlot(index) && GetSlot(index)->unitType == type; };
  // Equipping a match makes the loop condition false, so the first match wins. If the equipped
  // slot already holds the type, the loop does not start and nothing is saved or signalled.
  for (int index = 0; index < SlotCount() && !holdsType(_equippedSlotIndex); ++index) {
    if (holdsType(index)) EquipSlot(index);
  }
  return holdsType(_equippedSlotIndex);
}

bool VehicleLineup::TryEquipOwnedUnitType(UnitType type) {
  if (TryEquipSlotOfType(type)) return true;
  const Ref<Item> owned = InventoryWrapper::FirstOwnedOfType(type);
  if (owned) PlaceAndEquip(owned);
  return static_cast<bool>(owned);
}

// Ownership is not asked for here: the vehicle is placed in any case, and Commit leaves the
// inventory to equip it if owned.
void VehicleLineup::EquipDefaultUnitType(UnitType type) { PlaceAndEquip(Item::Find(DefaultUnitId(type))); }

void VehicleLineup::PlaceAndEquip(Ref<Item> item) {
  const auto empty = std::ranges::find_if(_slots, [](const Slot& slot) { return !slot.vehicle; });
  const int index = empty == _slots.end() ? _equippedSlotIndex : static_cast<int>(empty - _slots.begin());
  // The item goes in first, because EquipSlot commits whatever the slot then holds. With slots 0
  // and 1 filled and 2 empty it lands in 2; with all filled it replaces the equipped vehicle. Both
  // calls save and signal, so listeners hear of it twice.
  SetSlotItem(index, item);
  EquipSlot(index);
}

void VehicleLineup::SaveToPreferences() const {
  Json slots = Json::Array();
  for (const Slot& slot : _slots)
    slots.Push(Json::Object({{"vehicleID", IdOf(slot.vehicle)}, {"ciwsID", IdOf(slot.ciws)}}));
  Preferences::SetString(PREFERENCE_KEY,
                         Json::Object({{"slots", slots}, {"equippedSlotIndex", _equippedSlotIndex}}).Dump());
  Preferences::Save();
}

void VehicleLineup::LoadFromPreferences() {
  const Json record = SavedRecord();
  _slots.clear();
  for (const Json& slot : record["slots"].Items()) {
    _slots.push_back({Item::Find(slot["vehicleID"].StringOr()), Item::Find(slot["ciwsID"].StringOr())});
  }
  _equippedSlotIndex = SavedEquippedIndex(record);
  // An empty first slot counts as no lineup. Resizing never drops slots, and the 1 keeps front()
  // valid when newLineupSize is 0. With 6 stored slots and a size of 4, all 6 stay but the first 4
  // lose their vehicles.
  if (!HasSlot(0)) {
    _slots.resize(std::max({SlotCount(), newLineupSize, 1}));
    for (int index = 0; index < newLineupSize; ++index) _slots[index].vehicle = {};
    _slots.front().vehicle = Item::Find(defaultItem);
    _equippedSlotIndex = 0;
  }
  // This writes the default turret into the slot, so the next save stores its id and a later
  // change of defaultCIWS no longer reaches that slot.
  for (int index = 0; index < SlotCount(); ++index) _slots[index].ciws = GetCIWS(index);
  changed();
}

void VehicleLineup::Awake() { Instance = this; }

// The signal comes last, so that listeners find the inventory and the preferences already up to
// date. The item may be empty, as it is for a turret or an empty slot.
void VehicleLineup::Commit(Ref<Item> toEquip) {
  InventoryWrapper::EquipItemIfOwned(toEquip);
  SaveToPreferences();
  changed();
}

}  // namespace velkor
