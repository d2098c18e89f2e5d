#pragma once

#include "game/menus/shop/shop_counter.h"

namespace velkor {

class ToggleGroup;

/// One section of the vehicle shop. Buying does not fill the lineup; pressing the card of an owned item does, if a slot
/// is being edited.
class NewShop final : public ShopCounter {
 public:
  NewShop() : ShopCounter(/*forceSave=*/true) {}

  bool CatalogContains(Ref<Item> item) const;
  void OnItemClicked(Ref<Item> item);

 private:
  void OnDisable() override;
  void OnBought(Ref<Item> item) override;
  void PutIntoEditedSlot(Ref<Item> item);
};

/// The vehicle shop: a row of tabs, each of whose pages is a `NewShop`.
class VehicleShopPanel final : public Component {
 public:
  static inline Ref<VehicleShopPanel> Instance;

  Ref<ToggleGroup> panelManager;

  void Describe(Fields& fields);

  /// Turns to the first section that sells the item, if any does, and presses its card.
  void SelectItemAndPanel(Ref<Item> item);

 private:
  void Awake() override { Instance = this; }
};

}  // namespace velkor
