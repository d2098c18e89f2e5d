#pragma once

#include <set>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/service/catalog_records.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/economy/items/qrv_items_module.h"
#include "game/backend/economy/qrv_item_custom_data.h"
#include "game/backend/economy/store/qrv_store.h"

namespace velkor::backend {

class IProfile;
class QRVItemsModule;
class ICurrency;

struct QRVGetStoreTitlesResult : QRVBaseResult {
  std::vector<QRVStoreTitle> StoreTitles;
};

struct QRVGetStoresResult : QRVBaseResult {
  std::vector<QRVStore> Stores;
};

struct QRVGetStoreResult : QRVBaseResult {
  QRVStore Store;
};

struct QRVGetStoreItemResult : QRVBaseResult {
  QRVStoreItem Item;
};

struct QRVPurchaseStoreItemResult : QRVBaseResult {
  std::string ItemID;
  std::vector<InventoryItemPtr> PurchasedInstances;
  std::optional<std::map<std::string, std::uint32_t>> PurchasedCurrencies;
  std::string PriceCode;
  int PriceValue = 0;
  std::string StoreID;
  std::optional<StoreLimitationInfo> LimitationInfo;
};

struct QRVRevokeLimitationResult : QRVBaseResult {
  std::string ItemID;
  std::string StoreID;
};

struct QRVGetSpecialOffersResult : QRVBaseResult {
  std::vector<QRVSpecialOffer> Offers;
};

struct QRVSpecialOfferResult : QRVBaseResult {
  QRVSpecialOffer Offer;
};

/// What the adapter's purchase is asked to buy; the items module fills it for its own purchases too.
struct SvcPurchaseRequest {
  std::string ProfileID;
  std::string ItemID;
  std::string StoreID;
  std::string CurrencyCode;
  int CurrencyValue = 0;
  backend::ItemType ItemType = backend::ItemType::ITEMS;
  bool CheckLimitation = false;
};

struct FunctionPostStorePurchaseResult : FunctionPostPurchaseResult {
  std::optional<StoreLimitationInfo> Limitation;  ///< after the purchase

