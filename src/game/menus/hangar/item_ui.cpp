/*
 * Draws one item as a card and sends presses on it to the place its context names. Init and
 * HideContentKeepFrame both go through SetItem, which swaps the content for the empty frame; Init
 * then has RefreshUI set the marks for ownership, selection and equipment from the inventory, the
 * lineup and the lineup view. The context has to be set before Init, because those marks depend on
 * it. A press ends in a parent panel, in the lineup view by slot index, or directly in the
 * inventory.
 */
#include "game/menus/hangar/item_ui.h"

#include "engine/base/text.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/hangar/item_select_panel.h"
#include "game/menus/hangar/vehicle_lineup_view.h"
#include "game/menus/shop/new_shop.h"
#include "game/menus/shop/shop.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

const RegisterTypes<ItemUI> registered;

// The price at which the tier reaches 2.0. A free item gets 1 + log2(1) = 1.0, a price of 2000
// gets 1 + log2(2) = 2.0, and 6000 gets 1 + log2(4) = 3.0.
constexpr float SECOND_TIER_PRICE = 2000;

/// From 1.0, and about one more each time the price doubles.
float TierOf(const Item& item) { return 1 + std::log2(1 + static_cast<float>(item.price) / SECOND_TIER_PRICE); }

std::string_view CategoryIconName(UnitType type) {
  switch (type) {
    case UnitType::Air: return "fighter";
    case UnitType::Heli: return "helicopter";
    case UnitType::Navy: return "ship";
    case UnitType::Ground: return "mbt";
    case UnitType::MultiPlatformWeapon: return "turret";
    default: return "";
  }
}

template <class Owner>
void PassClickUp(ItemUI& card, void (Owner::*handler)(Ref<Item>)) {
  // A card with no such owner above it ignores the press.
  if (const auto owner = card.Node().GetComponentInParent<Owner>()) (owner.Get()->*handler)(card.GetItem());
}

}  // namespace

void ItemUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, content, emptyUI, iconImage, flag, category, textName, tierText, shade, selectedUI, equippedUI,
                context);
}

void ItemUI::Init(Ref<Item> item) {
  // Comes before the early return, so that a hidden card also lets go of its former item.
  SetItem(item);
  Node().SetActive(static_cast<bool>(item));
  if (!item) return;
  ShowSprite(iconImage, item->GetSprite());
  ShowSprite(flag, GameAssetCatalog::GetFlag(item->country));
  ShowSprite(category, HangarIcon(CategoryIconName(item->unitType)));
  if (textName) textName->SetText(ItemName(*item));
  if (tierText) tierText->SetText(FormatFixed(TierOf(*item), 1));
  // Starts from the state the last refresh stored, which is false on a new card.
  RefreshUI(_selected);
}

void ItemUI::HideContentKeepFrame() {
  SetItem({});
  // An earlier Init without an item may have switched the whole card off.
  Node().SetActive(true);
  // RefreshUI returns early on a card without an item, so the marks of the former item have to be
  // cleared here.
  for (const auto marker : {shade, selectedUI, equippedUI}) SetShown(marker, false);
}

void ItemUI::RefreshUI(bool isSelected) {
  if (!_item) return;
  _selected = ShowsSelected(isSelected);
  SetShown(shade, !InventoryWrapper::HasItem(_item));
  SetShown(selectedUI, _selected);
  // Gets the caller's flag and not _selected, which ShowsSelected may already have changed.
  SetShown(equippedUI, ShowsEquipped(isSelected));
}

void ItemUI::OnClick() {
  const auto lineup = VehicleLineupView::Instance;
  switch (context) {
    case CardContext::VehicleSelect:
    case CardContext::CIWSSelect: return PassClickUp(*this, &ItemSelectPanel::OnItemUIClicked);
    case CardContext::NewShop: return PassClickUp(*this, &NewShop::OnItemClicked);
    case CardContext::ItemShop: return PassClickUp(*this, &Shop::OnItemClicked);
    case CardContext::LineupVehicle: return lineup->OnVehicleCardClicked(slotIndex);
    case CardContext::LineupCIWS: return lineup->OnCIWSCardClicked(slotIndex);
    case CardContext::Plain: InventoryWrapper::EquipItemIfOwned(_item); return RefreshUI(true);
  }
}

void ItemUI::Awake() {
  Listen(GetComponent<Button>()->clicked, &ItemUI::OnClick);
  // The name is stored as finished text, so it is looked up again when the language changes.
  Listen(Localization::LocaleChanged(), [this] {
    if (_item && textName) textName->SetText(ItemName(*_item));
  });
}

void ItemUI::SetItem(Ref<Item> item) {
  _item = item;
  SetShown(content, static_cast<bool>(item));
  SetShown(emptyUI, !item);
}

bool ItemUI::ShowsSelected(bool isSelected) const {
  switch (context) {
    // The caller's flag is ignored here: the lineup view's selection decides.
    case CardContext::LineupVehicle: return VehicleLineupView::Selected().item == _item;
    case CardContext::NewShop: return isSelected && InventoryWrapper::HasItem(_item);
    default: return isSelected;
  }
}

bool ItemUI::ShowsEquipped(bool isSelected) const {
  const auto lineup = VehicleLineup::Instance;
  // Asked before the lineup, so the answer in this context is the same with or without one.
  if (context == CardContext::NewShop) return isSelected && InventoryWrapper::HasItem(_item);
  if (!lineup) return InventoryWrapper::Equiped(_item);
  switch (context) {
    case CardContext::LineupVehicle:
    case CardContext::LineupCIWS: return lineup->IsEquipped(slotIndex);
    case CardContext::VehicleSelect: return false;
    // Marks the turret now fitted to the slot being filled, so the view's selection must be set
    // before these cards are drawn.
    case CardContext::CIWSSelect: return lineup->GetCIWS(VehicleLineupView::Selected().index) == _item;
    default: return InventoryWrapper::Equiped(_item);
  }
}

}  // namespace velkor
