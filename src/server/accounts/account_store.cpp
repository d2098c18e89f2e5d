/*
 * Reads and writes the accounts table and the account_logins table, which maps a kind and key of
 * login to a profile id. The functions that touch the database run inside the Transaction the
 * caller passes, so several of them can form one atomic change. Names and addresses are stored
 * twice, as typed and as a NameKey, and lookups go by the key. Uniqueness is enforced by the
 * indexes, so a conflicting insert or update fails in the database even if an earlier check found
 * nothing.
 */
#include "server/accounts/account_store.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "server/accounts/account_rules.h"
#include "server/accounts/secrets.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

// The address, user name and display name are unique as their keys (lower case), so "Ace" and "ace" are one name.
// Their indexes hold only the accounts that have one: most accounts are a device's, with none of the three.
const RegisterMigration accountsTable{100, "accounts", R"(
CREATE TABLE accounts (
  profile_id TEXT PRIMARY KEY,
  entity_id TEXT NOT NULL UNIQUE,
  email TEXT,
  email_key TEXT,
  username TEXT,
  username_key TEXT,
  display_name TEXT,
  display_name_key TEXT,
  password_hash TEXT,
  created_ms BIGINT NOT NULL,
  is_operator BIGINT NOT NULL DEFAULT 0,
  welcomed BIGINT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX accounts_email ON accounts (email_key) WHERE email_key IS NOT NULL;
CREATE UNIQUE INDEX accounts_username ON accounts (username_key) WHERE username_key IS NOT NULL;
CREATE UNIQUE INDEX accounts_display_name ON accounts (display_name_key) WHERE display_name_key IS NOT NULL;
CREATE TABLE account_logins (
  kind TEXT NOT NULL,
  login_key TEXT NOT NULL,
  profile_id TEXT NOT NULL REFERENCES accounts (profile_id),
  PRIMARY KEY (kind, login_key)
);
CREATE INDEX account_logins_profile ON account_logins (profile_id, kind)
)"};

// ReadAccount takes columns by position, so this order, the qualified list below and the indexes
// in ReadAccount must change together.
constexpr std::string_view ACCOUNT_COLUMNS =
    "profile_id, entity_id, email, username, display_name, password_hash, created_ms, is_operator, welcomed";

// The same columns for the join with account_logins, where a bare profile_id would be ambiguous
// because both tables have one.
constexpr std::string_view QUALIFIED_ACCOUNT_COLUMNS =
    "a.profile_id, a.entity_id, a.email, a.username, a.display_name, a.password_hash, a.created_ms, a.is_operator, "
    "a.welcomed";

AccountRow ReadAccount(const Row& row) {
  return {row.Text(0), row.Text(1), row.Text(2), row.Text(3), row.Text(4),
          row.Text(5), row.Int(6),  row.Bool(7), row.Bool(8)};
}

// The column name is pasted into the SQL, since a placeholder can stand for a value but not for an
// identifier. It must stay a fixed name from this code; the value is bound.
std::optional<AccountRow> FindBy(Transaction& db, std::string_view column, std::string_view value) {
  const auto row = db.QueryOne(fmt::format("SELECT {} FROM accounts WHERE {} = ?", ACCOUNT_COLUMNS, column), {value});
  if (!row) return std::nullopt;
  return ReadAccount(*row);
}

/// Empty text is stored as null, so that the unique keys leave accounts without an address or a name alone.
Value OrNull(std::string_view text) { return text.empty() ? Value() : Value(text); }

}  // namespace

// Wall-clock time, which can jump when the host's clock is set, so a difference between two
// readings may be negative.
std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<AccountRow> FindAccount(Transaction& db, std::string_view profileId) {
  return FindBy(db, "profile_id", profileId);
}

// An empty address finds nobody: accounts without one hold null in email_key, and null does not
// equal the empty key.
std::optional<AccountRow> FindAccountByEmail(Transaction& db, std::string_view email) {
  return FindBy(db, "email_key", NameKey(email));
}

std::optional<AccountRow> FindAccountByUsername(Transaction& db, std::string_view username) {
  return FindBy(db, "username_key", NameKey(username));
}

// It does not leave out the asking account: a player called "Ace" who wants "ace" finds the name
// taken by themselves.
bool DisplayNameTaken(Transaction& db, std::string_view displayName) {
  return db.QueryOne("SELECT 1 FROM accounts WHERE display_name_key = ?", {NameKey(displayName)}).has_value();
}

// Checks nothing itself: the caller validates the fields first, and a duplicate address or name
// makes the insert fail on its unique index.
AccountRow CreateAccount(Transaction& db, const NewAccount& account) {
  // The two false values are not part of the insert. They mirror the table's defaults of 0 for
  // is_operator and welcomed, so the returned row agrees with the stored one without reading it
  // back.
  AccountRow row{NewId(64), NewId(64), account.email, account.username, account.displayName, account.passwordHash,
                 NowMs(),   false,     false};
  db.Execute(
      "INSERT INTO accounts (profile_id, entity_id, email, email_key, username, username_key, display_name, "
      "display_name_key, password_hash, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {row.profileId, row.entityId, OrNull(row.email), OrNull(NameKey(row.email)), OrNull(row.username),
       OrNull(NameKey(row.username)), OrNull(row.displayName), OrNull(NameKey(row.displayName)),
       OrNull(row.passwordHash), row.createdMs});
  return row;
}

