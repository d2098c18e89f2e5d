/*
 * Shows owned and equipped items as rows of slots, lets a slot be dragged to a drop target, and
 * opens the game's other windows from a panel of buttons. Both item lists work in the same order:
 * an answer fills `CurrentItems`, the scroller is told how many rows to spawn, and each spawned
 * row takes its item from that list by index. `Inventory` also keeps the slots by instance id, so
 * that module events can patch a single row without another read. Both lists connect to the module
 * events when enabled and drop the connections when disabled.
 */
#include "game/backend/economy/ui/inventory_views.h"

#include "engine/scene/register.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/economy/calendar/calendar_window.h"
#include "game/backend/economy/crafting/qrv_crafting_module.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/economy_texts.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/economy/roulette/roulette_window.h"
#include "game/backend/economy/ui/economy_prefabs.h"
#include "game/backend/economy/ui/item_info.h"
#include "game/backend/social/chat/chat_views.h"
#include "game/backend/social/friends/friends_windows.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/leaderboard/leaderboard_window.h"
#include "game/backend/ui/matchmaking/matchmaking_windows.h"
#include "game/backend/ui/scrollers.h"
#include "game/backend/ui/tasks/achievements_window.h"
#include "game/backend/ui/tasks/profile_tasks_window.h"
#include "game/backend/ui/ui_view.h"
#include "game/menus/navigation/ui_state_manager.h"

