#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/menus/shop/purchase_controls.h"

namespace velkor {

class ItemUICollection;
class ToggleGroup;
class WeaponLoadoutPanel;

/// Where the player picks what goes into the lineup slot that they pressed. What they own can be put there; the rest
/// can be bought, here or in the shop.
class ItemSelectPanel : public Component {
 public:
  std::vector<Ref<ItemUICollection>> itemUICollections;
  Ref<SceneObject> choiceBar;  ///< holds the buttons; shown while a card is marked
  Ref<Button> selectButton;
  Ref<Button> shopButton;
  PurchaseControls purchase;

  void Describe(Fields& fields);

  void OnItemUIClicked(Ref<Item> item);
  void OnShopButtonClicked();
  void BuySelected();
  void EquipSelected();
  void Deselect() { Mark({}); }

 protected:
  explicit ItemSelectPanel(bool isCIWS) : _isCIWS(isCIWS) {}

  void Awake() override;
  void OnEnable() override;

 private:
  void OnDisable() override;
  void Mark(Ref<Item> item);

  virtual void Preview(Ref<Item>) {}
  virtual void PutIntoSlot(int index, Ref<Item> item) = 0;

  bool _isCIWS;
  int _slotIndex = -1;
  Ref<Item> _selected;
};

/// Vehicles, by category. It also hosts the editors of the vehicle that is on show.
class VehicleSelectPanel final : public ItemSelectPanel {
 public:
  static inline Ref<VehicleSelectPanel> Instance;

  Ref<ToggleGroup> categoryPanelManager;
  Ref<WeaponLoadoutPanel> loadoutPanel;

  VehicleSelectPanel() : ItemSelectPanel(false) {}
  void Describe(Fields& fields);

  /// For the livery editor, which is to step the panels back when it closes.
  Signal<> paintViewAsked;

  static std::string_view GetCategoryPanelName(Ref<Item> item);
  void SelectCategoryPanelForItem(Ref<Item> item);
  void ShowLoadoutView();
  void ShowPaintView() { paintViewAsked(); }

 private:
  void Awake() override;
  void OnEnable() override;
  void Preview(Ref<Item> item) override;
  void PutIntoSlot(int index, Ref<Item> item) override;
};

/// The close-in weapon of a slot.
class CIWSSelectPanel final : public ItemSelectPanel {
 public:
  CIWSSelectPanel() : ItemSelectPanel(true) {}

 private:
  void PutIntoSlot(int index, Ref<Item> item) override;
};

}  // namespace velkor
