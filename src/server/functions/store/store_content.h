#pragma once

// The stores and special offers of content/server/stores.json, and their purchase limits: what the store functions
// and the purchase read. Prices come only from here (or the catalogue), never from a request.
//
//   {"Stores": [{"ID", "DisplayName", "Description", "Enable", "HasLevelLimit", "LevelLimit", "LevelFilter",
//                "Items": [{"ItemID", "Enable", "SlotDisplayName", "Description", "Prices": {"GD": 1200},
//                           "Discounts": {"DM": 20}, "HasQuantityLimit", "QuanityLimitPeriod", "QuantityLimit"}]}],
//    "GlobalOffers": [{"ItemID", ..., "OfferDuration": hours}],   every player's, in back-to-back runs
//    "ProfileOffers": [{"ItemID", ..., "OfferDuration": hours}]}  one player's, from its grant

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr std::string_view GLOBAL_OFFER_STORE_ID = "QRVStoreGlobalOffer";
inline constexpr std::string_view PROFILE_OFFER_STORE_ID = "QRVStoreProfileOffer";
// NOLINTEND(readability-identifier-naming)

/// A counting period of a purchase limit.
enum class DatePeriod { Day = 0, Week = 1, Month = 2, Year = 3, AllTime = 4 };

/// Checks stores.json against the catalogue at start. Throws ContentError.
void CheckStores(const ServerContent& content);

const Json& StoresFile(const ServerContent& content);
/// The store of an id, or null.
const Json& FindStore(const ServerContent& content, std::string_view storeId);
/// The slot of an item in a store, or null.
const Json& FindStoreSlot(const Json& store, std::string_view itemId);
/// Whether the store is open to the profile: enabled, and its level limit met.
bool StoreOpenTo(Transaction& db, const ServerContent& content, const Json& store, std::string_view profileId);

/// The player's clock: now, and its offset from universal time, both in ms. The offset is the body's
/// "TimeZoneOffset", kept within the world's ±14 hours.
struct PlayerClock {
  std::int64_t nowMs = 0;
  std::int64_t offsetMs = 0;
  static PlayerClock Of(const Json& body);
};

/// The universal moment at which the player's current period ends; none for `AllTime`.
std::optional<std::int64_t> PeriodEnd(DatePeriod period, const PlayerClock& clock);

/// The first store that sells the item with a quantity limit, or null: a purchase of the item from the catalogue
/// counts against that limit.
const Json* LimitingStore(const ServerContent& content, std::string_view itemId);

/// The limit state of a slot for the profile ({"LimitPeriod", "MaxQuantity", "LeftQuantity", "ResetLimitDate"}).
Json LimitState(Transaction& db, const Json& slot, std::string_view storeId, std::string_view profileId,
                const PlayerClock& clock);

/// Counts one purchase of a limited slot; false, changing nothing, when the period's purchases are used up.
bool CountPurchase(Transaction& db, const Json& slot, std::string_view storeId, std::string_view profileId,
                   const PlayerClock& clock);

/// The store item record that the game reads (QRVStoreItem) of a slot.
Json StoreItemRecord(Transaction& db, const ServerContent& content, const Json& slot, std::string_view storeId,
                     std::string_view profileId, const PlayerClock& clock);

/// The profile's current offer of an item in one of the two offer stores, as the game reads it (QRVSpecialOffer), or
/// null when there is none that is running and not yet bought.
Json ActiveOffer(Transaction& db, const ServerContent& content, std::string_view storeId, std::string_view itemId,
                 std::string_view profileId, std::int64_t nowMs);

/// Marks an offer instance bought; false when it was bought already (the database refuses the second).
bool MarkOfferBought(Transaction& db, std::string_view profileId, std::string_view instanceId);

/// "2026-12-30T17:48:23.000Z".
std::string IsoMoment(std::int64_t ms);
/// "2026-12-30T17:48:23.000" of a moment in ms, with no zone: a reset is told in the player's own time.
std::string LocalIsoTime(std::int64_t ms);

}  // namespace velkor::server
