/*
 * Crafts and upgrades items through cloud functions, and answers "can the player afford this"
 * either from the server or from the local caches. Server calls send the profile id with one other
 * id and convert the reply through FunctionUtils::Answer. When a craft or an upgrade succeeds,
 * ApplyPayment first brings currencies and inventory in step with what was taken, the new or
 * changed item is then put in the inventory cache, and finally the callback and the event run. The
 * FromCache methods send no request: they look up the recipe or item and compare its needs with
 * cached items and balances.
 */
#include "game/backend/economy/crafting/qrv_crafting_module.h"

#include <algorithm>

#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/economy/items/qrv_items_module.h"

namespace velkor::backend {
namespace {

// The cloud functions of crafting.
constexpr std::string_view RECIPE_STATE_METHOD = "GetRecipeDependencyState";
// This function expects the id of an owned recipe instance, whereas the one below expects a
// recipe's catalogue id. Both ids travel in the same ID field, so the function name has to match
// the kind of id.
constexpr std::string_view CRAFT_METHOD = "CraftItemFromRecipe";
constexpr std::string_view CRAFT_FROM_TEMPLATE_METHOD = "CraftItemWithoutRecipe";
constexpr std::string_view NEXT_UPGRADE_METHOD = "GetItemNextUpgradeState";
constexpr std::string_view UPGRADE_METHOD = "UpgradeItemWithNextState";

using StateMap = std::optional<std::map<std::string, ItemDependencyState>>;

// An absent map counts as ready, and so does an empty one, since none_of holds over no entries.
// One unmet entry is enough to fail: with needs 3 and 1 against 3 and 0 present, the second makes
// this false.
bool Ready(const StateMap& states) {
  return !states || std::ranges::none_of(*states, [](const auto& entry) { return !entry.second.IsValid(); });
}

// Treats a missing map and a map without entries alike, as nothing required.
bool Empty(const StateMap& states) { return !states || states->empty(); }

// Lets callers pass an empty callback; calling an empty std::function would throw
// std::bad_function_call.
template <class Result>
void Answer(const CraftingCallback<Result>& done, const Result& result) {
  if (done) done(result);
}

}  // namespace

// ---- requirement states ----

bool CraftStateContainer::IsItemsReady() const { return Ready(ItemsState); }
bool CraftStateContainer::IsCurrenciesReady() const { return Ready(CurrenciesState); }
// Free means no entries at all. An entry with a need of 0 is always met by a count of 0 or more,
// but it still makes this false.
bool CraftStateContainer::IsFreeToCraft() const { return Empty(ItemsState) && Empty(CurrenciesState); }
// Items and currencies must both be met. With 3 of 3 items but 40 of 100 coins, the currency part
// fails, the maps are not empty, and the answer is false.
bool CraftStateContainer::ReadyToGraft() const { return (IsItemsReady() && IsCurrenciesReady()) || IsFreeToCraft(); }

std::vector<ItemDependencyState> CraftStateContainer::GetDependencyList() const {
  std::vector<ItemDependencyState> list;
  // Walks pointers to the two optionals, so the maps are not copied and the item entries come
  // first. The map key is dropped because each state carries its own ID.
  for (const auto* states : {&ItemsState, &CurrenciesState}) {
    if (!*states) continue;
    for (const auto& [id, state] : **states) list.push_back(state);
  }
  return list;
}

// ---- the module ----

void SvcCrafting::Execute(std::string_view functionName, Json body, FunctionHandlers handlers) {
  // Must call ExecuteJson and not Execute: this method has the same name and parameters, so
  // calling Execute here would recurse without end.
  ExecuteJson(functionName, std::move(body), std::move(handlers));
}

void QRVCraftingModule::Init() {
  // The namespace is needed because the member SvcCrafting hides the class name within the module.
  SvcCrafting = &SvcExecuter::Get<backend::SvcCrafting>();
  Profile = &Get<QRVProfileModule>();
  Inventory = &Get<QRVInventoryModule>();
  Currency = &Get<QRVCurrencyModule>();
  Items = &Get<QRVItemsModule>();
}

void QRVCraftingModule::GetRecipeDependencyState(const std::string& recipeItemId,
                                                 CraftingCallback<QRVGetRecipeDependencyStateResult> done) {
  FunctionIDRequest body;
  body.ProfileID = Profile->ProfileID();
  body.ID = recipeItemId;
  SvcCrafting->Execute(RECIPE_STATE_METHOD, JsonPlugin::ToJsonValue(body),
                       FunctionUtils::Answer<QRVGetRecipeDependencyStateResult, FunctionGetRecipeDepencencyState>(
                           std::move(done), [](const FunctionGetRecipeDepencencyState& reply,
                                               QRVGetRecipeDependencyStateResult& result) {
                             result.ItemIDToCraft = reply.ItemIDToCraft;
                             result.DependencyState = reply.DependencyState;
                           }));
}

// Shared by crafting and upgrading, whose replies both derive from the payment record. Spent
// instances are removed whole, while ConsumedItems lose only the stated number of uses.
void QRVCraftingModule::ApplyPayment(const FunctionPayForDependencyResult& payment) {
  std::vector<std::string> codes;
  codes.reserve(payment.SpendedCurrencies.size());
  for (const auto& [code, amount] : payment.SpendedCurrencies) codes.push_back(code);
  // Skipped when nothing was charged, so subscribers never receive an empty map. The cache
  // requests below are made whatever the lists hold.
  if (!payment.SpendedCurrencies.empty()) OnCurrenciesSpent(payment.SpendedCurrencies);
  Currency->ChangeRequest(codes);
  auto& inventory = Get<QRVInventoryModule>();
  inventory.RevokeRequest(payment.SpendedInstanesIDs);
  inventory.ConsumeSpendRequest(payment.ConsumedItems);
}

// Common path of both crafting methods, which differ only in the function name and the kind of id.
// The reply conversion runs first and updates the caches, so the inventory request for the new
// item has been made by the time `done` is called.
void QRVCraftingModule::Craft(std::string_view function, const std::string& id, CraftingCallback<QRVCraftResult> done) {
  FunctionIDRequest body;
  body.ProfileID = Profile->ProfileID();
  body.ID = id;
  SvcCrafting->Execute(
      function, JsonPlugin::ToJsonValue(body),
      FunctionUtils::Answer<QRVCraftResult, FunctionCraftFromRecipeResult>(
          // The event follows the caller's callback, with a conversion of its own.
          [this, done = std::move(done)](const QRVCraftResult& result) {
            Answer(done, result);
            // The converted item is a pointer that may be null, so it is tested before its
            // BackendInstance is read for the event.
            if (result.IsSuccess && result.CraftedItemInstance) {
              OnItemCrafted(*ServiceUtils::ToQRVInventoryItem(result.CraftedItemInstance->BackendInstance));
            }
          },
          [this](const FunctionCraftFromRecipeResult& reply, QRVCraftResult& result) {
            // What was taken leaves the caches before the crafted item is added further down.
            ApplyPayment(reply);
            result.CraftedItemInstance = ServiceUtils::ToQRVInventoryItem(reply.CraftedInstance);
            result.SpendedInstancesIDs = reply.SpendedInstanesIDs;
            result.SpendedCurrencies = reply.SpendedCurrencies;
            result.ConsumedItems = reply.ConsumedItems;
            // The crafted item joins the cache at once, so that the inventory shows it without reading again.
            Get<QRVInventoryModule>().AddRequest(ServiceUtils::ToQRVInventoryItem(reply.CraftedInstance));
          }));
}

void QRVCraftingModule::CraftItemFromRecipe(const std::string& recipeInstanceId,
                                            CraftingCallback<QRVCraftResult> done) {
  Craft(CRAFT_METHOD, recipeInstanceId, std::move(done));
}

void QRVCraftingModule::CraftItemFromRecipeTemplate(const std::string& recipeId,
                                                    CraftingCallback<QRVCraftResult> done) {
  Craft(CRAFT_FROM_TEMPLATE_METHOD, recipeId, std::move(done));
}

void QRVCraftingModule::GetItemNextUpgradeState(const std::string& instanceId,
                                                CraftingCallback<QRVGetNextUpgradeStateResult> done) {
  FunctionIDRequest body;
  body.ProfileID = Profile->ProfileID();
  body.ID = instanceId;
  SvcCrafting->Execute(
      NEXT_UPGRADE_METHOD, JsonPlugin::ToJsonValue(body),
      FunctionUtils::Answer<QRVGetNextUpgradeStateResult, FunctionGetNextUpgradeStateResult>(
          std::move(done), [](const FunctionGetNextUpgradeStateResult& reply, QRVGetNextUpgradeStateResult& result) {
            result.ProfileID = reply.ProfileID;
            result.ItemID = reply.ItemID;
            // The reply calls this InventoryItemID and the result ItemInstanceID; both are the id
            // of the owned item, distinct from the catalogue id in ItemID.
            result.ItemInstanceID = reply.InventoryItemID;
            result.IsMax = reply.IsMax;
            result.NextUpgradeIndex = reply.NextUpgradeIndex;
            result.CurrentUpgradeIndex = reply.CurrentUpgradeIndex;
            result.NextUpgradeState = reply.NextUpgradeState;
            result.DependencyState = reply.DependencyState;
          }));
}

// Follows the same order as Craft: payment, inventory cache, caller's callback, then the event,
// with the event limited to a successful result that holds an item.
void QRVCraftingModule::UpgradeItemToNextLevel(const std::string& instanceId,
                                               CraftingCallback<QRVUpgradeItemResult> done) {
  FunctionIDRequest body;
  body.ProfileID = Profile->ProfileID();
  body.ID = instanceId;
  SvcCrafting->Execute(
      UPGRADE_METHOD, JsonPlugin::ToJsonValue(body),
      FunctionUtils::Answer<QRVUpgradeItemResult, FunctionUpgradeItemResult>(
          [this, done = std::move(done)](const QRVUpgradeItemResult& result) {
            Answer(done, result);
            if (result.IsSuccess && result.UpgradedItem) {
              OnItemUpgraded(*ServiceUtils::ToQRVInventoryItem(result.UpgradedItem->BackendInstance));
            }
          },
          [this](const FunctionUpgradeItemResult& reply, QRVUpgradeItemResult& result) {
            ApplyPayment(reply);
            // The upgraded item is already owned, so its cached entry is updated, where a craft
            // adds a new one.
            Get<QRVInventoryModule>().UpdateRequest(ServiceUtils::ToQRVInventoryItem(reply.UpgradedItem));
            result.UpgradedItem = ServiceUtils::ToQRVInventoryItem(reply.UpgradedItem);
            result.ProfileID = reply.ProfileID;
            result.UpgradedLevelIndex = reply.UpgradedLevelIndex;
            result.SpendedInstanesIDs = reply.SpendedInstanesIDs;
            result.SpendedCurrencies = reply.SpendedCurrencies;
            result.ConsumedItems = reply.ConsumedItems;
          }));
}

// ---- estimates from the caches ----

CraftStateContainer QRVCraftingModule::CalculateDependencyFromCache(const QRVItemDependency* dependency,
                                                                    const std::string& setAside) const {
  // Equipped items do not count as materials. The list is a local copy, so the erase below leaves
  // the inventory cache as it is.
  auto materials = Inventory->GetInventoryFromCache().NonEquippedItems();
  const auto& balances = Currency->CacheCurrencies();
  // When upgrading, the item itself must not be counted among its own materials. Holding two
  // swords and upgrading one of them leaves 1 present, not 2. Recipes pass an empty id and skip
  // this.
  if (!setAside.empty()) {
    const auto found =
        std::ranges::find(materials, setAside, [](const InventoryItemPtr& item) { return item->InstanceID; });
    // The instance may be missing from the list, for example because it is equipped; there is then
    // nothing to remove.
    if (found != materials.end()) materials.erase(found);
  }
  CraftStateContainer state;
  // Both maps are created up front, so a null dependency returns two empty maps, which
  // IsFreeToCraft accepts.
  state.ItemsState.emplace();
  state.CurrenciesState.emplace();
  if (!dependency) return state;
  // value_or returns a map by value, and the range-for keeps that temporary alive for the whole
  // loop.
  for (const auto& [id, need] : dependency->ItemsDependencies.value_or(std::map<std::string, std::uint32_t>{})) {
    int present = 0;
    const auto first = std::ranges::find(materials, id, [](const InventoryItemPtr& item) { return item->ItemID; });
    if (first != materials.end()) {
      for (const auto& item : materials) {
        if (item->ItemID != id) continue;
        // The first match decides how the whole id is counted. Consumables add their uses: stacks
        // of 3, no count and 2 give 3 + 0 + 2 = 5. Otherwise each instance adds 1, whatever its
        // Count says.
        present += (*first)->IsConsumable ? item->Count.value_or(0) : 1;
      }
    }
    (*state.ItemsState)[id] = {id, static_cast<int>(need), present, ItemDependencyType::ITEM};
  }
  for (const auto& [code, need] : dependency->CurrencyDependecies.value_or(std::map<std::string, std::uint32_t>{})) {
    // Stays 0 when no balances are cached or the code is not among them, so an unknown balance
    // reads as having none.
    int present = 0;
    if (balances) {
      if (const auto found = balances->find(code); found != balances->end()) present = found->second.Value;
    }
    (*state.CurrenciesState)[code] = {code, static_cast<int>(need), present, ItemDependencyType::CURRENCY};
  }
  return state;
}

void QRVCraftingModule::GetRecipeDependencyStateFromCache(const std::string& recipeItemId,
                                                          CraftingCallback<QRVGetRecipeDependencyStateResult> done) {
  // The result goes nowhere but to the callback, so without one there is nothing to do. With one,
  // it runs before this method returns.
  if (!done) return;
  QRVGetRecipeDependencyStateResult result;
  // The cast gives null both for an id that is not cached and for an entry that is not a QRVItem;
  // either case ends in the same recipe error.
  const auto item = std::dynamic_pointer_cast<QRVItem>(Items->GetFromCache(recipeItemId));
  if (!item || !item->IsRecipe || !item->RecipeData) {
    result.Fail(QRVError::RecipeNotFoundError());
    return done(result);
  }
  result.IsSuccess = true;
  result.ItemIDToCraft = item->RecipeData->ItemIdToGraft;
  result.DependencyState = CalculateDependencyFromCache(item->RecipeData.get(), {});
  done(result);
}

void QRVCraftingModule::GetItemNextUpgradeStateFromCache(const std::string& instanceId,
                                                         CraftingCallback<QRVGetNextUpgradeStateResult> done) {
  if (!done) return;
  QRVGetNextUpgradeStateResult result;
  const auto item = Inventory->GetInventoryItemFromCache(instanceId);
  if (!item || !item->IsUpgradable) {
    result.Fail(QRVError::UpgradeNotFoundError());
    return done(result);
  }
  result.IsSuccess = true;
  result.IsMax = item->IsMaxUpgrade();
  const auto* next = item->GetNextUpgradeData();
  // Without data for a next level the container keeps both maps absent, and ReadyToGraft counts
  // that as ready. IsMax is therefore what tells a finished item from a free upgrade.
  result.DependencyState = next ? CalculateDependencyFromCache(next, instanceId) : CraftStateContainer{};
  result.ProfileID = Profile->ProfileID();
  result.ItemID = item->ItemID;
  result.ItemInstanceID = instanceId;
  result.CurrentUpgradeIndex = item->UpgradeIndex;
  // At the top level the index stays where it is: an item at 2 reports 3 as next, but if 2 is its
  // maximum it reports 2.
  result.NextUpgradeIndex = result.IsMax ? item->UpgradeIndex : item->UpgradeIndex + 1;
  if (next) result.NextUpgradeState = *next;
  done(result);
}

}  // namespace velkor::backend
