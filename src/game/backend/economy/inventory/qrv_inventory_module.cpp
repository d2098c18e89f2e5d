/*
 * Sends the inventory's requests to cloud functions and keeps two caches of the player's own
 * copies by instance id: InventoryCache for items of every type, LootBoxCache for the crate form.
 * Init must run first, since it sets the pointers that the requests use. A request goes through
 * Call with a fill handler that turns the reply into a result and, in some calls, updates the
 * caches and raises events. A full reading replaces both caches in ParseInventory; single changes
 * pass through AddRequest, UpdateRequest and RevokeRequest. The FromCache methods answer at once,
 * without a request.
 */
#include "game/backend/economy/inventory/qrv_inventory_module.h"

#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {
namespace {

// The cloud functions of the inventory.
constexpr std::string_view GET_INVENTORY_METHOD = "GetProfileInventory";
constexpr std::string_view GET_ITEM_METHOD = "GetItemByInventoryID";
constexpr std::string_view GET_LOOTBOXES_METHOD = "GetProfileLootboxes";
constexpr std::string_view LOOTBOXES_BADGE_METHOD = "GetLootboxesBadge";
constexpr std::string_view EQUIP_STATE_METHOD = "SetItemEquipState";
constexpr std::string_view REMOVE_ITEMS_METHOD = "RemoveInventoryItemsFromProfile";
constexpr std::string_view CONSUME_METHOD = "ConsumeItemUses";
constexpr std::string_view MODIFY_USES_METHOD = "ModifyItemUses";
// This text is sent as the function's name, so its spelling must stay exactly as the server knows
// it.
constexpr std::string_view UPDATE_DATA_METHOD = "UpdateInvertoryItemDataByKey";
constexpr std::string_view OPEN_LOOTBOX_METHOD = "UnlockContainer";
constexpr std::string_view UNLOCK_TIMER_METHOD = "UnlockLootboxTimerContainer";

// An empty callback is allowed, so callers of the cache readers may use the return value alone.
template <class Result>
void Answer(const InventoryCallback<Result>& done, const Result& result) {
  if (done) done(result);
}

// Works for plain items and crates alike. An empty category means no filter and hands the list
// back untouched, null entries included; with a category, null entries are dropped along with
// those of other categories.
template <class T>
std::vector<T> InCategory(std::vector<T> items, const std::string& category) {
  if (category.empty()) return items;
  std::erase_if(items, [&category](const T& item) { return !item || item->Category != category; });
  return items;
}

}  // namespace

void SvcInventory::Execute(std::string_view functionName, Json body, FunctionHandlers handlers) {
  ExecuteJson(functionName, std::move(body), std::move(handlers));
}

// ---- start, login and logout ----

void QRVInventoryModule::Init() {
  // ParseInventory keeps only instances of this catalogue, so the name has to be set before a
  // login can deliver any.
  ItemsCatalog = std::string(DefaultItemsCatalog);
  auto& auth = Get<QRVAuthModule>();
  Auth = &auth;
  SvcInventory = &SvcExecuter::Get<backend::SvcInventory>();
  AuthData = &QRVScriptable::Get<backend::AuthData>();
  Profile = &Get<QRVProfileModule>();
  Items = &Get<QRVItemsModule>();
  // The caches are emptied before the login event is connected, so clearing cannot wipe what a
  // login has just loaded.
  InventoryCache.clear();
  LootBoxCache.clear();
  _loggedIn = auth.OnLoginEvent().Connect([this](const QRVLoginResult& login) { OnLoggedIn(login); });
}

// Fills the caches from the inventory that came with the login, which spares a first request. It
// does nothing after a failed login or when preloading is switched off.
void QRVInventoryModule::OnLoggedIn(const QRVLoginResult& login) {
  if (!login.IsSuccess || !AuthData->PreloadInventory) return;
  std::vector<ItemInstance> instances;
  // A payload that does not read is only logged. The return comes before ParseInventory, so the
  // caches keep what they held and the login goes on.
  try {
    JsonPlugin::FromJsonValue(login.Result.infoPayload["Inventory"], instances);
  } catch (const std::exception& problem) {
    Log::Warning("[QRVInventoryModule] The login's inventory does not read: {}", problem.what());
    return;
  }
  ParseInventory(instances);
}

// Drops both caches so that the next player does not see the previous one's items. No removal
// events are raised.
void QRVInventoryModule::OnLogout() {
  InventoryCache = {};
  LootBoxCache = {};
}

