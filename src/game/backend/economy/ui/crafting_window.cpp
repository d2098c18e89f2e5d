/*
 * Runs the crafting window and the rows that list what a recipe or an upgrade needs. A recipe slot
 * that is dragged or clicked reaches `CraftDropArea`, whose signal makes `CraftingWindow` move the
 * slot onto the bench and ask `RecipeDependencyDrawer` to load its needs. The answer is drawn
 * first and then raised through `OnGetDependency`, which decides whether the craft button can be
 * pressed. `DroppedSlot` is the state that ties these steps together: it is the slot on the bench,
 * and crafting does nothing while it is empty. `ItemUpgradeDrawer` follows the same load, draw and
 * signal path for an item's next upgrade.
 */
#include "game/backend/economy/ui/crafting_window.h"

#include <array>

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/economy_texts.h"
#include "game/backend/economy/inventory/item_texts.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/economy/ui/economy_prefabs.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {

const RegisterTypes<DependencySlot, ItemDependencyScroller, ItemDependencyDrawer, RecipeDependencyDrawer,
                    ItemUpgradeDrawer, CraftDropArea, RecipeInventory, CraftingWindow>
    registered;

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// A missing object counts as zero, so an unassigned container adds nothing to a summed height.
float HeightOf(const Ref<SceneObject>& object) { return object ? UiRect::Of(*object).Height() : 0; }

}  // namespace

// At the maximum the index is ignored. Otherwise it fills the one placeholder of the localized
// text; the caller passes the current index plus one, so an item at `UpgradeIndex` 2 is titled
// with 3.
std::string ItemTXTHandler::GetUpgradeTitle(int nextLevelIndex, bool isMax) {
  return isMax ? Localization::Get("Backend-MaxLevel")
               : Localization::Format(Localization::Get("Backend-NextUpgrade"),
                                      std::array{std::to_string(nextLevelIndex)});
}

// ---- requirement rows ----

void DependencySlot::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, NeedTitle, PresentTitle, Icon, CheckMark, Close);
}

// Rows are pooled, so every part is set on each call, or a reused row would keep marks of its
// earlier requirement. The one `met` flag drives the check mark, the cross and the colour of the
// held count, which therefore agree.
void DependencySlot::Display(const ItemDependencyState& state) {
  const bool met = state.IsValid();
  SetActive(CheckMark, met);
  SetActive(Close, !met);
  if (Icon) {
    // Any type other than `ITEM` has its id looked up among the currency icons.
    Icon->sprite = state.Type == ItemDependencyType::ITEM ? QRVScriptable::Get<ItemsIcons>().GetSprite(state.ID)
                                                          : QRVScriptable::Get<CurrencyIcons>().GetSprite(state.ID);
  }
  SetText(NeedTitle, std::to_string(state.NeedCount));
  SetText(PresentTitle, std::to_string(state.PresentCount));
  if (PresentTitle) PresentTitle->color = met ? MET_COLOR : UNMET_COLOR;
}

void ItemDependencyDrawer::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller); }

void ItemDependencyDrawer::Awake() {
  Prefabs = &QRVScriptable::Get<CraftPrefabs>();
  if (!Scroller) Scroller = GetComponent<ItemDependencyScroller>();
}

void ItemDependencyDrawer::Draw(const CraftStateContainer& state) {
  // `Draw` may be called before `Awake` has run, for instance on a node that is still inactive, so
  // the templates are fetched here too.
  if (!Prefabs) Prefabs = &QRVScriptable::Get<CraftPrefabs>();
  if (Scroller) Scroller->Spawn(Prefabs->DependencySlot, state.GetDependencyList());
}

// ---- what a recipe needs ----

void RecipeDependencyDrawer::Describe(Fields& fields) {
  // Only the assigned parts are listed. The module pointers are filled by `Awake` and the signal
  // by its listeners.
  VELKOR_FIELDS(fields, TargetContainer, DependencyContainer, TargetIcon, TargetTitle, TargetDescription,
                DependencyDrawer, Resize);
}

void RecipeDependencyDrawer::Awake() {
  Crafting = &QRVModule::Get<QRVCraftingModule>();
  Items = &QRVModule::Get<QRVItemsModule>();
}

