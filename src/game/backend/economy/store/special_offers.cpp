/*
 * Takes a special offer from the store's answer to its sale. The row asks the store module for the
 * offers when it is enabled, fills one pooled frame for each, and a click on a frame opens a
 * window loaded with a copy of that offer. A price button there starts the purchase, whose end
 * arrives by two ways: the window's callback shows a popup and closes the window, while the
 * store's `OnItemPurchased` signal lets the row hide the matching frame. Callbacks handed to the
 * store test their `Ref` first, as the answer may outlive the object.
 */
#include "game/backend/economy/store/special_offers.h"

#include <algorithm>
#include <chrono>

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/profile/avatar_utils.h"
#include "game/backend/economy/economy_texts.h"
#include "game/backend/economy/store/store_window.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<SpecialOfferFrame, SpecialOfferWindow, SpecialOfferFrameLoader> registered;

constexpr std::string_view SUCCESS_TITLE = "Store-PurchaseTitle";
constexpr std::string_view SUCCESS_BODY = "Store-PurchaseBody";

}  // namespace

// ---- a frame ----

void SpecialOfferFrame::Describe(Fields& fields) { VELKOR_FIELDS(fields, Icon, Label); }

void SpecialOfferFrame::Awake() {
  if (auto button = GetComponent<Button>()) _clicked = button->clicked.Connect([this] { ShowOfferWindow(); });
}

// The label starts blank and `LateUpdate` writes the countdown, so an offer with no end date keeps
// it blank.
void SpecialOfferFrame::Load(const QRVSpecialOffer& offer) {
  Offer = offer;
  if (Icon) Icon->sprite = AvatarUtils::GetSprite(offer);
  if (Label) Label->SetText("");
  if (Node().Parent()) Node().SetSiblingIndex(Node().Parent()->ChildCount());
}

void SpecialOfferFrame::ShowOfferWindow() {
  if (!Offer) return;
  // Copied because `OnDisable` empties `Offer`: the copy holds even if opening the window hides
  // this frame.
  const auto offer = *Offer;
  const auto window = UIView::ShowWindow(QRVScriptable::Get<StorePrefabs>().SpecialOfferWindow);
  if (const auto shown = window ? window->GetComponent<SpecialOfferWindow>() : Ref<SpecialOfferWindow>()) {
    shown->Load(offer);
  }
}

void SpecialOfferFrame::LateUpdate() {
  if (!Offer || !Offer->OfferEndDate) return;
  using namespace std::chrono;
  const auto span = *Offer->OfferEndDate - time_point_cast<milliseconds>(system_clock::now());
  // With 1 ms left the countdown is still drawn; at 0 the object hides, and `OnDisable` drops the
  // offer. `SpecialOfferWindow` inherits this, so an open window also goes when its offer ends.
  if (span <= TimeSpan::zero()) {
    Node().SetActive(false);
    return;
  }
  if (Label) Label->SetText(StoreTXTHandler::FormatCountdown(span));
}

// ---- the window ----

void SpecialOfferWindow::Describe(Fields& fields) {
  SpecialOfferFrame::Describe(fields);
  VELKOR_FIELDS(fields, DisplayName, Descrition, PriceRoot, CloseButton);
}

// The frame's `Awake` is not called, so a button on the window's own object does not open a
// further window.
void SpecialOfferWindow::Awake() {
  Store = &QRVModule::Get<QRVStoreModule>();
  if (CloseButton) _closed = CloseButton->clicked.Connect([this] { CloseWindow(); });
}

void SpecialOfferWindow::Load(const QRVSpecialOffer& offer) {
  SpecialOfferFrame::Load(offer);
  if (DisplayName) DisplayName->SetText(EconomyTexts::OfferName(offer.ItemID, offer.DisplayName));
  if (Descrition) Descrition->SetText(EconomyTexts::OfferDescription(offer.ItemID, offer.Description));
  Ref<SpecialOfferWindow> self(this);
  DrawPriceButtons(offer, CurrencyPool, PriceRoot ? PriceRoot : Ref<SceneObject>(Node()),
                   [self](const std::string& code, int value) {
                     if (self) self->PurchaseRequest(code, value);
                   });
  if (!Store) Store = &QRVModule::Get<QRVStoreModule>();
  // Must follow `DrawPriceButtons`, which fills the pool. It sets either state, so buttons left
  // off by an earlier offer come back on.
  SetButtons(!Store->IsPurchasing(offer.StoreID, offer.ItemID));
}