  void Describe(RecordFields& fields) {
    FunctionPostPurchaseResult::Describe(fields);
    VELKOR_FIELDS(fields, Limitation);
  }
};

/// The end of a purchase: the instances the catalogue purchase made, the post step's reply and its error, if any.
using PurchaseHandler =
    std::function<void(const std::vector<ItemInstance>& instances, const FunctionPostStorePurchaseResult& post,
                       const std::optional<QRVError>& error)>;

/// The adapter of the stores: one cloud function for each step, and the service's catalogue purchase.
class ISvcStore {
 public:
  virtual ~ISvcStore() = default;
  virtual void GetAllStores(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void GetAllStoreTitles(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void GetStoreByID(const std::string& profileId, const std::string& storeId, FunctionHandlers handlers) = 0;
  virtual void GetStoreItemByID(const std::string& profileId, const std::string& storeId, const std::string& itemId,
                                FunctionHandlers handlers) = 0;
  virtual void PrePurchaseValidation(const std::string& profileId, const std::string& storeId,
                                     const std::string& itemId, FunctionHandlers handlers) = 0;
  /// The catalogue purchase, then the post step.
  virtual void PurchaseItem(const SvcPurchaseRequest& request, PurchaseHandler onPurchased,
                            FunctionFailure onFailure) = 0;
  virtual void RevokeItemLimitation(const std::string& profileId, const std::string& storeId, const std::string& itemId,
                                    FunctionHandlers handlers) = 0;
  virtual void GetSpecialOffers(const std::string& profileId, FunctionHandlers handlers) = 0;
  virtual void GrantSpecialOfferToProfile(const std::string& profileId, const std::string& itemId,
                                          FunctionHandlers handlers) = 0;
};

class SvcStore final : public SvcExecuter, public ISvcStore {
 public:
  SvcStore() = default;
  void GetAllStores(const std::string& profileId, FunctionHandlers handlers) override;
  void GetAllStoreTitles(const std::string& profileId, FunctionHandlers handlers) override;
  void GetStoreByID(const std::string& profileId, const std::string& storeId, FunctionHandlers handlers) override;
  void GetStoreItemByID(const std::string& profileId, const std::string& storeId, const std::string& itemId,
                        FunctionHandlers handlers) override;
  void PrePurchaseValidation(const std::string& profileId, const std::string& storeId, const std::string& itemId,
                             FunctionHandlers handlers) override;
  void PurchaseItem(const SvcPurchaseRequest& request, PurchaseHandler onPurchased, FunctionFailure onFailure) override;
  void RevokeItemLimitation(const std::string& profileId, const std::string& storeId, const std::string& itemId,
                            FunctionHandlers handlers) override;
  void GetSpecialOffers(const std::string& profileId, FunctionHandlers handlers) override;
  void GrantSpecialOfferToProfile(const std::string& profileId, const std::string& itemId,
                                  FunctionHandlers handlers) override;
};

template <class Result>
using StoreCallback = std::function<void(const Result& result)>;

/// The stores for the rest of the game.
class IStore {
 public:
  virtual ~IStore() = default;

  /// After each successful purchase.
  Signal<const QRVPurchaseStoreItemResult&> OnItemPurchased;

  virtual void GetStoreTitles(StoreCallback<QRVGetStoreTitlesResult> done) = 0;
  virtual void GetStores(StoreCallback<QRVGetStoresResult> done) = 0;
  virtual void GetStoreByID(const std::string& storeId, StoreCallback<QRVGetStoreResult> done) = 0;
  virtual void GetStoreItemByID(const std::string& storeId, const std::string& itemId,
                                StoreCallback<QRVGetStoreItemResult> done) = 0;
  /// Buys the item at the price the game was shown. While a purchase of the item in that store is out, another is
  /// not made: its `done` never runs, so that a second tap never buys a second time.
  virtual void PurchaseStoreItem(const std::string& itemId, const std::string& storeId, const std::string& currencyCode,
                                 int currencyValue, StoreCallback<QRVPurchaseStoreItemResult> done) = 0;
  /// Whether a purchase of the item in that store is out: its price buttons stay off until it answers.
  virtual bool IsPurchasing(const std::string& storeId, const std::string& itemId) const = 0;
  virtual void RevokeItemStoreLimitation(const std::string& storeId, const std::string& itemId,
                                         StoreCallback<QRVRevokeLimitationResult> done) = 0;
  virtual void GetSpecialOffers(StoreCallback<QRVGetSpecialOffersResult> done) = 0;
  virtual void GrantSpecialOfferToProfile(const std::string& itemId, StoreCallback<QRVSpecialOfferResult> done) = 0;
};

/// The store module: made once by the registry; it keeps nothing, every window reads afresh.
class QRVStoreModule final : public QRVModule, public IStore {
 public:
  QRVStoreModule() = default;

  void GetStoreTitles(StoreCallback<QRVGetStoreTitlesResult> done) override;
  void GetStores(StoreCallback<QRVGetStoresResult> done) override;
  void GetStoreByID(const std::string& storeId, StoreCallback<QRVGetStoreResult> done) override;
  void GetStoreItemByID(const std::string& storeId, const std::string& itemId,
                        StoreCallback<QRVGetStoreItemResult> done) override;
  void PurchaseStoreItem(const std::string& itemId, const std::string& storeId, const std::string& currencyCode,
                         int currencyValue, StoreCallback<QRVPurchaseStoreItemResult> done) override;
  bool IsPurchasing(const std::string& storeId, const std::string& itemId) const override;
  void RevokeItemStoreLimitation(const std::string& storeId, const std::string& itemId,
                                 StoreCallback<QRVRevokeLimitationResult> done) override;
  void GetSpecialOffers(StoreCallback<QRVGetSpecialOffersResult> done) override;
  void GrantSpecialOfferToProfile(const std::string& itemId, StoreCallback<QRVSpecialOfferResult> done) override;

  IProfile* Profile = nullptr;
  ISvcStore* SvcStore = nullptr;
  QRVItemsModule* Items = nullptr;
  ICurrency* Currencies = nullptr;

 protected:
  void Init() override;

 private:
  const std::string& OwnProfile() const;

  std::set<std::pair<std::string, std::string>> _purchasesOut;  ///< store and item of each purchase out
};

}  // namespace velkor::backend
