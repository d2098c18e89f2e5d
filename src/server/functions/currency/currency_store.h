#pragma once

// The currency balances as other modules' grants and charges reach them, inside the caller's transaction.

#include <cstdint>
#include <string_view>

namespace velkor::server {

class Transaction;
class ServerContent;

/// Adds up to `amount` of the content's currency `code` to the profile's balance, never past what 32 bits hold, and
/// returns what was added: 0 for a code the content does not know or an amount below 1.
std::int64_t GrantCurrency(Transaction& db, const ServerContent& content, std::string_view profileId,
                           std::string_view code, std::int64_t amount);

/// Takes `amount` of the content's currency `code` from the profile's balance and returns true; changes nothing and
/// returns false when the balance holds less, the code is unknown or the amount is below 1.
bool ChargeCurrency(Transaction& db, const ServerContent& content, std::string_view profileId, std::string_view code,
                    std::int64_t amount);

}  // namespace velkor::server
