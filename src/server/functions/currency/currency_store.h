#pragma once

// The currency balances as other modules' grants reach them, inside the caller's transaction.

#include <cstdint>
#include <string_view>

namespace velkor::server {

class Transaction;
class ServerContent;

/// Adds up to `amount` of the content's currency `code` to the profile's balance, never past what 32 bits hold, and
/// returns what was added: 0 for a code the content does not know or an amount below 1.
std::int64_t GrantCurrency(Transaction& db, const ServerContent& content, std::string_view profileId,
                           std::string_view code, std::int64_t amount);

/// Takes `amount` (at least 1) of the content's currency `code` from the profile's balance when the balance covers
/// it; false, changing nothing, when it does not or the code is unknown.
bool ChargeCurrency(Transaction& db, const ServerContent& content, std::string_view profileId, std::string_view code,
                    std::int64_t amount);

}  // namespace velkor::server