// Replaces both caches with what the instances hold and returns the items that went into
// InventoryCache, in the order of the instances. If an instance id comes twice, the later one wins
// in the cache, while the returned list has both.
std::vector<InventoryItemPtr> QRVInventoryModule::ParseInventory(const std::vector<ItemInstance>& instances) {
  std::vector<InventoryItemPtr> kept;
  std::map<std::string, InventoryItemPtr> inventory;
  std::map<std::string, LootboxItemPtr> lootboxes;
  for (const auto& instance : instances) {
    // Instances of other catalogues are left out of both caches and of the returned list.
    if (instance.CatalogVersion != ItemsCatalog) continue;
    auto item = ServiceUtils::ToQRVInventoryItem(instance);
    // The crate form is built in addition to the plain one, since the seal and the reward slots
    // exist only there. This stands before the trading check, so a crate in a trade still reaches
    // LootBoxCache.
    if (item->Type == ItemType::LOOT_BOXES) {
      lootboxes[item->InstanceID] = ServiceUtils::ToQRVLootboxInventoryItem(instance);
    }
    if (item->IsInTrading) continue;
    inventory[item->InstanceID] = item;
    kept.push_back(std::move(item));
  }
  // The new maps are complete before they are moved in, so an exception during conversion leaves
  // the old caches whole.
  InventoryCache = std::move(inventory);
  LootBoxCache = std::move(lootboxes);
  return kept;
}

// ---- calls ----

template <class Result, class Reply, class Fill>
void QRVInventoryModule::Call(std::string_view function, const auto& body, InventoryCallback<Result> done, Fill fill) {
  // The common path of the requests: the body becomes JSON, and the handlers are made from the
  // caller's callback and fill, which writes the Reply into the Result. Many fill handlers capture
  // this, so the module must outlive its pending calls.
  SvcInventory->Execute(function, JsonPlugin::ToJsonValue(body),
                        FunctionUtils::Answer<Result, Reply>(std::move(done), std::move(fill)));
}

// The one reading behind the four public inventory getters, which differ only in the profile and
// the category they pass.
void QRVInventoryModule::ReadInventory(const std::string& profileId, const std::string& category,
                                       InventoryCallback<QRVGetInventoryResult> done) {
  FunctionBaseRequest body;
  body.ProfileID = profileId;
  // Decided when the request is sent and carried into the handler by value, so the answer does not
  // depend on which profile is current when the reply comes.
  const bool own = profileId == Profile->ProfileID();
  Call<QRVGetInventoryResult, FunctionGetInventoryResult>(
      GET_INVENTORY_METHOD, body, std::move(done),
      [this, own, profileId, category](const FunctionGetInventoryResult& reply, QRVGetInventoryResult& result) {
        result.TargetID = profileId;
        result.QRVInstances = InCategory(ServiceUtils::ToQRVInventoryItems(reply.Instances), category);
        // The caches take the whole reply, not the filtered list: asking for one category still
        // refreshes every item. Another player's inventory must not get here, or it would replace
        // the player's own.
        if (own) ParseInventory(reply.Instances);
      });
}

void QRVInventoryModule::GetInventory(InventoryCallback<QRVGetInventoryResult> done) {
  ReadInventory(Profile->ProfileID(), {}, std::move(done));
}

void QRVInventoryModule::GetInventoryByCategory(const std::string& category,
                                                InventoryCallback<QRVGetInventoryResult> done) {
  ReadInventory(Profile->ProfileID(), category, std::move(done));
}

void QRVInventoryModule::GetProfileInventoryByProfileID(const std::string& profileId,
                                                        InventoryCallback<QRVGetInventoryResult> done) {
  ReadInventory(profileId, {}, std::move(done));
}

void QRVInventoryModule::GetInventoryByCategoryByProfileID(const std::string& profileId, const std::string& category,
                                                           InventoryCallback<QRVGetInventoryResult> done) {
  ReadInventory(profileId, category, std::move(done));
}

// Reads one item from the server into the result only; the caches are not refreshed by it.
void QRVInventoryModule::GetItemByInstanceID(const std::string& instanceId,
                                             InventoryCallback<QRVGetInventoryItemResult> done) {
  FunctionKeyRequest body;
  body.ProfileID = Profile->ProfileID();
  body.Key = instanceId;
  Call<QRVGetInventoryItemResult, FunctionGetInventoryItemResult>(
      GET_ITEM_METHOD, body, std::move(done),
      [](const FunctionGetInventoryItemResult& reply, QRVGetInventoryItemResult& result) {
        result.InventoryItem = ServiceUtils::ToQRVInventoryItem(reply.Instance);
      });
}