// Asks for the recipe's needs, from the cache or not as `fromCache` says, and leaves the drawing
// to `OnGetDependencyState`.
void RecipeDependencyDrawer::Load(const std::string& recipeItemId, bool fromCache) {
  if (!Crafting) Awake();
  // Both containers are hidden before the request, so the previous recipe is not on show while the
  // answer is pending or after it fails.
  SetActive(TargetContainer, false);
  SetActive(DependencyContainer, false);
  // The answer may come after the drawer is gone, so the callback holds a `Ref` and tests it
  // instead of using a bare `this`.
  const auto answer = [self = Ref<RecipeDependencyDrawer>(this)](const QRVGetRecipeDependencyStateResult& result) {
    if (self) self->OnGetDependencyState(result);
  };
  if (fromCache) {
    Crafting->GetRecipeDependencyStateFromCache(recipeItemId, answer);
  } else {
    Crafting->GetRecipeDependencyState(recipeItemId, answer);
  }
}

// A failure shows the error and stops: nothing is drawn and `OnGetDependency` is not raised, so
// its listeners hear of successful states only.
void RecipeDependencyDrawer::OnGetDependencyState(const QRVGetRecipeDependencyStateResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  DrawRecipe(result.ItemIDToCraft, result.DependencyState);
  OnGetDependency(result.DependencyState);
}

void RecipeDependencyDrawer::DrawRecipe(const std::string& targetId, const CraftStateContainer& state) {
  SetActive(TargetContainer, true);
  // A recipe that needs nothing hides the requirement block, which `CalculateSize` then leaves out
  // of the height. The size is therefore taken last, after both containers have their final state.
  SetActive(DependencyContainer, !state.IsFreeToCraft());
  const auto target = Items->GetFromCache(targetId);
  if (TargetIcon) TargetIcon->sprite = QRVScriptable::Get<ItemsIcons>().GetSprite(targetId);
  // A target that the catalogue cache lacks still shows its id, so the row is never blank.
  SetText(TargetTitle, target ? EconomyTexts::ItemName(targetId, target->DisplayName) : targetId);
  SetText(TargetDescription, target ? EconomyTexts::ItemDescription(targetId, target->Description) : std::string());
  if (DependencyDrawer) DependencyDrawer->Draw(state);
  if (Resize) CalculateSize();
}

// Fits the drawer's node to what it shows. With a target block 120 high and requirements 200 high
// the node becomes 320, or 120 when the requirements are hidden.
void RecipeDependencyDrawer::CalculateSize() {
  float height = HeightOf(TargetContainer);
  if (DependencyContainer && DependencyContainer->IsActiveSelf()) height += HeightOf(DependencyContainer);
  UiRect::Of(Node()).SetHeight(height);
}

// ---- what an upgrade needs ----

void ItemUpgradeDrawer::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DependencyContainer, CustomDataTitleColor, CustomDataValueColor, UpgradeTitle, UpgradeData,
                DependencyDrawer, Resize, ResizeBottomOfset, TransformsToCalculateHeight);
}

void ItemUpgradeDrawer::Awake() {
  Crafting = &QRVModule::Get<QRVCraftingModule>();
  Items = &QRVModule::Get<QRVItemsModule>();
}

// The title and the upgrade text come from the item itself and appear at once; only the
// requirements wait for the answer. A null item changes nothing.
void ItemUpgradeDrawer::Load(const InventoryItemPtr& item, bool fromCache) {
  if (!item) return;
  if (!Crafting) Awake();
  SetActive(DependencyContainer, false);
  SetText(UpgradeTitle, ItemTXTHandler::GetUpgradeTitle(item->UpgradeIndex + 1, item->IsMaxUpgrade()));
  SetText(UpgradeData,
          TextUtils::GetNextUpgradeCustomDataAsReadableText(*item, CustomDataTitleColor, CustomDataValueColor));
  const auto answer = [self = Ref<ItemUpgradeDrawer>(this)](const QRVGetNextUpgradeStateResult& result) {
    if (self) self->OnGetDependencyState(result);
  };
  if (fromCache) {
    Crafting->GetItemNextUpgradeStateFromCache(item->InstanceID, answer);
  } else {
    Crafting->GetItemNextUpgradeState(item->InstanceID, answer);
  }
  // Sizes the node for the texts already set. `DrawDependency` does it again once the requirements
  // are known.
  if (Resize) CalculateSize();
}

void ItemUpgradeDrawer::OnGetDependencyState(const QRVGetNextUpgradeStateResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  DrawDependency(&result.DependencyState);
  OnGetDependency(result.DependencyState);
}