namespace velkor::backend {
namespace {

const RegisterTypes<CategoryTab, InventorySlot, DraggableInventorySlot, Inventory, Equipments, IconsPanel> registered;

constexpr Color CONSUMABLE_TINT{0, 1, 0, 1};
constexpr Color STACKABLE_TINT{1, 0, 0, 1};

}  // namespace

// Opens the item-info window and draws the item in it. Nothing is drawn if no window comes back or
// its root has no `InventoryItemInfo`.
void ShowItemInfo(const InventoryItemPtr& item) {
  const auto window = UIView::ShowWindow(QRVScriptable::Get<InventoryPrefabs>().ItemInfo);
  if (const auto info = window ? window->GetComponent<InventoryItemInfo>() : Ref<InventoryItemInfo>()) info->Draw(item);
}

// ---- one slot ----

void InventorySlot::Describe(Fields& fields) { VELKOR_FIELDS(fields, Icon, CounterBack, Counter, Title, SlotButton); }

void InventorySlot::Awake() {
  QRVInventory = &QRVModule::Get<QRVInventoryModule>();
  // An assigned button wins; otherwise the one on the slot's own node is used, and without either
  // the slot cannot be clicked.
  if (!SlotButton) SlotButton = GetComponent<Button>();
  if (SlotButton) Listen(SlotButton->clicked, &InventorySlot::ClickSlot);
}

// Binds the slot to an item and to what a click does. A null item stops after the binding: the
// visuals stay as they were, and `ClickSlot` ignores clicks.
void InventorySlot::Init(InventoryItemPtr item, std::function<void(const InventoryItemPtr&)> click) {
  Item = std::move(item);
  ClickAction = std::move(click);
  if (!Item) return;
  if (Icon) Icon->sprite = AvatarUtils::GetSprite(*Item);
  if (Title) Title->SetText(EconomyTexts::ItemName(Item->ItemID, Item->DisplayName));
  // An item without a count is treated as zero and shows no counter badge. A count of 3 shows the
  // badge with "3".
  if (CounterBack) CounterBack->SetActive(Item->Count.value_or(0) != 0);
  UpdateCount(Item->Count.value_or(0));
}

// Writes the number and tints the badge by the kind of item. Consumable is tested first, so an
// item that is also stackable gets the consumable tint. The badge's visibility is left to `Init`.
void InventorySlot::UpdateCount(int count) {
  const auto back = CounterBack ? CounterBack->GetComponent<UiImage>() : Ref<UiImage>();
  if (Item && back) {
    if (Item->IsConsumable) {
      back->color = CONSUMABLE_TINT;
    } else if (Item->IsStackable) {
      back->color = STACKABLE_TINT;
    }
  }
  if (Counter) Counter->SetText(std::to_string(count));
}

void InventorySlot::ClickSlot() {
  if (ClickAction && Item) ClickAction(Item);
}

// ---- a slot that drags ----

void DraggableInventorySlot::Awake() {
  // This override replaces the base method, so the base is called by hand; without it the click
  // would not be connected.
  InventorySlot::Awake();
  RectTransform = GetComponent<UiRect>();
  // The canvas node is the parent a slot takes while it is dragged. Without a canvas the slot
  // stays where it is and `OnDrag` does nothing.
  if (const auto canvas = Node().GetComponentInParent<Canvas>()) CanvasParent = Ref<SceneObject>(canvas->Node());
  // The drag events come from a `PointerRelay` on the same node, which is added when the template
  // has none.
  auto relay = GetComponent<PointerRelay>();
  if (!relay) relay = Node().AddComponent<PointerRelay>();
  Listen(relay->dragBegan, &DraggableInventorySlot::OnBeginDrag);
  Listen(relay->dragged, &DraggableInventorySlot::OnDrag);
  Listen(relay->dragEnded, &DraggableInventorySlot::OnEndDrag);
}

// Stores the parent and the position among its siblings once, and keeps them from then on. A slot
// first taken from place 4 of its list still goes back to place 4 when it is later dragged off the
// crafting bench, instead of returning to the bench.
void DraggableInventorySlot::RememberPlace() {
  if (LastParent) return;
  LastBindIndex = Node().SiblingIndex();
  LastParent = Node().Parent();
}

void DraggableInventorySlot::OnBeginDrag(const PointerEvent&) {
  // The place is stored before the slot moves to the canvas, or the canvas would be remembered as
  // its home. `OnStartDrag` comes last, so its handler finds the slot already lifted out of its
  // former parent.
  RememberPlace();
  SetParent(CanvasParent);
  if (OnStartDrag) OnStartDrag();
}

void DraggableInventorySlot::OnDrag(const PointerEvent& event) {
  if (!RectTransform || !CanvasParent) return;
  auto& canvas = UiRect::Of(*CanvasParent);
  // The pointer is converted to the canvas's own space, which fits because `OnBeginDrag` made the
  // canvas the slot's parent.
  const Vec2 local = canvas.ScreenToLocal(event.position);
  // Held by its middle under the pointer, above the lists.
  RectTransform->SetSlot(std::nullopt);
  RectTransform->SetAnchors(Anchors::At({0.5f, 0.5f}));
  RectTransform->SetPivot({0.5f, 0.5f});
  // With anchors and pivot at the middle, the position counts from the canvas centre. If the
  // centre is (960, 540) and the pointer is at (1000, 500), the slot is placed at (40, -40).
  RectTransform->SetAnchoredPosition(local - canvas.LocalRect().Center());
}

// Offers the slot to what lies under the pointer. The first drop container found takes it and ends
// the search, and from then on that container decides where the slot stays. With no taker the slot
// goes back to its remembered place.
void DraggableInventorySlot::OnEndDrag(const PointerEvent& event) {
  std::vector<Ref<SceneObject>> hits;
  Ui::RaycastAll(event.position, hits);
  for (const auto& hit : hits) {
    for (auto object = hit; object; object = object->Parent()) {
      for (const auto& component : object->Components()) {
        // `IDropContainer` is an interface beside `Component`, not a base of it, so a cast at run
        // time tells which components accept drops.
        if (auto* target = dynamic_cast<IDropContainer*>(&*component))
          return target->OnDropItem(Ref<SceneObject>(Node()));
      }
      break;
    }
  }
  ReturnToInitialPosition();
}

// Does nothing for a slot that was never moved. The parent is set before the sibling index,
// because the index counts among that parent's children. The stored place is kept, so the call can
// be repeated.
void DraggableInventorySlot::ReturnToInitialPosition() {
  if (!LastParent) return;
  SetParent(LastParent);
  Node().SetSiblingIndex(LastBindIndex);
  if (RectTransform) RectTransform->SetAnchoredPosition({});
}

void DraggableInventorySlot::SetParent(Ref<SceneObject> parent) {
  // A null parent is ignored, so a slot without a canvas is not detached from its list.
  if (parent) Node().SetParent(parent, Keep::LocalPose);
}

// ---- the inventory window ----

void Inventory::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, CategoryGroup, CategoryScroller, ItemsScroller, CloseButton);
}

