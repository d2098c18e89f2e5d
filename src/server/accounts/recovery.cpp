#include "server/accounts/recovery.h"

#include "server/accounts/account_store.h"
#include "server/accounts/login_throttle.h"
#include "server/accounts/secrets.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

const RegisterMigration recoveryTable{103, "account_recovery", R"(
CREATE TABLE account_recovery (
  token_hash TEXT PRIMARY KEY,
  profile_id TEXT NOT NULL REFERENCES accounts (profile_id),
  created_ms BIGINT NOT NULL,
  expires_ms BIGINT NOT NULL
);
CREATE INDEX account_recovery_profile ON account_recovery (profile_id)
)"};

}  // namespace

bool RecoveryMailedLately(Transaction& db, std::string_view profileId) {
  return db
      .QueryOne("SELECT 1 FROM account_recovery WHERE profile_id = ? AND created_ms > ?",
                {profileId, NowMs() - RecoveryMailIntervalMs})
      .has_value();
}

void OpenRecovery(Transaction& db, std::string_view profileId, std::string_view token, std::int64_t expiresMs) {
  const auto now = NowMs();
  db.Execute("DELETE FROM account_recovery WHERE profile_id = ? AND expires_ms <= ?", {profileId, now});
  db.Execute("INSERT INTO account_recovery (token_hash, profile_id, created_ms, expires_ms) VALUES (?, ?, ?, ?)",
             {Sha256Hex(token), profileId, now, expiresMs});
}

std::optional<std::string> RecoveryAccount(Transaction& db, std::string_view token) {
  const auto row = db.QueryOne("SELECT profile_id FROM account_recovery WHERE token_hash = ? AND expires_ms > ?",
                               {Sha256Hex(token), NowMs()});
  if (!row) return std::nullopt;
  return row->Text(0);
}

bool CompleteRecovery(Transaction& db, std::string_view token, std::string_view passwordHash) {
  const auto profileId = RecoveryAccount(db, token);
  if (!profileId) return false;
  SetPasswordHash(db, *profileId, passwordHash);
  // A new password ends whatever the old one let in, and every other link of the account's recovery.
  db.Execute("DELETE FROM account_recovery WHERE profile_id = ?", {*profileId});
  db.Execute("DELETE FROM sessions WHERE profile_id = ?", {*profileId});
  ForgetWrongPasswords(db, AccountThrottleKey(*profileId));
  return true;
}

}  // namespace velkor::server
