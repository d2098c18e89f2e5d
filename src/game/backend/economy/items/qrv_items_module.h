/*
 * Declares the records exchanged with the cloud functions, the results handed to the game, and the
 * adapter and module that link the two. A request goes out through ISvcItems, its reply is read
 * into a Function...Result record, and the ServiceUtils converters turn raw catalogue and instance
 * records into shared models for the caller's callback. The module also holds the catalogue
 * itself, as lists by kind and as one dictionary by item ID. The converters take recipe, upgrades
 * and drop table as arguments, so that metadata has to be in place before a listing is converted
 * if the models are to carry it.
 */
#pragma once

// The game's view of the item catalogue: items, packs and crates with their recipes, upgrade levels, drop table and
// categories, cached from login on; catalogue queries; purchases for currency; and grants.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/service/catalog_records.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"
#include "game/backend/economy/items/qrv_item_models.h"
#include "protocol/functions.h"

namespace velkor::backend {

// Forward declarations are enough here because the header uses these types only through pointers
// and references; code that calls into them needs the full headers.
class IAuth;
class IProfile;
struct QRVLoginResult;

// The result arrives by const reference, so a receiver copies whatever it wants to keep beyond the
// callback.
template <class Result>
using ItemsCallback = std::function<void(const Result& result)>;

// ---- bodies ----

struct FunctionGetItemsRequest : FunctionBaseRequest {
  std::string SpecificCategory;
  // The type is written with its namespace because the member of the same name hides the enum
  // inside the struct.
  backend::ItemType ItemType = backend::ItemType::ITEMS;

  void Describe(RecordFields& fields) {
    // The base part comes along explicitly: without this call the shared request fields, such as
    // ProfileID, would be missing from the body.
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, SpecificCategory, ItemType);
  }
};

// Covers one item as well as many, since the IDs travel as a list; ContainPack is a single flag
// for the whole list, not one for each ID.
struct GrantItemsToProfileRequest : FunctionBaseRequest {
  std::vector<std::string> ItemsIDs;
  bool ContainPack = false;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ItemsIDs, ContainPack);
  }
};

struct FunctionPostPurchaseRequest : FunctionBaseRequest {
  std::string ItemID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ItemID);
  }
};

struct FunctionSvcItemRequest : FunctionBaseRequest {
  std::string ItemID;
  std::string CatalogID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ItemID, CatalogID);
  }
};

/// A catalogue listing as the cloud functions send it.
struct CatalogListing {
  std::vector<CatalogItem> Catalog;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Catalog); }
};

// The optional parts have the very types that ParseMetaData and ParseCategories accept, so a reply
// can be passed on as it is, and a part that did not come stays distinct from one that came empty.
struct FunctionFetchItemsResult {
  CatalogListing ItemsResult;
  std::optional<std::map<std::string, std::string>> Categories;
  std::optional<QRVRecipeContainer> Recipes;
  std::optional<QRVItemUpgradesContainer> Upgrades;
  std::optional<QRVLootboxTable> LootboxTable;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ItemsResult, Categories, Recipes, Upgrades, LootboxTable);
  }
};

struct FunctionGetItemsResult {
  CatalogListing ItemsResult;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemsResult); }
};

struct FunctionGetItemByIDResult {
  CatalogItem SvcItem;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, SvcItem); }
};

// The map has the same type as Categories in FunctionFetchItemsResult but another member name.
// VELKOR_FIELDS is given the members by name, so renaming one can change which field of the reply
// is read.
struct FunctionGetCategoriesResult {
  std::optional<std::map<std::string, std::string>> CategoriesData;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, CategoriesData); }
};

// Carries raw instances, which ServiceUtils::ToQRVInventoryItems turns into the inventory models
// that QRVGrantItemsResult holds.
struct FunctionGrantItemsResult {
  std::string TargetID;
  std::vector<ItemInstance> GrantedInstances;
  // Optional here but a plain map in QRVGrantItemsResult, so callers of the module see an absent
  // map and an empty one alike.
  std::optional<std::map<std::string, std::uint32_t>> GrantedCurrencies;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TargetID, GrantedInstances, GrantedCurrencies); }
};