void Inventory::Awake() {
  QRVInventory = &QRVModule::Get<QRVInventoryModule>();
  Items = &QRVModule::Get<QRVItemsModule>();
  Crafting = &QRVModule::Get<QRVCraftingModule>();
  Prefabs = &QRVScriptable::Get<InventoryPrefabs>();
  SlotCache.clear();
  // The scrollers are listened to before anything is spawned, since the tabs and rows are filled
  // in by these two handlers.
  if (CategoryScroller) Listen(CategoryScroller->OnSpawn, &Inventory::OnTabSpawned);
  if (ItemsScroller) Listen(ItemsScroller->OnSpawn, &Inventory::OnSlotSpawned);
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
}

void Inventory::OnEnable() {
  auto& inventory = QRVModule::Get<QRVInventoryModule>();
  // Equipping or unequipping moves an item into or out of this list, which shows only unequipped
  // items, so the list is read again. The old rows stay until the answer comes, because nothing is
  // cleared.
  const auto reread = [this](const QRVInventoryItem&) { ReadInventory(false); };
  _moduleEvents.push_back(inventory.OnItemUnEquiped.Connect(reread));
  _moduleEvents.push_back(inventory.OnItemEquiped.Connect(reread));
  _moduleEvents.push_back(
      inventory.OnItemUsageCountChange.Connect([this](const ItemUsesCountChange& change) { OnUsesChanged(change); }));
  _moduleEvents.push_back(inventory.OnItemRemoved.Connect([this](const std::string& id) { OnItemRemoved(id); }));
  _moduleEvents.push_back(QRVModule::Get<QRVCraftingModule>().OnItemUpgraded.Connect(
      [this](const QRVInventoryItem& item) { OnItemUpgraded(item); }));
  // Drawing the tabs also leads to the first read of the items, as the first tab is switched on
  // when it spawns.
  DrawCategories();
}

// Dropping the connections stops a hidden window from reading and patching rows; `OnEnable` makes
// them anew.
void Inventory::OnDisable() { _moduleEvents.clear(); }

void Inventory::DrawCategories() {
  // Tabs left from an earlier showing are switched off without notice, so that resetting them
  // selects no category. A toggle belongs here if it has the group or is a direct child of the
  // group's node.
  if (CategoryGroup) {
    for (const auto& toggle : Node().GetComponentsInChildren<Toggle>(Search::IncludeInactive)) {
      if (toggle->group == CategoryGroup || toggle->Node().Parent() == Ref<SceneObject>(CategoryGroup->Node())) {
        toggle->SetOn(false, Notify::No);
      }
    }
  }
  // The category list is a member of the concrete module and not reached through the interface
  // pointer. With any other implementation only the tab for all items remains.
  const auto* items = dynamic_cast<const QRVItemsModule*>(Items);
  CurrentCategories = items ? items->ItemCategories : std::vector<std::string>{};
  // Put in front so that index 0 is the tab for all items, which `OnTabSpawned` relies on. Two
  // categories therefore give three tabs.
  CurrentCategories.insert(CurrentCategories.begin(), std::string(ALL_CATEGORY));
  if (CategoryScroller) CategoryScroller->SpawnItems(Prefabs->CategoryTab, static_cast<int>(CurrentCategories.size()));
}

