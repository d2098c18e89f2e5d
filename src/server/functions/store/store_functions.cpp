// The stores and special offers as the game reads them, and the two checks around a purchase. The purchase itself,
// charge, grant and count in one transaction, is the native call PurchaseItem (purchase_call.cpp): these functions
// only read, so a check can never disagree with what the purchase does.

#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/store/store_content.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

Json StoreTitle(const Json& store) {
  return Json::Object({{"ID", store["ID"]},
                       {"DisplayName", store["DisplayName"]},
                       {"Description", store["Description"]},
                       {"CustomDataClassName", store["CustomDataClassName"].StringOr()},
                       {"CustomRawData", store["CustomRawData"].StringOr()}});
}

Json StoreRecord(FunctionCall& call, const Json& store, std::string_view profileId, const PlayerClock& clock) {
  auto record = StoreTitle(store);
  auto items = Json::Array();
  for (const Json& slot : store["Items"].Items()) {
    if (slot["Enable"].BoolOr(true)) {
      items.Push(StoreItemRecord(call.db, call.content, slot, store["ID"].StringOr(), profileId, clock));
    }
  }
  record.Set("Items", std::move(items));
  return record;
}

/// The stores open to the profile, in the content's order.
std::vector<const Json*> OpenStores(FunctionCall& call, std::string_view profileId) {
  std::vector<const Json*> open;
  for (const Json& store : StoresFile(call.content)["Stores"].Items()) {
    if (StoreOpenTo(call.db, call.content, store, profileId)) open.push_back(&store);
  }
  return open;
}

Json NoStore(std::string_view storeId) {
  return FunctionError(ErrorCode::STORE_NOT_ENBALED, fmt::format("The store \"{}\" is not open", storeId));
}

Json NoSlot(std::string_view storeId, std::string_view itemId) {
  return FunctionError(ErrorCode::STORE_ITEM_NOT_FOUND,
                       fmt::format("The store \"{}\" does not sell \"{}\"", storeId, itemId));
}

Json GetAllStoreTitles(FunctionCall& call) {
  auto titles = Json::Array();
  for (const Json* store : OpenStores(call, call.caller.profileId)) titles.Push(StoreTitle(*store));
  return Json::Object({{"StoreTitles", std::move(titles)}});
}

Json GetAllStores(FunctionCall& call) {
  const auto clock = PlayerClock::Of(call.parameter);
  auto stores = Json::Array();
  for (const Json* store : OpenStores(call, call.caller.profileId)) {
    stores.Push(StoreRecord(call, *store, call.caller.profileId, clock));
  }
  return Json::Object({{"Stores", std::move(stores)}});
}

/// The store of the body's "StoreID" when it is open to the caller, or null.
const Json& OpenStore(FunctionCall& call) {
  static const Json none;
  const Json& store = FindStore(call.content, call.parameter["StoreID"].StringOr());
  return !store.IsNull() && StoreOpenTo(call.db, call.content, store, call.caller.profileId) ? store : none;
}

Json GetStoreByID(FunctionCall& call) {
  const Json& store = OpenStore(call);
  if (store.IsNull()) return NoStore(call.parameter["StoreID"].StringOr());
  return StoreRecord(call, store, call.caller.profileId, PlayerClock::Of(call.parameter));
}

/// The record of the body's store item ("StoreID", "ItemID"): an open store's enabled slot or a running offer, or the
/// error that says why there is none.
Json FindStoreItem(FunctionCall& call, const PlayerClock& clock) {
  const auto storeId = call.parameter["StoreID"].StringOr();
  const auto itemId = call.parameter["ItemID"].StringOr();
  if (storeId == GLOBAL_OFFER_STORE_ID || storeId == PROFILE_OFFER_STORE_ID) {
    Json offer = ActiveOffer(call.db, call.content, storeId, itemId, call.caller.profileId, clock.nowMs);
    if (offer.IsNull()) {
      return FunctionError(ErrorCode::STORE_ITEM_NOT_AVAILABLE,
                           fmt::format("There is no running offer of \"{}\" for you", itemId));
    }
    return offer;
  }
  const Json& store = OpenStore(call);
  if (store.IsNull()) return NoStore(storeId);
  const Json& slot = FindStoreSlot(store, itemId);
  if (slot.IsNull() || !slot["Enable"].BoolOr(true)) return NoSlot(storeId, itemId);
  return StoreItemRecord(call.db, call.content, slot, storeId, call.caller.profileId, clock);
}

Json GetStoreItemByID(FunctionCall& call) { return FindStoreItem(call, PlayerClock::Of(call.parameter)); }

/// Whether the purchase may start: the item is on sale to the caller and its limit is not used up.
Json PreStorePurchaseProccess(FunctionCall& call) {
  auto item = FindStoreItem(call, PlayerClock::Of(call.parameter));
  if (item.Has("Error")) return item;
  if (item["HasQuantityLimit"].BoolOr(false) && item["Limitation"]["LeftQuantity"].IntOr(0) < 1) {
    return FunctionError(ErrorCode::STORE_ITEM_NOT_AVAILABLE,
                         fmt::format("\"{}\" is sold out until its limit resets", item["ItemID"].StringOr()));
  }
  return Json::Object({{"Available", true}});
}

