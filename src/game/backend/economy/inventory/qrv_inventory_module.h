/*
 * Declares the request and reply bodies of the inventory calls, the adapter that carries them and
 * the module that offers them to the game. A backend call pairs one of the request bodies with a
 * function name for ISvcInventory, and its outcome reaches the asker through an InventoryCallback,
 * while the FromCache reads also return their result directly. Replies hold raw ItemInstance
 * records; ParseInventory turns a list of them into the entries of two maps, one for items and one
 * for crates. Those maps are the state shared by reads and hand-overs, and signals let other code
 * follow changes without polling.
 */
#pragma once

// The player's belongings on the backend: read them, equip, consume, write an item's data, remove, and open crates;
// with a cache of the player's own items and crates that other modules' grants, purchases and crafts keep in step.
// It stands apart from the local bag of vehicles and weapons.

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
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/economy/inventory/qrv_inventory_item.h"

namespace velkor::backend {

// Forward declarations are enough because this header names these types only through pointers and
// references. A source file that reaches into one of them has to include its full header.
class AuthData;
class IAuth;
class IProfile;
class IQRVItems;
struct QRVLoginResult;

// The result is passed by reference, so a receiver that needs it after the callback returns should
// copy it. std::function also demands a copyable callable: a lambda that has captured a
// std::unique_ptr will not convert.
template <class Result>
using InventoryCallback = std::function<void(const Result& result)>;

// ---- bodies ----

struct FunctionGetLootboxesRequest : FunctionBaseRequest {
  std::string LootBoxesIDsRaw;  ///< the crates' catalogue ids as a JSON list, in wrapper text

  // The base describes its fields first, then this body adds its own to the same RecordFields.
  // Without the base call, whatever the base describes would be missing from the body. The
  // requests below follow the same order; the reply structs have no base and so no such call.
  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, LootBoxesIDsRaw);
  }
};

struct FunctionEquipStateRequest : FunctionBaseRequest {
  std::string InventoryItemID;
  // False unless set, so a body whose State is left alone asks for the un-equipped state.
  bool State = false;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, InventoryItemID, State);
  }
};

struct FunctionRevokeItemsRequest : FunctionBaseRequest {
  // A list even for a single item, so removing one instance can use the same body with one entry.
  std::vector<std::string> InstanceIDs;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, InstanceIDs);
  }
};

struct FunctionModifyUsesRequest : FunctionBaseRequest {
  std::string ItemInstanceID;
  // Signed like the change argument of ModifyUsesCount, so taking two uses away can be written as
  // -2. Left at its default it asks for no change.
  int ModifyCount = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ItemInstanceID, ModifyCount);
  }
};

struct FunctionUpdateItemDataRequest : FunctionBaseRequest {
  std::string InventoryItemID;
  std::string DataKey;
  // Text whatever the value means: the number 7 has to be turned into the string "7" before it is
  // put here.
  std::string DataValue;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, InventoryItemID, DataKey, DataValue);
  }
};

struct OpenLootBoxRequest : FunctionBaseRequest {
  // The two ids arrive side by side in OpenLootbox as well, and both are plain strings, so the
  // compiler will not notice if they are swapped.
  std::string ItemID;
  std::string ItemInstanceID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ItemID, ItemInstanceID);
  }
};

/// Declared for the clan inventory's form; the game filters categories itself and sends none.
struct FunctionGetInventoryRequest : FunctionBaseRequest {
  std::string SpecificCategory;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, SpecificCategory);
  }
};

struct FunctionGetInventoryResult {
  // Has the type ParseInventory takes, so it can be handed over as it is. An empty list is a legal
  // value there, and since that method replaces the caches, it leaves both of them empty.
  std::vector<ItemInstance> Instances;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Instances); }
};

struct FunctionGetInventoryItemResult {
  ItemInstance Instance;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Instance); }
};

struct FunctionEquipResult {
  std::string ProfileID;
  ItemInstance ItemInstance;
  bool IsEquip = false;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, ItemInstance, IsEquip); }
};

struct FunctionRevokeInventoryItemsResult {
  std::string TargetID;
  std::vector<std::string> RevomedInstanceIDs;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, TargetID, RevomedInstanceIDs); }
};