void Inventory::OnTabSpawned(Ref<SceneObject> row, int index) {
  if (!row || index < 0 || index >= static_cast<int>(CurrentCategories.size())) return;
  if (const auto rect = row->GetComponent<UiRect>(); rect && CategoryScroller) {
    // The tabs share the width of the scroller equally: 900 across three tabs gives 300 each. The
    // list holds at least the entry for all items, and the index check above has passed, so the
    // divisor is not zero.
    const auto scroll = UiRect::Of(CategoryScroller->Node()).Width();
    rect->SetWidth(scroll / static_cast<float>(CurrentCategories.size()));
  }
  const auto tab = row->GetComponent<CategoryTab>();
  if (!tab) return;
  if (tab->Toggle) {
    tab->Toggle->group = CategoryGroup;
    // Reset without notice, because a reused tab may still be on, and switching it off must not
    // count as a choice.
    tab->Toggle->SetOn(false, Notify::No);
  }
  tab->SetTabObject(CurrentCategories[static_cast<std::size_t>(index)]);
  if (index == 0) tab->SetTitleKey("Backend-AllItems");
  tab->SetSelectAction([this](const std::string& category) { SelectCategory(category); });
  // Switched on with notice, and last, when the tab already has its category and its select
  // action.
  if (index == 0 && tab->Toggle) tab->Toggle->SetOn(true);
}

// The category is stored first, because `ReadInventory` chooses its request by it.
void Inventory::SelectCategory(const std::string& category) {
  CurrentCategory = category;
  ReadInventory(true);
}

// `clear` empties the list at once, so that a newly chosen category does not show the rows of the
// one before. Event-driven reads pass false and replace the rows when the answer arrives.
void Inventory::ReadInventory(bool clear) {
  if (clear && ItemsScroller) ItemsScroller->Clear();
  const auto answer = [self = Ref<Inventory>(this)](const QRVGetInventoryResult& result) {
    if (self) self->OnGetInventory(result);
  };
  // An empty category means that no tab has been chosen yet, and it reads all items as the first
  // tab does.
  if (CurrentCategory == ALL_CATEGORY || CurrentCategory.empty()) {
    QRVInventory->GetInventory(answer);
  } else {
    QRVInventory->GetInventoryByCategory(CurrentCategory, answer);
  }
}

void Inventory::OnGetInventory(const QRVGetInventoryResult& result) {
  if (!result.IsSuccess) return;
  // Must be set before `SpawnItems`, as each spawned row looks up its item here by index.
  CurrentItems = result.NonEquippedItems();
  // A row that the list reuses for another item must not be patched by the events of the one it showed before.
  SlotCache.clear();
  if (ItemsScroller) ItemsScroller->SpawnItems(Prefabs->InventorySlot, static_cast<int>(CurrentItems.size()));
}

void Inventory::OnSlotSpawned(Ref<SceneObject> row, int index) {
  if (!row || index < 0 || index >= static_cast<int>(CurrentItems.size())) return;
  const auto slot = row->GetComponent<InventorySlot>();
  if (!slot) return;
  const auto& item = CurrentItems[static_cast<std::size_t>(index)];
  // Keyed by instance id, not item id, so two copies of the same item have separate entries and an
  // event patches the right one.
  SlotCache[item->InstanceID] = slot;
  slot->Init(item, [](const InventoryItemPtr& clicked) { ShowItemInfo(clicked); });
}

// Patches one row in place. An item that has no row in the present list is ignored.
void Inventory::OnUsesChanged(const ItemUsesCountChange& change) {
  const auto found = SlotCache.find(change.ItemInventoryID);
  if (found == SlotCache.end() || !found->second) return;
  const auto& slot = found->second;
  // An item with no uses left disappears from view at once, without a new read.
  if (change.UsesLeft == 0) {
    slot->Node().SetActive(false);
    return;
  }
  // The changed item is handed over before the count, because `UpdateCount` picks the badge tint
  // from the slot's item.
  if (change.ChangedItem) slot->UpdateItem(change.ChangedItem);
  slot->UpdateCount(change.UsesLeft);
}

void Inventory::OnItemRemoved(const std::string& instanceId) {
  const auto found = SlotCache.find(instanceId);
  if (found != SlotCache.end() && found->second) found->second->Node().SetActive(false);
}

