#pragma once

// The player's achievements and periodic tasks as other modules reach them, inside the caller's transaction.

#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// Adds what one finished match brings to every achievement and every task of the player's current sets that counts
/// matches. The match report's own function calls it once for each report it has not counted before.
void FeedMatch(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& stats);

}  // namespace velkor::server
