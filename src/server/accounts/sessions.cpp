#include "server/accounts/sessions.h"

#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/calls/native_call.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

const RegisterMigration sessionsTable{101, "sessions", R"(
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  profile_id TEXT NOT NULL REFERENCES accounts (profile_id),
  expires_ms BIGINT NOT NULL
);
CREATE INDEX sessions_profile ON sessions (profile_id);
CREATE INDEX sessions_expiry ON sessions (expires_ms)
)"};

/// One login in `sweepEvery` sweeps up to `sweptSessions` sessions that have expired, so the table keeps to the live
/// ones and some more without a statement on every login.
constexpr unsigned sweepEvery = 8;
constexpr int sweptSessions = 128;

/// A token as this server makes them: 64 hexadecimal digits. Anything else is refused before a look-up.
bool LooksLikeToken(std::string_view token) {
  return token.size() == 64 && token.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

const RegisterSessionLookup lookup{[](ServerContext& context, std::string_view token) {
  std::optional<Caller> caller;
  if (!LooksLikeToken(token)) return caller;
  context.store.Read([&](Transaction& db) { caller = FindSession(db, token); });
  return caller;
}};

}  // namespace

std::string OpenSession(Transaction& db, std::string_view profileId, std::int64_t expiresMs) {
  auto token = NewToken();
  if (RandomBelow(sweepEvery) == 0) {
    db.Execute(
        "DELETE FROM sessions WHERE token_hash IN (SELECT token_hash FROM sessions WHERE expires_ms <= ? LIMIT ?)",
        {NowMs(), sweptSessions});
  }
  db.Execute("INSERT INTO sessions (token_hash, profile_id, expires_ms) VALUES (?, ?, ?)",
             {Sha256Hex(token), profileId, expiresMs});
  return token;
}

std::optional<Caller> FindSession(Transaction& db, std::string_view token) {
  const auto row = db.QueryOne(
      "SELECT a.profile_id, a.entity_id, a.display_name, a.is_operator FROM sessions s "
      "JOIN accounts a ON a.profile_id = s.profile_id WHERE s.token_hash = ? AND s.expires_ms > ?",
      {Sha256Hex(token), NowMs()});
  if (!row) return std::nullopt;
  return Caller{row->Text(0), row->Text(1), row->Text(2), row->Bool(3)};
}

bool EndSession(Transaction& db, std::string_view token) {
  return db.Execute("DELETE FROM sessions WHERE token_hash = ?", {Sha256Hex(token)}) > 0;
}

}  // namespace velkor::server
