/*
 * Shows one owned item in a window whose buttons send equip, unequip, consume, remove and upgrade
 * requests to the inventory and crafting modules, and fills a reusable item popup. Draw stores the
 * item, and the drawing steps and click handlers then read it from there. Upgrade requirements
 * reach the window separately, through the drawer's event, and decide whether the upgrade button
 * can be pressed. An upgrade redraws the open window, while the other item actions close it when
 * their answer arrives.
 */
#include "game/backend/economy/ui/item_info.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/economy_texts.h"
#include "game/backend/economy/inventory/item_texts.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/ui/crafting_window.h"
#include "game/backend/ui/popup_viewer.h"

namespace velkor::backend {
namespace {

const RegisterTypes<InventoryItemInfo, ItemPopup> registered;

// Accepts an unset reference, so a layout may leave out any of the optional parts.
void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

/// The value text inside a container: its last text, after any caption.
Ref<Text> TextIn(const Ref<SceneObject>& container) {
  if (!container) return {};
  // Inactive texts count too, so the value is found even while its container is hidden. With a
  // caption followed by a value, the value is returned.
  const auto texts = container->GetComponentsInChildren<Text>(Search::IncludeInactive);
  return texts.empty() ? Ref<Text>() : texts.back();
}

Ref<Button> ButtonOf(const Ref<SceneObject>& object) { return object ? object->GetComponent<Button>() : Ref<Button>(); }

}  // namespace

// ---- the item-info window ----

void InventoryItemInfo::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, Name, Description, CustomData, Icon, EquipButton, UnEquipButton, ConsumeButton, ThrowButton,
                UpgradeButton, CloseButton, CountContainer, UpgradeLevelContainer, RecipeContainer, UpgradeContainer,
                CustomDataTitleColor, CustomDataValueColor);
}

void InventoryItemInfo::Awake() {
  QRVInventory = &QRVModule::Get<QRVInventoryModule>();
  QRVCrafting = &QRVModule::Get<QRVCraftingModule>();
  if (UpgradeContainer) UpgradeDrawer = UpgradeContainer->GetComponent<ItemUpgradeDrawer>();
  // Connected before any Load is issued from here, so the drawer's report has a listener.
  if (UpgradeDrawer) Listen(UpgradeDrawer->OnGetDependency, &InventoryItemInfo::OnDependency);
  const std::pair<Ref<SceneObject>, void (InventoryItemInfo::*)()> buttons[] = {
      {EquipButton, &InventoryItemInfo::ClickEquip},     {UnEquipButton, &InventoryItemInfo::ClickUnequip},
      {ConsumeButton, &InventoryItemInfo::ClickConsume}, {ThrowButton, &InventoryItemInfo::ClickThowOut},
      {UpgradeButton, &InventoryItemInfo::ClickUpgrade}, {CloseButton, &InventoryItemInfo::ClickClose}};
  // The fields hold scene objects rather than buttons; an entry that is unset or has no Button is
  // skipped.
  for (const auto& [object, handler] : buttons) {
    if (const auto button = ButtonOf(object)) Listen(button->clicked, handler);
  }
}

// Both preloads must be on: with currency preloaded but not the inventory, this gives false.
bool InventoryItemInfo::FromCache() {
  const auto& settings = QRVScriptable::Get<AuthData>();
  return settings.PreloadCurrency && settings.PreloadInventory;
}

// A null item leaves the previous contents on screen, but the item actions then do nothing because
// each checks Item first.
void InventoryItemInfo::Draw(InventoryItemPtr item) {
  Item = std::move(item);
  DrawFields();
  DrawCustomData();
}

void InventoryItemInfo::DrawFields() {
  if (!Item) return;
  const auto& item = *Item;
  // An equipped item offers only unequipping; one that is neither equippable nor equipped offers
  // neither button.
  SetActive(EquipButton, item.IsEquippable && !item.Equipped);
  SetActive(UnEquipButton, item.Equipped);
  SetActive(ConsumeButton, item.IsConsumable);
  SetActive(CountContainer, item.IsConsumable);
  // At the last upgrade the button goes, while the level and the upgrade container stay visible.
  SetActive(UpgradeButton, item.IsUpgradable && !item.IsMaxUpgrade());
  SetActive(RecipeContainer, item.IsRecipe);
  SetActive(UpgradeLevelContainer, item.IsUpgradable);
  SetActive(UpgradeContainer, item.IsUpgradable);
  // Blocked until OnDependency reports the requirements. This must come before the drawer's Load
  // below, or a report arriving during that call would be overwritten.
  if (const auto upgrade = ButtonOf(UpgradeButton)) upgrade->interactable = false;
  if (item.IsConsumable) {
    // A count of 0 is written as "0"; a missing count gives an empty text.
    if (const auto count = TextIn(CountContainer)) count->SetText(item.Count ? std::to_string(*item.Count) : "");
  }
  if (item.IsUpgradable) {
    if (const auto level = TextIn(UpgradeLevelContainer)) level->SetText(std::to_string(item.UpgradeIndex));
    if (UpgradeDrawer) UpgradeDrawer->Load(Item, FromCache());
  }
  if (item.IsRecipe && RecipeContainer) {
    if (const auto recipe = RecipeContainer->GetComponent<RecipeDependencyDrawer>()) {
      recipe->Load(item.ItemID, FromCache());
    }
  }
  if (Name) Name->SetText(EconomyTexts::ItemName(item.ItemID, item.DisplayName));
  if (Description) Description->SetText(EconomyTexts::ItemDescription(item.ItemID, item.Description));
  if (Icon) Icon->sprite = AvatarUtils::GetSprite(item);
}

