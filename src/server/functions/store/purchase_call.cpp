// The purchase of a catalogue item for virtual currency, as one transaction: the price is the server's (the store's,
// the offer's or the catalogue's) and must be the one the game offered; a limited item counts its period's purchase;
// the charge never takes a balance below zero; the item, or a pack's currencies, are granted. Any refusal undoes all
// of it, and the reply follows the durable commit. A purchase that carries the game's request id is made once: the
// same id again, within a day, is answered with what the first made and charges nothing.

#include <algorithm>

#include "engine/base/log.h"
#include "protocol/functions.h"
#include "server/accounts/account_store.h"
#include "server/calls/native_call.h"
#include "server/content/server_content.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/store/catalog_sales.h"
#include "server/functions/store/store_content.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ServiceError;

const RegisterMigration purchaseRequests{1801, "purchase_requests", R"(
CREATE TABLE purchase_requests (
  profile_id TEXT NOT NULL,
  request_id TEXT NOT NULL,
  instances TEXT NOT NULL,
  received_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, request_id)
)
)"};

constexpr std::int64_t REQUEST_MEMORY_MS = 24 * 3600 * 1000;
constexpr std::size_t LONGEST_REQUEST_ID = 64;

bool IsRequestId(std::string_view id) {
  return id.size() <= LONGEST_REQUEST_ID && std::ranges::all_of(id, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
         });
}

/// Thrown inside the transaction to undo it, carrying the refusal.
struct Refusal {
  ServiceError error;
  std::string message;
};

[[noreturn]] void Refuse(ServiceError error, std::string message) { throw Refusal{error, std::move(message)}; }

/// The price the server asks for the item in the request's currency, counting what the price's source counts: an
/// offer's purchase, a store slot's limit.
std::int64_t TakePrice(Transaction& db, const ServerContent& content, const std::string& profileId,
                       const protocol::PurchaseItemRequest& purchase, const Json& item, const PlayerClock& clock) {
  const auto& code = purchase.virtualCurrency;
  const auto& itemId = purchase.itemId;
  const auto& storeId = purchase.storeId;
  if (storeId.empty()) {
    const Json& price = item["VirtualCurrencyPrices"][code];
    if (!price.IsInteger() || price.AsInt64() < 1)
      Refuse(ServiceError::ItemNotForSale, itemId + " is not sold for " + code);
    // A store's limit would mean nothing if the catalogue sold the same item past it: it counts here too.
    if (const auto limited = LimitingStore(content, itemId);
        limited && !CountPurchase(db, FindStoreSlot(*limited, itemId), (*limited)["ID"].StringOr(), profileId, clock)) {
      Refuse(ServiceError::PurchaseLimitReached, "You have bought all of " + itemId + " that this period allows");
    }
    return price.AsInt64();
  }
  if (storeId == GLOBAL_OFFER_STORE_ID || storeId == PROFILE_OFFER_STORE_ID) {
    const Json offer = ActiveOffer(db, content, storeId, itemId, profileId, clock.nowMs);
    if (offer.IsNull()) Refuse(ServiceError::ItemNotForSale, "There is no running offer of " + itemId + " for you");
    const Json& price = offer["Prices"][code];
    if (!price.IsInteger()) Refuse(ServiceError::ItemNotForSale, "The offer of " + itemId + " is not sold for " + code);
    if (!MarkOfferBought(db, profileId, offer["OfferInstanceID"].StringOr())) {
      Refuse(ServiceError::ItemNotForSale, "The offer of " + itemId + " is yours already");
    }
    return price.AsInt64();
  }
  const Json& store = FindStore(content, storeId);
  if (store.IsNull() || !StoreOpenTo(db, content, store, profileId)) {
    Refuse(ServiceError::ItemNotForSale, "The store " + storeId + " is not open");
  }
  const Json& slot = FindStoreSlot(store, itemId);
  if (slot.IsNull() || !slot["Enable"].BoolOr(true)) {
    Refuse(ServiceError::ItemNotForSale, "The store " + storeId + " does not sell " + itemId);
  }
  const Json& price = slot["Prices"][code];
  if (!price.IsInteger()) Refuse(ServiceError::ItemNotForSale, itemId + " is not sold for " + code + " here");
  if (slot["HasQuantityLimit"].BoolOr(false) && !CountPurchase(db, slot, storeId, profileId, clock)) {
    Refuse(ServiceError::PurchaseLimitReached, "You have bought all of " + itemId + " that this period allows");
  }
  return price.AsInt64();
}

/// The refusal of a purchase the balance does not cover, in the player's words: the item by the name its card shows,
/// the currency as the store's counters show it.
[[noreturn]] void RefuseShortfall(std::string_view itemName, std::string_view code, std::int64_t price) {
  const std::string_view currency = code == "GD" ? "gold" : code == "DM" ? "diamonds" : code;
  Refuse(ServiceError::InsufficientFunds, fmt::format("Not enough {} for {}: it costs {}", currency, itemName, price));
}