struct FunctionModifyUsesResult {
  std::string ProfileID;
  std::string ItemInstanceID;
  // Starts at zero, so the number alone cannot tell a reply that lacked the field from an item
  // with no uses left.
  int UpdatedUsesCount = 0;
  // Optional because a reply may carry no instance; test it before reading, since dereferencing an
  // empty optional is undefined behaviour.
  std::optional<ItemInstance> UpdatedInstance;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ProfileID, ItemInstanceID, UpdatedUsesCount, UpdatedInstance);
  }
};

struct FunctionUpdateItemDataResult {
  std::string ProfileID;
  ItemInstance Instance;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, Instance); }
};

struct FunctionUnlockLootboxTimerResult {
  ItemInstance UpdatedInstance;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, UpdatedInstance); }
};

// ---- the adapter ----

class ISvcInventory {
 public:
  virtual ~ISvcInventory() = default;
  // The body and handlers are taken by value, so an implementation can move them into a pending
  // call. The function name is only a view: code that needs it after Execute returns must copy the
  // characters.
  virtual void Execute(std::string_view functionName, Json body, FunctionHandlers handlers) = 0;
};

// Joins the executer base to the narrow interface. The module holds an ISvcInventory pointer, not
// this class, so another implementation can be put in its place without touching the module.
class SvcInventory final : public SvcExecuter, public ISvcInventory {
 public:
  SvcInventory() = default;
  void Execute(std::string_view functionName, Json body, FunctionHandlers handlers) override;
};

// ---- the module ----

class IQRVInventory {
 public:
  virtual ~IQRVInventory() = default;

  // The signals are data members of the interface, so a listener needs only an IQRVInventory to
  // connect. Most hand over a reference, which a slot should not keep beyond the call.
  Signal<const ItemUsesCountChange&> OnItemUsageCountChange;
  Signal<const QRVInventoryItem&> OnItemEquiped;
  Signal<const QRVInventoryItem&> OnItemUnEquiped;
  Signal<const QRVInventoryItem&> OnItemAdded;
  // Carries a string rather than an item, so a listener that needs more than that has to have kept
  // its own record.
  Signal<const std::string&> OnItemRemoved;
  Signal<const QRVInventoryItem&> OnLootboxAdded;
  Signal<const LootboxBundle&> OnLootboxOpen;

  virtual void GetInventory(InventoryCallback<QRVGetInventoryResult> done) = 0;
  virtual void GetInventoryByCategory(const std::string& category, InventoryCallback<QRVGetInventoryResult> done) = 0;
  virtual void GetProfileInventoryByProfileID(const std::string& profileId,
                                              InventoryCallback<QRVGetInventoryResult> done) = 0;
  virtual void GetInventoryByCategoryByProfileID(const std::string& profileId, const std::string& category,
                                                 InventoryCallback<QRVGetInventoryResult> done) = 0;
  virtual void ModifyUsesCount(const std::string& instanceId, int change,
                               InventoryCallback<QRVModifyItemUsesCountResult> done) = 0;
  virtual void ConsumeItem(const std::string& instanceId, InventoryCallback<QRVConsumeInventoryItemResult> done) = 0;
  virtual void ConsumeItem(const std::string& instanceId, int count,
                           InventoryCallback<QRVConsumeInventoryItemResult> done) = 0;
  virtual void GetItemByInstanceID(const std::string& instanceId,
                                   InventoryCallback<QRVGetInventoryItemResult> done) = 0;
  virtual void SetItemDataByKey(const std::string& instanceId, const std::string& key, const std::string& value,
                                InventoryCallback<QRVSetInventoryDataResult> done) = 0;
  virtual void EquipItem(const std::string& instanceId, InventoryCallback<QRVChangeEquipStateResult> done) = 0;
  virtual void UnEquipItem(const std::string& instanceId, InventoryCallback<QRVChangeEquipStateResult> done) = 0;
  virtual void GetLootboxes(InventoryCallback<QRVGetLootboxesResult> done) = 0;
  virtual void GetLootboxesBadge(InventoryCallback<QRVBadgeResult> done) = 0;
  // The default callback is an empty std::function, which throws std::bad_function_call when
  // invoked, so an implementation has to test it first. Default arguments follow the static type
  // of the object, so the module repeats this one and the two must stay the same.
  virtual QRVBadgeResult GetLootboxesBadgeFromCache(InventoryCallback<QRVBadgeResult> done = {}) = 0;
  virtual void GetLootboxesByCategory(const std::string& category, InventoryCallback<QRVGetLootboxesResult> done) = 0;
  virtual void OpenLootbox(const std::string& itemId, const std::string& instanceId,
                           InventoryCallback<QRVOpenLootboxResult> done) = 0;
  virtual void UnlockLootboxTimer(const std::string& instanceId,
                                  InventoryCallback<QRVUnlockLootboxTimerResult> done) = 0;
  virtual QRVGetInventoryResult GetInventoryFromCache(InventoryCallback<QRVGetInventoryResult> done = {}) = 0;
  virtual QRVGetLootboxesResult GetLootboxesFromCache(InventoryCallback<QRVGetLootboxesResult> done = {}) = 0;
  // Apart from throwing, an empty pointer is the only way this return type can say that an id is
  // not cached, so test it before dereferencing.
  virtual InventoryItemPtr GetInventoryItemFromCache(const std::string& instanceId) const = 0;
  virtual void RemoveInventoryItem(const std::string& instanceId, InventoryCallback<QRVRemoveItemsResult> done) = 0;
  virtual void RemoveInventoryItems(const std::vector<std::string>& instanceIds,
                                    InventoryCallback<QRVRemoveItemsResult> done) = 0;
  virtual void RemoveInventoryItemFromProfile(const std::string& profileId, const std::string& instanceId,
                                              InventoryCallback<QRVRemoveItemsResult> done) = 0;
  virtual void RemoveInventoryItemsFromProfile(const std::string& profileId,
                                               const std::vector<std::string>& instanceIds,
                                               InventoryCallback<QRVRemoveItemsResult> done) = 0;
};