void SetDisplayName(Transaction& db, std::string_view profileId, std::string_view displayName) {
  // Name and key change in one statement so that they cannot drift apart. An empty name sets both
  // to null, which takes the account out of the unique index.
  db.Execute("UPDATE accounts SET display_name = ?, display_name_key = ? WHERE profile_id = ?",
             {OrNull(displayName), OrNull(NameKey(displayName)), profileId});
}

void SetWelcomed(Transaction& db, std::string_view profileId) {
  // The welcomed = 0 condition makes a repeated call change no row.
  db.Execute("UPDATE accounts SET welcomed = 1 WHERE profile_id = ? AND welcomed = 0", {profileId});
}

void DeleteAccount(Transaction& db, std::string_view profileId) {
  // The order matters: account_logins references accounts, so the account row goes last. A further
  // table that refers to accounts belongs before it in this list.
  for (const char* table : {"sessions", "account_recovery", "account_logins", "accounts"}) {
    db.Execute(fmt::format("DELETE FROM {} WHERE profile_id = ?", table), {profileId});
  }
}

void SetOperator(Transaction& db, std::string_view profileId, bool isOperator) {
  // The last condition skips the write when the mark already has the wanted value, so this can be
  // called on each login at little cost.
  db.Execute("UPDATE accounts SET is_operator = ? WHERE profile_id = ? AND is_operator <> ?",
             {isOperator ? 1 : 0, profileId, isOperator ? 1 : 0});
}

void SetPasswordHash(Transaction& db, std::string_view profileId, std::string_view hash) {
  // Stores the text as it is given; hashing the password is up to the caller.
  db.Execute("UPDATE accounts SET password_hash = ? WHERE profile_id = ?", {hash, profileId});
}

// Device and custom ids are stored as their SHA-256, other identities as they are. The functions
// below compare and store a key unchanged, so an identity has to pass through here first; a raw
// device id would find no row.
std::string LoginKey(std::string_view kind, std::string_view identity) {
  if (kind == DeviceLogin || kind == CustomIdLogin) return Sha256Hex(identity);
  return std::string(identity);
}

std::optional<std::string> FindLogin(Transaction& db, std::string_view kind, std::string_view key) {
  const auto row = db.QueryOne("SELECT profile_id FROM account_logins WHERE kind = ? AND login_key = ?", {kind, key});
  if (!row) return std::nullopt;
  return row->Text(0);
}

// Does in one query what FindLogin followed by FindAccount would do in two.
std::optional<AccountRow> FindAccountByLogin(Transaction& db, std::string_view kind, std::string_view key) {
  const auto row = db.QueryOne(fmt::format("SELECT {} FROM account_logins l JOIN accounts a ON a.profile_id = "
                                           "l.profile_id WHERE l.kind = ? AND l.login_key = ?",
                                           QUALIFIED_ACCOUNT_COLUMNS),
                               {kind, key});
  if (!row) return std::nullopt;
  return ReadAccount(*row);
}

// An account may have several logins of one kind, and without an ORDER BY which of them comes back
// is unspecified. For device and custom ids the result is the hash, from which the id cannot be
// recovered.
std::optional<std::string> LoginOf(Transaction& db, std::string_view profileId, std::string_view kind) {
  const auto row =
      db.QueryOne("SELECT login_key FROM account_logins WHERE profile_id = ? AND kind = ? LIMIT 1", {profileId, kind});
  if (!row) return std::nullopt;
  return row->Text(0);
}

// The primary key is (kind, login_key), so a login belongs to one account at a time. Adding it
// again fails, even for the same profile.
void AddLogin(Transaction& db, std::string_view kind, std::string_view key, std::string_view profileId) {
  db.Execute("INSERT INTO account_logins (kind, login_key, profile_id) VALUES (?, ?, ?)", {kind, key, profileId});
}

// Removes every login of that kind, so an account with two devices loses both, while its other
// kinds stay.
std::int64_t RemoveLogins(Transaction& db, std::string_view profileId, std::string_view kind) {
  return db.Execute("DELETE FROM account_logins WHERE profile_id = ? AND kind = ?", {profileId, kind});
}

std::vector<std::string> LoginKinds(Transaction& db, std::string_view profileId) {
  std::vector<std::string> kinds;
  // DISTINCT gives an account with three devices a single entry for that kind.
  for (const auto& row : db.Query("SELECT DISTINCT kind FROM account_logins WHERE profile_id = ?", {profileId})) {
    kinds.push_back(row.Text(0));
  }
  return kinds;
}

protocol::AccountInfo InfoOf(Transaction& db, const AccountRow& account) {
  // Fetched once and searched for each provider, which saves a query per provider.
  const auto kinds = LoginKinds(db, account.profileId);
  const auto linked = [&](protocol::IdentityProvider provider) {
    // A provider shows as linked when its login was added under exactly the text
    // IdentityProviderName gives; another spelling of the kind would read as not linked.
    return std::ranges::find(kinds, protocol::IdentityProviderName(provider)) != kinds.end();
  };
  using enum protocol::IdentityProvider;
  // The members are filled by position, and the four linked flags are all bool, so swapping two of
  // them would still compile.
  return {account.profileId, account.username, account.email, account.displayName, IsoTime(account.createdMs),
          linked(Facebook),  linked(Google),   linked(Apple), linked(Steam),       account.isOperator};
}

std::string IsoTime(std::int64_t ms) {
  // sys_time counts from 1970 in UTC, which is what makes the literal Z in the format true:
  // 86400000 falls on 1970-01-02 at midnight, whatever the host's time zone.
  const std::chrono::sys_time<std::chrono::milliseconds> time{std::chrono::milliseconds(ms)};
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", time);
}

}  // namespace velkor::server