// Lists currencies only. The items bought are in CatalogPurchase, so a complete purchase result
// draws on both records.
struct FunctionPostPurchaseResult {
  std::map<std::string, std::uint32_t> PurchasedCurrencies;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, PurchasedCurrencies); }
};

// The same three metadata parts as in FunctionFetchItemsResult, without the listing and the
// categories.
struct FunctionGetItemsMetaData {
  std::optional<QRVRecipeContainer> Recipes;
  std::optional<QRVItemUpgradesContainer> Upgrades;
  std::optional<QRVLootboxTable> LootboxTable;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Recipes, Upgrades, LootboxTable); }
};

// ---- results ----

using ItemPtr = std::shared_ptr<QRVItem>;
using PackPtr = std::shared_ptr<QRVItemPack>;
using LootboxPtr = std::shared_ptr<QRVLootbox>;

// Copying this result copies pointers, not models: the copies share each item, pack and crate.
// Recipes and upgrades are held by value and are copied in full.
struct QRVFetchAllResult : QRVBaseResult {
  std::vector<ItemPtr> Items;
  std::vector<PackPtr> Packs;
  std::vector<LootboxPtr> Lootboxes;
  QRVRecipeContainer Recipes;
  QRVItemUpgradesContainer Upgrades;
  std::vector<std::string> ItemsCategories, PacksCategories, LootboxCategories;
};

struct QRVGetCategoriesResult : QRVBaseResult {
  std::vector<std::string> Categories;
};

struct QRVGetItemsResult : QRVBaseResult {
  std::vector<ItemPtr> Items;
  std::vector<PackPtr> Packs;
  std::vector<LootboxPtr> Lootboxes;
};

// Has one pointer for each kind of catalogue entry, so a reader checks the kind before following
// one of them.
struct QRVGetItemResult : QRVBaseResult {
  ItemPtr Item;
  PackPtr Pack;
  LootboxPtr Lootbox;

  // No kind is stored beside the pointers, so it has to be worked out from the result when asked.
  // The return type needs its namespace because the method's name hides the enum.
  backend::ItemType ItemType() const;
};

struct QRVPurchaseItemWithCurrencyResult : QRVBaseResult {
  std::string ItemID;
  std::vector<InventoryItemPtr> PurchasedInstances;
  // Optional, so a result can tell "no currencies reported" from "an empty set reported".
  std::optional<std::map<std::string, std::uint32_t>> PurchasedCurrencies;
  std::string PriceCode;
  int PriceValue = 0;
};

struct QRVGrantItemsResult : QRVBaseResult {
  std::string TargetID;
  std::vector<InventoryItemPtr> GrantedInstances;
  std::map<std::string, std::uint32_t> GrantedCurrencies;
};

// The caller's side of FunctionGetItemsRequest: the same two filters without the base fields, so
// callers do not supply a profile ID.
struct QRVGetItemsRequest {
  std::string SpecificCategory;
  backend::ItemType ItemType = backend::ItemType::ITEMS;
};

/// What the service's own purchase of a catalogue item for currency hands back.
struct CatalogPurchase {
  std::vector<ItemInstance> Items;
};
using PurchaseSuccess = std::function<void(const CatalogPurchase& purchase)>;

// ---- the adapter ----

class ISvcItems {
 public:
  virtual ~ISvcItems() = default;
  // One entry point for cloud functions, told apart by name and JSON body, so a further function
  // needs no new method here. PurchaseItem stands apart because it has typed arguments and its own
  // pair of success and failure callbacks.
  virtual void Execute(std::string_view functionName, Json body, FunctionHandlers handlers) = 0;
  /// The service's purchase of one catalogue item for a virtual-currency price.
  virtual void PurchaseItem(const std::string& catalogVersion, const std::string& itemId, int price,
                            const std::string& currencyCode, PurchaseSuccess onSuccess, FunctionFailure onFailure) = 0;
};