void Inventory::OnItemUpgraded(const QRVInventoryItem& item) {
  const auto found = SlotCache.find(item.InstanceID);
  if (found != SlotCache.end() && found->second) {
    // The event lends its item only for the call, so the slot gets a shared copy of its own to
    // hold on to.
    found->second->UpdateItem(std::make_shared<QRVInventoryItem>(item));
  }
}

// ---- what is equipped ----

void Equipments::Describe(Fields& fields) { VELKOR_FIELDS(fields, ItemsScroller, EmptyNote); }

void Equipments::Awake() {
  QRVInventory = &QRVModule::Get<QRVInventoryModule>();
  Prefabs = &QRVScriptable::Get<InventoryPrefabs>();
}

void Equipments::OnEnable() {
  if (ItemsScroller) {
    // Connected here and not in `Awake`, because `OnDisable` clears all of `_events`, this
    // connection included. It precedes the read so that the first rows already find their handler.
    _events.push_back(
        ItemsScroller->OnSpawn.Connect([this](Ref<SceneObject> row, int index) { OnSlotSpawned(row, index); }));
  }
  auto& inventory = QRVModule::Get<QRVInventoryModule>();
  _events.push_back(inventory.OnItemEquiped.Connect([this](const QRVInventoryItem&) { ReadInventory(); }));
  _events.push_back(inventory.OnItemUnEquiped.Connect([this](const QRVInventoryItem&) { ReadInventory(); }));
  ReadInventory();
}

void Equipments::OnDisable() { _events.clear(); }

void Equipments::ReadInventory() {
  // The answer may come after the panel is gone, hence the tested `Ref`. A failed read keeps the
  // rows and the note as they are.
  QRVInventory->GetInventory([self = Ref<Equipments>(this)](const QRVGetInventoryResult& result) {
    if (!self || !result.IsSuccess) return;
    self->CurrentItems = result.EquippedItems();
    if (self->EmptyNote) self->EmptyNote->SetActive(self->CurrentItems.empty());
    if (self->ItemsScroller) {
      self->ItemsScroller->SpawnItems(self->Prefabs->InventorySlot, static_cast<int>(self->CurrentItems.size()));
    }
  });
}

void Equipments::OnSlotSpawned(Ref<SceneObject> row, int index) {
  if (!row || index < 0 || index >= static_cast<int>(CurrentItems.size())) return;
  if (const auto slot = row->GetComponent<InventorySlot>()) {
    slot->Init(CurrentItems[static_cast<std::size_t>(index)], [](const InventoryItemPtr& item) { ShowItemInfo(item); });
  }
}

// ---- the panel of windows ----

void IconsPanel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, GameScene, Store, InventoryButton, Lootboxes, Forge, Play, NotificationButton,
                LeaderboardsButton, ClanButton, ChatButton, FriendsButton, RouletteButton, DailyBonusButton);
  VELKOR_FIELDS(fields, AchievementsButton, DailyTasksButton);
}

// Each button is optional, so a panel may carry only some of them; one that is not assigned is not
// connected.
void IconsPanel::Awake() {
  if (Store) Listen(Store->clicked, &IconsPanel::ShowStore);
  if (InventoryButton) Listen(InventoryButton->clicked, &IconsPanel::ShowInvertory);
  if (Lootboxes) Listen(Lootboxes->clicked, &IconsPanel::ShowLootBox);
  if (Forge) Listen(Forge->clicked, &IconsPanel::ShowForge);
  if (Play) Listen(Play->clicked, &IconsPanel::LoadGame);
  if (NotificationButton) Listen(NotificationButton->clicked, &IconsPanel::ShowNotification);
  if (LeaderboardsButton) Listen(LeaderboardsButton->clicked, &IconsPanel::ShowLeaderboards);
  if (ClanButton) Listen(ClanButton->clicked, &IconsPanel::ShowClan);
  if (ChatButton) Listen(ChatButton->clicked, &IconsPanel::ShowChat);
  if (RouletteButton) Listen(RouletteButton->clicked, &IconsPanel::ShowRoulette);
  if (DailyBonusButton) Listen(DailyBonusButton->clicked, &IconsPanel::ShowDailyBonus);
  if (FriendsButton) Listen(FriendsButton->clicked, &IconsPanel::ShowFriends);
  if (AchievementsButton) Listen(AchievementsButton->clicked, &IconsPanel::ShowAchievements);
  if (DailyTasksButton) Listen(DailyTasksButton->clicked, &IconsPanel::ShowDailyTasks);
}

