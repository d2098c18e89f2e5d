/*
 * Carries the stores' requests to the backend and turns the replies into results for the game.
 * SvcStore builds each request body and sends it; QRVStoreModule supplies the player's profile and
 * hands SvcStore the handlers that fill the result records. A purchase takes three calls in order:
 * a validation, the charge, and a post step that reports limits and currencies gained. Until it
 * ends, its store and item stay in _purchasesOut, which blocks a second purchase of the same pair.
 * Init must run first, because the module's calls use the pointers it sets.
 */
#include "game/backend/economy/store/qrv_store_module.h"

#include "engine/base/log.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/service_utils.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "protocol/functions.h"

namespace velkor::backend {
namespace {

/// The catalogue version that the stores sell from.
constexpr std::string_view ITEMS_CATALOG_VERSION = "QRVItems";

// Serves both the full stores and the titles alone; only the cloud function called differs.
struct FunctionsGetStoresRequest : FunctionBaseRequest {
  // In milliseconds, to be added to UTC: two hours ahead of UTC is 7,200,000.
  int TimeZoneOffset = 0;

  void Describe(RecordFields& fields) {
    // The base describes its own fields first; without this call the profile id would not be among
    // the fields described here.
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, TimeZoneOffset);
  }
};

struct FunctionsGetStoreRequest : FunctionBaseRequest {
  std::string StoreID;
  int TimeZoneOffset = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, StoreID, TimeZoneOffset);
  }
};

struct FunctionStoreItemRequest : FunctionBaseRequest {
  std::string StoreID;
  std::string ItemID;
  int TimeZoneOffset = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, StoreID, ItemID, TimeZoneOffset);
  }
};

// The body of the post step, sent once the charge has been answered. It differs from
// FunctionStoreItemRequest by IsPack, which PurchaseItem works out from the catalogue type.
struct FunctionValidateStorePurchaseRequest : FunctionBaseRequest {
  std::string StoreID;
  std::string ItemID;
  bool IsPack = false;
  int TimeZoneOffset = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, StoreID, ItemID, IsPack, TimeZoneOffset);
  }
};

struct FunctionGetStoreTitlesResult {
  std::vector<QRVStoreTitle> StoreTitles;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, StoreTitles); }
};

struct FunctionGetStoresResult {
  std::vector<QRVStore> Stores;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Stores); }
};

// The module passes on the store and item ids; the profile id is read but not handed to the
// caller.
struct FunctionRevokeLimitationResult {
  std::string ProfileID;
  std::string StoreID;
  std::string ItemID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, StoreID, ItemID); }
};

struct FunctionSpecialOffersResult {
  std::vector<QRVSpecialOffer> Offers;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Offers); }
};

struct FunctionGrantSpecialOfferResult {
  QRVSpecialOffer Offer;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Offer); }
};

// Builds the body shared by reading one item, validating a purchase and revoking a limit, so a
// field added here reaches all three calls.
FunctionStoreItemRequest ItemRequest(const std::string& profileId, const std::string& storeId,
                                     const std::string& itemId) {
  FunctionStoreItemRequest body;
  body.ProfileID = profileId;
  body.StoreID = storeId;
  body.ItemID = itemId;
  // Read anew for each request, so a change of the device's zone shows in the next call.
  body.TimeZoneOffset = DateUtils::GetZoneOffset();
  return body;
}

}  // namespace

// ---- the adapter ----

void SvcStore::GetAllStores(const std::string& profileId, FunctionHandlers handlers) {
  FunctionsGetStoresRequest body;
  body.ProfileID = profileId;
  body.TimeZoneOffset = DateUtils::GetZoneOffset();
  Execute(CloudFunctions::GetAllStoresMethod, body, std::move(handlers));
}

void SvcStore::GetAllStoreTitles(const std::string& profileId, FunctionHandlers handlers) {
  FunctionsGetStoresRequest body;
  body.ProfileID = profileId;
  body.TimeZoneOffset = DateUtils::GetZoneOffset();
  Execute(CloudFunctions::GetAllStoreTitlesMethod, body, std::move(handlers));
}

void SvcStore::GetStoreByID(const std::string& profileId, const std::string& storeId, FunctionHandlers handlers) {
  FunctionsGetStoreRequest body;
  body.ProfileID = profileId;
  body.StoreID = storeId;
  body.TimeZoneOffset = DateUtils::GetZoneOffset();
  Execute(CloudFunctions::GetStoreByIDMethod, body, std::move(handlers));
}

