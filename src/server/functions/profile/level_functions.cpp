// The profile's level functions: experience grants, which raise the level and pay each level's reward once, and the
// reads of a level and of the level table.

#include <algorithm>
#include <cmath>
#include <limits>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/profile/profile_levels.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

const RegisterMigration levelTables{1030, "profile_levels", R"(
CREATE TABLE profile_levels (
  profile_id TEXT PRIMARY KEY,
  experience BIGINT NOT NULL CHECK (experience >= 0)
);
CREATE TABLE profile_level_rewards (
  profile_id TEXT NOT NULL,
  level BIGINT NOT NULL,
  granted_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, level)
)
)"};

const RegisterMigration experienceGrants{1031, "profile_experience_grants", R"(
CREATE TABLE profile_experience_grants (
  profile_id TEXT NOT NULL,
  granted_ms BIGINT NOT NULL,
  amount BIGINT NOT NULL
);
CREATE INDEX profile_experience_grants_by_profile ON profile_experience_grants (profile_id, granted_ms)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
/// Experience, as the records carry it, fits 32 bits.
constexpr std::int64_t maxExperience = std::numeric_limits<std::int32_t>::max();
/// What a player's own game may add in an hour. The levels pay currencies that only the server grants, so a game that
/// could add without bound would take the whole table's rewards in one call.
constexpr std::int64_t playerExperiencePerHour = 2000;
constexpr std::int64_t hourMs = 3'600'000;
// NOLINTEND(readability-identifier-naming)

const Json& Table(const ServerContent& content) { return content.File("levels"); }
const Json& Rows(const ServerContent& content) { return Table(content)["Table"]; }

std::int64_t RowExperience(const ServerContent& content, int level) {
  return Rows(content)[level - 1]["Expirience"].Int64Or(0);
}

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, protocol::ServiceError::InvalidParams);
}

Json UnknownProfile() {
  return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
}

/// Pays the reward of `level` unless the profile has had it, and adds what it paid to `granted` by code.
void GrantLevelReward(Transaction& db, const ServerContent& content, std::string_view profileId, int level,
                      Json& origin, Json& granted, Json& instances) {
  const auto& reward = Rows(content)[level - 1]["Reward"];
  // The row is the reward's receipt: a level that was paid once is never paid again.
  if (db.Execute("INSERT INTO profile_level_rewards (profile_id, level, granted_ms) VALUES (?, ?, ?) "
                 "ON CONFLICT DO NOTHING",
                 {profileId, level, NowMs()}) == 0) {
    return;
  }
  for (const auto& [code, amount] : reward["BundledVirtualCurrencies"].Members()) {
    const auto added = GrantCurrency(db, content, profileId, code, amount.Int64Or(0));
    if (added == 0) continue;
    granted.Set(code, granted[code].Int64Or(0) + added);
    origin.Set(code, origin[code].Int64Or(0) + amount.Int64Or(0));
  }
  auto items = GrantRewardItems(db, content, profileId, reward);
  for (auto& instance : items.instances.Items()) instances.Push(std::move(instance));
  for (const auto& [code, amount] : items.currencies) granted.Set(code, granted[code].Int64Or(0) + amount);
}

Json AddExperienceToPlayer(FunctionCall& call) {
  // Whose experience grows is the session's alone, whatever the body names.
  const auto& profileId = call.caller.profileId;
  const Json& field = call.parameter["ExpToAdd"];
  const double asked = field.IsNumber() ? field.AsDouble() : 0;
  if (!(asked >= 1 && asked <= MaxExperiencePerGrant) || asked != std::floor(asked)) {
    return InvalidInput(fmt::format("\"ExpToAdd\" is a whole number from 1 to {}", MaxExperiencePerGrant));
  }
  if (Rows(call.content).Size() == 0) return FunctionError(ErrorCode::UNKNOWN, "There is no level table");
  if (!FindAccount(call.db, profileId)) return UnknownProfile();

  const double multiply = Table(call.content)["ExpMultiply"].DoubleOr(1.0);
  const auto added = static_cast<std::int64_t>(std::llround(asked * std::max(multiply, 0.0)));
  if (!call.caller.isOperator) {
    const auto now = NowMs();
    const auto recent = call.db.QueryOne(
        "SELECT COALESCE(SUM(amount), 0) FROM profile_experience_grants WHERE profile_id = ? AND granted_ms > ?",
        {profileId, now - hourMs});
    if (recent && recent->Int(0) + added > playerExperiencePerHour) {
      return FunctionError(ErrorCode::INVALID_INPUT,
                           fmt::format("At most {} experience is earned in an hour", playerExperiencePerHour),
                           protocol::ServiceError::TooManyRequests);
    }
    call.db.Execute("INSERT INTO profile_experience_grants (profile_id, granted_ms, amount) VALUES (?, ?, ?)",
                    {profileId, now, added});
  }
  return AddExperience(call.db, call.content, profileId, added);
}