class SvcItems final : public SvcExecuter, public ISvcItems {
 public:
  SvcItems() = default;
  void Execute(std::string_view functionName, Json body, FunctionHandlers handlers) override;
  void PurchaseItem(const std::string& catalogVersion, const std::string& itemId, int price,
                    const std::string& currencyCode, PurchaseSuccess onSuccess, FunctionFailure onFailure) override;
};

// ---- the module ----

class IQRVItems {
 public:
  virtual ~IQRVItems() = default;

  // The signals sit on the interface, so listeners can follow purchases and grants made by other
  // callers without knowing the module class.
  Signal<const QRVPurchaseItemWithCurrencyResult&> OnItemPurchased;
  Signal<const QRVGrantItemsResult&> OnItemGranted;

  virtual void FetchAll(ItemsCallback<QRVFetchAllResult> done) = 0;
  virtual void GetCategories(ItemType type, ItemsCallback<QRVGetCategoriesResult> done) = 0;
  virtual void GetQRVItems(const QRVGetItemsRequest& request, ItemsCallback<QRVGetItemsResult> done) = 0;
  virtual void GetQRVItemByID(const std::string& itemId, ItemsCallback<QRVGetItemResult> done) = 0;
  virtual void PurchaseQRVItemWithCurrency(const std::string& itemId, const std::string& currencyCode, int price,
                                           ItemsCallback<QRVPurchaseItemWithCurrencyResult> done) = 0;
  virtual void GrantItem(const std::string& itemId, ItemsCallback<QRVGrantItemsResult> done) = 0;
  virtual void GrantItems(const std::vector<std::string>& itemIds, ItemsCallback<QRVGrantItemsResult> done) = 0;
  virtual void GrantItemToProfile(const std::string& profileId, const std::string& itemId,
                                  ItemsCallback<QRVGrantItemsResult> done) = 0;
  virtual void GrantItemsToProfile(const std::string& profileId, const std::vector<std::string>& itemIds,
                                   ItemsCallback<QRVGrantItemsResult> done) = 0;
  // Answers at once, without a callback, unlike the queries above. The model comes back as a
  // non-const shared pointer, so a change made through it is seen by everyone who holds the same
  // model.
  virtual std::shared_ptr<QRVBaseItem> GetFromCache(const std::string& itemId) const = 0;
  virtual bool IsItemsFromPack(const std::vector<std::string>& itemIds) const = 0;
};

class QRVItemsModule final : public QRVModule, public IQRVItems {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr std::string_view ItemsCatalog = "QRVItems";
  // The text of these keys is what identifies an entry, including the spelling of the crate key; a
  // tidied spelling would name a different entry.
  static constexpr std::string_view ItemCategoriesKey = "QRVCategories";
  static constexpr std::string_view PackCategoriesKey = "QRVPackCategories";
  static constexpr std::string_view LootboxCategoriesKey = "QRVLutBoxesCategories";
  // NOLINTEND(readability-identifier-naming)

  QRVItemsModule() = default;

  void FetchAll(ItemsCallback<QRVFetchAllResult> done) override;
  void GetCategories(ItemType type, ItemsCallback<QRVGetCategoriesResult> done) override;
  void GetQRVItems(const QRVGetItemsRequest& request, ItemsCallback<QRVGetItemsResult> done) override;
  void GetQRVItemByID(const std::string& itemId, ItemsCallback<QRVGetItemResult> done) override;
  void PurchaseQRVItemWithCurrency(const std::string& itemId, const std::string& currencyCode, int price,
                                   ItemsCallback<QRVPurchaseItemWithCurrencyResult> done) override;
  void GrantItem(const std::string& itemId, ItemsCallback<QRVGrantItemsResult> done) override;
  void GrantItems(const std::vector<std::string>& itemIds, ItemsCallback<QRVGrantItemsResult> done) override;
  void GrantItemToProfile(const std::string& profileId, const std::string& itemId,
                          ItemsCallback<QRVGrantItemsResult> done) override;
  void GrantItemsToProfile(const std::string& profileId, const std::vector<std::string>& itemIds,
                           ItemsCallback<QRVGrantItemsResult> done) override;
  std::shared_ptr<QRVBaseItem> GetFromCache(const std::string& itemId) const override;
  bool IsItemsFromPack(const std::vector<std::string>& itemIds) const override;