// A null state means there are no requirements to show and hides the block. Visibility is set
// before sizing because the height sum skips inactive nodes.
void ItemUpgradeDrawer::DrawDependency(const CraftStateContainer* state) {
  if (state) {
    SetActive(DependencyContainer, !state->IsFreeToCraft());
    if (DependencyDrawer) DependencyDrawer->Draw(*state);
  } else {
    SetActive(DependencyContainer, false);
  }
  if (Resize) CalculateSize();
}

void ItemUpgradeDrawer::CalculateSize() {
  // The text takes the height it needs at its present width. This comes before the sum, since its
  // rectangle may be one of those counted.
  if (UpgradeData) {
    auto& rect = UiRect::Of(UpgradeData->Node());
    rect.SetHeight(UpgradeData->PreferredHeight(rect.Width()));
  }
  float height = 0;
  // Adds the listed rectangles that are active, then the bottom offset. Active heights of 40 and
  // 90, an inactive one of 60 and an offset of 10 give 140.
  for (const auto& rect : TransformsToCalculateHeight) {
    if (rect && rect->Node().IsActive()) height += rect->Height();
  }
  UiRect::Of(Node()).SetHeight(height + ResizeBottomOfset);
}

// ---- the drop area and the recipes ----

void CraftDropArea::OnDropItem(Ref<SceneObject> dropped) {
  // Anything without a `DraggableInventorySlot` on the dropped object itself is ignored. Listeners
  // of `OnDropSlot` thus receive a slot that exists and need not test it.
  if (!dropped) return;
  if (const auto slot = dropped->GetComponent<DraggableInventorySlot>()) OnDropSlot(slot);
}

void RecipeInventory::Describe(Fields& fields) { VELKOR_FIELDS(fields, ItemsScroller, EmptyNote); }

void RecipeInventory::Awake() {
  QRVInventory = &QRVModule::Get<QRVInventoryModule>();
  Prefabs = &QRVScriptable::Get<CraftPrefabs>();
  SlotCache.clear();
  if (ItemsScroller) Listen(ItemsScroller->OnSpawn, &RecipeInventory::OnSlotSpawned);
}

// The recipes are read again each time the list is enabled. A failed read leaves the rows drawn
// before.
void RecipeInventory::OnEnable() {
  QRVInventory->GetInventory([self = Ref<RecipeInventory>(this)](const QRVGetInventoryResult& result) {
    if (self) self->OnGetInventory(result);
  });
}

void RecipeInventory::OnGetInventory(const QRVGetInventoryResult& result) {
  if (!result.IsSuccess) return;
  CurrentItems = result.RecipeItems();
  DrawItems();
}

// `CurrentItems` must be complete before this call, because `OnSlotSpawned` finds each row's
// recipe in it by index.
void RecipeInventory::DrawItems() {
  SlotCache.clear();
  if (EmptyNote) EmptyNote->SetActive(CurrentItems.empty());
  if (ItemsScroller) ItemsScroller->SpawnItems(Prefabs->RecipeSlot, static_cast<int>(CurrentItems.size()));
}

void RecipeInventory::OnSlotSpawned(Ref<SceneObject> row, int index) {
  if (!row || index < 0 || index >= static_cast<int>(CurrentItems.size())) return;
  // The slot may sit on a child of the row, and may be inactive after a craft has hidden it, so
  // the search covers both cases.
  const auto slot = row->GetComponentInChildren<DraggableInventorySlot>(Search::IncludeInactive);
  if (!slot) return;
  // A row that was crafted from, and so hidden, shows again when the list is drawn anew.
  slot->ReturnToInitialPosition();
  slot->Node().SetActive(true);
  const auto& item = CurrentItems[static_cast<std::size_t>(index)];
  SlotCache[item->InstanceID] = slot;
  // A click or a key press puts the blueprint on the bench as a drag would, so that no player needs a pointer to craft.
  slot->Init(item, [this, slot](const InventoryItemPtr&) {
    const auto window = Node().GetComponentInParent<CraftingWindow>();
    if (window && window->DropArea) window->DropArea->OnDropItem(Ref<SceneObject>(slot->Node()));
  });
}

// ---- the window ----

void CraftingWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DropArea, RootDrop, DragAndDropNotification, DependencyDrawer, CraftButton, CloseButton);
}

