/*
 * Lists the player's lootboxes in a scroller, lets one be selected, opened or unlocked, and shows
 * what an opening gave. Enabling the window requests the list; the answer is stored and rows are
 * spawned from it, each bound to its box by index. A row's toggle reports the selection back to
 * the window, which then shows either the open or the unlock button. After an opening the list is
 * requested again and a result window displays the grants from a pool of icons.
 */
#include "game/backend/economy/ui/lootbox_window.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/economy_texts.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/lootbox_table.h"
#include "game/backend/economy/ui/economy_prefabs.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/reward_drawer.h"
#include "game/backend/ui/scrollers.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<LootBoxSlot, LootBoxResult, LootBoxWindow> registered;

void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

Ref<Button> ButtonOf(const Ref<SceneObject>& object) { return object ? object->GetComponent<Button>() : Ref<Button>(); }

}  // namespace

// ---- one crate ----

void LootBoxSlot::Describe(Fields& fields) { VELKOR_FIELDS(fields, Icon, Locker, TimerLabel, Title); }

void LootBoxSlot::Awake() {
  _icons = &QRVScriptable::Get<ItemsIcons>();
  // Searches inactive children as well, so a toggle that is hidden at this moment is still
  // connected.
  Toggle = Node().GetComponentInChildren<velkor::Toggle>(Search::IncludeInactive);
  if (Toggle) Listen(Toggle->changed, &LootBoxSlot::OnToggle);
}

// Runs each frame, so the countdown advances and the locker disappears once the timer no longer
// locks the box.
void LootBoxSlot::LateUpdate() { DisplayDate(); }

void LootBoxSlot::DisplayDate() {
  if (!Box) return;
  const bool locked = Box->LockedByTimer();
  SetActive(Locker, locked);
  if (TimerLabel) {
    TimerLabel->Node().SetActive(locked);
    const auto date = Box->UnlockDate;
    // A locked box without an unlock date gets an empty label instead of a countdown.
    if (locked) TimerLabel->SetText(date ? LootboxUtils::GetNextDateNotification(*date) : "");
  }
}

// With a null box the old icon and title stay, but DisplayDate stops updating the row.
void LootBoxSlot::Configurate(LootboxItemPtr box, Ref<ToggleGroup> group) {
  Box = std::move(box);
  if (!Box) return;
  // A row can be configured before its Awake has run, so the icons are fetched here when still
  // missing.
  if (!_icons) _icons = &QRVScriptable::Get<ItemsIcons>();
  if (Icon) Icon->sprite = _icons->GetSprite(Box->ItemID);
  if (Title) Title->SetText(EconomyTexts::ItemName(Box->ItemID, Box->DisplayName));
  if (Toggle) Toggle->group = group;
  SetActive(Locker, Box->LockedByTimer());
  DisplayDate();
}

void LootBoxSlot::SetToggleValue(bool on) {
  if (Toggle) Toggle->SetOn(on);
}

void LootBoxSlot::OnToggle(bool on) {
  // Switching off is ignored: when the selection moves within a group, only the newly chosen row
  // has to report.
  if (on && SelectAction) SelectAction(Box, Ref<LootBoxSlot>(this));
}

// ---- what an opening gave ----

void LootBoxResult::Describe(Fields& fields) { VELKOR_FIELDS(fields, CurrencyRoot, BundleRoot, Ok); }

void LootBoxResult::Awake() {
  if (Ok) Listen(Ok->clicked, [this] { Node().SetActive(false); });
}

// Show raises the index by one per icon, so it is never past the pool's size, and a new icon lands
// exactly at its index. A failed instantiation is pooled too, which is why callers test the icon.
Ref<SceneObject> LootBoxResult::IconAt(std::size_t index, const Ref<SceneObject>& root) {
  if (index < LootPool.size()) {
    SetActive(LootPool[index], true);
    return LootPool[index];
  }
  const auto icon = Instantiate(QRVScriptable::Get<CommonPrefabs>().SimpleIcon, root);
  LootPool.push_back(icon);
  return icon;
}

void LootBoxResult::Show(const std::vector<std::string>& itemIds,
                         const std::vector<std::pair<std::string, std::uint32_t>>& currencies) {
  // Hides what the last display left. After two items and one currency the pool holds icons 0, 1
  // and 2; showing a single item next reactivates 0 and leaves 1 and 2 hidden.
  for (const auto& icon : LootPool) SetActive(icon, false);
  std::size_t index = 0;
  for (const auto& id : itemIds) {
    const auto icon = IconAt(index++, BundleRoot);
    if (const auto simple = icon ? icon->GetComponent<SimpleIcon>() : Ref<SimpleIcon>()) {
      simple->DrawItem(id);
      // A pooled icon may still carry the amount from an earlier display.
      simple->HideValue();
    }
  }
  for (const auto& [code, amount] : currencies) {
    const auto icon = IconAt(index++, CurrencyRoot);
    if (const auto simple = icon ? icon->GetComponent<SimpleIcon>() : Ref<SimpleIcon>()) {
      simple->DrawCurrency(code);
      simple->DrawValue(std::to_string(amount));
    }
  }
}

void LootBoxResult::Display(const QRVOpenLootboxResult& result) {
  std::vector<std::string> ids;
  ids.reserve(result.GrantedItems.size());
  for (const auto& item : result.GrantedItems) ids.push_back(item->ItemID);
  // Copies the currencies into the list of code and amount pairs that Show takes.
  Show(ids, {result.Currencies.begin(), result.Currencies.end()});
}