void QRVInventoryModule::ChangeEquipState(const std::string& instanceId, bool state,
                                          InventoryCallback<QRVChangeEquipStateResult> done) {
  FunctionEquipStateRequest body;
  body.ProfileID = Profile->ProfileID();
  body.InventoryItemID = instanceId;
  body.State = state;
  // Every call of the inventory is the player's own; the cached copy is left as it was, for the windows read again.
  Call<QRVChangeEquipStateResult, FunctionEquipResult>(
      EQUIP_STATE_METHOD, body, std::move(done),
      [this, state](const FunctionEquipResult& reply, QRVChangeEquipStateResult& result) {
        result.InventoryItem = ServiceUtils::ToQRVInventoryItem(reply.ItemInstance);
        result.IsEquip = reply.IsEquip;
        // The event follows the state that was asked for, while IsEquip above comes from the
        // reply.
        if (state) {
          OnItemEquiped(*result.InventoryItem);
        } else {
          OnItemUnEquiped(*result.InventoryItem);
        }
      });
}

void QRVInventoryModule::EquipItem(const std::string& instanceId, InventoryCallback<QRVChangeEquipStateResult> done) {
  ChangeEquipState(instanceId, true, std::move(done));
}

void QRVInventoryModule::UnEquipItem(const std::string& instanceId, InventoryCallback<QRVChangeEquipStateResult> done) {
  ChangeEquipState(instanceId, false, std::move(done));
}

// Brings the caches in line with a reply about uses and raises the uses event; shared by
// ConsumeItem and ModifyUsesCount. The returned item may be null, so callers must check it.
InventoryItemPtr QRVInventoryModule::ApplyUses(const FunctionModifyUsesResult& reply, const std::string& instanceId) {
  const int usesLeft = reply.UpdatedUsesCount;
  InventoryItemPtr changed;
  // A full instance in the reply is the better source: it replaces the cached copy with all its
  // fields, not just the count.
  if (reply.UpdatedInstance) {
    changed = ServiceUtils::ToQRVInventoryItem(*reply.UpdatedInstance);
    UpdateRequest(changed);
  } else {
    // With 0 uses left the item is revoked first, which raises OnItemRemoved before the uses
    // event. The lookup that follows then finds nothing under that id, so the event carries a null
    // item with Removed set.
    if (usesLeft == 0) RevokeRequest(reply.ItemInstanceID);
    changed = GetInventoryItemFromCache(instanceId);
    // Writes into the shared cached object: a reply of 3 sets its count to 3 for everyone who
    // already holds that pointer.
    if (changed) changed->SetUsageCount(usesLeft);
  }
  OnItemUsageCountChange({reply.ItemInstanceID, usesLeft, usesLeft == 0, changed});
  return changed;
}

void QRVInventoryModule::ConsumeItem(const std::string& instanceId,
                                     InventoryCallback<QRVConsumeInventoryItemResult> done) {
  ConsumeItem(instanceId, 1, std::move(done));
}

void QRVInventoryModule::ConsumeItem(const std::string& instanceId, int count,
                                     InventoryCallback<QRVConsumeInventoryItemResult> done) {
  FunctionModifyUsesRequest body;
  body.ProfileID = Profile->ProfileID();
  body.ItemInstanceID = instanceId;
  body.ModifyCount = count;
  // The count shown to the caller is the one in the reply, not one worked out here from the
  // requested amount.
  Call<QRVConsumeInventoryItemResult, FunctionModifyUsesResult>(
      CONSUME_METHOD, body, std::move(done),
      [this, instanceId](const FunctionModifyUsesResult& reply, QRVConsumeInventoryItemResult& result) {
        result.ProfileID = reply.ProfileID;
        result.InstanceId = reply.ItemInstanceID;
        result.CountLeft = reply.UpdatedUsesCount;
        result.ConsumedItem = ApplyUses(reply, instanceId);
      });
}

