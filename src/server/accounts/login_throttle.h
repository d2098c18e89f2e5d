#pragma once

// The limit on wrong passwords. Each account and each client address counts its wrong passwords in a window that
// opens with the first of them; the one that reaches the limit locks the account (or the address) for the lockout,
// during which every login is refused, the right password too. The counts are rows, so every server of one database
// keeps the same ones.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::server {

class Transaction;
struct AccountSettings;

std::string AccountThrottleKey(std::string_view profileId);
std::string AddressThrottleKey(std::string_view address);

/// When the lock of the key ends, if it is locked now.
std::optional<std::int64_t> LockedUntil(Transaction& db, std::string_view key, std::int64_t nowMs);

/// Counts one wrong password against the key, and locks it when that reaches `limit` within the window.
void CountWrongPassword(Transaction& db, std::string_view key, int limit, const AccountSettings& settings,
                        std::int64_t nowMs);

/// Forgets the key's wrong passwords: an account's after a right one. An address keeps its count.
void ForgetWrongPasswords(Transaction& db, std::string_view key);

/// The refusal's text: what is locked and for how long, in whole minutes rounded up.
std::string LockMessage(bool account, std::int64_t untilMs, std::int64_t nowMs);

}  // namespace velkor::server