Json GetProfileExperienceData(FunctionCall& call) {
  // A player's level is public, as the profile's details tell it.
  auto profileId = call.parameter["ProfileID"].StringOr();
  if (profileId.empty()) profileId = call.caller.profileId;
  if (!FindAccount(call.db, profileId)) return UnknownProfile();
  return LevelRecord(call.content, profileId, ProfileExperience(call.db, profileId));
}

Json GetProfileLevelTable(FunctionCall& call) {
  const auto& table = Table(call.content);
  if (table.IsNull()) return FunctionError(ErrorCode::UNKNOWN, "There is no level table");
  return table;
}

const RegisterFunction registrations[] = {
    {"AddExperienceToPlayer", Access::Player, &AddExperienceToPlayer, Storage::Writes},
    {"GetProfileExperienceData", Access::Player, &GetProfileExperienceData},
    {"GetProfileLevelTable", Access::Player, &GetProfileLevelTable},
};

}  // namespace

Json AddExperience(Transaction& db, const ServerContent& content, std::string_view profileId, std::int64_t added) {
  const auto before = ProfileExperience(db, profileId);
  const auto after = std::min(before + std::max<std::int64_t>(added, 0), maxExperience);
  db.Execute(
      "INSERT INTO profile_levels (profile_id, experience) VALUES (?, ?) "
      "ON CONFLICT (profile_id) DO UPDATE SET experience = excluded.experience",
      {profileId, after});

  const int oldLevel = LevelOf(content, before);
  const int newLevel = LevelOf(content, after);
  auto origin = Json::Object();
  auto granted = Json::Object();
  auto instances = Json::Array();
  for (int level = oldLevel + 1; level <= newLevel; ++level)
    GrantLevelReward(db, content, profileId, level, origin, granted, instances);

  auto reply = LevelRecord(content, profileId, after);
  reply.Set("NewLevelReached", newLevel > oldLevel);
  if (newLevel > oldLevel) {
    reply.Set("NewLevelReward",
              Json::Object({{"OriginReward", Json::Object({{"BundledVirtualCurrencies", std::move(origin)}})},
                            {"GrantedInstances", std::move(instances)},
                            {"GrantedCurrencies", std::move(granted)}}));
  }
  return reply;
}

std::int64_t ProfileExperience(Transaction& db, std::string_view profileId) {
  const auto row = db.QueryOne("SELECT experience FROM profile_levels WHERE profile_id = ?", {profileId});
  return row ? row->Int(0) : 0;
}

int LevelOf(const ServerContent& content, std::int64_t experience) {
  const int rows = Rows(content).Size();
  int level = rows > 0 ? 1 : 0;
  while (level < rows && RowExperience(content, level + 1) <= experience) ++level;
  return level;
}

Json LevelRecord(const ServerContent& content, std::string_view profileId, std::int64_t experience) {
  const int level = LevelOf(content, experience);
  const int rows = Rows(content).Size();
  const auto previous = level > 0 ? RowExperience(content, level) : 0;
  // At the top level the next level begins where this one did: the bar stands full.
  const bool top = level >= rows;
  return Json::Object({{"TargetID", std::string(profileId)},
                       {"Type", 0},
                       {"CurrentLevel", level},
                       {"PrevLevelExp", previous},
                       {"NextLevelExp", top ? previous : RowExperience(content, level + 1)},
                       {"CurrentExp", experience},
                       {"NextLevelReward", top ? Json::Object() : Rows(content)[level]["Reward"]}});
}

}  // namespace velkor::server
