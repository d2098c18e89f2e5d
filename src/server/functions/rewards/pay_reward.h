#pragma once

// Paying a reward record ({"BundledItems", "Lootboxes", "BundledVirtualCurrencies", "AddExpirience",
// "ExpirienceValue"}) inside the caller's transaction, and the receipt the game reads of it (GrantRewardResult). The
// roulette, the battle passes and the reward calendars pay through here; each of them keeps its own row of what was
// paid, so that a repeat is refused by the database before anything is paid twice.

#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// Pays `reward` to a player: its currencies, its items and crates (a pack's currencies too) as `PayReward` does, and
/// also the player's experience. Answers {"OriginReward", "GrantedInstances", "GrantedCurrencies"}.
Json PayPlayerReward(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& reward);

/// Whether a reward record gives nothing: no item, crate or currency, and no experience of 1 or more.
bool RewardIsEmpty(const Json& reward);

/// Throws ContentError naming `where` when the reward names an item the catalogue does not list, a currency the
/// content does not define or an amount below 1.
void CheckReward(const ServerContent& content, const Json& reward, std::string_view where);

}  // namespace velkor::server
