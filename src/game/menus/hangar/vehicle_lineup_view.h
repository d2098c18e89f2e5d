#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Button;
class Item;
class ItemUI;

/// The lineup as the main menu shows it: a card for each slot and for its turret, the vehicle that stands behind the
/// menu, and under the equipped card the way to its weapons and its paint.
class VehicleLineupView final : public Component {
 public:
  static inline Ref<VehicleLineupView> Instance;

  /// The slot that the select panels and the shop are to fill.
  struct Selection {
    int index = -1;
    Ref<Item> item;
    bool isCIWS = false;
  };

  std::vector<Ref<ItemUI>> slotUIs;
  std::vector<Ref<ItemUI>> ciwsUIs;
  Ref<SceneObject> quickActionsBar;  ///< moved into the equipped card
  Ref<Button> quickLoadoutButton;
  Ref<Button> quickPaintButton;

  void Describe(Fields& fields);

  static Selection Selected() { return Instance ? Instance->_selection : Selection(); }
  void SetSelection(Selection selection);
  /// What a tap on a slot does: the vehicle select panel, for that slot, on its vehicle's category.
  void OpenVehicleSelect(int index);
  void EquipSlot(int index);

  /// The first press equips the slot. One on the equipped slot, or on an empty one, is to choose its vehicle.
  void OnVehicleCardClicked(int index);
  void OnCIWSCardClicked(int index);
  void OpenLoadoutForEquipped();
  void OpenPaintForEquipped();

  void RefreshAllUIs();
  void RefreshPreview() const;
  void RefreshQuickActions();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnLineupChanged();

  Selection _selection;
  int _equippedIndex = -1;  ///< as last seen: a mode may equip another slot
};

}  // namespace velkor