// Listens to the parts, then brings the window to its empty state. `_started` is set only here, so
// an `OnEnable` that comes earlier leaves the reset to this method.
void CraftingWindow::Start() {
  Crafting = &QRVModule::Get<QRVCraftingModule>();
  if (DropArea) Listen(DropArea->OnDropSlot, &CraftingWindow::OnDropInventoryItem);
  if (DependencyDrawer) Listen(DependencyDrawer->OnGetDependency, &CraftingWindow::OnGetRecipeDependency);
  if (CraftButton) Listen(CraftButton->clicked, &CraftingWindow::CraftItem);
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
  _started = true;
  UnloadRecipe();
}

void CraftingWindow::OnEnable() {
  if (_started) UnloadRecipe();
}

// A slot still on the bench goes back to its list before the window forgets it, since
// `UnloadRecipe` clears the reference without moving anything.
void CraftingWindow::OnDisable() {
  if (DroppedSlot) ReturnDropped();
  UnloadRecipe();
}

// Shows the drag hint, hides the needs, blocks the craft button and forgets the slot. A caller
// that wants the slot back in its list calls `ReturnDropped` first.
void CraftingWindow::UnloadRecipe() {
  SetActive(DragAndDropNotification, true);
  if (DependencyDrawer) DependencyDrawer->Node().SetActive(false);
  if (CraftButton) CraftButton->interactable = false;
  DroppedSlot = {};
}

void CraftingWindow::ReturnDropped() {
  if (!DroppedSlot) return;
  // The drag callback is removed as well, or a later drag of this slot from the list would cancel
  // whatever recipe is then on the bench.
  DroppedSlot->OnStartDrag = nullptr;
  DroppedSlot->ReturnToInitialPosition();
}

void CraftingWindow::OnDropInventoryItem(Ref<DraggableInventorySlot> slot) {
  // The bench holds one recipe: a different slot sends the earlier one home. Dropping the same
  // slot again skips this and just loads its needs anew.
  if (DroppedSlot && DroppedSlot != slot) {
    ReturnDropped();
    UnloadRecipe();
  }
  DroppedSlot = slot;
  // A dragged slot has already stored its place; one that was clicked has not, and it must be
  // stored before `SetParent` moves the slot out of the list.
  slot->RememberPlace();
  if (RootDrop) {
    slot->SetParent(RootDrop);
    if (auto rect = slot->RectTransform) rect->SetAnchoredPosition({});
  }
  LoadRecipe(slot->Item);
  // Dragging the slot off the bench cancels the recipe.
  slot->OnStartDrag = [this] { OnCancelCraft(); };
}

void CraftingWindow::LoadRecipe(const InventoryItemPtr& item) {
  if (!item) return;
  if (DependencyDrawer) {
    // The drawer's node was switched off by `UnloadRecipe`, so it is switched on before it loads.
    DependencyDrawer->Node().SetActive(true);
    DependencyDrawer->Load(item->ItemID, false);
  }
  SetActive(DragAndDropNotification, false);
}

// Runs as the slot leaves the bench under the pointer. The slot is not sent home here, because
// `OnEndDrag` settles where it lands.
void CraftingWindow::OnCancelCraft() {
  if (DroppedSlot) DroppedSlot->OnStartDrag = nullptr;
  UnloadRecipe();
}

void CraftingWindow::OnGetRecipeDependency(const CraftStateContainer& state) {
  if (CraftButton) CraftButton->interactable = state.ReadyToGraft();
}

void CraftingWindow::CraftItem() {
  if (!DroppedSlot || !DroppedSlot->Item) return;
  Crafting->CraftItemFromRecipe(
      DroppedSlot->Item->InstanceID, [self = Ref<CraftingWindow>(this)](const QRVCraftResult& result) {
        if (!self) return;
        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
        // The slot is copied because `UnloadRecipe` clears `DroppedSlot`. It returns to its list
        // first and is then hidden there, where `OnSlotSpawned` can show it again for another
        // recipe.
        if (const auto slot = self->DroppedSlot) {
          self->ReturnDropped();
          slot->Node().SetActive(false);
          self->UnloadRecipe();
        }
        PopupViewer::ShowItemPopup(result.CraftedItemInstance->ItemID,
                                   Localization::Get(ItemTXTHandler::CraftItemTitle), nullptr);
      });
}

}  // namespace velkor::backend