void LootBoxResult::Display(const GrantRewardResult& reward) {
  // Item ids come from the reward's definition; if that or its bundled items are missing, only
  // currencies are shown.
  const auto ids = reward.OriginReward && reward.OriginReward->BundledItems ? *reward.OriginReward->BundledItems
                                                                            : std::vector<std::string>{};
  Show(ids, reward.GrantedCurrencies.entries);
}

// ---- the window ----

void LootBoxWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, OpenBtn, UnlockBtn, CloseButton, Scroller, Group, EmptyNote);
}

void LootBoxWindow::Awake() {
  Inventory = &QRVModule::Get<QRVInventoryModule>();
  Prefabs = &QRVScriptable::Get<LootboxPrefabs>();
  if (Scroller) Listen(Scroller->OnSpawn, &LootBoxWindow::OnRowSpawned);
  if (const auto open = ButtonOf(OpenBtn)) Listen(open->clicked, &LootBoxWindow::OpenLootBox);
  if (const auto unlock = ButtonOf(UnlockBtn)) Listen(unlock->clicked, &LootBoxWindow::UnlockLootBox);
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
}

void LootBoxWindow::OnEnable() {
  // Removes the rows of the previous visit, so they are not on show while the request is pending.
  if (Scroller) Scroller->Clear();
  GetLootBoxes();
}

void LootBoxWindow::GetLootBoxes() {
  // Both buttons stay hidden until a selection from the new list decides which one applies.
  SetActive(OpenBtn, false);
  SetActive(UnlockBtn, false);
  Inventory->GetLootboxes([self = Ref<LootBoxWindow>(this)](const QRVGetLootboxesResult& result) {
    if (self) self->OnLootBoxGetted(result);
  });
}

void LootBoxWindow::OnLootBoxGetted(const QRVGetLootboxesResult& result) {
  if (!result.IsSuccess) return;
  if (Group) {
    for (const auto& toggle : Node().GetComponentsInChildren<velkor::Toggle>(Search::IncludeInactive)) {
      // Switched off without notification, so clearing the group does not call back into the rows.
      if (toggle->group == Group) toggle->SetOn(false, Notify::No);
    }
  }
  // The boxes must be stored and the old selection dropped before SpawnItems, because OnRowSpawned
  // reads CurrentBoxes and the first row sets a new selection.
  CurrentBoxes = result.Lootboxes;
  SelectedBox = nullptr;
  SelectedSlot = {};
  SetActive(EmptyNote, CurrentBoxes.empty());
  if (Scroller) Scroller->SpawnItems(Prefabs->LootBoxSlot, static_cast<int>(CurrentBoxes.size()));
}

void LootBoxWindow::OnRowSpawned(Ref<SceneObject> row, int index) {
  // An index outside the current list is ignored, which protects the lookup below.
  if (!row || index < 0 || index >= static_cast<int>(CurrentBoxes.size())) return;
  const auto slot = row->GetComponent<LootBoxSlot>();
  if (!slot) return;
  slot->Configurate(CurrentBoxes[static_cast<std::size_t>(index)], Group);
  // Set before the toggle is touched, since OnToggle does nothing without a select action.
  slot->SetSelectAction([this](const LootboxItemPtr& box, Ref<LootBoxSlot> selected) { OnBoxSelected(box, selected); });
  if (index == 0) {
    // The first box is selected by default. Going off first makes the next call a real change even
    // if the toggle was already on, so the selection is reported.
    slot->SetToggleValue(false);
    slot->SetToggleValue(true);
  }
}

void LootBoxWindow::OnBoxSelected(const LootboxItemPtr& box, Ref<LootBoxSlot> row) {
  SelectedBox = box;
  SelectedSlot = row;
  // At most one button shows: open for an unlocked box, unlock for a locked one, and neither for
  // null.
  SetActive(OpenBtn, box && !box->LockedByTimer());
  SetActive(UnlockBtn, box && box->LockedByTimer());
}

void LootBoxWindow::OpenLootBox() {
  if (!SelectedBox) return;
  // The item id and the instance id are both sent: the first names the kind of box, the second the
  // owned copy.
  Inventory->OpenLootbox(SelectedBox->ItemID, SelectedBox->InstanceID,
                         [self = Ref<LootBoxWindow>(this)](const QRVOpenLootboxResult& result) {
                           if (self) self->OnOpenLootBox(result);
                         });
}

void LootBoxWindow::UnlockLootBox() {
  if (!SelectedBox) return;
  Inventory->UnlockLootboxTimer(SelectedBox->InstanceID,
                                [self = Ref<LootBoxWindow>(this)](const QRVUnlockLootboxTimerResult& result) {
                                  if (self) self->LootboxUnlocked(result);
                                });
}

void LootBoxWindow::OnOpenLootBox(const QRVOpenLootboxResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // The list is reloaded because the opening may have changed which boxes are owned; the result
  // window does not wait for it and draws from the answer in hand.
  GetLootBoxes();
  const auto window = UIView::ShowWindow(Prefabs->LootBoxResult);
  if (const auto view = window ? window->GetComponent<LootBoxResult>() : Ref<LootBoxResult>()) view->Display(result);
}

void LootBoxWindow::LootboxUnlocked(const QRVUnlockLootboxTimerResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // The row takes the updated instance, so its locker and timer follow the new state without
  // reloading the list.
  if (SelectedSlot) SelectedSlot->Configurate(result.UpdatedInstance, Group);
  // Selecting the updated instance again recomputes the buttons: once it is no longer locked,
  // unlock gives way to open.
  OnBoxSelected(result.UpdatedInstance, SelectedSlot);
}

}  // namespace velkor::backend