// One object behind two bases. The IQRVInventory part may lie at a different address from the
// QRVModule part, so convert between them with ordinary C++ casts, not by reinterpreting the
// pointer.
class QRVInventoryModule final : public QRVModule, public IQRVInventory {
 public:
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr std::string_view DefaultItemsCatalog = "QRVItems";
  // NOLINTEND(readability-identifier-naming)

  QRVInventoryModule() = default;

  // Declared here and not in IQRVInventory, so a listener has to hold the module itself to
  // connect.
  Signal<const QRVLootboxInventoryItem&> OnLootboxTimerUnlocked;

  void GetInventory(InventoryCallback<QRVGetInventoryResult> done) override;
  void GetInventoryByCategory(const std::string& category, InventoryCallback<QRVGetInventoryResult> done) override;
  void GetProfileInventoryByProfileID(const std::string& profileId,
                                      InventoryCallback<QRVGetInventoryResult> done) override;
  void GetInventoryByCategoryByProfileID(const std::string& profileId, const std::string& category,
                                         InventoryCallback<QRVGetInventoryResult> done) override;
  void ModifyUsesCount(const std::string& instanceId, int change,
                       InventoryCallback<QRVModifyItemUsesCountResult> done) override;
  void ConsumeItem(const std::string& instanceId, InventoryCallback<QRVConsumeInventoryItemResult> done) override;
  void ConsumeItem(const std::string& instanceId, int count,
                   InventoryCallback<QRVConsumeInventoryItemResult> done) override;
  void GetItemByInstanceID(const std::string& instanceId, InventoryCallback<QRVGetInventoryItemResult> done) override;
  void SetItemDataByKey(const std::string& instanceId, const std::string& key, const std::string& value,
                        InventoryCallback<QRVSetInventoryDataResult> done) override;
  void EquipItem(const std::string& instanceId, InventoryCallback<QRVChangeEquipStateResult> done) override;
  void UnEquipItem(const std::string& instanceId, InventoryCallback<QRVChangeEquipStateResult> done) override;
  void GetLootboxes(InventoryCallback<QRVGetLootboxesResult> done) override;
  void GetLootboxesBadge(InventoryCallback<QRVBadgeResult> done) override;
  QRVBadgeResult GetLootboxesBadgeFromCache(InventoryCallback<QRVBadgeResult> done = {}) override;
  void GetLootboxesByCategory(const std::string& category, InventoryCallback<QRVGetLootboxesResult> done) override;
  void OpenLootbox(const std::string& itemId, const std::string& instanceId,
                   InventoryCallback<QRVOpenLootboxResult> done) override;
  void UnlockLootboxTimer(const std::string& instanceId, InventoryCallback<QRVUnlockLootboxTimerResult> done) override;
  QRVGetInventoryResult GetInventoryFromCache(InventoryCallback<QRVGetInventoryResult> done = {}) override;
  QRVGetLootboxesResult GetLootboxesFromCache(InventoryCallback<QRVGetLootboxesResult> done = {}) override;
  InventoryItemPtr GetInventoryItemFromCache(const std::string& instanceId) const override;
  void RemoveInventoryItem(const std::string& instanceId, InventoryCallback<QRVRemoveItemsResult> done) override;
  void RemoveInventoryItems(const std::vector<std::string>& instanceIds,
                            InventoryCallback<QRVRemoveItemsResult> done) override;
  void RemoveInventoryItemFromProfile(const std::string& profileId, const std::string& instanceId,
                                      InventoryCallback<QRVRemoveItemsResult> done) override;
  void RemoveInventoryItemsFromProfile(const std::string& profileId, const std::vector<std::string>& instanceIds,
                                       InventoryCallback<QRVRemoveItemsResult> done) override;