void QRVInventoryModule::ModifyUsesCount(const std::string& instanceId, int change,
                                         InventoryCallback<QRVModifyItemUsesCountResult> done) {
  FunctionModifyUsesRequest body;
  body.ProfileID = Profile->ProfileID();
  body.ItemInstanceID = instanceId;
  body.ModifyCount = change;
  Call<QRVModifyItemUsesCountResult, FunctionModifyUsesResult>(
      MODIFY_USES_METHOD, body, std::move(done),
      [this, instanceId](const FunctionModifyUsesResult& reply, QRVModifyItemUsesCountResult& result) {
        result.ProfileID = reply.ProfileID;
        result.InstanceId = reply.ItemInstanceID;
        result.UpdatedCount = reply.UpdatedUsesCount;
        result.UpdatedItem = ApplyUses(reply, instanceId);
      });
}

// Sets a single key of the instance's data. The reply brings the whole instance back, and it
// replaces the cached copy, so flags derived from the data, such as Equipped or UpgradeIndex, are
// worked out anew.
void QRVInventoryModule::SetItemDataByKey(const std::string& instanceId, const std::string& key,
                                          const std::string& value, InventoryCallback<QRVSetInventoryDataResult> done) {
  FunctionUpdateItemDataRequest body;
  body.ProfileID = Profile->ProfileID();
  body.InventoryItemID = instanceId;
  body.DataKey = key;
  body.DataValue = value;
  Call<QRVSetInventoryDataResult, FunctionUpdateItemDataResult>(
      UPDATE_DATA_METHOD, body, std::move(done),
      [this](const FunctionUpdateItemDataResult& reply, QRVSetInventoryDataResult& result) {
        result.InventoryItem = ServiceUtils::ToQRVInventoryItem(reply.Instance);
        UpdateRequest(result.InventoryItem);
      });
}

void QRVInventoryModule::RemoveInventoryItem(const std::string& instanceId,
                                             InventoryCallback<QRVRemoveItemsResult> done) {
  RemoveInventoryItemsFromProfile(Profile->ProfileID(), {instanceId}, std::move(done));
}

void QRVInventoryModule::RemoveInventoryItems(const std::vector<std::string>& instanceIds,
                                              InventoryCallback<QRVRemoveItemsResult> done) {
  RemoveInventoryItemsFromProfile(Profile->ProfileID(), instanceIds, std::move(done));
}

void QRVInventoryModule::RemoveInventoryItemFromProfile(const std::string& profileId, const std::string& instanceId,
                                                        InventoryCallback<QRVRemoveItemsResult> done) {
  RemoveInventoryItemsFromProfile(profileId, {instanceId}, std::move(done));
}

// The other three removal methods end here, with a single id wrapped in a list.
void QRVInventoryModule::RemoveInventoryItemsFromProfile(const std::string& profileId,
                                                         const std::vector<std::string>& instanceIds,
                                                         InventoryCallback<QRVRemoveItemsResult> done) {
  FunctionRevokeItemsRequest body;
  body.ProfileID = profileId;
  body.InstanceIDs = instanceIds;
  // Kept by value for the reply, to tell whether the removal touched the player's own items.
  const auto ownId = Profile->ProfileID();
  Call<QRVRemoveItemsResult, FunctionRevokeInventoryItemsResult>(
      REMOVE_ITEMS_METHOD, body, std::move(done),
      [this, profileId, ownId](const FunctionRevokeInventoryItemsResult& reply, QRVRemoveItemsResult& result) {
        result.ProfileID = profileId;
        result.RemovedInstanceItemsIDs = reply.RevomedInstanceIDs;
        // Only a removal from the player's own profile changes the caches, and only for the ids
        // the server reports as removed. If three were asked for and two come back, the third
        // stays cached.
        if (reply.TargetID == ownId) RevokeRequest(reply.RevomedInstanceIDs);
      });
}

// ---- crates ----

std::string QRVInventoryModule::LootboxIdsText() const {
  std::vector<std::string> ids;
  // The cast also covers a null Items: it then yields null, and the text describes an empty list.
  if (const auto* items = dynamic_cast<const QRVItemsModule*>(Items)) {
    for (const auto& lootbox : items->AllLootboxes) ids.push_back(lootbox->ItemID);
  }
  return JsonPlugin::ToJsonCompress(ids);
}

void QRVInventoryModule::GetLootboxes(InventoryCallback<QRVGetLootboxesResult> done) {
  GetLootboxesByCategory({}, std::move(done));
}

