#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Item;
class Text;
class UiImage;

/// Where a card stands, which decides how it is marked and what a press on it does.
enum class CardContext { Plain, LineupVehicle, LineupCIWS, VehicleSelect, CIWSSelect, NewShop, ItemShop };

/// The card of a vehicle or a turret, on a `Button`. A template may leave out any of its parts.
class ItemUI final : public Component {
 public:
  Ref<SceneObject> content;  ///< all that shows the item
  Ref<SceneObject> emptyUI;  ///< in its place, on a card without one
  Ref<UiImage> iconImage;
  Ref<UiImage> flag;
  Ref<UiImage> category;
  Ref<Text> textName;
  Ref<Text> tierText;
  Ref<SceneObject> shade;  ///< over what the player does not own
  Ref<SceneObject> selectedUI;
  Ref<SceneObject> equippedUI;
  CardContext context = CardContext::Plain;

  void Describe(Fields& fields);

  int slotIndex = -1;  ///< of a card in the lineup

  Ref<Item> GetItem() const { return _item; }

  /// Without an item the whole card is hidden.
  void Init(Ref<Item> item);

  /// An empty slot, which can still be pressed.
  void HideContentKeepFrame();
  void RefreshUI(bool isSelected);
  void OnClick();

 private:
  void Awake() override;
  void SetItem(Ref<Item> item);
  bool ShowsSelected(bool isSelected) const;
  bool ShowsEquipped(bool isSelected) const;

  Ref<Item> _item;
  bool _selected = false;
};

}  // namespace velkor
