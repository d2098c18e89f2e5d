/*
 * Shows the stores as tabs, item rows and price buttons, and carries a press on a price to the
 * store module. Enabling the window loads either the titles or the whole stores, by `LoadType`;
 * the tabs are then spawned and the first is turned on, which selects its store and spawns the
 * item rows. Each row draws its buttons through `DrawPriceButtons`, and a press returns through
 * the callback to the row's `PurchaseRequest`. Rows and buttons are reused, so each display has to
 * undo what the one before left behind.
 */
#include "game/backend/economy/store/store_window.h"

#include "engine/scene/register.h"
#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/core/utils/service_utils.h"
#include "game/backend/core/utils/text_utils.h"
#include "game/backend/economy/economy_icons.h"
#include "game/backend/economy/economy_texts.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<StorePrefabs, StoreIcons, PurchaseButton, StorePurchaseButton, StoreTitle, StoreItem,
                    StoreTitleScroller, StoreContentScroller, StoreWindow>
    registered;

constexpr std::string_view SUCCESS_TITLE = "Store-PurchaseTitle";
constexpr std::string_view SUCCESS_BODY = "Store-PurchaseBody";

void AlignContent(SceneObject& node, Align align) {
  if (auto row = node.GetComponent<RowLayout>()) row->align = align;
}

}  // namespace

void StorePrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, StoreWindows, StoreTitle, StoreItem, PurchaseButton, SpecialOfferFrame, SpecialOfferWindow);
}

// ---- price buttons ----

void PurchaseButton::Describe(Fields& fields) { VELKOR_FIELDS(fields, CurrencyIcon, CurrencyValue); }

// Runs from both `Display` and `SetActivity`, whichever comes first; the flag keeps the lookup and
// the connection to one time.
void PurchaseButton::Init() {
  if (IsInited) return;
  IsInited = true;
  Button = GetComponent<velkor::Button>();
  if (Button) {
    // Code, price and callback are read at the click, not captured here, so a reused button sends
    // what it shows now without being connected again.
    _clicked = Button->clicked.Connect([this] {
      if (OnPress) OnPress(Code, Value);
    });
  }
}

// Does not touch whether the button can be pressed: a reused one keeps its last state until the
// owner calls `SetActivity`.
void PurchaseButton::Display(const std::string& code, int value, PressCallback onPress) {
  Init();
  Code = code;
  Value = value;
  OnPress = std::move(onPress);
  if (CurrencyIcon) CurrencyIcon->sprite = QRVScriptable::Get<CurrencyIcons>().GetSprite(code);
  if (CurrencyValue) CurrencyValue->SetText(ServiceUtils::CurrencyValueToString(code, value));
}

void PurchaseButton::Display(const QRVPrice& price, PressCallback onPress) {
  Display(price.CurrencyID, price.CurrencyValue, std::move(onPress));
}

void PurchaseButton::SetActivity(bool active) {
  // Before `Init` the `Button` reference is not looked up yet, and the call would have no effect.
  Init();
  if (Button) Button->interactable = active;
}

void StorePurchaseButton::Describe(Fields& fields) {
  PurchaseButton::Describe(fields);
  VELKOR_FIELDS(fields, DiscountObject, DiscountLabel);
}

// Clears the discount a reused button may still show, so `DrawDicount` has to come after this
// call.
void StorePurchaseButton::Display(const std::string& code, int value, PressCallback onPress) {
  PurchaseButton::Display(code, value, std::move(onPress));
  if (DiscountObject) DiscountObject->SetActive(false);
  AlignContent(Node(), Align::Center);
}

void StorePurchaseButton::DrawDicount(int percent) {
  if (DiscountObject) DiscountObject->SetActive(true);
  if (DiscountLabel) DiscountLabel->SetText(TextUtils::GetDiscountText(percent));
  AlignContent(Node(), Align::Right);
}

// Reuses the pool by position. With three pooled buttons and two prices, the first two are shown
// again and the third stays hidden; with one pooled button and two prices, the second is made
// under `root`. A reused button keeps its parent.
void DrawPriceButtons(const QRVStoreItem& item, std::vector<Ref<SceneObject>>& pool, const Ref<SceneObject>& root,
                      const PressCallback& onPress) {
  for (const auto& button : pool) {
    if (button) button->SetActive(false);
  }
  std::size_t i = 0;
  for (const auto& [code, price] : item.Prices) {
    Ref<SceneObject> object;
    if (i < pool.size() && pool[i]) {
      object = pool[i];
      object->SetActive(true);
    } else {
      object = Instantiate(QRVScriptable::Get<StorePrefabs>().PurchaseButton, root);
      // An empty slot inside the pool is refilled in place, so the position of each price stays
      // the same and the pool does not grow for it.
      if (i < pool.size()) {
        pool[i] = object;
      } else {
        pool.push_back(object);
      }
    }
    ++i;
    if (!object) continue;
    const auto button = object->GetComponent<PurchaseButton>();
    if (!button) continue;
    button->Display(code, static_cast<int>(price), onPress);
    if (item.HasDiscount(code)) {
      // The discount appears only if the prefab carries a `StorePurchaseButton`; a plain
      // `PurchaseButton` shows the price alone.
      if (const auto store = object->GetComponent<StorePurchaseButton>()) store->DrawDicount(item.GetDiscount(code));
    }
  }
}