void InventoryItemInfo::DrawCustomData() {
  if (!CustomData || !Item) return;
  // An upgradable item shows the data of its current upgrade, so the text changes with the level.
  CustomData->SetText(
      Item->IsUpgradable
          ? TextUtils::GetCurrentUpgradeCustomDataAsReadableText(*Item, CustomDataTitleColor, CustomDataValueColor)
          : TextUtils::GetCustomDataAsReadableText(*Item, CustomDataTitleColor, CustomDataValueColor));
  // An item without custom data leaves no empty line in the card.
  CustomData->Node().SetActive(!CustomData->GetText().empty());
  auto& rect = UiRect::Of(CustomData->Node());
  // Measured after the text is set, at the present width, so the height fits the new contents.
  rect.SetHeight(CustomData->PreferredHeight(rect.Width()));
}

// Repeats the conditions under which the upgrade button is shown, tested against the item held
// when the report arrives.
void InventoryItemInfo::OnDependency(const CraftStateContainer& state) {
  if (!Item || !Item->IsUpgradable || Item->IsMaxUpgrade()) return;
  if (const auto upgrade = ButtonOf(UpgradeButton)) upgrade->interactable = state.ReadyToGraft();
}

template <class Result>
std::function<void(const Result&)> InventoryItemInfo::CloseThenTell() {
  // The window may be gone when the answer comes, so closing depends on self while the error popup
  // does not. Success and failure both close the window.
  return [self = Ref<InventoryItemInfo>(this)](const Result& result) {
    if (self) self->ClickClose();
    if (!result.IsSuccess) PopupViewer::ShowSvcError(result.Error);
  };
}

void InventoryItemInfo::ClickEquip() {
  // The result type is spelled out because CloseThenTell has no parameter to deduce it from.
  if (Item) QRVInventory->EquipItem(Item->InstanceID, CloseThenTell<QRVChangeEquipStateResult>());
}

void InventoryItemInfo::ClickUnequip() {
  if (Item) QRVInventory->UnEquipItem(Item->InstanceID, CloseThenTell<QRVChangeEquipStateResult>());
}

void InventoryItemInfo::ClickConsume() {
  if (Item) QRVInventory->ConsumeItem(Item->InstanceID, CloseThenTell<QRVConsumeInventoryItemResult>());
}

void InventoryItemInfo::ClickThowOut() {
  if (Item) QRVInventory->RemoveInventoryItem(Item->InstanceID, CloseThenTell<QRVRemoveItemsResult>());
}

// Unlike the other actions, this keeps the window open, also after an error, so the player can go
// on to the next level.
void InventoryItemInfo::ClickUpgrade() {
  if (!Item) return;
  QRVCrafting->UpgradeItemToNextLevel(Item->InstanceID,
                                      [self = Ref<InventoryItemInfo>(this)](const QRVUpgradeItemResult& result) {
                                        if (!self) return;
                                        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                                        self->Draw(result.UpgradedItem);
                                        // Draw has just loaded the requirements with FromCache(),
                                        // which may mean an estimate; this second load passes
                                        // false to turn the estimate off for the upgraded item.
                                        if (self->UpgradeDrawer) self->UpgradeDrawer->Load(result.UpgradedItem, false);
                                      });
}

void InventoryItemInfo::ClickClose() { Node().SetActive(false); }

// ---- the item popup ----

void ItemPopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, Title, ItemIcon, Ok); }

void ItemPopup::Awake() {
  Icons = &QRVScriptable::Get<ItemsIcons>();
  if (Ok) Listen(Ok->clicked, &ItemPopup::OnOk);
}

void ItemPopup::Setup(const std::string& itemId, const std::string& title, std::function<void()> onOk) {
  Clear();
  if (Title) Title->SetText(title);
  // Setup may run before Awake has filled Icons, so it is fetched here if still null.
  if (!Icons) Icons = &QRVScriptable::Get<ItemsIcons>();
  if (ItemIcon) ItemIcon->sprite = Icons->GetSprite(itemId);
  // Stored last, since Clear above drops the previous action.
  CurrentAction = std::move(onOk);
}

void ItemPopup::Clear() {
  if (Title) Title->SetText("");
  CurrentAction = nullptr;
  if (ItemIcon) ItemIcon->sprite = {};
}

void ItemPopup::OnOk() {
  // The action is taken out before it runs, so a second press cannot repeat it. An empty action is
  // skipped and the popup still closes.
  if (const auto action = std::exchange(CurrentAction, nullptr)) action();
  Node().SetActive(false);
}

}  // namespace velkor::backend
