/*
 * Buys an item and sets which purchase controls are shown for it, according to whether it is
 * owned, for sale or obtainable through an ad.
 */
#include "game/menus/shop/purchase_controls.h"

#include "engine/scene/register.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/core/velkor.h"
#include "game/menus/hangar/hangar_widgets.h"
#include "game/menus/store/ad_manager2.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"

namespace velkor {

// A failed purchase returns before anything is equipped or saved. Equipping follows buying because
// it works only on owned items.
bool Purchase(Ref<Item> item, bool forceSave) {
  if (!InventoryWrapper::BuyItem(item)) return false;
  InventoryWrapper::EquipItemIfOwned(item);
  if (Velkor::Instance) Velkor::Instance->Save(forceSave);
  return true;
}

void PurchaseControls::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, buyButton, priceTag, priceUI, buyWithAdButton, ownedUI, notForSaleUI, youtubeItem,
                youtubeButton);
}

void PurchaseControls::Show(Ref<Item> item) const {
  const bool owned = InventoryWrapper::HasItem(item);
  const bool wanted = item && !owned;
  buyButton->Node().SetActive(wanted && item->canBuy);
  SetShown(buyWithAdButton, wanted && AdManager2::Instance && AdManager2::Instance->CanShowRewardedAd());
  SetShown(priceTag, wanted && item->canBuy);
  SetShown(ownedUI, owned);
  SetShown(notForSaleUI, wanted && !item->canBuy);
  // This button depends on `youtubeItem`, not on the item shown, so it is set before the early
  // return.
  if (youtubeItem) SetShown(youtubeButton, !InventoryWrapper::HasItem(youtubeItem));
  // Null and owned items both end here, which keeps the price reads below from a null item.
  if (!wanted) return;
  buyButton->interactable = InventoryWrapper::GetCurrency() >= item->price;
  if (priceUI) priceUI->SetText(std::to_string(item->price));
}

}  // namespace velkor