// ---- a tab ----

void StoreTitle::Describe(Fields& fields) { VELKOR_FIELDS(fields, ActiveColor, DisableColor, Title); }

void StoreTitle::Awake() {
  Toggle = GetComponent<velkor::Toggle>();
  if (Toggle) _changed = Toggle->changed.Connect([this](bool on) { OnChanged(on); });
}

void StoreTitle::Display(const QRVStoreTitle& title) {
  Store = title;
  if (Title) {
    Title->SetText(EconomyTexts::StoreName(Store.ID, Store.DisplayName));
    Title->color = Toggle && Toggle->IsOn() ? ActiveColor : DisableColor;
  }
}

void StoreTitle::SetGroup(const Ref<ToggleGroup>& group) {
  if (Toggle) Toggle->group = group;
}

// A reused tab may still be on from the last showing. Turning it off first makes the second call a
// real change, so that `OnChanged(true)` runs and the store is selected.
void StoreTitle::Activate() {
  if (!Toggle) return;
  if (Toggle->IsOn()) Toggle->SetOn(false);
  Toggle->SetOn(true);
}

void StoreTitle::OnChanged(bool on) {
  // Only the tab that goes on reports. When the player moves from one tab to another, the one
  // going off just changes colour, so one move loads one store.
  if (on && ChangeAction) ChangeAction(Store);
  if (Title) Title->color = on ? ActiveColor : DisableColor;
}

// ---- a row ----

void StoreItem::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, Description, Notification, Icon, PriceRoot);
}

void StoreItem::Display(const QRVStoreItem& item) {
  if (!Store) Store = &QRVModule::Get<QRVStoreModule>();
  Item = item;
  // A reused row starts clean: no countdown of the item it showed before, every button live.
  LimitResetDate.reset();
  if (DisplayName) DisplayName->SetText(EconomyTexts::ItemName(Item.ItemID, Item.DisplayName));
  if (Description) Description->SetText(EconomyTexts::ItemDescription(Item.ItemID, Item.Description));
  if (Notification) Notification->SetText("");
  if (Icon) Icon->sprite = AvatarUtils::GetSprite(Item);
  Ref<StoreItem> self(this);
  DrawPriceButtons(Item, CurrencyPool, PriceRoot ? PriceRoot : Ref<SceneObject>(Node()),
                   [self](const std::string& code, int value) {
                     if (self) self->PurchaseRequest(code, value);
                   });
  // Comes after the buttons are drawn, since it switches those in `CurrencyPool`. An item without
  // a quantity limit passes no limit, which turns them all on.
  DisplayNotification(Item.HasQuantityLimit ? std::optional(Item.Limitation) : std::nullopt);
  // Has to be last: the step above may have turned the buttons on, and a purchase still out
  // overrides the limit.
  if (Store->IsPurchasing(Item.StoreID, Item.ItemID)) SetButtons(false);
}

// Sets note and buttons from one limit. With 3 left, the note gives 3, no countdown runs and the
// buttons are on. With 0 left they are off, and the note is a countdown if there is a reset date,
// or else the text for 0.
void StoreItem::DisplayNotification(const std::optional<StoreLimitationInfo>& limit) {
  if (!limit) return SetButtons(true);
  if (limit->LeftQuantity < 1) {
    LimitResetDate = limit->ResetLimitDate;
    // The countdown is drawn from the next frame on; until then the note says what it can.
    if (Notification && !LimitResetDate)
      Notification->SetText(StoreTXTHandler::GetLimitationNotification(limit->LimitPeriod, 0));
  } else {
    // A date left over here would make `LateUpdate` write the countdown over the quantity.
    LimitResetDate.reset();
    if (Notification)
      Notification->SetText(StoreTXTHandler::GetLimitationNotification(limit->LimitPeriod, limit->LeftQuantity));
  }
  // Kept because `LateUpdate` reads the period from it and `ShowLimit` falls back on it when a
  // purchase brings no fresh limit.
  Item.Limitation = *limit;
  SetButtons(limit->LeftQuantity > 0);
}

void StoreItem::SetButtons(bool active) {
  for (const auto& object : CurrencyPool) {
    if (const auto button = object ? object->GetComponent<PurchaseButton>() : Ref<PurchaseButton>()) {
      button->SetActivity(active);
    }
  }
}

// Only the text follows the clock; this step does not switch the buttons.
void StoreItem::LateUpdate() {
  if (LimitResetDate && Notification) {
    Notification->SetText(StoreTXTHandler::GetNextResetLimitNotification(LimitResetDate, Item.Limitation.LimitPeriod));
  }
}

// Leaves a pooled row neutral; the next `Display` decides again which buttons are live.
void StoreItem::OnDisable() {
  LimitResetDate.reset();
  SetButtons(true);
}