  // ---- hand-overs of other modules: no call, at once ----

  void AddRequest(const InventoryItemPtr& item);
  void AddRequest(const std::vector<InventoryItemPtr>& items);
  void UpdateRequest(const InventoryItemPtr& item);
  void UpdateRequest(const std::vector<InventoryItemPtr>& items);
  void RevokeRequest(const std::string& instanceId);
  void RevokeRequest(const std::vector<std::string>& instanceIds);
  // The count is unsigned and so can only be an amount to spend, unlike the signed change of
  // ModifyUsesCount. A negative int converts silently: -1 would arrive as 4294967295.
  void ConsumeSpendRequest(const std::string& instanceId, std::uint32_t count);
  // A map holds one count per id. Two spends of the same item, say 2 and 3, must be added up to 5
  // by the caller, because a second insert is ignored and an assignment overwrites the first.
  void ConsumeSpendRequest(const std::map<std::string, std::uint32_t>& counts);

  /// Replaces both caches with the instances of the game's catalogue, and returns those not offered for trade.
  std::vector<InventoryItemPtr> ParseInventory(const std::vector<ItemInstance>& instances);

  void OnLogout() override;

  std::string ItemsCatalog;
  // This pointer and the ones below start as null, so work that goes through them has to wait
  // until they are set.
  IAuth* Auth = nullptr;
  ISvcInventory* SvcInventory = nullptr;
  IProfile* Profile = nullptr;
  IQRVItems* Items = nullptr;
  // The type is written with its namespace because the member has the same name, which would
  // otherwise hide it inside the class.
  const backend::AuthData* AuthData = nullptr;
  // Public and mutable, like the crate map below: writing to it directly raises no signal, so
  // listeners would not learn of the change.
  std::map<std::string, InventoryItemPtr> InventoryCache;
  std::map<std::string, LootboxItemPtr> LootBoxCache;

 protected:
  // Protected, so code holding the module by this type cannot run the set-up a second time.
  void Init() override;

 private:
  // Reply appears in no parameter, so callers must name Result and Reply explicitly, while Fill is
  // deduced. The auto parameter adds one more deduced type for the body. As a template, its
  // definition has to be visible wherever it is used.
  template <class Result, class Reply, class Fill>
  void Call(std::string_view function, const auto& body, InventoryCallback<Result> done, Fill fill);
  // Takes both a profile and a category, the two points on which the four public inventory reads
  // differ.
  void ReadInventory(const std::string& profileId, const std::string& category,
                     InventoryCallback<QRVGetInventoryResult> done);
  // Has the arguments of EquipItem and UnEquipItem plus the direction, so both can share one path.
  void ChangeEquipState(const std::string& instanceId, bool state, InventoryCallback<QRVChangeEquipStateResult> done);
  /// Brings the cache in step after a change of uses, and tells of it; returns the changed item.
  InventoryItemPtr ApplyUses(const FunctionModifyUsesResult& reply, const std::string& instanceId);
  std::string LootboxIdsText() const;
  void OnLoggedIn(const QRVLoginResult& login);

  // Declared last, so it is destroyed first, while the caches and pointers above still exist.
  Connection _loggedIn;
};

}  // namespace velkor::backend
