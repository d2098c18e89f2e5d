#include "server/accounts/login_throttle.h"

#include <fmt/format.h>

#include "server/accounts/account_settings.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

const RegisterMigration throttleTable{102, "login_throttle", R"(
CREATE TABLE login_throttle (
  throttle_key TEXT PRIMARY KEY,
  window_start_ms BIGINT NOT NULL,
  failures BIGINT NOT NULL,
  locked_until_ms BIGINT NOT NULL
)
)"};

constexpr std::int64_t msPerSecond = 1000;
constexpr std::int64_t msPerMinute = 60 * msPerSecond;

}  // namespace

std::string AccountThrottleKey(std::string_view profileId) { return "account:" + std::string(profileId); }

std::string AddressThrottleKey(std::string_view address) { return "address:" + std::string(address); }

std::optional<std::int64_t> LockedUntil(Transaction& db, std::string_view key, std::int64_t nowMs) {
  const auto row = db.QueryOne("SELECT locked_until_ms FROM login_throttle WHERE throttle_key = ?", {key});
  if (!row || row->Int(0) <= nowMs) return std::nullopt;
  return row->Int(0);
}

void CountWrongPassword(Transaction& db, std::string_view key, int limit, const AccountSettings& settings,
                        std::int64_t nowMs) {
  std::int64_t windowStart = nowMs, failures = 0, lockedUntil = 0;
  if (const auto row = db.QueryOne(
          "SELECT window_start_ms, failures, locked_until_ms FROM login_throttle WHERE throttle_key = ?", {key})) {
    windowStart = row->Int(0);
    failures = row->Int(1);
    lockedUntil = row->Int(2);
  }
  if (nowMs - windowStart >= settings.wrongPasswordWindowSeconds * msPerSecond) {
    windowStart = nowMs;
    failures = 0;
  }
  ++failures;
  if (failures >= limit) {
    lockedUntil = nowMs + settings.lockoutSeconds * msPerSecond;
    // A new window opens after the lock, so that the next wrong password does not lock again at once.
    windowStart = lockedUntil;
    failures = 0;
  }
  db.Execute(
      "INSERT INTO login_throttle (throttle_key, window_start_ms, failures, locked_until_ms) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (throttle_key) DO UPDATE SET window_start_ms = excluded.window_start_ms, "
      "failures = excluded.failures, locked_until_ms = excluded.locked_until_ms",
      {key, windowStart, failures, lockedUntil});
}

void ForgetWrongPasswords(Transaction& db, std::string_view key) {
  db.Execute("DELETE FROM login_throttle WHERE throttle_key = ?", {key});
}

std::string LockMessage(bool account, std::int64_t untilMs, std::int64_t nowMs) {
  const auto minutes = std::max<std::int64_t>(1, (untilMs - nowMs + msPerMinute - 1) / msPerMinute);
  return fmt::format("Too many wrong passwords {}. Try again in {} minute{}.",
                     account ? "for this account" : "from this address", minutes, minutes == 1 ? "" : "s");
}

}  // namespace velkor::server