void SvcStore::GetStoreItemByID(const std::string& profileId, const std::string& storeId, const std::string& itemId,
                                FunctionHandlers handlers) {
  Execute(CloudFunctions::GetStoreItemByIDMethod, ItemRequest(profileId, storeId, itemId), std::move(handlers));
}

void SvcStore::PrePurchaseValidation(const std::string& profileId, const std::string& storeId,
                                     const std::string& itemId, FunctionHandlers handlers) {
  Execute(CloudFunctions::PreStorePurchaseProccessMethod, ItemRequest(profileId, storeId, itemId), std::move(handlers));
}

// Charges first and runs the post step only after a readable answer. A failed call or an
// unreadable charge reply goes to onFailure; an error inside the post step's reply goes to
// onPurchased, together with the items already bought.
void SvcStore::PurchaseItem(const SvcPurchaseRequest& request, PurchaseHandler onPurchased, FunctionFailure onFailure) {
  const protocol::PurchaseItemRequest purchase{std::string(ITEMS_CATALOG_VERSION),
                                               request.ItemID,
                                               request.CurrencyValue,
                                               request.StoreID,
                                               request.CurrencyCode,
                                               DateUtils::GetZoneOffset(),
                                               NewPurchaseRequestId()};
  BackendService::Instance().Call(
      protocol::NativeCall::PurchaseItem, protocol::ToJson(purchase),
      [request, onPurchased = std::move(onPurchased), onFailure](const Json& data) {
        // Shared, because the post step's handler reads the list after this lambda has returned.
        auto instances = std::make_shared<std::vector<ItemInstance>>();
        // The conversion throws on a reply of the wrong shape; catching it here turns that into an
        // ordinary failure instead of letting it escape into the service's callback.
        try {
          JsonPlugin::FromJsonValue(protocol::PurchaseItemResultFromJson(data).items, *instances);
        } catch (const std::exception& problem) {
          return onFailure(FunctionUtils::UnreadableReply("PurchaseItem", problem.what()));
        }
        FunctionValidateStorePurchaseRequest body;
        body.ProfileID = request.ProfileID;
        body.StoreID = request.StoreID;
        body.ItemID = request.ItemID;
        // Only the PACKS type sets the flag; the type was taken from the cached catalogue item
        // before the purchase began.
        body.IsPack = request.ItemType == ItemType::PACKS;
        body.TimeZoneOffset = DateUtils::GetZoneOffset();
        FunctionHandlers post;
        // A post step that fails as a call ends in the same handler as a failed charge, so that
        // handler can't assume that nothing was paid.
        post.onFailure = onFailure;
        post.onSuccess = [instances, onPurchased](const protocol::ExecuteFunctionResult& reply) {
          FunctionPostStorePurchaseResult result;
          // The error, if there is one, travels beside the result; the receiver must check it
          // before using the result's fields.
          const auto error = FunctionUtils::ReadResult(reply, result);
          onPurchased(*instances, result, error);
        };
        Execute(CloudFunctions::PostStorePurchaseProccessMethod, body, std::move(post));
      },
      [onFailure](const protocol::CallError& error) { onFailure(QRVError::FromTemplate(error)); });
}

void SvcStore::RevokeItemLimitation(const std::string& profileId, const std::string& storeId, const std::string& itemId,
                                    FunctionHandlers handlers) {
  Execute(CloudFunctions::RevokeStoreItemLimitationMethod, ItemRequest(profileId, storeId, itemId),
          std::move(handlers));
}

void SvcStore::GetSpecialOffers(const std::string& profileId, FunctionHandlers handlers) {
  // The base request is enough here: unlike the store calls, this one sends no zone offset.
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  Execute(CloudFunctions::GetSpecialOffersMethod, body, std::move(handlers));
}

void SvcStore::GrantSpecialOfferToProfile(const std::string& profileId, const std::string& itemId,
                                          FunctionHandlers handlers) {
  FunctionIDRequest body;
  body.ProfileID = profileId;
  // The generic ID field carries the catalogue item's id, not that of an offer instance; the
  // granted offer comes back in the reply.
  body.ID = itemId;
  Execute(CloudFunctions::GrantSpecialOfferToProfileMethod, body, std::move(handlers));
}

// ---- the module ----

void QRVStoreModule::Init() {
  Profile = &Get<QRVProfileModule>();
  // The member SvcStore hides the class of the same name in this scope, so the type needs its
  // namespace.
  SvcStore = &SvcExecuter::Get<backend::SvcStore>();
  Items = &Get<QRVItemsModule>();
  Currencies = &Get<QRVCurrencyModule>();
}

