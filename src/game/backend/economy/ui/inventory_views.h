#pragma once

// The inventory window: category tabs over a grid of the player's items, a panel of what is equipped, the item slot
// (also in a form that can be dragged onto the workshop), and the panel of buttons that opens each backend window.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/ui/base_tab.h"

namespace velkor {
class Button;
class Text;
class ToggleGroup;
class UiImage;
class UiRect;
struct PointerEvent;
}  // namespace velkor

namespace velkor::backend {

class BaseScroller;
class ICrafting;
class InventoryPrefabs;
class IQRVInventory;
class IQRVItems;

/// A drop target of dragged item slots.
class IDropContainer {
 public:
  virtual ~IDropContainer() = default;
  virtual void OnDropItem(Ref<SceneObject> dropped) = 0;
};

/// A category of the inventory's tabs.
class CategoryTab final : public BaseTab<std::string> {};

/// One owned item: its icon and, for an item with uses, their count.
class InventorySlot : public Component {
 public:
  Ref<UiImage> Icon;
  Ref<SceneObject> CounterBack;
  Ref<Text> Counter;
  Ref<Text> Title;  ///< the item's name, where the slot has room for it
  Ref<Button> SlotButton;
  InventoryItemPtr Item;
  std::function<void(const InventoryItemPtr&)> ClickAction;
  IQRVInventory* QRVInventory = nullptr;

  void Describe(Fields& fields);

  void Init(InventoryItemPtr item, std::function<void(const InventoryItemPtr&)> click);
  void UpdateItem(InventoryItemPtr item) { Item = std::move(item); }
  void UpdateCount(int count);
  void ClickSlot();

 protected:
  void Awake() override;
};

/// A slot that the player can drag onto a drop target; let go anywhere else, it goes back where it was first.
class DraggableInventorySlot final : public InventorySlot {
 public:
  Ref<UiRect> RectTransform;
  Ref<SceneObject> CanvasParent;
  int LastBindIndex = 0;
  Ref<SceneObject> LastParent;
  std::function<void()> OnStartDrag;

  void ReturnToInitialPosition();
  /// Keeps the place in its list, unless one is kept already: a slot goes back to where it was first.
  void RememberPlace();
  void SetParent(Ref<SceneObject> parent);

  void OnBeginDrag(const PointerEvent& event);
  void OnDrag(const PointerEvent& event);
  void OnEndDrag(const PointerEvent& event);

 protected:
  void Awake() override;
};

/// The player's items that are not equipped, by category.
class Inventory final : public Component {
 public:
  static constexpr std::string_view ALL_CATEGORY = "All";

  Ref<ToggleGroup> CategoryGroup;
  Ref<BaseScroller> CategoryScroller;
  Ref<BaseScroller> ItemsScroller;
  Ref<Button> CloseButton;
  std::vector<std::string> CurrentCategories;
  std::vector<InventoryItemPtr> CurrentItems;
  std::string CurrentCategory;
  IQRVItems* Items = nullptr;
  IQRVInventory* QRVInventory = nullptr;
  ICrafting* Crafting = nullptr;
  const InventoryPrefabs* Prefabs = nullptr;
  std::map<std::string, Ref<InventorySlot>> SlotCache;

  void Describe(Fields& fields);

  void DrawCategories();
  void SelectCategory(const std::string& category);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTabSpawned(Ref<SceneObject> row, int index);
  void OnSlotSpawned(Ref<SceneObject> row, int index);
  void ReadInventory(bool clear);
  void OnGetInventory(const QRVGetInventoryResult& result);
  void OnUsesChanged(const ItemUsesCountChange& change);
  void OnItemRemoved(const std::string& instanceId);
  void OnItemUpgraded(const QRVInventoryItem& item);

  std::vector<Connection> _moduleEvents;
};

/// The player's equipped items.
class Equipments final : public Component {
 public:
  Ref<BaseScroller> ItemsScroller;
  Ref<SceneObject> EmptyNote;  ///< shown while nothing is equipped
  std::vector<InventoryItemPtr> CurrentItems;
  IQRVInventory* QRVInventory = nullptr;
  const InventoryPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void ReadInventory();
  void OnSlotSpawned(Ref<SceneObject> row, int index);

  std::vector<Connection> _events;
};

/// Opens the item-info window on an item.
void ShowItemInfo(const InventoryItemPtr& item);

/// The buttons that open the backend's windows; those of features this game does not offer are left unset.
class IconsPanel final : public Component {
 public:
  std::string GameScene;
  Ref<Button> Store, InventoryButton, Lootboxes, Forge, Play, NotificationButton, LeaderboardsButton, ClanButton,
      ChatButton, FriendsButton, RouletteButton, DailyBonusButton;
  Ref<Button> AchievementsButton, DailyTasksButton;

  void Describe(Fields& fields);

  void ShowStore();
  void ShowInvertory();
  void ShowLootBox();
  void ShowChat();
  void ShowFriends();
  void ShowClan();
  void ShowLeaderboards();
  void ShowTournament() {}
  void ShowDailyBonus();
  void ShowRoulette();
  void ShowMatchmaking();
  void ShowAchievements();
  void ShowDailyTasks();
  void ShowForge();
  void ShowNotification();
  void ShowEvents();
  void LoadGame();

 private:
  void Awake() override;
  void SwitchTo(const Ref<SceneObject>& windowTemplate);
};

}  // namespace velkor::backend