// As in a store row, the price buttons stay off while the purchase is out: one tap, one purchase.
void SpecialOfferWindow::PurchaseRequest(const std::string& code, int value) {
  if (!Offer) return;
  if (!Store) Store = &QRVModule::Get<QRVStoreModule>();
  // The store drops a second purchase without running its callback, so going on would switch the
  // buttons off with no answer of its own to restore them.
  if (Store->IsPurchasing(Offer->StoreID, Offer->ItemID)) return;
  SetButtons(false);
  Ref<SpecialOfferWindow> self(this);
  Store->PurchaseStoreItem(
      Offer->ItemID, Offer->StoreID, code, value, [self](const QRVPurchaseStoreItemResult& result) {
        // After a failure the window stays open with live buttons for another try; the popups need
        // no window and appear even if it is gone.
        if (self) self->SetButtons(true);
        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
        PopupViewer::ShowSimplePopup({Localization::Get(SUCCESS_TITLE), Localization::Get(SUCCESS_BODY), nullptr});
        if (self) self->CloseWindow();
      });
}

void SpecialOfferWindow::SetButtons(bool active) {
  for (const auto& object : CurrencyPool) {
    if (const auto button = object ? object->GetComponent<PurchaseButton>() : Ref<PurchaseButton>()) {
      button->SetActivity(active);
    }
  }
}

void SpecialOfferWindow::CloseWindow() { Node().SetActive(false); }

// ---- the row ----

void SpecialOfferFrameLoader::Describe(Fields& fields) { VELKOR_FIELDS(fields, Root, Panel); }

void SpecialOfferFrameLoader::Awake() { Store = &QRVModule::Get<QRVStoreModule>(); }

void SpecialOfferFrameLoader::OnEnable() {
  if (!Store) Store = &QRVModule::Get<QRVStoreModule>();
  for (const auto& frame : FramePool) {
    if (frame) frame->Node().SetActive(false);
  }
  // Hides the panel until the answer comes; a failed read leaves it hidden, with no popup.
  ShowPanel();
  Ref<SpecialOfferFrameLoader> self(this);
  Store->GetSpecialOffers([self](const QRVGetSpecialOffersResult& result) {
    if (self && result.IsSuccess) self->ShowOffers(result.Offers);
  });
  _purchased = Store->OnItemPurchased.Connect([this](const QRVPurchaseStoreItemResult& result) {
    if (result.IsSuccess) HideFrameByID(StoreUtils::GetStoreItemID(result.StoreID, result.ItemID));
  });
}

void SpecialOfferFrameLoader::ShowOffers(const std::vector<QRVSpecialOffer>& offers) {
  const auto& prefabs = QRVScriptable::Get<StorePrefabs>();
  for (std::size_t i = 0; i < offers.size(); ++i) {
    if (i >= FramePool.size()) {
      const auto made = Instantiate(prefabs.SpecialOfferFrame, Root ? Root : Ref<SceneObject>(Node()));
      // An empty `Ref` is pushed too when no frame could be made, so that `FramePool[i]` exists
      // for this offer and the later indices still match.
      FramePool.push_back(made ? made->GetComponent<SpecialOfferFrame>() : Ref<SpecialOfferFrame>());
    }
    const auto& frame = FramePool[i];
    if (!frame) continue;
    frame->Node().SetActive(true);
    frame->Load(offers[i]);
    UIPool[StoreUtils::GetStoreItemID(offers[i].StoreID, offers[i].ItemID)] = frame;
  }
  ShowPanel();
}

void SpecialOfferFrameLoader::ShowPanel() {
  if (!Panel) return;
  // Looks at each frame's own flag: where frames lie under `Panel`, counting hidden parents would
  // keep a hidden panel hidden for good.
  const bool any =
      std::ranges::any_of(FramePool, [](const auto& frame) { return frame && frame->Node().IsActiveSelf(); });
  Panel->SetActive(any);
}

void SpecialOfferFrameLoader::LateUpdate() {
  // A frame hides itself when its offer ends; the box goes with the last one.
  if (Panel && Panel->IsActiveSelf()) ShowPanel();
}

void SpecialOfferFrameLoader::HideFrameByID(const std::string& key) {
  // The signal also comes for ordinary store purchases, whose key may have no frame; `find` adds
  // no entry for them.
  const auto found = UIPool.find(key);
  if (found != UIPool.end() && found->second) found->second->Node().SetActive(false);
  ShowPanel();
}

}  // namespace velkor::backend
