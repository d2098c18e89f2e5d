/*
 * Gathers what a player holds in the current run of a battle pass, decides what may be collected,
 * and shapes pass and progress as JSON records. ReadProgress comes first: it fills a PassProgress
 * from the content and the database, and ClaimRefusal and StateRecord work from that snapshot
 * without reading experience or tickets again. StateRecord puts the reached levels through
 * ClaimRefusal to count the rewards still waiting, so the badge follows its rules. InstanceRecord
 * needs no player, only the pass and its run. The rows are looked up by the run's instance id, so
 * progress, tickets and claims of another run do not count.
 */
#include "server/functions/battle_pass/battle_pass_progress.h"

#include <algorithm>

#include "server/functions/cloud_function.h"
#include "server/functions/rewards/pay_reward.h"
#include "server/functions/store/store_content.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

constexpr std::int64_t MS_PER_DAY = 86'400'000;

// Tickets widen access and cannot narrow it: flags are or-ed, and the multiplier is the highest
// one, not a sum or product. Tickets of 1.5 and 2 give 2. A ticket without "ExpMultiply" counts as
// 1, so it leaves the result alone.
void AddAccess(PassAccess& access, const Json& ticket) {
  access.expMultiply = std::max(access.expMultiply, ticket["ExpMultiply"].DoubleOr(1));
  access.premium |= ticket["PremiumAccess"].BoolOr(false);
  access.extraLevels |= ticket["ExtraLevelAccess"].BoolOr(false);
  access.bank |= ticket["BankAccess"].BoolOr(false);
  access.tasks |= ticket["TasksAccess"].BoolOr(false);
  access.noTimeLimit |= ticket["DisableTimeLimit"].BoolOr(false);
}

// Level indexes already claimed on one side, in ascending order. The premium and the default side
// of a level are separate claims, told apart by the `premium` column.
std::vector<int> Collected(Transaction& db, const PassProgress& progress, std::string_view profileId, bool premium) {
  std::vector<int> levels;
  for (const auto& row :
       db.Query("SELECT level_index FROM battle_pass_claims WHERE profile_id = ? AND pass_id = ? AND instance_id = ? "
                "AND premium = ? ORDER BY level_index",
                {profileId, (*progress.pass)["ID"].StringOr(), progress.run.instanceId, premium ? 1 : 0})) {
    levels.push_back(static_cast<int>(row.Int(0)));
  }
  return levels;
}

Json IntArray(const std::vector<int>& values) {
  auto array = Json::Array();
  for (const int value : values) array.Push(value);
  return array;
}

// A true result also guarantees that "AvailableRewardsPerDay" is above zero, which ClaimRefusal
// relies on when it divides by it.
bool TimeLimitApplies(const PassProgress& progress) {
  const Json& pass = *progress.pass;
  return pass["TimeLimitedRewardEnabled"].BoolOr(false) && pass["AvailableRewardsPerDay"].Int64Or(0) > 0 &&
         !progress.access.noTimeLimit;
}

}  // namespace

