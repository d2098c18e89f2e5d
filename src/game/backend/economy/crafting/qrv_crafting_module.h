/*
 * Describes what a craft or an upgrade needs, what it took and what it produced, together with the
 * service and module interfaces that exchange these records. Function records mirror server
 * replies; the module copies them into QRV results, turning raw item instances into inventory
 * items. Requirements share one form, CraftStateContainer, whether the server worked them out or
 * the module estimated them from its caches, so the same readiness checks serve both.
 */
#pragma once

// Crafting and upgrades: an owned recipe becomes the item it makes, an owned item rises to its next level. The server
// checks and takes what each needs; the module brings the caches in step with what it took, and estimates from the
// caches whether the player has enough.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"

namespace velkor::backend {

class IProfile;
class IQRVInventory;
class IQRVItems;
class ICurrency;

template <class Result>
using CraftingCallback = std::function<void(const Result& result)>;

// NONE is merely the default of an unfilled state; estimates from the caches set ITEM or CURRENCY.
enum class ItemDependencyType { NONE = 0, ITEM = 1, CURRENCY = 2 };

/// One requirement, and how far the player meets it.
struct ItemDependencyState {
  std::string ID;  ///< a catalogue item id or a currency code
  // Counts instances for ordinary items, uses for consumables and units of money for currencies,
  // at least when estimated from the caches; PresentCount uses the same measure.
  int NeedCount = 0;
  int PresentCount = 0;
  ItemDependencyType Type = ItemDependencyType::NONE;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ID, NeedCount, PresentCount, Type); }
  // Having exactly enough passes: 5 of 5 is valid, 4 of 5 is not.
  bool IsValid() const { return PresentCount >= NeedCount; }
};

/// The requirements of one recipe or upgrade level.
struct CraftStateContainer {
  // Keyed by the same id the state holds. The optional may be absent in a server reply or a
  // default container, while estimates from the caches always create both maps; the checks below
  // treat absent and empty alike.
  std::optional<std::map<std::string, ItemDependencyState>> ItemsState;
  std::optional<std::map<std::string, ItemDependencyState>> CurrenciesState;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemsState, CurrenciesState); }

  bool IsItemsReady() const;
  bool IsCurrenciesReady() const;
  // True only if neither map has an entry, which is stricter than having every need met.
  bool IsFreeToCraft() const;
  bool ReadyToGraft() const;
  /// The item requirements, then the currency ones, each in map order.
  std::vector<ItemDependencyState> GetDependencyList() const;
};

// ---- replies ----

struct FunctionGetRecipeDepencencyState {
  std::string ItemIDToCraft;
  CraftStateContainer DependencyState;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ItemIDToCraft, DependencyState); }
};

/// What a craft or an upgrade took.
struct FunctionPayForDependencyResult {
  // Instances given up entirely, which the module revokes from the cached inventory; partly used
  // ones are in ConsumedItems.
  std::vector<std::string> SpendedInstanesIDs;
  // Currency code to the amount charged.
  std::map<std::string, std::uint32_t> SpendedCurrencies;
  std::map<std::string, std::uint32_t> ConsumedItems;  ///< instance id -> uses

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, SpendedInstanesIDs, SpendedCurrencies, ConsumedItems); }
};

// Inherits the payment, so the same reply object goes to ApplyPayment and supplies the crafted
// item.
struct FunctionCraftFromRecipeResult : FunctionPayForDependencyResult {
  ItemInstance CraftedInstance;

  void Describe(RecordFields& fields) {
    // The payment fields are listed only because of this explicit call to the base.
    FunctionPayForDependencyResult::Describe(fields);
    VELKOR_FIELDS(fields, CraftedInstance);
  }
};

struct FunctionGetNextUpgradeStateResult {
  std::string ProfileID;
  std::string ItemID;
  std::string InventoryItemID;
  bool IsMax = false;
  int NextUpgradeIndex = 0;
  int CurrentUpgradeIndex = 0;
  // Optional because an item may have no further level to describe.
  std::optional<QRVItemUpgradeState> NextUpgradeState;
  CraftStateContainer DependencyState;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, ItemID, InventoryItemID, IsMax, NextUpgradeIndex, CurrentUpgradeIndex,
                  NextUpgradeState, DependencyState);
  }
};

struct FunctionUpgradeItemResult : FunctionPayForDependencyResult {
  std::string ProfileID;
  int UpgradedLevelIndex = 0;
  ItemInstance UpgradedItem;

  void Describe(RecordFields& fields) {
    FunctionPayForDependencyResult::Describe(fields);
    VELKOR_FIELDS(fields, ProfileID, UpgradedLevelIndex, UpgradedItem);
  }
};

// ---- results ----

struct QRVGetRecipeDependencyStateResult : QRVBaseResult {
  std::string ItemIDToCraft;
  CraftStateContainer DependencyState;
};

// Reports the crafted item and its cost. CraftedItemInstance is a pointer and stays null when the
// craft fails, so test it before use.
struct QRVCraftResult : QRVBaseResult {
  InventoryItemPtr CraftedItemInstance;
  std::vector<std::string> SpendedInstancesIDs;
  std::map<std::string, std::uint32_t> SpendedCurrencies;
  std::map<std::string, std::uint32_t> ConsumedItems;
};