// The server is told which item ids are crates, as it receives the list from LootboxIdsText with
// the request. The category is applied here, to the reply. LootBoxCache is neither read nor
// written.
void QRVInventoryModule::GetLootboxesByCategory(const std::string& category,
                                                InventoryCallback<QRVGetLootboxesResult> done) {
  FunctionGetLootboxesRequest body;
  body.ProfileID = Profile->ProfileID();
  body.LootBoxesIDsRaw = LootboxIdsText();
  Call<QRVGetLootboxesResult, FunctionGetInventoryResult>(
      GET_LOOTBOXES_METHOD, body, std::move(done),
      [category](const FunctionGetInventoryResult& reply, QRVGetLootboxesResult& result) {
        for (const auto& instance : reply.Instances) {
          result.Lootboxes.push_back(ServiceUtils::ToQRVLootboxInventoryItem(instance));
        }
        result.Lootboxes = InCategory(std::move(result.Lootboxes), category);
      });
}

void QRVInventoryModule::GetLootboxesBadge(InventoryCallback<QRVBadgeResult> done) {
  FunctionGetLootboxesRequest body;
  body.ProfileID = Profile->ProfileID();
  body.LootBoxesIDsRaw = LootboxIdsText();
  Call<QRVBadgeResult, FunctionBadgeResult>(
      LOOTBOXES_BADGE_METHOD, body, std::move(done),
      [](const FunctionBadgeResult& reply, QRVBadgeResult& result) { result.Count = reply.Count; });
}

// Asks the server to lift a crate's seal early. The answer is the updated instance, from which
// both the plain and the crate form are built.
void QRVInventoryModule::UnlockLootboxTimer(const std::string& instanceId,
                                            InventoryCallback<QRVUnlockLootboxTimerResult> done) {
  FunctionKeyRequest body;
  body.ProfileID = Profile->ProfileID();
  body.Key = instanceId;
  Call<QRVUnlockLootboxTimerResult, FunctionUnlockLootboxTimerResult>(
      UNLOCK_TIMER_METHOD, body, std::move(done),
      [this](const FunctionUnlockLootboxTimerResult& reply, QRVUnlockLootboxTimerResult& result) {
        const auto item = ServiceUtils::ToQRVInventoryItem(reply.UpdatedInstance);
        // Built from the same instance and model as the plain item, so the crate's constructor
        // works out the seal again from the updated data.
        result.UpdatedInstance = std::make_shared<QRVLootboxInventoryItem>(item->BackendInstance, item->BaseItem);
        // Raised before the cache is updated: a listener should use the crate it is given, because
        // LootBoxCache still holds the earlier copy at this point.
        OnLootboxTimerUnlocked(*result.UpdatedInstance);
        UpdateRequest(item);
      });
}

// Opens a crate and settles its outcome locally: the granted items enter the caches, the crate
// leaves them and the currency module is told which currencies changed.
void QRVInventoryModule::OpenLootbox(const std::string& itemId, const std::string& instanceId,
                                     InventoryCallback<QRVOpenLootboxResult> done) {
  OpenLootBoxRequest body;
  body.ProfileID = Profile->ProfileID();
  body.ItemID = itemId;
  body.ItemInstanceID = instanceId;
  Call<QRVOpenLootboxResult, FunctionGrantItemsResult>(
      OPEN_LOOTBOX_METHOD, body, std::move(done),
      [this, instanceId](const FunctionGrantItemsResult& reply, QRVOpenLootboxResult& result) {
        result.GrantedItems = ServiceUtils::ToQRVInventoryItems(reply.GrantedInstances);
        result.Currencies = reply.GrantedCurrencies.value_or(std::map<std::string, std::uint32_t>{});
        // The opening is announced before the items are added, so listeners hear of the whole
        // bundle first and then of each item through AddRequest.
        OnLootboxOpen({result.GrantedItems, result.Currencies});
        AddRequest(result.GrantedItems);
        // The server used the crate up: it leaves the caches and the badge with the opening.
        RevokeRequest(instanceId);
        // Only the codes are handed on, not the amounts: grants of 50 A and 2 B give the list A,
        // B.
        std::vector<std::string> codes;
        codes.reserve(result.Currencies.size());
        for (const auto& [code, amount] : result.Currencies) codes.push_back(code);
        Get<QRVCurrencyModule>().ChangeRequest(codes);
      });
}

// ---- the cache ----

QRVGetInventoryResult QRVInventoryModule::GetInventoryFromCache(InventoryCallback<QRVGetInventoryResult> done) {
  // The items are the cached objects themselves, in order of instance id, so editing one edits the
  // cache. The callback, if any, runs before this method returns.
  QRVGetInventoryResult result;
  result.IsSuccess = true;
  // Profile is null until Init has run; the result then has an empty target.
  result.TargetID = Profile ? Profile->ProfileID() : std::string();
  for (const auto& [id, item] : InventoryCache) result.QRVInstances.push_back(item);
  Answer(done, result);
  return result;
}

