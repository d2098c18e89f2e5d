#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

class Item;

/// The vehicles that the player keeps ready, each with a close-in weapon, and the one that goes into the next match.
/// Every change is saved at once. An index out of range is ignored, or gives none.
class VehicleLineup final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -500;
  static inline Ref<VehicleLineup> Instance;

  std::string defaultItem;  ///< id of the first vehicle of a new lineup
  std::string defaultCIWS;  ///< id of the turret of every slot that has no other
  int newLineupSize = 4;

  void Describe(Fields& fields);

  /// A slot, a turret or the equipped slot has changed.
  Signal<> changed;

  static std::string_view DefaultUnitId(UnitType type);

  /// Straight from the preferences, before there is a lineup; empty for none.
  static std::string PeekSavedEquippedVehicleId();

  int SlotCount() const { return static_cast<int>(_slots.size()); }
  int EquippedSlotIndex() const { return _equippedSlotIndex; }
  bool IsEquipped(int index) const { return index == _equippedSlotIndex; }
  Ref<Item> GetSlot(int index) const;
  bool HasSlot(int index) const { return static_cast<bool>(GetSlot(index)); }
  Ref<Item> GetEquippedVehicle() const { return GetSlot(_equippedSlotIndex); }

  /// The default one where the slot has no other.
  Ref<Item> GetCIWS(int index) const;

  /// Whether the slot's vehicle takes a close-in weapon.
  bool IsGroundUnit(int index) const;
  static bool HasWeaponLoadout(Ref<Item> item);

  void EquipSlot(int index);
  void SetSlotItem(int index, Ref<Item> item);
  void SetCIWSItem(int index, Ref<Item> item);

  /// Equips the first slot of that type, unless the equipped one is. False when the lineup has none.
  bool TryEquipSlotOfType(UnitType type);

  /// The same, but a vehicle from the bag is placed if need be.
  bool TryEquipOwnedUnitType(UnitType type);
  void EquipDefaultUnitType(UnitType type);

  /// Into the first empty slot, or else the equipped one.
  void PlaceAndEquip(Ref<Item> item);

  void SaveToPreferences() const;
  void LoadFromPreferences();

 private:
  struct Slot {
    Ref<Item> vehicle;
    Ref<Item> ciws;
  };

  void Awake() override;
  bool IsSlot(int index) const { return index >= 0 && index < SlotCount(); }
  void Commit(Ref<Item> toEquip);

  std::vector<Slot> _slots;
  int _equippedSlotIndex = 0;
};

}  // namespace velkor
