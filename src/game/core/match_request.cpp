/*
 * Turns a request into the lineup and game settings that it asks for, then starts the mode, if one
 * is given.
 */
#include "game/core/match_request.h"

#include "game/loadout/vehicle_lineup.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

void Equip(Ref<Item> item) {
  VehicleLineup& lineup = *VehicleLineup::Instance;
  InventoryWrapper::AddItem(item);
  for (int index = 0; index < lineup.SlotCount(); ++index) {
    if (item->unitType == UnitType::MultiPlatformWeapon) lineup.SetCIWSItem(index, item);
    // Reached for a weapon too, but only after it has been set for this slot and those before it.
    if (lineup.GetSlot(index) == item) return lineup.EquipSlot(index);
  }
  if (item->unitType != UnitType::MultiPlatformWeapon) lineup.PlaceAndEquip(item);
}

}  // namespace

void MatchRequest::Start() const {
  Velkor& game = *Velkor::Instance;
  const auto item = Item::Find(vehicle);
  if (item) Equip(item);
  // False when the id finds no item, and then nothing is equipped either.
  game.keepEquippedVehicle = item && item->unitType != UnitType::MultiPlatformWeapon;
  game.choices = choices;
  game.autopilot = autopilot;
  game.customMissionJS = missionScript;
  // Comes last, so the choices are in place when the mode starts.
  if (mode != GamePlayMode::None) game.ModeStart(mode);
}

}  // namespace velkor