/// A purchase from a catalogue whose module sells it (a pass's tickets, the calendars): the seller records what the
/// sale gives and names the price, which is then checked and charged as any other. It creates no item instance.
Json SellFromCatalog(Transaction& db, const ServerContent& content, const CatalogSeller& seller,
                     const std::string& profileId, const protocol::PurchaseItemRequest& purchase,
                     const PlayerClock& clock) {
  if (!CurrencyExists(content, purchase.virtualCurrency)) {
    Refuse(ServiceError::InvalidParams, "There is no currency " + purchase.virtualCurrency);
  }
  std::int64_t price = 0;
  try {
    price = seller(db, content, Sale{profileId, purchase.itemId, purchase.virtualCurrency, clock.nowMs});
  } catch (const SaleRefused& refused) {
    Refuse(refused.error, refused.message);
  }
  if (price != purchase.price) {
    Refuse(ServiceError::WrongPrice, fmt::format("{} costs {} {}", purchase.itemId, price, purchase.virtualCurrency));
  }
  if (!ChargeCurrency(db, content, profileId, purchase.virtualCurrency, price)) {
    RefuseShortfall(purchase.itemId, purchase.virtualCurrency, price);
  }
  return Json::Array();
}

/// The whole purchase inside the writer's transaction; the instances it created.
Json NewPurchase(Transaction& db, const ServerContent& content, const std::string& profileId,
                 const protocol::PurchaseItemRequest& purchase, const PlayerClock& clock) {
  if (const auto* seller = FindCatalogSeller(purchase.catalogVersion)) {
    return SellFromCatalog(db, content, *seller, profileId, purchase, clock);
  }
  if (!purchase.catalogVersion.empty() && purchase.catalogVersion != ItemsCatalog) {
    Refuse(ServiceError::ItemNotFound, "There is no catalogue " + purchase.catalogVersion);
  }
  const Json& item = CatalogRecord(content, purchase.itemId);
  if (item.IsNull()) Refuse(ServiceError::ItemNotFound, "The catalogue has no " + purchase.itemId);
  if (!CurrencyExists(content, purchase.virtualCurrency)) {
    Refuse(ServiceError::InvalidParams, "There is no currency " + purchase.virtualCurrency);
  }
  const std::int64_t price = TakePrice(db, content, profileId, purchase, item, clock);
  if (price != purchase.price) {
    Refuse(ServiceError::WrongPrice, fmt::format("{} costs {} {}", purchase.itemId, price, purchase.virtualCurrency));
  }
  if (!ChargeCurrency(db, content, profileId, purchase.virtualCurrency, price)) {
    RefuseShortfall(item["DisplayName"].StringOr(purchase.itemId), purchase.virtualCurrency, price);
  }
  const ItemGrant grant{purchase.itemId, purchase.virtualCurrency, price};
  return GrantItems(db, content, profileId, std::span(&grant, 1)).instances;
}

/// The purchase, or for a request id that was made already, what that one created. The id's row is written before the
/// purchase, so that of two servers that race on one id the second waits for the first and then finds its row.
Json Purchase(Transaction& db, const ServerContent& content, const std::string& profileId,
              const protocol::PurchaseItemRequest& purchase, const PlayerClock& clock) {
  if (purchase.requestId.empty()) return NewPurchase(db, content, profileId, purchase, clock);
  const auto now = NowMs();
  db.Execute("DELETE FROM purchase_requests WHERE profile_id = ? AND received_ms < ?",
             {profileId, now - REQUEST_MEMORY_MS});
  if (db.Execute("INSERT INTO purchase_requests (profile_id, request_id, instances, received_ms) VALUES (?, ?, '', ?) "
                 "ON CONFLICT DO NOTHING",
                 {profileId, purchase.requestId, now}) == 0) {
    const auto made = db.QueryOne("SELECT instances FROM purchase_requests WHERE profile_id = ? AND request_id = ?",
                                  {profileId, purchase.requestId});
    return Json::TryParse(made ? made->Text(0) : "").value_or(Json::Array());
  }
  auto instances = NewPurchase(db, content, profileId, purchase, clock);
  db.Execute("UPDATE purchase_requests SET instances = ? WHERE profile_id = ? AND request_id = ?",
             {instances.Dump(), profileId, purchase.requestId});
  return instances;
}

void PurchaseItem(NativeRequest request, const Respond& respond) {
  if (!request.caller) return respond(Failure(ServiceError::InvalidSessionToken, "A purchase needs a session"));
  auto purchase = std::make_shared<protocol::PurchaseItemRequest>(protocol::PurchaseItemRequestFromJson(request.body));
  if (purchase->itemId.empty() || purchase->virtualCurrency.empty() || purchase->price < 1) {
    return respond(Failure(ServiceError::InvalidParams, "A purchase names an item, a currency and a price above 0"));
  }
  if (!IsRequestId(purchase->requestId)) {
    return respond(Failure(ServiceError::InvalidParams, "A request id is up to 64 letters, digits and dashes"));
  }
  auto outcome = std::make_shared<Json>();
  const auto clock = PlayerClock::Of(Json::Object({{"TimeZoneOffset", purchase->timeZoneOffset}}));
  const ServerContent& content = request.context.content;
  request.context.store.Write([purchase, outcome, clock, &content, profileId = request.caller->profileId](
                                  Transaction& db) { *outcome = Purchase(db, content, profileId, *purchase, clock); },
                              [purchase, outcome, respond](const std::exception_ptr& failure) {
                                if (!failure)
                                  return respond(Success(protocol::ToJson(protocol::PurchaseItemResult{*outcome})));
                                try {
                                  std::rethrow_exception(failure);
                                } catch (const Refusal& refusal) {
                                  respond(Failure(refusal.error, refusal.message));
                                } catch (const std::exception& error) {
                                  Log::Warning("[Purchase] {} failed: {}", purchase->itemId, error.what());
                                  respond(Failure(ServiceError::DatabaseError, "The purchase could not be stored"));
                                }
                              });
}

const RegisterNativeCall purchaseItem{protocol::NativeCall::PurchaseItem, &PurchaseItem};

}  // namespace
}  // namespace velkor::server