// Filled by both the server call and the estimate from the caches. On failure the fields keep
// their defaults, so an IsMax of false means something only when IsSuccess is true.
struct QRVGetNextUpgradeStateResult : QRVBaseResult {
  std::string ProfileID;
  std::string ItemID;
  std::string ItemInstanceID;
  bool IsMax = false;
  int NextUpgradeIndex = 0;
  int CurrentUpgradeIndex = 0;
  std::optional<QRVItemUpgradeState> NextUpgradeState;
  CraftStateContainer DependencyState;
};

struct QRVUpgradeItemResult : QRVBaseResult {
  std::string ProfileID;
  int UpgradedLevelIndex = 0;
  InventoryItemPtr UpgradedItem;
  std::vector<std::string> SpendedInstanesIDs;
  std::map<std::string, std::uint32_t> SpendedCurrencies;
  std::map<std::string, std::uint32_t> ConsumedItems;
};

// ---- the adapter ----

class ISvcCrafting {
 public:
  virtual ~ISvcCrafting() = default;
  // One generic entry for every crafting call, with the body already turned into JSON. The module
  // passes names from constants with static storage, so the view cannot outlive its text.
  virtual void Execute(std::string_view functionName, Json body, FunctionHandlers handlers) = 0;
};

class SvcCrafting final : public SvcExecuter, public ISvcCrafting {
 public:
  SvcCrafting() = default;
  void Execute(std::string_view functionName, Json body, FunctionHandlers handlers) override;
};

// ---- the module ----

class ICrafting {
 public:
  virtual ~ICrafting() = default;

  // The reference comes from a temporary pointer made for the event, so a subscriber that wants
  // the item later has to copy it. Both item signals follow the caller's callback.
  Signal<const QRVInventoryItem&> OnItemCrafted;
  Signal<const QRVInventoryItem&> OnItemUpgraded;
  /// What a craft or an upgrade charged, by currency code; raised with the payment, before the balances are re-read.
  Signal<const std::map<std::string, std::uint32_t>&> OnCurrenciesSpent;

  virtual void GetRecipeDependencyState(const std::string& recipeItemId,
                                        CraftingCallback<QRVGetRecipeDependencyStateResult> done) = 0;
  // Takes the id of a recipe the player owns; the template variant below takes the recipe's
  // catalogue id instead.
  virtual void CraftItemFromRecipe(const std::string& recipeInstanceId, CraftingCallback<QRVCraftResult> done) = 0;
  virtual void CraftItemFromRecipeTemplate(const std::string& recipeId, CraftingCallback<QRVCraftResult> done) = 0;
  virtual void GetItemNextUpgradeState(const std::string& instanceId,
                                       CraftingCallback<QRVGetNextUpgradeStateResult> done) = 0;
  virtual void UpgradeItemToNextLevel(const std::string& instanceId, CraftingCallback<QRVUpgradeItemResult> done) = 0;
  // The FromCache pair answers at once from local data, so the result can only be as current as
  // the caches. It is an estimate, and the server still decides when the craft or upgrade is
  // requested.
  virtual void GetRecipeDependencyStateFromCache(const std::string& recipeItemId,
                                                 CraftingCallback<QRVGetRecipeDependencyStateResult> done) = 0;
  virtual void GetItemNextUpgradeStateFromCache(const std::string& instanceId,
                                                CraftingCallback<QRVGetNextUpgradeStateResult> done) = 0;
};

// Offers two routes to the same result types, through the server or through the caches. It keeps
// no crafting state of its own, only pointers to the modules it works with.
class QRVCraftingModule final : public QRVModule, public ICrafting {
 public:
  QRVCraftingModule() = default;

  void GetRecipeDependencyState(const std::string& recipeItemId,
                                CraftingCallback<QRVGetRecipeDependencyStateResult> done) override;
  void CraftItemFromRecipe(const std::string& recipeInstanceId, CraftingCallback<QRVCraftResult> done) override;
  void CraftItemFromRecipeTemplate(const std::string& recipeId, CraftingCallback<QRVCraftResult> done) override;
  void GetItemNextUpgradeState(const std::string& instanceId,
                               CraftingCallback<QRVGetNextUpgradeStateResult> done) override;
  void UpgradeItemToNextLevel(const std::string& instanceId, CraftingCallback<QRVUpgradeItemResult> done) override;
  void GetRecipeDependencyStateFromCache(const std::string& recipeItemId,
                                         CraftingCallback<QRVGetRecipeDependencyStateResult> done) override;
  void GetItemNextUpgradeStateFromCache(const std::string& instanceId,
                                        CraftingCallback<QRVGetNextUpgradeStateResult> done) override;

  /// How far the cached items and balances meet `dependency`; `setAside` is an instance that is no material.
  CraftStateContainer CalculateDependencyFromCache(const QRVItemDependency* dependency,
                                                   const std::string& setAside) const;

  // Null until Init runs and not owned here. The methods use these pointers unchecked, so no call
  // may come before Init.
  ISvcCrafting* SvcCrafting = nullptr;
  IProfile* Profile = nullptr;
  IQRVInventory* Inventory = nullptr;
  ICurrency* Currency = nullptr;
  IQRVItems* Items = nullptr;

 protected:
  void Init() override;

 private:
  // `function` selects the cloud function, and `id` must be of the kind that function expects.
  void Craft(std::string_view function, const std::string& id, CraftingCallback<QRVCraftResult> done);
  // Call it before the crafted or upgraded item is put in the cache, and once per reply: a second
  // call would raise OnCurrenciesSpent again and repeat the inventory requests.
  void ApplyPayment(const FunctionPayForDependencyResult& payment);
};

}  // namespace velkor::backend
