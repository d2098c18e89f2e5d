// Bans of profiles: operators only. A ban is a row; revoking one marks it inactive and keeps it for the record.

#include <sodium.h>

#include "server/accounts/account_store.h"
#include "server/functions/cloud_function.h"
#include "server/functions/profile/profile_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

// Libsodium's generator fills 12 bytes and each becomes two upper-case hex digits, so an id is 24
// characters long: the bytes 0x0A 0xFF would open it with "0AFF".
std::string NewBanId() {
  unsigned char bytes[12];
  randombytes_buf(bytes, sizeof bytes);
  std::string id;
  for (const unsigned char byte : bytes) id += fmt::format("{:02X}", byte);
  return id;
}

// Reads the row by column position, so the query must select exactly `banColumns`. "Active" joins
// the stored flag with the clock: a ban that ran out shows as inactive while its row still says 1.
Json BanDetail(const Row& row, std::int64_t nowMs) {
  // A null expiry means a ban without end. The last moment counts as over: with an expiry of 5000,
  // a ban is still active at 4999 and expired at 5000.
  const bool expired = !row.IsNull(4) && row.Int(4) <= nowMs;
  auto ban = Json::Object({{"ProfileID", row.Text(1)},
                           {"Active", row.Bool(5) && !expired},
                           {"BanId", row.Text(0)},
                           {"Created", IsoTime(row.Int(3))},
                           {"Expires", row.IsNull(4) ? Json() : Json(IsoTime(row.Int(4)))},
                           {"Reason", row.Text(2)}});
  return ban;
}

// The order is a contract with `BanDetail`, which takes 0 for the id up to 5 for the flag. A new
// column belongs at the end, or the indexes there must move too.
constexpr std::string_view banColumns = "ban_id, profile_id, reason, created_ms, expires_ms, active";

Json BanProfile(FunctionCall& call) {
  const auto profileId = call.TargetProfile();
  const auto reason = call.parameter["Reason"].StringOr();
  const std::int64_t hours = call.parameter["Hours"].IntOr(0);
  if (reason.size() > MaxBanReasonLength) {
    return FunctionError(ErrorCode::INVALID_INPUT,
                         fmt::format("A reason has at most {} characters", MaxBanReasonLength));
  }
  // A body without "Hours" arrives here as 0, which passes and makes a ban without end.
  if (hours < 0 || hours > MaxBanHours) {
    return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("A ban lasts 0 (for ever) to {} hours", MaxBanHours));
  }
  if (!FindAccount(call.db, profileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
  }
  const auto now = NowMs();
  const auto id = NewBanId();
  // 24 hours become now + 86,400,000 ms; 0 hours store null, which `BanDetail` reads as no expiry.
  const std::optional<std::int64_t> expires =
      hours > 0 ? std::optional<std::int64_t>(now + hours * 3600 * 1000) : std::nullopt;
  call.db.Execute(
      "INSERT INTO profile_bans (ban_id, profile_id, reason, created_ms, expires_ms, active) VALUES (?, ?, ?, ?, ?, 1)",
      {id, profileId, reason, now, expires});
  // A banned player's sessions end now.
  call.db.Execute("DELETE FROM sessions WHERE profile_id = ?", {profileId});
  // The insert above ran in the same transaction, so the row is there to dereference. Reading it
  // back gives the reply the same form as `GetProfileBans`.
  const auto row = call.db.QueryOne(fmt::format("SELECT {} FROM profile_bans WHERE ban_id = ?", banColumns), {id});
  return BanDetail(*row, now);
}

Json RevokeAllBansProfile(FunctionCall& call) {
  call.db.Execute("UPDATE profile_bans SET active = 0 WHERE profile_id = ?", {call.TargetProfile()});
  return Json::Object();
}

Json RevokeBanProfile(FunctionCall& call) {
  const auto id = call.parameter["BanID"].StringOr();
  // The count of changed rows tells an unknown id from a known one. Revoking all bans makes no
  // such check, so a profile without bans succeeds there.
  if (call.db.Execute("UPDATE profile_bans SET active = 0 WHERE ban_id = ?", {id}) == 0) {
    return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("There is no ban \"{}\"", id));
  }
  return Json::Object();
}

Json GetProfileBans(FunctionCall& call) {
  auto list = Json::Array();
  // One clock reading serves the whole list, so all its bans are judged at the same moment.
  const auto now = NowMs();
  for (const auto& row : call.db.Query(
           fmt::format("SELECT {} FROM profile_bans WHERE profile_id = ? ORDER BY created_ms, ban_id", banColumns),
           {call.TargetProfile()})) {
    list.Push(BanDetail(row, now));
  }
  return Json::Object({{"BanList", std::move(list)}});
}

// The three functions that change rows carry `Storage::Writes`; `GetProfileBans` only reads and
// leaves it out.
const RegisterFunction registrations[] = {
    {"BanProfile", Access::Operator, &BanProfile, Storage::Writes},
    {"RevokeAllBansProfile", Access::Operator, &RevokeAllBansProfile, Storage::Writes},
    {"RevokeBanProfile", Access::Operator, &RevokeBanProfile, Storage::Writes},
    {"GetProfileBans", Access::Operator, &GetProfileBans},
};

}  // namespace
}  // namespace velkor::server
