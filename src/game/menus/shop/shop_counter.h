#pragma once

#include "engine/scene/component.h"
#include "game/menus/shop/purchase_controls.h"

namespace velkor {

class ItemUICollection;

/// What the shops share: cards, one of them chosen, and its name, description and offer.
class ShopCounter : public Component {
 public:
  Ref<ItemUICollection> itemListUI;
  Ref<SceneObject> details;  ///< shown while an item is chosen
  Ref<Text> itemNameText;
  Ref<Text> itemDescriptionText;
  PurchaseControls purchase;

  void Describe(Fields& fields);

  void SelectItem(Ref<Item> item);
  void Deselect() { SelectItem({}); }
  void RefreshUI();
  void Buy();

 protected:
  /// `forceSave`: a purchase goes to the cloud at once.
  explicit ShopCounter(bool forceSave) : _forceSave(forceSave) {}

  void OnEnable() override { Deselect(); }
  virtual void OnBought(Ref<Item>) {}

 private:
  void Awake() override;

  bool _forceSave;
  Ref<Item> _selected;
};

}  // namespace velkor
