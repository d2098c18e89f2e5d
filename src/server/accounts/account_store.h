#pragma once

// The accounts' tables and the statements on them. An account is one row; each other way into it (a device, a
// custom id, an identity provider's user) is a row of `account_logins` that names it, so an account can be reached by
// several of them and each of them reaches one account. A device or custom id is a credential in itself, so it is kept
// as its SHA-256, never as sent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/accounts.h"

namespace velkor::server {

class Transaction;

struct AccountRow {
  std::string profileId;
  std::string entityId;
  std::string email;
  std::string username;
  std::string displayName;
  std::string passwordHash;
  std::int64_t createdMs = 0;
  bool isOperator = false;
  bool welcomed = false;  ///< the post-login step has run for it once
};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
/// The kinds of login row besides e-mail and user name: "Device", "Custom", and the providers' names.
inline constexpr std::string_view DeviceLogin = "Device";
inline constexpr std::string_view CustomIdLogin = "Custom";
// NOLINTEND(readability-identifier-naming)

/// What a new account starts with; the ids are made here.
struct NewAccount {
  std::string email;
  std::string username;
  std::string displayName;
  std::string passwordHash;
};

std::int64_t NowMs();

std::optional<AccountRow> FindAccount(Transaction& db, std::string_view profileId);
std::optional<AccountRow> FindAccountByEmail(Transaction& db, std::string_view email);
std::optional<AccountRow> FindAccountByUsername(Transaction& db, std::string_view username);
bool DisplayNameTaken(Transaction& db, std::string_view displayName);

/// Inserts the account; a taken address, user name or display name throws StoreError::Conflict.
AccountRow CreateAccount(Transaction& db, const NewAccount& account);
void SetDisplayName(Transaction& db, std::string_view profileId, std::string_view displayName);
void SetWelcomed(Transaction& db, std::string_view profileId);
void SetOperator(Transaction& db, std::string_view profileId, bool isOperator);
/// Removes the account with its logins, sessions and recovery requests.
void DeleteAccount(Transaction& db, std::string_view profileId);
void SetPasswordHash(Transaction& db, std::string_view profileId, std::string_view hash);

/// The key a login row is found by: a device or custom id's hash, a provider's user id as it is.
std::string LoginKey(std::string_view kind, std::string_view identity);

/// The account a login row reaches, if any.
std::optional<std::string> FindLogin(Transaction& db, std::string_view kind, std::string_view key);
std::optional<AccountRow> FindAccountByLogin(Transaction& db, std::string_view kind, std::string_view key);
/// The key of the account's login of that kind, if it has one.
std::optional<std::string> LoginOf(Transaction& db, std::string_view profileId, std::string_view kind);
void AddLogin(Transaction& db, std::string_view kind, std::string_view key, std::string_view profileId);
/// Removes the account's logins of that kind; the number removed.
std::int64_t RemoveLogins(Transaction& db, std::string_view profileId, std::string_view kind);
std::vector<std::string> LoginKinds(Transaction& db, std::string_view profileId);

/// The record of account info: who the account is and which providers it is linked to.
protocol::AccountInfo InfoOf(Transaction& db, const AccountRow& account);

/// ISO 8601 in UTC, to the millisecond.
std::string IsoTime(std::int64_t ms);

}  // namespace velkor::server
