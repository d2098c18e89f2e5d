// "GameAchievements": the game reports the statistics of each finished match, and hears which achievement tiers
// that made it reach. The same report moves the achievements and the periodic tasks that count matches. The sums and
// the reached tiers are the server's; a report is counted once by its id, however often a game sends it again, and one
// that no match could have produced is refused and counts nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/battle_pass/battle_pass_progress.h"
#include "server/functions/clans/clan_store.h"
#include "server/functions/cloud_function.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/tasks/task_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

const RegisterMigration achievementTables{1200, "achievements", R"(
CREATE TABLE achievement_reports (
  profile_id TEXT NOT NULL,
  report_id TEXT NOT NULL,
  received_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, report_id)
);
CREATE TABLE achievement_progress (
  profile_id TEXT NOT NULL,
  achievement_id TEXT NOT NULL,
  value BIGINT NOT NULL,
  PRIMARY KEY (profile_id, achievement_id)
);
CREATE TABLE achievement_tiers (
  profile_id TEXT NOT NULL,
  achievement_id TEXT NOT NULL,
  tier BIGINT NOT NULL,
  reached_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, achievement_id, tier)
)
)"};

/// The most that one match can bring of each counted statistic; more is refused.
struct Bound {
  std::string_view name;
  double most;
};
constexpr Bound COUNT_BOUNDS[] = {
    {"kills", 1000},      {"airKills", 1000},        {"groundKills", 1000},
    {"intercepts", 1000}, {"explosiveKills", 1000},  {"shots", 1000000},
    {"hits", 1000000},    {"closeIntercepts", 1000}, {"tankGunHeliKills", 1000},
};
constexpr Bound MEASURE_BOUNDS[] = {{"durationSec", 7 * 24 * 3600}, {"longestKillM", 1000000}, {"gunKillM", 1000000}};

Json Answer(bool ok, bool duplicate, std::string rejected, std::string error, Json newTiers = Json::Array()) {
  return Json::Object({{"ok", ok},
                       {"duplicate", duplicate},
                       {"rejected", std::move(rejected)},
                       {"error", std::move(error)},
                       {"newTiers", std::move(newTiers)}});
}

bool IsReportId(std::string_view id) {
  if (id.size() != 32) return false;
  for (const char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

/// Why the statistics are not those of a match, or nothing.
std::optional<std::string> CheckStats(const Json& stats) {
  if (!stats.IsObject()) return "\"stats\" is an object";
  for (const auto& [name, most] : COUNT_BOUNDS) {
    const Json& value = stats[name];
    if (value.IsNull()) continue;
    const double number = value.IsNumber() ? value.AsDouble() : -1;
    if (!(number >= 0 && number <= most) || number != std::floor(number)) {
      return fmt::format("\"{}\" is a whole number from 0 to {}", name, most);
    }
  }
  for (const auto& [name, most] : MEASURE_BOUNDS) {
    const Json& value = stats[name];
    if (value.IsNull()) continue;
    const double number = value.IsNumber() ? value.AsDouble() : -1;
    if (!(number >= 0 && number <= most)) return fmt::format("\"{}\" is from 0 to {}", name, most);
  }
  if (!stats["won"].IsNull() && !stats["won"].IsBool()) return std::string("\"won\" is true or false");
  return std::nullopt;
}

/// What the report adds to an achievement's statistic.
std::int64_t Contribution(const Json& stats, std::string_view stat) {
  const Json& value = stats[stat];
  if (value.IsBool()) return value.AsBool() ? 1 : 0;
  // A report's figure may be anything a client sends: only a finite one counts, and within what a cast can hold.
  const double number = value.IsNumber() ? value.AsDouble() : 0;
  return std::isfinite(number) ? static_cast<std::int64_t>(std::clamp(number, -1e15, 1e15)) : 0;
}

std::string IsoTime(std::int64_t ms) {
  const std::time_t seconds = ms / 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

Json Report(FunctionCall& call, const std::string& profileId) {
  const auto reportId = call.parameter["reportId"].StringOr();
  if (!IsReportId(reportId)) return Answer(false, false, "a report id is 32 lower-case hexadecimal digits", "");
  const Json& stats = call.parameter["stats"];
  if (const auto refusal = CheckStats(stats)) return Answer(false, false, *refusal, "");

  const auto now = NowMs();
  if (call.db.QueryOne("SELECT 1 FROM achievement_reports WHERE profile_id = ? AND report_id = ?",
                       {profileId, reportId})) {
    return Answer(true, true, "", "");
  }
  call.db.Execute("INSERT INTO achievement_reports (profile_id, report_id, received_ms) VALUES (?, ?, ?)",
                  {profileId, reportId, now});
  FeedMatch(call.db, call.content, profileId, stats);
  FeedPassTasks(call.db, call.content, profileId, stats);
  FeedPassExperience(call.db, call.content, profileId, stats);
  FeedClanTasks(call.db, call.content, profileId, stats);

  auto newTiers = Json::Array();
  for (const Json& achievement : call.content.File("achievements")["Achievements"].Items()) {
    const auto id = achievement["Id"].StringOr();
    const std::int64_t added = Contribution(stats, achievement["Stat"].StringOr());
    if (added <= 0) continue;
    const auto row = call.db.QueryOne(
        "SELECT value FROM achievement_progress WHERE profile_id = ? AND achievement_id = ?", {profileId, id});
    const std::int64_t total = (row ? row->Int(0) : 0) + added;
    call.db.Execute(
        "INSERT INTO achievement_progress (profile_id, achievement_id, value) VALUES (?, ?, ?) "
        "ON CONFLICT (profile_id, achievement_id) DO UPDATE SET value = excluded.value",
        {profileId, id, total});
    const auto tiers = achievement["Tiers"].Items();
    const auto rewards = achievement["Rewards"].Items();
    for (std::size_t tier = 0; tier < tiers.size(); ++tier) {
      const std::int64_t threshold = tiers[tier].IntOr(0);
      if (threshold <= 0 || total < threshold) break;
      // The row is the proof that this tier was paid: a second reach is refused by the key, not by this check.
      const auto inserted = call.db.Execute(
          "INSERT INTO achievement_tiers (profile_id, achievement_id, tier, reached_ms) VALUES (?, ?, ?, ?) "
          "ON CONFLICT DO NOTHING",
          {profileId, id, static_cast<std::int64_t>(tier), now});
      if (inserted == 0) continue;
      const std::int64_t reward = tier < rewards.size() ? std::max<std::int64_t>(0, rewards[tier].IntOr(0)) : 0;
      // The game adds the reward to the gold on the device, whose mirror then reports it here.
      CreditMirror(call.db, call.content, profileId, "GD", reward);
      newTiers.Push(Json::Object({{"id", id},
                                  {"tier", static_cast<std::int64_t>(tier)},
                                  {"threshold", threshold},
                                  {"reward", reward},
                                  {"at", IsoTime(now)}}));
    }
  }
  return Answer(true, false, "", "", std::move(newTiers));
}

Json GameAchievements(FunctionCall& call) {
  const auto action = call.parameter["action"].StringOr();
  if (action == "report") return Report(call, call.caller.profileId);
  return Answer(false, false, "", fmt::format("There is no action \"{}\"", action));
}

const RegisterFunction registration{"GameAchievements", Access::Player, &GameAchievements, Storage::Writes};

}  // namespace
}  // namespace velkor::server