// Prefers the profile module's id and falls back to the session's while that module is missing or
// its id is still empty. The result is a reference to a string held elsewhere, so code that needs
// it later should copy it, as PurchaseStoreItem does.
const std::string& QRVStoreModule::OwnProfile() const {
  if (Profile && !Profile->ProfileID().empty()) return Profile->ProfileID();
  return BackendService::Instance().Session().profileId;
}

// The lambda only moves data from the reply's record to the caller's result; the other plain
// queries below follow the same pattern.
void QRVStoreModule::GetStoreTitles(StoreCallback<QRVGetStoreTitlesResult> done) {
  SvcStore->GetAllStoreTitles(
      OwnProfile(),
      FunctionUtils::Answer<QRVGetStoreTitlesResult, FunctionGetStoreTitlesResult>(
          std::move(done), [](const FunctionGetStoreTitlesResult& reply, QRVGetStoreTitlesResult& result) {
            result.StoreTitles = reply.StoreTitles;
          }));
}

void QRVStoreModule::GetStores(StoreCallback<QRVGetStoresResult> done) {
  SvcStore->GetAllStores(OwnProfile(),
                         FunctionUtils::Answer<QRVGetStoresResult, FunctionGetStoresResult>(
                             std::move(done), [](const FunctionGetStoresResult& reply, QRVGetStoresResult& result) {
                               result.Stores = reply.Stores;
                             }));
}

void QRVStoreModule::GetStoreByID(const std::string& storeId, StoreCallback<QRVGetStoreResult> done) {
  // The reply is the store itself, with no wrapping record, so QRVStore serves as the reply type;
  // GetStoreItemByID does the same with QRVStoreItem.
  SvcStore->GetStoreByID(
      OwnProfile(), storeId,
      FunctionUtils::Answer<QRVGetStoreResult, QRVStore>(
          std::move(done), [](const QRVStore& reply, QRVGetStoreResult& result) { result.Store = reply; }));
}

void QRVStoreModule::GetStoreItemByID(const std::string& storeId, const std::string& itemId,
                                      StoreCallback<QRVGetStoreItemResult> done) {
  SvcStore->GetStoreItemByID(
      OwnProfile(), storeId, itemId,
      FunctionUtils::Answer<QRVGetStoreItemResult, QRVStoreItem>(
          std::move(done), [](const QRVStoreItem& reply, QRVGetStoreItemResult& result) { result.Item = reply; }));
}

