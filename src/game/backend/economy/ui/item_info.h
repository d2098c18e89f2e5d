#pragma once

// One owned item in a window of its own, with what the player can do with it; and the popup that announces an item.

#include <functional>
#include <string>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/backend/economy/crafting/qrv_crafting_module.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"

namespace velkor {
class Button;
class Text;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class IQRVInventory;
class ItemsIcons;
class ItemUpgradeDrawer;

class InventoryItemInfo final : public Component {
 public:
  Ref<Text> Name, Description, CustomData;
  Ref<UiImage> Icon;
  Ref<SceneObject> EquipButton, UnEquipButton, ConsumeButton, ThrowButton, UpgradeButton, CloseButton;
  Ref<SceneObject> CountContainer, UpgradeLevelContainer, RecipeContainer, UpgradeContainer;
  Color CustomDataTitleColor{1.0f, 0.69f, 0.125f, 1};
  Color CustomDataValueColor{1, 1, 1, 1};
  InventoryItemPtr Item;
  IQRVInventory* QRVInventory = nullptr;
  ICrafting* QRVCrafting = nullptr;
  Ref<ItemUpgradeDrawer> UpgradeDrawer;

  void Describe(Fields& fields);

  void Draw(InventoryItemPtr item);
  void ClickEquip();
  void ClickUnequip();
  void ClickConsume();
  void ClickThowOut();
  void ClickUpgrade();
  void ClickClose();

 private:
  void Awake() override;
  void DrawFields();
  void DrawCustomData();
  void OnDependency(const CraftStateContainer& state);
  /// Whether the requirement views estimate from the caches.
  static bool FromCache();
  /// The answer of an action that closes the window: an error is shown after it closed.
  template <class Result>
  std::function<void(const Result&)> CloseThenTell();
};

class ItemPopup final : public Component {
 public:
  Ref<Text> Title;
  Ref<UiImage> ItemIcon;
  Ref<Button> Ok;
  std::function<void()> CurrentAction;
  const ItemsIcons* Icons = nullptr;

  void Describe(Fields& fields);

  void Setup(const std::string& itemId, const std::string& title, std::function<void()> onOk);
  void Clear();
  void OnOk();

 private:
  void Awake() override;
};

}  // namespace velkor::backend
