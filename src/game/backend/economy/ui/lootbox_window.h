/*
 * Declares the loot box window, the crate rows it lists and the view of an opening's result. A row
 * hands its crate and itself to the callback set on it, and the window has a selection handler of
 * the same shape, keeping the selected crate and slot side by side. The results of loading,
 * opening and unlocking each have their own handler.
 */
#pragma once

// The player's crates with their seals, the buttons to open one or break its seal, and what an opening gave.

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"

namespace velkor {
// These types are named here only inside Ref, so declarations are enough; code that uses their
// members must include the full headers.
class Button;
class Text;
class Toggle;
class ToggleGroup;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class BaseScroller;
class IQRVInventory;
class ItemsIcons;
class LootboxPrefabs;

/// One crate of the list, with its seal's countdown.
class LootBoxSlot final : public Component {
 public:
  Ref<UiImage> Icon;
  Ref<SceneObject> Locker;
  Ref<Text> TimerLabel, Title;
  LootboxItemPtr Box;
  std::function<void(const LootboxItemPtr&, Ref<LootBoxSlot>)> SelectAction;
  // Written with its namespace because the member has the same name as the type and hides it
  // inside the class.
  Ref<velkor::Toggle> Toggle;

  void Describe(Fields& fields);

  void Configurate(LootboxItemPtr box, Ref<ToggleGroup> group);
  // Replaces the earlier callback, so a row reports to one listener at a time.
  void SetSelectAction(std::function<void(const LootboxItemPtr&, Ref<LootBoxSlot>)> action) {
    SelectAction = std::move(action);
  }
  void SetToggleValue(bool on);
  void DisplayDate();

 private:
  void Awake() override;
  void LateUpdate() override;
  void OnToggle(bool on);

  const ItemsIcons* _icons = nullptr;
};

/// What an opening gave: the items, then the currencies with their amounts.
class LootBoxResult final : public Component {
 public:
  Ref<SceneObject> CurrencyRoot, BundleRoot;
  Ref<Button> Ok;
  std::vector<Ref<SceneObject>> LootPool;

  void Describe(Fields& fields);

  void Display(const QRVOpenLootboxResult& result);
  void Display(const GrantRewardResult& reward);

 private:
  void Awake() override;
  void Show(const std::vector<std::string>& itemIds,
            const std::vector<std::pair<std::string, std::uint32_t>>& currencies);
  Ref<SceneObject> IconAt(std::size_t index, const Ref<SceneObject>& root);
};

class LootBoxWindow final : public Component {
 public:
  Ref<SceneObject> OpenBtn, UnlockBtn;
  Ref<Button> CloseButton;
  Ref<BaseScroller> Scroller;
  Ref<ToggleGroup> Group;
  Ref<SceneObject> EmptyNote;
  std::vector<LootboxItemPtr> CurrentBoxes;
  LootboxItemPtr SelectedBox;
  Ref<LootBoxSlot> SelectedSlot;
  // Plain pointers that start null; the window declares no destructor and does not own what they
  // point to.
  IQRVInventory* Inventory = nullptr;
  const LootboxPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

  void GetLootBoxes();
  void OpenLootBox();
  void UnlockLootBox();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnLootBoxGetted(const QRVGetLootboxesResult& result);
  void OnRowSpawned(Ref<SceneObject> row, int index);
  void OnBoxSelected(const LootboxItemPtr& box, Ref<LootBoxSlot> row);
  void OnOpenLootBox(const QRVOpenLootboxResult& result);
  void LootboxUnlocked(const QRVUnlockLootboxTimerResult& result);
};

}  // namespace velkor::backend