// Runs the validation, the charge and the post step as nested callbacks. They share one pending
// callback, which both the success path and fail empty before calling, so the caller hears one
// outcome at most.
void QRVStoreModule::PurchaseStoreItem(const std::string& itemId, const std::string& storeId,
                                       const std::string& currencyCode, int currencyValue,
                                       StoreCallback<QRVPurchaseStoreItemResult> done) {
  const auto key = std::pair(storeId, itemId);
  // The insert is both the test and the mark. The key is the pair, so the same item may be bought
  // from two stores at once, while a repeat for one store returns here with a log line and without
  // calling done.
  if (!_purchasesOut.insert(key).second) {
    return Log::Info("[QRVStoreModule] {} of {} is being bought already", itemId, storeId);
  }
  // Whichever way the purchase ends, the item may be bought again before its caller hears of it.
  auto pending = std::make_shared<StoreCallback<QRVPurchaseStoreItemResult>>(
      [this, key, done = std::move(done)](const QRVPurchaseStoreItemResult& result) {
        // Erased before done runs, so done may itself start the same purchase again.
        _purchasesOut.erase(key);
        if (done) done(result);
      });
  auto fail = [pending](const QRVError& error) {
    QRVPurchaseStoreItemResult result;
    result.Fail(error);
    // The exchange empties the shared callback before the call; a later failure finds it null and
    // does nothing.
    if (auto once = std::exchange(*pending, nullptr)) once(result);
  };
  const std::string profileId = OwnProfile();
  // The catalogue says whether the item is a pack; one the game never read cannot be bought.
  const auto item = Items ? Items->GetFromCache(itemId) : nullptr;
  // Also reached when the items module is missing. Nothing has been sent yet, and leaving through
  // fail takes the pair out of _purchasesOut.
  if (!item) {
    return fail(QRVError{static_cast<int>(protocol::ServiceError::ItemNotFound), ErrorCode::ITEM_NOT_FOUND,
                         fmt::format("The catalogue holds no \"{}\"", itemId)});
  }
  SvcPurchaseRequest request{profileId, itemId, storeId, currencyCode, currencyValue, item->Type, false};

  FunctionHandlers check;
  check.onFailure = fail;
  check.onSuccess = [this, request, pending, fail](const protocol::ExecuteFunctionResult& reply) {
    // A call that succeeds can still carry a refusal in its reply; returning here stops the
    // purchase before the charge.
    if (auto error = FunctionUtils::GetQRVError(reply)) return fail(*error);
    SvcStore->PurchaseItem(
        request,
        [this, request, pending, fail](const std::vector<ItemInstance>& instances,
                                       const FunctionPostStorePurchaseResult& post,
                                       const std::optional<QRVError>& error) {
          // Here the charge went through but the post step's reply held an error. The caller gets
          // a failure, and neither the purchase event nor the inventory update below takes place.
          if (error) {
            // The charge was made before the step that failed: the balance shown must follow it.
            Currencies->ChangeRequest(request.CurrencyCode);
            return fail(*error);
          }
          QRVPurchaseStoreItemResult result;
          result.IsSuccess = true;
          result.ItemID = request.ItemID;
          result.StoreID = request.StoreID;
          result.PurchasedInstances = ServiceUtils::ToQRVInventoryItems(instances);
          result.PriceCode = request.CurrencyCode;
          result.PriceValue = request.CurrencyValue;
          // Left unset when nothing was gained, so the check further down tells a pack with
          // currencies from a plain item.
          if (!post.PurchasedCurrencies.empty()) result.PurchasedCurrencies = post.PurchasedCurrencies;
          result.LimitationInfo = post.Limitation;
          // The caller hears first, then the listeners of OnItemPurchased, then the inventory and
          // the balances. Code in the callback should not expect the new items in the inventory
          // module yet.
          if (auto once = std::exchange(*pending, nullptr)) once(result);
          OnItemPurchased(result);
          QRVModule::Get<QRVInventoryModule>().AddRequest(result.PurchasedInstances);
          // Refreshes the currency that was paid with; those that were gained follow separately.
          Currencies->ChangeRequest(request.CurrencyCode);
          if (result.PurchasedCurrencies) {
            std::vector<std::string> codes;
            // Only the codes are needed: gains of 100 "AA" and 5 "BB" give the list "AA", "BB",
            // and the amounts are not added locally.
            for (const auto& [code, amount] : *result.PurchasedCurrencies) codes.push_back(code);
            Currencies->ChangeRequest(codes);
          }
        },
        [this, code = request.CurrencyCode, fail](const QRVError& error) {
          // A purchase whose answer or post step was lost may have charged all the same.
          Currencies->ChangeRequest(code);
          fail(error);
        });
  };
  // Everything above only prepares handlers; this call starts the chain.
  SvcStore->PrePurchaseValidation(profileId, storeId, itemId, std::move(check));
}

// True from the insert in PurchaseStoreItem until just before its caller is told the outcome, so a
// button may use it to stay disabled meanwhile.
bool QRVStoreModule::IsPurchasing(const std::string& storeId, const std::string& itemId) const {
  return _purchasesOut.contains(std::pair(storeId, itemId));
}

void QRVStoreModule::RevokeItemStoreLimitation(const std::string& storeId, const std::string& itemId,
                                               StoreCallback<QRVRevokeLimitationResult> done) {
  SvcStore->RevokeItemLimitation(
      OwnProfile(), storeId, itemId,
      FunctionUtils::Answer<QRVRevokeLimitationResult, FunctionRevokeLimitationResult>(
          std::move(done), [](const FunctionRevokeLimitationResult& reply, QRVRevokeLimitationResult& result) {
            // The ids come from the reply rather than from the arguments, so the result names what
            // the backend says it revoked.
            result.ItemID = reply.ItemID;
            result.StoreID = reply.StoreID;
          }));
}

void QRVStoreModule::GetSpecialOffers(StoreCallback<QRVGetSpecialOffersResult> done) {
  SvcStore->GetSpecialOffers(
      OwnProfile(), FunctionUtils::Answer<QRVGetSpecialOffersResult, FunctionSpecialOffersResult>(
                        std::move(done), [](const FunctionSpecialOffersResult& reply,
                                            QRVGetSpecialOffersResult& result) { result.Offers = reply.Offers; }));
}

// Takes a catalogue item id; the offer in the result carries the instance id and the end date, if
// it has one.
void QRVStoreModule::GrantSpecialOfferToProfile(const std::string& itemId, StoreCallback<QRVSpecialOfferResult> done) {
  SvcStore->GrantSpecialOfferToProfile(
      OwnProfile(), itemId,
      FunctionUtils::Answer<QRVSpecialOfferResult, FunctionGrantSpecialOfferResult>(
          std::move(done), [](const FunctionGrantSpecialOfferResult& reply, QRVSpecialOfferResult& result) {
            result.Offer = reply.Offer;
          }));
}

}  // namespace velkor::backend
