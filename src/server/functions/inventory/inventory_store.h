#pragma once

// The players' inventories: one row per owned copy of a catalogue item, with its uses, dates and a small text map of
// instance data. Every function here runs inside the caller's transaction, so a purchase that charges and grants, or a
// craft that takes and gives, is one commit or none. Instances are read back as the game reads them: the service's
// item-instance record ("ItemId", "ItemInstanceId", "ItemClass", "DisplayName", "PurchaseDate", "Expiration",
// "RemainingUses", "UnitCurrency", "UnitPrice", "CatalogVersion", "CustomData").

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// The catalogue version of the game's items.
inline constexpr std::string_view ItemsCatalog = "QRVItems";  // NOLINT(readability-identifier-naming): the call's name

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr int MaxItemsPerGrant = 100;
inline constexpr int MaxInstanceDataKeys = 16;
inline constexpr int MaxInstanceDataKeyLength = 64;
inline constexpr int MaxInstanceDataValueBytes = 1024;
// NOLINTEND(readability-identifier-naming)

/// One catalogue item to give. A purchase names its unit price; a grant leaves both empty.
struct ItemGrant {
  std::string itemId;
  std::string unitCurrency;
  std::int64_t unitPrice = 0;
};

/// What a grant gave: the instances it made or added uses to, in grant order, and the currencies of the packs among
/// the items (already credited), by code.
struct GrantedItems {
  Json instances = Json::Array();
  std::map<std::string, std::int64_t> currencies;
};

/// The catalogue record of an item of `catalogVersion`, or null.
const Json& CatalogRecord(const ServerContent& content, std::string_view itemId,
                          std::string_view catalogVersion = ItemsCatalog);

/// The first id of `itemIds` that the catalogue does not list, or nothing when it lists them all.
std::optional<std::string> UnknownItem(const ServerContent& content, std::span<const std::string> itemIds,
                                       std::string_view catalogVersion = ItemsCatalog);

/// Gives the profile one of each item, in order. A consumable gets its usage count (a stackable one adds it to the
/// copy the profile already holds) and, with a usage period, an expiration; a pack also gives its bundled items and
/// credits its bundled currencies. Throws std::invalid_argument for an id the catalogue does not list, which rolls
/// the caller's transaction back: check with `UnknownItem` first to answer with an error instead.
GrantedItems GrantItems(Transaction& db, const ServerContent& content, std::string_view profileId,
                        std::span<const ItemGrant> items, std::string_view catalogVersion = ItemsCatalog);

/// Gives the profile the items and crates a reward names (its "BundledItems" and "Lootboxes", ids of the catalogue),
/// one of each as `GrantItems` gives them. An id the catalogue does not list is passed over, so that a reward written
/// before an item was withdrawn still pays the rest.
GrantedItems GrantRewardItems(Transaction& db, const ServerContent& content, std::string_view profileId,
                              const Json& reward);

/// Pays a reward ({"BundledItems", "Lootboxes", "BundledVirtualCurrencies"}) to `ownerId`, a player or a clan, and
/// tells what it paid as the game reads a grant: {"OriginReward", "GrantedInstances", "GrantedCurrencies"}.
Json PayReward(Transaction& db, const ServerContent& content, std::string_view ownerId, const Json& reward);

/// Every instance of the profile, oldest first.
Json ListItems(Transaction& db, std::string_view profileId);
/// The profile's instance of this id, or nothing: another player's id is not found.
std::optional<Json> FindItem(Transaction& db, std::string_view profileId, std::string_view instanceId);

/// What taking uses from an instance did.
struct UsesChange {
  std::int64_t usesLeft = 0;
  std::optional<Json> instance;  ///< the instance after the change; nothing once its last use went and it is gone
};
/// Takes `count` uses (at least 1) of the profile's instance; the last use removes it. Nothing when the profile holds
/// no such instance, it has no uses, or fewer than `count`: then nothing changes.
std::optional<UsesChange> ConsumeUses(Transaction& db, std::string_view profileId, std::string_view instanceId,
                                      std::int64_t count);
/// Sets the uses of the profile's instance that has uses to `uses` (at least 1). Nothing when there is no such one.
std::optional<Json> SetUses(Transaction& db, std::string_view profileId, std::string_view instanceId,
                            std::int64_t uses);

/// Removes those of the ids that the profile holds, and returns them in the order asked.
std::vector<std::string> RemoveItems(Transaction& db, std::string_view profileId,
                                     std::span<const std::string> instanceIds);

/// Writes one key of the instance data of the profile's instance (an empty value removes the key) and returns the
/// instance. Nothing when the profile holds no such instance.
std::optional<Json> SetInstanceData(Transaction& db, std::string_view profileId, std::string_view instanceId,
                                    std::string_view key, std::string_view value);

/// How many copies of the item the profile holds: instances, or for an item with uses the sum of their uses.
/// `spareEquipped` leaves equipped instances out, and `setAside` names one instance that never counts.
std::int64_t CountOfItem(Transaction& db, const ServerContent& content, std::string_view profileId,
                         std::string_view itemId, bool spareEquipped, std::string_view setAside = {});

/// What taking copies of items did: instances removed, and instances left with fewer uses (id -> uses taken).
struct TakenItems {
  std::vector<std::string> removed;
  std::map<std::string, std::int64_t> spent;
};
/// Takes `count` copies of each item (id -> count), never equipped ones nor `setAside`, from the oldest first: whole
/// instances, or for an item with uses its uses (an instance whose last use goes is removed). Nothing when the profile
/// holds too few of any: then nothing changes.
std::optional<TakenItems> TakeItems(Transaction& db, const ServerContent& content, std::string_view profileId,
                                    const std::map<std::string, std::int64_t>& counts, std::string_view setAside = {});

/// Hands the owner's live instance to another owner (a player or a clan), at the end of its list; equipped instances
/// and those in a trade stay. The move tests and changes the owner in one statement, so of two moves that race on one
/// instance only one finds it. The instance as it now is, or nothing when `fromOwner` holds no such movable instance.
std::optional<Json> MoveItem(Transaction& db, std::string_view fromOwner, std::string_view toOwner,
                             std::string_view instanceId);

/// Removes every instance of the profile.
void DeleteInventoryRows(Transaction& db, std::string_view profileId);

}  // namespace velkor::server