/// After the purchase: the currencies that a pack brought (the purchase granted them already) and the limit as it now
/// stands. What the item is, the catalogue says, not the body's "IsPack".
Json PostStorePurchaseProccess(FunctionCall& call) {
  const auto clock = PlayerClock::Of(call.parameter);
  const auto storeId = call.parameter["StoreID"].StringOr();
  const auto itemId = call.parameter["ItemID"].StringOr();
  const Json& catalogItem = CatalogRecord(call.content, itemId);
  if (catalogItem.IsNull()) {
    return FunctionError(ErrorCode::ITEM_NOT_FOUND, fmt::format("The catalogue has no \"{}\"", itemId));
  }
  auto result = Json::Object();
  const Json& currencies = catalogItem["Bundle"]["BundledVirtualCurrencies"];
  if (currencies.IsObject() && !currencies.Members().empty()) result.Set("PurchasedCurrencies", currencies);
  const Json& slot = FindStoreSlot(FindStore(call.content, storeId), itemId);
  if (!slot.IsNull() && slot["HasQuantityLimit"].BoolOr(false)) {
    result.Set("Limitation", LimitState(call.db, slot, storeId, call.caller.profileId, clock));
  }
  return result;
}

/// Gives a player's purchases of a store item back for the current period: an operator's act, or a player could buy
/// a limited item without end.
Json RevokeStoreItemLimitation(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto storeId = call.parameter["StoreID"].StringOr();
  const auto itemId = call.parameter["ItemID"].StringOr();
  if (FindStoreSlot(FindStore(call.content, storeId), itemId).IsNull()) return NoSlot(storeId, itemId);
  call.db.Execute("DELETE FROM store_limits WHERE profile_id = ? AND store_id = ? AND item_id = ?",
                  {profileId, storeId, itemId});
  return Json::Object({{"ProfileID", profileId}, {"StoreID", storeId}, {"ItemID", itemId}});
}

Json GetSpecialOffers(FunctionCall& call) {
  const auto clock = PlayerClock::Of(call.parameter);
  auto offers = Json::Array();
  const Json& file = StoresFile(call.content);
  for (const auto& [list, storeId] :
       {std::pair{"GlobalOffers", GLOBAL_OFFER_STORE_ID}, std::pair{"ProfileOffers", PROFILE_OFFER_STORE_ID}}) {
    for (const Json& slot : file[list].Items()) {
      Json offer =
          ActiveOffer(call.db, call.content, storeId, slot["ItemID"].StringOr(), call.caller.profileId, clock.nowMs);
      if (!offer.IsNull()) offers.Push(std::move(offer));
    }
  }
  return Json::Object({{"Offers", std::move(offers)}});
}

/// Starts the player's offer of an item, as the content's profile offers define it. Each player gets each such offer
/// once: a second grant is refused by the database's key.
Json GrantSpecialOfferToProfile(FunctionCall& call) {
  const auto itemId = call.parameter["ID"].StringOr();
  const auto profileId = call.caller.profileId;
  const Json* slot = nullptr;
  for (const Json& entry : StoresFile(call.content)["ProfileOffers"].Items()) {
    if (entry["ItemID"].StringOr() == itemId) slot = &entry;
  }
  if (!slot) {
    return FunctionError(ErrorCode::STORE_ITEM_NOT_FOUND, fmt::format("No offer of \"{}\" can be given", itemId));
  }
  const auto clock = PlayerClock::Of(call.parameter);
  const auto endsAt = clock.nowMs + (*slot)["OfferDuration"].Int64Or(1) * 3'600'000;
  const auto instance = fmt::format("{}-{}-{}", itemId, profileId, clock.nowMs);
  const auto added = call.db.Execute(
      "INSERT INTO profile_offers (profile_id, item_id, instance_id, ends_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (profile_id, item_id) DO NOTHING",
      {profileId, itemId, instance, endsAt});
  if (added != 1) {
    return FunctionError(ErrorCode::OFFER_ALREADY_GRANTRED,
                         fmt::format("The offer of \"{}\" was given before", itemId));
  }
  return Json::Object(
      {{"Offer", ActiveOffer(call.db, call.content, PROFILE_OFFER_STORE_ID, itemId, profileId, clock.nowMs)}});
}

const RegisterFunction registrations[] = {
    {"GetAllStoreTitles", Access::Player, &GetAllStoreTitles},
    {"GetAllStores", Access::Player, &GetAllStores},
    {"GetStoreByID", Access::Player, &GetStoreByID},
    {"GetStoreItemByID", Access::Player, &GetStoreItemByID},
    {"PreStorePurchaseProccess", Access::Player, &PreStorePurchaseProccess},
    {"PostStorePurchaseProccess", Access::Player, &PostStorePurchaseProccess},
    {"RevokeStoreItemLimitation", Access::Operator, &RevokeStoreItemLimitation, Storage::Writes},
    {"GetSpecialOffers", Access::Player, &GetSpecialOffers},
    {"GrantSpecialOfferToProfile", Access::Player, &GrantSpecialOfferToProfile, Storage::Writes},
};

}  // namespace
}  // namespace velkor::server