PassProgress ReadProgress(Transaction& db, const Json& pass, std::string_view profileId, std::int64_t nowMs,
                          bool join) {
  PassProgress progress;
  // Only the address is kept, so the pass must outlive the returned progress.
  progress.pass = &pass;
  progress.run = RunOf(pass, nowMs);
  const auto passId = pass["ID"].StringOr();
  // The run has to be known before this point, since its instance id is part of the row. A
  // repeated join changes nothing: DO NOTHING leaves the experience and the first joining time as
  // they are, and the daily limit counts from that time.
  if (join && progress.run.active) {
    db.Execute(
        "INSERT INTO battle_pass_progress (profile_id, pass_id, instance_id, experience, joined_ms) "
        "VALUES (?, ?, ?, 0, ?) ON CONFLICT DO NOTHING",
        {profileId, passId, progress.run.instanceId, nowMs});
  }
  if (const auto row = db.QueryOne("SELECT experience, joined_ms FROM battle_pass_progress WHERE profile_id = ? AND "
                                   "pass_id = ? AND instance_id = ?",
                                   {profileId, passId, progress.run.instanceId})) {
    progress.experience = row->Int(0);
    progress.joinedMs = row->Int(1);
  } else {
    // A player who has not joined is treated as joining now, with zero experience, so a time limit
    // opens just the first day's levels.
    progress.joinedMs = nowMs;
  }
  AddAccess(progress.access, pass["FreeTicket"]);
  for (const auto& row : db.Query("SELECT ticket_id FROM battle_pass_tickets WHERE profile_id = ? AND pass_id = ? AND "
                                  "instance_id = ? ORDER BY granted_ms, ticket_id",
                                  {profileId, passId, progress.run.instanceId})) {
    progress.tickets.push_back(row.Text(0));
    AddAccess(progress.access, FindTicket(pass, progress.tickets.back()));
  }
  progress.levelCount = LevelTree(pass).Size();
  // At least 1, because the next statement divides by it.
  progress.expStep = std::max<std::int64_t>(1, pass["ExpStep"].Int64Or(100));
  // Levels are indexes from 0, capped at the last one. With a step of 100 and three levels, 250
  // experience gives level 2, and 450 gives 4, cut to 2. A pass without levels gives 0.
  progress.level = static_cast<int>(
      std::min<std::int64_t>(progress.experience / progress.expStep, std::max(0, progress.levelCount - 1)));
  return progress;
}

// Returns the first rule that fails, or no value when the reward is open. It does not look at the
// claims already made, so the caller has to compare with those itself, as StateRecord does.
std::optional<Json> ClaimRefusal(const PassProgress& progress, int levelIndex, bool premium, std::int64_t nowMs) {
  const Json& pass = *progress.pass;
  if (!progress.run.active) return FunctionError(ErrorCode::BATTLE_PASS_NOT_ACTIVE, "The battle pass has not begun");
  const Json tree = LevelTree(pass);
  // Must come before the tree is indexed, as `levelIndex` may be any number.
  if (levelIndex < 0 || levelIndex >= tree.Size()) {
    return FunctionError(ErrorCode::INVALID_INDEX, fmt::format("The pass has no level {}", levelIndex));
  }
  const Json& level = tree[levelIndex];
  if (RewardIsEmpty(level[premium ? "PremiumReward" : "DefaultReward"])) {
    return FunctionError(ErrorCode::REWARD_NOT_FOUND, fmt::format("Level {} has no such reward", levelIndex));
  }
  if (levelIndex > progress.level) {
    return FunctionError(ErrorCode::REWARD_NOT_AVAILAVLE, fmt::format("Level {} is not reached yet", levelIndex));
  }
  if (premium && !progress.access.premium) {
    return FunctionError(ErrorCode::REWARD_NOT_AVAILAVLE, "Premium rewards need a ticket");
  }
  if (level["IsExtraLevel"].BoolOr(false) && !progress.access.extraLevels) {
    return FunctionError(ErrorCode::REWARD_NOT_AVAILAVLE, "Extra levels need a ticket");
  }
  if (TimeLimitApplies(progress)) {
    // Whole days since joining: the integer division puts levels into daily groups. With 3 a day,
    // levels 0 to 2 open at once, 3 to 5 after one day, and level 7 after 7 / 3 = 2 days.
    const auto opens = progress.joinedMs + levelIndex / pass["AvailableRewardsPerDay"].Int64Or(1) * MS_PER_DAY;
    if (opens > nowMs) {
      return FunctionError(ErrorCode::REWARD_NOT_AVAILAVLE,
                           fmt::format("Level {} opens at {}", levelIndex, IsoMoment(opens)));
    }
  }
  return std::nullopt;
}

