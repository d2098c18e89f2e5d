#pragma once

// Password recovery. A recovery mail carries a link with a one-time token that works for the settings' recovery time;
// the link's page takes a new password, which ends every session of the account. The server keeps the token's
// SHA-256 only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::server {

class Transaction;

inline constexpr std::string_view RecoveryPath = "/account/reset";

/// One recovery mail an account a minute, however often it is asked for: the address's owner is not to be flooded.
inline constexpr std::int64_t RecoveryMailIntervalMs = 60 * 1000;

/// Whether a recovery mail went to the account within the interval.
bool RecoveryMailedLately(Transaction& db, std::string_view profileId);

/// Stores a recovery token for the account, valid until `expiresMs`.
void OpenRecovery(Transaction& db, std::string_view profileId, std::string_view token, std::int64_t expiresMs);

/// The account of a live token, or nothing.
std::optional<std::string> RecoveryAccount(Transaction& db, std::string_view token);

/// Uses up the token: sets the account's password hash, ends its sessions and its lock. False for a token that is
/// unknown, used or expired.
bool CompleteRecovery(Transaction& db, std::string_view token, std::string_view passwordHash);

}  // namespace velkor::server
