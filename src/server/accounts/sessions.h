#pragma once

// Sessions: what a login hands the client and every later call carries. The token is 256 random bits and leaves the
// server once, in the login's reply; the server keeps its SHA-256 beside the account and the moment it expires, so a
// copy of the database logs nobody in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/functions/cloud_function.h"

namespace velkor::server {

class Transaction;

/// Opens a session for the account until `expiresMs`, and now and then sweeps up sessions that have expired. Returns
/// the token.
std::string OpenSession(Transaction& db, std::string_view profileId, std::int64_t expiresMs);

/// The caller of a live session, or nothing for an unknown or expired token.
std::optional<Caller> FindSession(Transaction& db, std::string_view token);

/// Ends the session of the token; false when there was none.
bool EndSession(Transaction& db, std::string_view token);

}  // namespace velkor::server