  /// Replaces the recipes, upgrade levels and drop table; a missing one leaves an empty container.
  void ParseMetaData(const std::optional<QRVRecipeContainer>& recipes,
                     const std::optional<QRVItemUpgradesContainer>& upgrades,
                     const std::optional<QRVLootboxTable>& lootboxTable);
  /// The same from the JSON of the login's reply; what does not read as its record is left empty.
  void ParseMetaData(const Json& recipes, const Json& upgrades, const Json& lootboxTable);
  // Takes raw catalogue records of whatever kind; packs and crates have converters of their own,
  // ToQRVPack and ToQRVLootbox, beside ToQRVItem.
  void ParseItems(const std::vector<CatalogItem>& listing);
  void ParseCategories(const std::optional<std::map<std::string, std::string>>& categories);
  // Returns the list by value, so the caller's copy does not follow later changes to the cached
  // categories.
  std::vector<std::string> GetCategoryFromType(ItemType type) const;

  void OnLogout() override;

  std::vector<ItemPtr> AllItems;
  std::vector<PackPtr> AllPacks;
  std::vector<LootboxPtr> AllLootboxes;
  QRVRecipeContainer Recipes;
  // Created with the module, so it points to an empty table even before metadata arrives.
  // ToQRVLootbox takes this shared pointer, so a crate that keeps it also keeps that table alive,
  // even if the module later points to another.
  std::shared_ptr<QRVLootboxTable> LootboxTable = std::make_shared<QRVLootboxTable>();
  QRVItemUpgradesContainer Upgrades;
  // Holds the three kinds under their common base type. A map has one entry per key, so an ID
  // stands for a single model whatever its kind.
  std::map<std::string, std::shared_ptr<QRVBaseItem>> ItemsDictionary;
  std::vector<std::string> ItemCategories, PackCategories, LootboxCategories;
  // These three are plain pointers that own nothing and start out null, so they must be set before
  // a call that uses them. The member SvcItems hides the class of that name; inside the module the
  // class is written backend::SvcItems.
  ISvcItems* SvcItems = nullptr;
  IAuth* Auth = nullptr;
  IProfile* Profile = nullptr;

 protected:
  void Init() override;

 private:
  void OnLoggedIn(const QRVLoginResult& login);
  // Takes no reply and changes nothing: it builds the result from what the module holds, so it is
  // meant to be called once parsing is done.
  QRVFetchAllResult FetchAllResult() const;

  Connection _loggedIn;
};

/// The converters from the service's records to the item models; an owned item finds its catalogue model in the
/// items module's cache.
namespace ServiceUtils {

ItemPtr ToQRVItem(const CatalogItem& record, std::shared_ptr<QRVItemRecipe> recipe,
                  std::shared_ptr<UpgradeList> upgrades);
PackPtr ToQRVPack(const CatalogItem& record);
LootboxPtr ToQRVLootbox(const CatalogItem& record, std::shared_ptr<QRVLootboxTable> table);
// The catalogue model is looked up in the items module, so the listing should be parsed before
// owned items are converted; otherwise there is no model to find.
InventoryItemPtr ToQRVInventoryItem(const ItemInstance& instance);
LootboxItemPtr ToQRVLootboxInventoryItem(const ItemInstance& instance);
std::vector<InventoryItemPtr> ToQRVInventoryItems(const std::vector<ItemInstance>& instances);

}  // namespace ServiceUtils
}  // namespace velkor::backend
