/*
 * Keeps the cached catalogue and runs the calls that fetch, buy and grant items. Models take their
 * recipe, upgrade list or drop table when they are constructed, so the metadata must be parsed
 * before the items; `FetchAll` keeps that order, and the login path takes the metadata as it
 * stands. `GetQRVItems` and `GetQRVItemByID` build new models from the reply and leave the cached
 * catalogue alone. Purchases and the player's own grants end by telling the inventory and currency
 * modules what changed and raising an event.
 */
#include "game/backend/economy/items/qrv_items_module.h"

#include <algorithm>

#include "engine/base/log.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/core/utils/service_utils.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"

namespace velkor::backend {
namespace {

// The cloud functions of the items module.
constexpr std::string_view FETCH_ITEMS_METHOD = "FetchItems";
constexpr std::string_view GET_CATEGORIES_METHOD = "GetItemsCategories";
constexpr std::string_view GET_ITEMS_METHOD = "GetSvcItems";
constexpr std::string_view GET_ITEM_BY_ID_METHOD = "GetSvcItemByID";
constexpr std::string_view GRANT_ITEMS_METHOD = "GrantItemsToProfile";
// This text is the function's name as it is sent to the service, so its spelling cannot be changed
// here alone.
constexpr std::string_view POST_PURCHASE_METHOD = "PostPurchaseProccess";

template <class Result>
void Answer(const ItemsCallback<Result>& done, const Result& result) {
  // The callback is optional: an empty one is skipped.
  if (done) done(result);
}

// Reads metadata without ever failing the caller. Null gives a default record silently; JSON that
// does not fit gives a default record and a warning.
template <class T>
T ReadOr(const Json& json) {
  T record{};
  if (json.IsNull()) return record;
  try {
    JsonPlugin::FromJsonValue(json, record);
  } catch (const std::exception& problem) {
    Log::Warning("[QRVItemsModule] Item metadata does not read: {}", problem.what());
    // A fresh record is returned because the failed read may have filled part of `record`.
    return T{};
  }
  return record;
}

// Keeps the codes and drops the amounts, in the map's key order: {"gold": 50, "gems": 5} gives
// "gems", "gold".
std::vector<std::string> Codes(const std::map<std::string, std::uint32_t>& amounts) {
  std::vector<std::string> codes;
  codes.reserve(amounts.size());
  for (const auto& [code, amount] : amounts) codes.push_back(code);
  return codes;
}

}  // namespace

// ---- the adapter ----

void SvcItems::Execute(std::string_view functionName, Json body, FunctionHandlers handlers) {
  ExecuteJson(functionName, std::move(body), std::move(handlers));
}

void SvcItems::PurchaseItem(const std::string& catalogVersion, const std::string& itemId, int price,
                            const std::string& currencyCode, PurchaseSuccess onSuccess, FunctionFailure onFailure) {
  protocol::PurchaseItemRequest request;
  request.catalogVersion = catalogVersion;
  request.itemId = itemId;
  request.price = price;
  request.virtualCurrency = currencyCode;
  request.requestId = NewPurchaseRequestId();
  BackendService::Instance().Call(
      protocol::NativeCall::PurchaseItem, protocol::ToJson(request),
      [onSuccess = std::move(onSuccess), onFailure](const Json& data) {
        CatalogPurchase purchase;
        // The try covers the reading only. A reply that does not read goes to `onFailure`,
        // although the service has already answered the purchase with success.
        try {
          JsonPlugin::FromJsonValue(protocol::PurchaseItemResultFromJson(data).items, purchase.Items);
        } catch (const std::exception& problem) {
          return onFailure(FunctionUtils::UnreadableReply("PurchaseItem", problem.what()));
        }
        // Stands outside the try, so an exception from the caller's handler is not reported as an
        // unreadable reply.
        onSuccess(purchase);
      },
      [onFailure](const protocol::CallError& error) { onFailure(QRVError::FromTemplate(error)); });
}

// ---- the converters ----

ItemPtr ServiceUtils::ToQRVItem(const CatalogItem& record, std::shared_ptr<QRVItemRecipe> recipe,
                                std::shared_ptr<UpgradeList> upgrades) {
  return std::make_shared<QRVItem>(record, std::move(recipe), std::move(upgrades));
}

PackPtr ServiceUtils::ToQRVPack(const CatalogItem& record) { return std::make_shared<QRVItemPack>(record); }

LootboxPtr ServiceUtils::ToQRVLootbox(const CatalogItem& record, std::shared_ptr<QRVLootboxTable> table) {
  return std::make_shared<QRVLootbox>(record, std::move(table));
}

// The catalogue model is looked up at this moment, so the cache should be filled before instances
// are converted. For an id the cache lacks, the instance is constructed with a null model.
InventoryItemPtr ServiceUtils::ToQRVInventoryItem(const ItemInstance& instance) {
  return std::make_shared<QRVInventoryItem>(instance, QRVModule::Get<QRVItemsModule>().GetFromCache(instance.ItemId));
}

LootboxItemPtr ServiceUtils::ToQRVLootboxInventoryItem(const ItemInstance& instance) {
  return std::make_shared<QRVLootboxInventoryItem>(instance,
                                                   QRVModule::Get<QRVItemsModule>().GetFromCache(instance.ItemId));
}

std::vector<InventoryItemPtr> ServiceUtils::ToQRVInventoryItems(const std::vector<ItemInstance>& instances) {
  std::vector<InventoryItemPtr> items;
  items.reserve(instances.size());
  for (const auto& instance : instances) items.push_back(ToQRVInventoryItem(instance));
  return items;
}

// ---- results ----

ItemType QRVGetItemResult::ItemType() const {
  // Before `::` only types and namespaces are looked up, so `ItemType` means the enum here
  // although this function has the same name.
  if (Item) return ItemType::ITEMS;
  if (Pack) return ItemType::PACKS;
  if (Lootbox) return ItemType::LOOT_BOXES;
  // A result that holds no model also answers with the plain type, so this value does not show
  // that an item was found.
  return ItemType::ITEMS;
}

// ---- start and login ----

void QRVItemsModule::Init() {
  auto& auth = Get<QRVAuthModule>();
  Auth = &auth;
  SvcItems = &SvcExecuter::Get<backend::SvcItems>();
  // The handler captures `this`, so the connection must not outlast the module; it is kept in a
  // member for that reason.
  _loggedIn = auth.OnLoginEvent().Connect([this](const QRVLoginResult& login) { OnLoggedIn(login); });
}

void QRVItemsModule::OnLoggedIn(const QRVLoginResult& login) {
  // A reply without a catalogue array leaves the cached models as they are. An array that does not
  // read becomes an empty listing, and `ParseItems` then empties the three lists.
  if (login.ItemsResult.catalog.IsArray()) {
    ParseItems(ReadOr<std::vector<CatalogItem>>(login.ItemsResult.catalog));
  }
  ParseCategories(login.ItemsCategoryData);
}

void QRVItemsModule::OnLogout() {
  // Only the cache's own references go. Models handed out earlier live on for as long as someone
  // holds their shared pointer.
  AllItems.clear();
  AllPacks.clear();
  AllLootboxes.clear();
  ItemsDictionary.clear();
  ItemCategories.clear();
  PackCategories.clear();
  LootboxCategories.clear();
}

// ---- the cache ----

void QRVItemsModule::ParseMetaData(const std::optional<QRVRecipeContainer>& recipes,
                                   const std::optional<QRVItemUpgradesContainer>& upgrades,
                                   const std::optional<QRVLootboxTable>& lootboxTable) {
  // A missing container becomes an empty one, so later lookups simply give null and need no check
  // for the container itself.
  Recipes = recipes.value_or(QRVRecipeContainer{});
  Upgrades = upgrades.value_or(QRVItemUpgradesContainer{});
  // Makes a new table object each time and never leaves the pointer null. Crates made earlier keep
  // the table they were given; only those made after this see the new one.
  LootboxTable = std::make_shared<QRVLootboxTable>(lootboxTable.value_or(QRVLootboxTable{}));
}

// Each part is read on its own: if the upgrades do not read, they become empty, while the recipes
// and the drop table are still taken.
void QRVItemsModule::ParseMetaData(const Json& recipes, const Json& upgrades, const Json& lootboxTable) {
  ParseMetaData(ReadOr<QRVRecipeContainer>(recipes), ReadOr<QRVItemUpgradesContainer>(upgrades),
                ReadOr<QRVLootboxTable>(lootboxTable));
}

// Goes through the listing once per kind, which keeps the listing's order within each list. Should
// a record pass more than one test, the later pass takes its place in the dictionary: crate over
// pack, pack over plain item, the same precedence as in `GetQRVItemByID`.
void QRVItemsModule::ParseItems(const std::vector<CatalogItem>& listing) {
  AllItems.clear();
  for (const auto& record : listing) {
    if (!ServiceUtils::IsItem(record)) continue;
    auto item = ServiceUtils::ToQRVItem(record, Recipes.GetRecipe(record.ItemId), Upgrades.GetUpdgrades(record.ItemId));
    // The dictionary and the list share one object. The dictionary has to take its copy first,
    // since the next line moves the pointer away.
    ItemsDictionary[record.ItemId] = item;
    AllItems.push_back(std::move(item));
  }
  AllPacks.clear();
  for (const auto& record : listing) {
    if (!ServiceUtils::IsPack(record)) continue;
    auto pack = ServiceUtils::ToQRVPack(record);
    ItemsDictionary[record.ItemId] = pack;
    AllPacks.push_back(std::move(pack));
  }
  AllLootboxes.clear();
  for (const auto& record : listing) {
    if (!ServiceUtils::IsLootbox(record)) continue;
    auto lootbox = ServiceUtils::ToQRVLootbox(record, LootboxTable);
    ItemsDictionary[record.ItemId] = lootbox;
    AllLootboxes.push_back(std::move(lootbox));
  }
}

void QRVItemsModule::ParseCategories(const std::optional<std::map<std::string, std::string>>& categories) {
  // No categories at all means no news: the lists keep what they had.
  if (!categories) return;
  const std::pair<std::string_view, std::vector<std::string>*> targets[] = {{ItemCategoriesKey, &ItemCategories},
                                                                            {PackCategoriesKey, &PackCategories},
                                                                            {LootboxCategoriesKey, &LootboxCategories}};
  for (const auto& [key, target] : targets) {
    // Each value is JSON text inside the map, not a list. A key that is absent leaves its list
    // unchanged.
    const auto found = categories->find(std::string(key));
    if (found == categories->end()) continue;
    // The try is inside the loop so that one bad value does not stop the other kinds. The parse
    // finishes before the assignment, so a list whose new text does not read keeps its old
    // content.
    try {
      *target = JsonPlugin::FromJson<backend::Categories>(found->second).List;
    } catch (const std::exception& problem) {
      Log::Warning("[QRVItemsModule] The categories of {} do not read: {}", key, problem.what());
    }
  }
}

std::vector<std::string> QRVItemsModule::GetCategoryFromType(ItemType type) const {
  switch (type) {
    case ItemType::ITEMS: return ItemCategories;
    case ItemType::PACKS: return PackCategories;
    case ItemType::LOOT_BOXES: return LootboxCategories;
  }
  // Reached for a value outside the cases above, which gets an empty list.
  return {};
}

std::shared_ptr<QRVBaseItem> QRVItemsModule::GetFromCache(const std::string& itemId) const {
  const auto found = ItemsDictionary.find(itemId);
  return found == ItemsDictionary.end() ? nullptr : found->second;
}

// One pack among the ids is enough, and an empty list gives false. Only cached packs are known
// here, so a pack missing from the cache does not count.
bool QRVItemsModule::IsItemsFromPack(const std::vector<std::string>& itemIds) const {
  return std::ranges::any_of(itemIds, [this](const std::string& id) {
    return std::ranges::any_of(AllPacks, [&id](const PackPtr& pack) { return pack->ItemID == id; });
  });
}

// Copies the lists but not the models: the caller gets the same objects that the cache holds. The
// success flag is left to the caller.
QRVFetchAllResult QRVItemsModule::FetchAllResult() const {
  QRVFetchAllResult result;
  result.Items = AllItems;
  result.Packs = AllPacks;
  result.Lootboxes = AllLootboxes;
  result.Recipes = Recipes;
  result.Upgrades = Upgrades;
  result.ItemsCategories = ItemCategories;
  result.PacksCategories = PackCategories;
  result.LootboxCategories = LootboxCategories;
  return result;
}

// ---- catalogue calls ----

void QRVItemsModule::FetchAll(ItemsCallback<QRVFetchAllResult> done) {
  SvcItems->Execute(FETCH_ITEMS_METHOD, Json::Object(),
                    FunctionUtils::Answer<QRVFetchAllResult, FunctionFetchItemsResult>(
                        std::move(done), [this](const FunctionFetchItemsResult& reply, QRVFetchAllResult& result) {
                          // The order matters: `ParseItems` hands the recipes, upgrade levels and
                          // drop table set here to the models it makes. The other way round, the
                          // new models would carry the previous metadata.
                          ParseMetaData(reply.Recipes, reply.Upgrades, reply.LootboxTable);
                          ParseItems(reply.ItemsResult.Catalog);
                          ParseCategories(reply.Categories);
                          result = FetchAllResult();
                          // Set after the assignment above, which replaces the whole result and
                          // with it any flag set earlier.
                          result.IsSuccess = true;
                        }));
}

void QRVItemsModule::GetCategories(ItemType type, ItemsCallback<QRVGetCategoriesResult> done) {
  SvcItems->Execute(
      GET_CATEGORIES_METHOD, Json::Object(),
      FunctionUtils::Answer<QRVGetCategoriesResult, FunctionGetCategoriesResult>(
          std::move(done), [this, type](const FunctionGetCategoriesResult& reply, QRVGetCategoriesResult& result) {
            // The reply refreshes the cached lists of every kind it carries, not only the one
            // asked for. The answer is then read from the cache, so a kind the reply lacks is
            // answered with its earlier list.
            ParseCategories(reply.CategoriesData);
            result.Categories = GetCategoryFromType(type);
          }));
}

void QRVItemsModule::GetQRVItems(const QRVGetItemsRequest& request, ItemsCallback<QRVGetItemsResult> done) {
  FunctionGetItemsRequest body;
  body.SpecificCategory = request.SpecificCategory;
  body.ItemType = request.ItemType;
  // Copied out because the reply handler runs later, when the reference to the request may no
  // longer be valid.
  const auto type = request.ItemType;
  SvcItems->Execute(GET_ITEMS_METHOD, JsonPlugin::ToJsonValue(body),
                    FunctionUtils::Answer<QRVGetItemsResult, FunctionGetItemsResult>(
                        std::move(done), [this, type](const FunctionGetItemsResult& reply, QRVGetItemsResult& result) {
                          for (const auto& record : reply.ItemsResult.Catalog) {
                            // The kind asked for decides which model is made; the record itself is
                            // not tested. Only the matching list of the result is filled.
                            switch (type) {
                              case ItemType::ITEMS:
                                result.Items.push_back(ServiceUtils::ToQRVItem(record, Recipes.GetRecipe(record.ItemId),
                                                                               Upgrades.GetUpdgrades(record.ItemId)));
                                break;
                              case ItemType::PACKS: result.Packs.push_back(ServiceUtils::ToQRVPack(record)); break;
                              case ItemType::LOOT_BOXES:
                                result.Lootboxes.push_back(ServiceUtils::ToQRVLootbox(record, LootboxTable));
                                break;
                            }
                          }
                        }));
}

void QRVItemsModule::GetQRVItemByID(const std::string& itemId, ItemsCallback<QRVGetItemResult> done) {
  FunctionIDRequest body;
  body.ID = itemId;
  SvcItems->Execute(GET_ITEM_BY_ID_METHOD, JsonPlugin::ToJsonValue(body),
                    FunctionUtils::Answer<QRVGetItemResult, FunctionGetItemByIDResult>(
                        std::move(done), [this](const FunctionGetItemByIDResult& reply, QRVGetItemResult& result) {
                          const auto& record = reply.SvcItem;
                          // Crate and pack are tested first, and everything else becomes a plain
                          // item, so a successful reply always yields exactly one model.
                          if (ServiceUtils::IsLootbox(record)) {
                            result.Lootbox = ServiceUtils::ToQRVLootbox(record, LootboxTable);
                          } else if (ServiceUtils::IsPack(record)) {
                            result.Pack = ServiceUtils::ToQRVPack(record);
                          } else {
                            result.Item = ServiceUtils::ToQRVItem(record, Recipes.GetRecipe(record.ItemId),
                                                                  Upgrades.GetUpdgrades(record.ItemId));
                          }
                        }));
}

// ---- purchases and grants ----

void QRVItemsModule::PurchaseQRVItemWithCurrency(const std::string& itemId, const std::string& currencyCode, int price,
                                                 ItemsCallback<QRVPurchaseItemWithCurrencyResult> done) {
  // Both `fail` and `finish` need the callback, and they are copied into further handlers; the
  // shared pointer lets all of them use a single one.
  auto shared = std::make_shared<ItemsCallback<QRVPurchaseItemWithCurrencyResult>>(std::move(done));
  // Tells the caller alone: no event is raised, and neither the inventory nor the balance is
  // touched.
  const auto fail = [shared](const QRVError& error) {
    QRVPurchaseItemWithCurrencyResult result;
    result.Fail(error);
    Answer(*shared, result);
  };
  // An id that the catalogue cache lacks is bought as a plain item: the server knows what it is.
  const auto cached = GetFromCache(itemId);
  // A pack needs a second call, after the purchase, to learn which currencies it brought. The
  // cached type decides this, and it comes from the pack's custom data when that reads.
  const bool pack = cached && cached->Type == ItemType::PACKS;
  const auto finish = [this, shared, itemId, currencyCode, price](
                          const CatalogPurchase& purchase,
                          std::optional<std::map<std::string, std::uint32_t>> currencies) {
    QRVPurchaseItemWithCurrencyResult result;
    result.IsSuccess = true;
    result.ItemID = itemId;
    result.PurchasedInstances = ServiceUtils::ToQRVInventoryItems(purchase.Items);
    result.PriceCode = currencyCode;
    result.PriceValue = price;
    result.PurchasedCurrencies = std::move(currencies);
    // The caller hears first, then the event's listeners, and only then are the inventory and
    // currency modules told. Code in the callback should therefore take the new instances from the
    // result, not from the inventory.
    Answer(*shared, result);
    OnItemPurchased(result);
    Get<QRVInventoryModule>().AddRequest(result.PurchasedInstances);
    auto& currency = Get<QRVCurrencyModule>();
    currency.ChangeRequest(currencyCode);
    // The currencies a pack brought are told apart from the one that paid, so a pack that costs
    // gold and brings gems reports both codes.
    if (result.PurchasedCurrencies) currency.ChangeRequest(Codes(*result.PurchasedCurrencies));
  };
  SvcItems->PurchaseItem(
      std::string(ItemsCatalog), itemId, price, currencyCode,
      [this, pack, itemId, currencyCode, finish, fail](const CatalogPurchase& purchase) {
        // For anything but a pack the purchase is complete here. The missing currencies tell such
        // a result from that of a pack that went through the second call.
        if (!pack) return finish(purchase, std::nullopt);
        // The purchase has charged and granted: when the step after it fails, the error is told, and the balance and
        // the items are brought in step all the same.
        const auto failAfterCharge = [fail, purchase, currencyCode](const QRVError& error) {
          // Only the error reaches the caller on this path; `OnItemPurchased` is not raised.
          fail(error);
          Get<QRVInventoryModule>().AddRequest(ServiceUtils::ToQRVInventoryItems(purchase.Items));
          Get<QRVCurrencyModule>().ChangeRequest(currencyCode);
        };
        FunctionPostPurchaseRequest body;
        body.ProfileID = Get<QRVProfileModule>().ProfileID();
        body.ItemID = itemId;
        FunctionHandlers handlers;
        handlers.onFailure = failAfterCharge;
        handlers.onSuccess = [finish, failAfterCharge, purchase](const protocol::ExecuteFunctionResult& reply) {
          FunctionPostPurchaseResult read;
          // A reply that arrives but carries an error or does not read takes the same path as a
          // call that failed, because the charge has been made in both cases.
          if (auto error = FunctionUtils::ReadResult(reply, read)) return failAfterCharge(*error);
          finish(purchase, read.PurchasedCurrencies);
        };
        SvcItems->Execute(POST_PURCHASE_METHOD, JsonPlugin::ToJsonValue(body), std::move(handlers));
      },
      fail);
}

void QRVItemsModule::GrantItem(const std::string& itemId, ItemsCallback<QRVGrantItemsResult> done) {
  // The four grant methods all end in `GrantItemsToProfile`; this one and the next fill in the
  // player's own id.
  GrantItemsToProfile(Get<QRVProfileModule>().ProfileID(), {itemId}, std::move(done));
}

void QRVItemsModule::GrantItems(const std::vector<std::string>& itemIds, ItemsCallback<QRVGrantItemsResult> done) {
  GrantItemsToProfile(Get<QRVProfileModule>().ProfileID(), itemIds, std::move(done));
}

void QRVItemsModule::GrantItemToProfile(const std::string& profileId, const std::string& itemId,
                                        ItemsCallback<QRVGrantItemsResult> done) {
  GrantItemsToProfile(profileId, {itemId}, std::move(done));
}

void QRVItemsModule::GrantItemsToProfile(const std::string& profileId, const std::vector<std::string>& itemIds,
                                         ItemsCallback<QRVGrantItemsResult> done) {
  // The player's id is taken before the call and compared at once. The handler keeps only the
  // outcome, so a change of profile while the call runs does not alter whose grant this counts as.
  const auto ownId = Get<QRVProfileModule>().ProfileID();
  GrantItemsToProfileRequest body;
  body.ProfileID = profileId;
  body.ItemsIDs = itemIds;
  // Tells the server whether any of the ids is a pack, as far as the cache knows.
  body.ContainPack = IsItemsFromPack(itemIds);
  SvcItems->Execute(GRANT_ITEMS_METHOD, JsonPlugin::ToJsonValue(body),
                    FunctionUtils::Answer<QRVGrantItemsResult, FunctionGrantItemsResult>(
                        std::move(done), [this, profileId, own = profileId == ownId](
                                             const FunctionGrantItemsResult& reply, QRVGrantItemsResult& result) {
                          result.TargetID = profileId;
                          result.GrantedInstances = ServiceUtils::ToQRVInventoryItems(reply.GrantedInstances);
                          // Missing currencies become an empty map, so the code below can list the
                          // codes without a check.
                          result.GrantedCurrencies =
                              reply.GrantedCurrencies.value_or(std::map<std::string, std::uint32_t>{});
                          // A grant to another profile fills the result for the callback but
                          // leaves this player's inventory, balance and event alone.
                          if (!own) return;
                          Get<QRVInventoryModule>().AddRequest(result.GrantedInstances);
                          Get<QRVCurrencyModule>().ChangeRequest(Codes(result.GrantedCurrencies));
                          // The event goes out from inside the reply handler, where `result` has
                          // not been marked as a success by this code. Listeners get a marked
                          // copy, and `result` stays as filled above.
                          auto granted = result;
                          granted.IsSuccess = true;
                          OnItemGranted(granted);
                        }));
}

}  // namespace velkor::backend