// Reads the crate forms, which carry the seal and the reward slots that the plain items in
// InventoryCache lack.
QRVGetLootboxesResult QRVInventoryModule::GetLootboxesFromCache(InventoryCallback<QRVGetLootboxesResult> done) {
  QRVGetLootboxesResult result;
  result.IsSuccess = true;
  for (const auto& [id, box] : LootBoxCache) {
    if (box->Type == ItemType::LOOT_BOXES) result.Lootboxes.push_back(box);
  }
  Answer(done, result);
  return result;
}

QRVBadgeResult QRVInventoryModule::GetLootboxesBadgeFromCache(InventoryCallback<QRVBadgeResult> done) {
  QRVBadgeResult result;
  result.IsSuccess = true;
  // Counts the crates among the plain items of InventoryCache, not the entries of LootBoxCache.
  result.Count = static_cast<int>(GetInventoryFromCache().Lootboxes().size());
  Answer(done, result);
  return result;
}

// Gives null for an unknown id. Crates are found here too, but in their plain form.
InventoryItemPtr QRVInventoryModule::GetInventoryItemFromCache(const std::string& instanceId) const {
  const auto found = InventoryCache.find(instanceId);
  return found == InventoryCache.end() ? nullptr : found->second;
}

// Caches a new item and announces it. An item that is neither a crate nor of type ITEMS is cached
// without an event. An entry with the same instance id is replaced.
void QRVInventoryModule::AddRequest(const InventoryItemPtr& item) {
  if (!item) return;
  InventoryCache[item->InstanceID] = item;
  if (item->Type == ItemType::LOOT_BOXES) {
    // The crate form is a separate object made from the same instance, so each cache holds its own
    // copy.
    LootBoxCache[item->InstanceID] = std::make_shared<QRVLootboxInventoryItem>(item->BackendInstance, item->BaseItem);
    OnLootboxAdded(*item);
  } else if (item->Type == ItemType::ITEMS) {
    OnItemAdded(*item);
  }
}

void QRVInventoryModule::AddRequest(const std::vector<InventoryItemPtr>& items) {
  for (const auto& item : items) AddRequest(item);
}

// Stores a changed item as AddRequest does but raises no event, so an update is not announced as a
// new item. The crate form is rebuilt as well, or the two caches would disagree about the seal.
void QRVInventoryModule::UpdateRequest(const InventoryItemPtr& item) {
  if (!item) return;
  InventoryCache[item->InstanceID] = item;
  if (item->Type == ItemType::LOOT_BOXES) {
    LootBoxCache[item->InstanceID] = std::make_shared<QRVLootboxInventoryItem>(item->BackendInstance, item->BaseItem);
  }
}

void QRVInventoryModule::UpdateRequest(const std::vector<InventoryItemPtr>& items) {
  for (const auto& item : items) UpdateRequest(item);
}

// Erases from both caches, because a crate has an entry in each. An id that is not cached erases
// nothing, yet OnItemRemoved is still raised for it.
void QRVInventoryModule::RevokeRequest(const std::string& instanceId) {
  InventoryCache.erase(instanceId);
  LootBoxCache.erase(instanceId);
  OnItemRemoved(instanceId);
}

void QRVInventoryModule::RevokeRequest(const std::vector<std::string>& instanceIds) {
  for (const auto& id : instanceIds) RevokeRequest(id);
}

// Takes uses off the cached copy without asking the server. Items that are not cached or have no
// uses are skipped silently, with no event.
void QRVInventoryModule::ConsumeSpendRequest(const std::string& instanceId, std::uint32_t count) {
  const auto item = GetInventoryItemFromCache(instanceId);
  if (!item || !item->Count) return;
  // With 5 uses, spending 2 reports 3 left. With 1 use, spending 2 is refused by SpendCount, and
  // the event reports the unchanged 1.
  item->SpendCount(static_cast<int>(count));
  OnItemUsageCountChange({instanceId, item->Count.value_or(0), false, item});
}

// Each entry stands alone: an id that is skipped does not hold back the others.
void QRVInventoryModule::ConsumeSpendRequest(const std::map<std::string, std::uint32_t>& counts) {
  for (const auto& [id, count] : counts) ConsumeSpendRequest(id, count);
}

}  // namespace velkor::backend