// The price buttons stay off while the purchase is out, so that one tap is one purchase; they come back as the
// item's limit then allows, unless the row shows another item by then.
void StoreItem::PurchaseRequest(const std::string& code, int value) {
  if (!Store) Store = &QRVModule::Get<QRVStoreModule>();
  if (Store->IsPurchasing(Item.StoreID, Item.ItemID)) return;
  SetButtons(false);
  Ref<StoreItem> self(this);
  // The callback keeps its own copy of the item, because the row may be given another one before
  // the answer comes.
  Store->PurchaseStoreItem(
      Item.ItemID, Item.StoreID, code, value, [self, shown = Item](const QRVPurchaseStoreItemResult& result) {
        // Both IDs count: the same item in another store is another offer with its own limit, and
        // this answer must not change its note or buttons.
        const bool same = self && self->Item.ItemID == shown.ItemID && self->Item.StoreID == shown.StoreID;
        // Runs after a failure too, with no limit, as otherwise the buttons switched off above
        // would stay off.
        if (same) self->ShowLimit(result.IsSuccess ? result.LimitationInfo : std::nullopt);
        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
        PopupViewer::ShowSimplePopup({Localization::Get(SUCCESS_TITLE), Localization::Get(SUCCESS_BODY), nullptr});
      });
}

// Without a fresh limit the row returns to the last one it stored. If 1 was left and the purchase
// failed, the note still gives 1 and the buttons come back on; at 0 they stay off.
void StoreItem::ShowLimit(const std::optional<StoreLimitationInfo>& fresh) {
  if (fresh) return DisplayNotification(fresh);
  DisplayNotification(Item.HasQuantityLimit ? std::optional(Item.Limitation) : std::nullopt);
}

// ---- the window ----

void StoreWindow::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, TitleScroller, TitleGroup, ContentScroller, LoadType, CloseButton);
}

void StoreWindow::Awake() {
  Store = &QRVModule::Get<QRVStoreModule>();
  if (CloseButton) _closed = CloseButton->clicked.Connect([this] { CloseStore(); });
}

void StoreWindow::HideRows() {
  if (TitleScroller) TitleScroller->HideAll();
  if (ContentScroller) ContentScroller->HideAll();
}

void StoreWindow::OnEnable() {
  if (!Store) Store = &QRVModule::Get<QRVStoreModule>();
  // Clears the tabs and items of the last showing, which would otherwise stay visible until the
  // answer comes, or for good if it fails.
  HideRows();
  Ref<StoreWindow> self(this);
  // In this mode only titles are read now, and each store's items are fetched when its tab is
  // selected.
  if (LoadType == StoreLoad::LOAD_PER_TITLE) {
    Store->GetStoreTitles([self](const QRVGetStoreTitlesResult& result) {
      if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
      if (self) self->SpawnTitles(result.StoreTitles);
    });
    return;
  }
  Store->GetStores([self](const QRVGetStoresResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (!self || result.Stores.empty()) return;
    // Stored before the tabs are spawned: turning on the first tab leads to `OnSelectTitle`, which
    // looks the store up in `_stores`.
    self->_stores = result.Stores;
    self->SpawnTitles(std::vector<QRVStoreTitle>(result.Stores.begin(), result.Stores.end()));
  });
}

void StoreWindow::SpawnTitles(const std::vector<QRVStoreTitle>& titles) {
  if (!TitleScroller) return;
  const auto& rows = TitleScroller->Spawn(QRVScriptable::Get<StorePrefabs>().StoreTitle, titles);
  Ref<StoreWindow> self(this);
  Ref<StoreTitle> first;
  for (const auto& row : rows) {
    const auto tab = row ? row->GetComponent<StoreTitle>() : Ref<StoreTitle>();
    if (!tab) continue;
    tab->SetChangeAction([self](const QRVStoreTitle& title) {
      if (self) self->OnSelectTitle(title);
    });
    tab->SetGroup(TitleGroup);
    if (!first) first = tab;
  }
  // Done after the loop, when each tab has its action and group. Turned on earlier, the first tab
  // would have no action to call and its items would not load.
  if (!titles.empty() && first) first->Activate();
}

void StoreWindow::OnSelectTitle(const QRVStoreTitle& title) {
  if (LoadType == StoreLoad::LOAD_ALL_AT_ONCE) {
    for (const auto& store : _stores) {
      // The stores are already here, so no request is made; an ID that matches none leaves the
      // rows as they are.
      if (store.ID == title.ID) return SpawnItems(store.Items);
    }
    return;
  }
  Ref<StoreWindow> self(this);
  Store->GetStoreByID(title.ID, [self](const QRVGetStoreResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->SpawnItems(result.Store.Items);
  });
}

void StoreWindow::SpawnItems(const std::vector<QRVStoreItem>& items) {
  if (ContentScroller) ContentScroller->Spawn(QRVScriptable::Get<StorePrefabs>().StoreItem, items);
}

// Only deactivates the window; enabling it again runs `OnEnable`, which reads the stores anew.
void StoreWindow::CloseStore() { Node().SetActive(false); }

}  // namespace velkor::backend