Json StateRecord(Transaction& db, const PassProgress& progress, std::string_view profileId, std::int64_t nowMs) {
  const Json& pass = *progress.pass;
  const auto passId = pass["ID"].StringOr();
  const auto simple = Collected(db, progress, profileId, false);
  const auto premium = Collected(db, progress, profileId, true);
  int badge = 0;
  // The second condition matters for a pass without levels, where `level` is still 0 but there is
  // no level 0 to look at.
  for (int index = 0; index <= progress.level && index < progress.levelCount; ++index) {
    for (const bool side : {false, true}) {
      const auto& taken = side ? premium : simple;
      // Each side counts by itself, so one level can add two to the badge. An empty optional from
      // ClaimRefusal means the reward is open.
      if (!ClaimRefusal(progress, index, side, nowMs) && std::ranges::find(taken, index) == taken.end()) ++badge;
    }
  }
  auto tickets = Json::Array();
  for (const auto& ticket : progress.tickets) tickets.Push(TicketCatalogId(passId, ticket));
  const auto inLevel = progress.experience - progress.level * progress.expStep;
  // On the last level experience can run past the step, so the shown part is held at a full bar.
  // With a step of 100, level 2 as the last and 450 experience, 450 - 200 = 250 is shown as 100.
  const bool last = progress.level >= progress.levelCount - 1;
  auto record = Json::Object({{"ProfileID", std::string(profileId)},
                              {"BattlePassID", passId},
                              {"InstanceID", progress.run.instanceId},
                              {"BattlePassName", pass["DisplayName"].StringOr()},
                              {"IsActive", progress.run.active},
                              {"PlayerLevel", progress.level},
                              {"PlayerExp", progress.experience},
                              {"ExpOfCurrentLevel", last ? std::min(inLevel, progress.expStep) : inLevel},
                              {"ExpStep", progress.expStep},
                              {"RewardBadgeCount", badge},
                              {"CollectedSimpleReward", IntArray(simple)},
                              {"CollectedPremiumReward", IntArray(premium)},
                              {"PurchasedTickets", std::move(tickets)},
                              {"EndDate", IsoMoment(progress.run.endMs)},
                              {"ExpMultiply", progress.access.expMultiply},
                              {"PremiumAccess", progress.access.premium},
                              {"ExtraLevelAccess", progress.access.extraLevels},
                              {"BankAccess", progress.access.bank},
                              {"TasksAccess", progress.access.tasks},
                              {"DisableTimeLimit", progress.access.noTimeLimit},
                              {"CustomDataClassName", ""},
                              {"CustomRawData", ""}});
  // Depends on the pass alone, so the date is also sent to a player whose ticket lifts the limit.
  if (pass["TimeLimitedRewardEnabled"].BoolOr(false)) record.Set("LimitStartDate", IsoMoment(progress.joinedMs));
  return record;
}

Json InstanceRecord(const Json& pass, const PassRun& run) {
  // Edits a copy, as the pass is shared content. The tasks and the "Enabled" switch are left out
  // of the record.
  auto record = pass;
  record.Erase("Tasks");
  record.Erase("Enabled");
  record.Set("InstanceID", run.instanceId);
  record.Set("IsActive", run.active);
  record.Set("StartDate", IsoMoment(run.startMs));
  record.Set("EndDate", IsoMoment(run.endMs));
  // A pass without a free ticket still gets one in the record, holding just the two ids set below.
  auto free = pass["FreeTicket"].IsObject() ? pass["FreeTicket"] : Json::Object();
  free.Set("ID", "free");
  free.Set("BattlePassID", pass["ID"]);
  record.Set("FreeTicket", std::move(free));
  auto paid = Json::Array();
  for (const Json& ticket : pass["PaidTickets"].Items()) {
    auto copy = ticket;
    copy.Set("BattlePassID", pass["ID"]);
    paid.Push(std::move(copy));
  }
  record.Set("PaidTickets", std::move(paid));
  return record;
}

}  // namespace velkor::server
