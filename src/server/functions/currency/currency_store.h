#pragma once

// The currency balances as other modules reach them, inside the caller's transaction.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// Adds up to `amount` of the content's currency `code` to the profile's balance, never past what 32 bits hold, and
/// returns what was added: 0 for a code the content does not know or an amount below 1.
std::int64_t GrantCurrency(Transaction& db, const ServerContent& content, std::string_view profileId,
                           std::string_view code, std::int64_t amount);

/// Takes `amount` (at least 1) of `code` from the profile's balance and returns what is left, or nothing when the
/// balance is smaller or the content knows no such currency; then nothing changes. The balance is tested and lowered
/// in one statement, so two charges that race on one balance can never both spend it.
std::optional<std::int64_t> ChargeCurrency(Transaction& db, const ServerContent& content, std::string_view profileId,
                                           std::string_view code, std::int64_t amount);

/// Every balance of the profile by code, as a login's "VirtualCurrency" brings them.
Json CurrencyBalances(Transaction& db, const ServerContent& content, std::string_view profileId);

/// Lets the player's own game report `amount` more of the mirrored currency `code` than its play since the last
/// report could have earned: for gold that the server has told the game to add to its own wallet. Nothing for a
/// currency that is not mirrored.
void CreditMirror(Transaction& db, const ServerContent& content, std::string_view profileId, std::string_view code,
                  std::int64_t amount);

/// Whether the content defines the currency `code`.
bool CurrencyExists(const ServerContent& content, std::string_view code);

/// A balance as the currency calls tell it, the player's or a clan's: none of the currencies here refills.
Json CurrencyRecord(std::string_view code, std::int64_t value);

}  // namespace velkor::server