void IconsPanel::SwitchTo(const Ref<SceneObject>& windowTemplate) {
  const auto shown = UIView::ShowWindow(windowTemplate);
  // A panel inside one window leaves it for the other, so that no two item windows stand one over the other.
  const auto root = UIView::RootCanvas();
  // Climbs to the ancestor directly under the root canvas, which is the window this panel sits in.
  // For a panel at root, `Inventory`, bar, panel, the climb ends at `Inventory`. If the panel is
  // not under the root, the climb ends at the topmost node and nothing is hidden.
  auto window = Ref<SceneObject>(Node());
  while (window && window->Parent() && window->Parent() != root) window = window->Parent();
  // Asking for the window the panel is already in must not hide it, hence the comparison with
  // `shown`.
  if (window && window->Parent() == root && window != shown) window->SetActive(false);
}

// The store is a screen of the menus, behind the backend's windows: the item window that asks for it steps aside.
void IconsPanel::ShowStore() {
  // Without the menus' state manager there is no store screen to open, so the present window stays
  // open.
  if (!UIStateManager::Instance) return;
  UIStateManager::Instance->OpenPanel("Store");
  const auto root = UIView::RootCanvas();
  auto window = Ref<SceneObject>(Node());
  while (window && window->Parent() && window->Parent() != root) window = window->Parent();
  if (window && window->Parent() == root) window->SetActive(false);
}
// Unlike the item windows, which go through `SwitchTo`, this one opens without hiding the window
// that the panel is in.
void IconsPanel::ShowRoulette() { UIView::ShowWindow(QRVScriptable::Get<RoulettePrefabs>().RouletteWindow); }
void IconsPanel::ShowInvertory() { SwitchTo(QRVScriptable::Get<InventoryPrefabs>().Inventory); }
void IconsPanel::ShowLootBox() { SwitchTo(QRVScriptable::Get<LootboxPrefabs>().LootBoxes); }
void IconsPanel::ShowForge() { SwitchTo(QRVScriptable::Get<CraftPrefabs>().CraftWindow); }
void IconsPanel::ShowChat() { UIView::ShowWindow(QRVScriptable::Get<ChatPrefabs>().ChatWindow); }
void IconsPanel::ShowFriends() { UIView::ShowWindow(QRVScriptable::Get<FriendsPrefabs>().FriendsWindow); }
void IconsPanel::ShowClan() { UIView::ShowWindow(QRVScriptable::Get<ClanPrefabs>().WindowLoader); }
void IconsPanel::ShowLeaderboards() { UIView::ShowWindow(QRVScriptable::Get<LeaderboardPrefabs>().LeaderboardsWindow); }
void IconsPanel::ShowMatchmaking() { UIView::ShowWindow(QRVScriptable::Get<MatchmakingPrefabs>().MatchmakingWindow); }
void IconsPanel::ShowAchievements() {
  UIView::ShowWindow(QRVScriptable::Get<AchievementsPrefabs>().AchievementsWindow);
}
void IconsPanel::ShowDailyTasks() { UIView::ShowWindow(QRVScriptable::Get<ProfileTasksPrefabs>().ProfileTasksWindow); }
void IconsPanel::ShowDailyBonus() { UIView::ShowWindow(QRVScriptable::Get<CalendarPrefabs>().CalendarWindow); }
void IconsPanel::ShowNotification() {
  UIView::ShowWindow(QRVScriptable::Get<NotificationPrefabs>().NotificationWindow);
}
void IconsPanel::ShowEvents() { UIView::ShowWindow(QRVScriptable::Get<EventsPrefabs>().EventWindow); }

void IconsPanel::LoadGame() {
  // An empty scene name leaves the play button without effect.
  if (!GameScene.empty()) Scenes::Load(GameScene);
}

}  // namespace velkor::backend
