/*
 * Reads the battle pass content, checks it, and works out which run of a pass a moment falls in.
 * CheckBattlePasses throws at the first entry that breaks a rule. The lookups return references
 * into the loaded content, or to a shared null value when nothing matches, so callers test IsNull
 * and copy a record before they change it. RunOf stores nothing: it derives the run from the start
 * date, the duration and the given moment, and its instance id is what keys a player's rows for
 * that run.
 */
#include "server/functions/battle_pass/battle_pass_content.h"

#include <chrono>
#include <cstdio>
#include <set>

#include "server/content/server_content.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/rewards/pay_reward.h"

namespace velkor::server {
namespace {

constexpr std::int64_t MS_PER_HOUR = 3'600'000;

const Json& File(const ServerContent& content) { return content.File("battle_passes"); }

// Levels are counted from 0 in the error text, as "LevelIndex" counts them in a claim. All three
// sides of a level go through CheckReward.
void CheckLevels(const ServerContent& content, const Json& levels, const std::string& where) {
  int index = 0;
  for (const Json& level : levels.Items()) {
    const auto at = fmt::format("{} level {}", where, index++);
    for (const char* side : {"DefaultReward", "PremiumReward", "BankReward"}) CheckReward(content, level[side], at);
  }
}

// A missing price value reads as 0 and so fails like a price below 1.
void CheckTicket(const ServerContent& content, const Json& ticket, const std::string& where) {
  const Json& price = ticket["Price"];
  if (!CurrencyExists(content, price["CurrencyID"].StringOr()) || price["CurrencyValue"].Int64Or(0) < 1) {
    throw ContentError(fmt::format("{}: a ticket has a price of 1 or more in a currency of the content", where));
  }
}

}  // namespace

std::span<const Json> BattlePasses(const ServerContent& content) { return File(content)["Passes"].Items(); }

const Json& FindBattlePass(const ServerContent& content, std::string_view passId) {
  for (const Json& pass : BattlePasses(content)) {
    if (pass["ID"].StringOr() == passId) return pass;
  }
  // A static null gives the reference something to point to after the function returns.
  static const Json none;
  return none;
}

// Looks through the paid tickets only; the pass's "FreeTicket" is never found here.
const Json& FindTicket(const Json& pass, std::string_view ticketId) {
  for (const Json& ticket : pass["PaidTickets"].Items()) {
    if (ticket["ID"].StringOr() == ticketId) return ticket;
  }
  static const Json none;
  return none;
}

// Runs are counted from 0 and named from 1. With a duration of 720 hours, a moment 1500 hours
// after the start gives 1500 / 720 = 2, so the instance is "S1-3", from hour 1440 to hour 2160.
// The end belongs to the next run. Before the start date the first run is returned, with active
// false.
PassRun RunOf(const Json& pass, std::int64_t nowMs) {
  const auto start = ParseIsoMoment(pass["StartDate"].StringOr()).value_or(0);
  const auto length = std::max<std::int64_t>(1, pass["DurationInHours"].Int64Or(720)) * MS_PER_HOUR;
  const auto run = nowMs < start ? 0 : (nowMs - start) / length;
  PassRun result;
  result.instanceId = fmt::format("{}-{}", pass["ID"].StringOr(), run + 1);
  result.startMs = start + run * length;
  result.endMs = result.startMs + length;
  result.active = pass["Enabled"].BoolOr(true) && nowMs >= start;
  return result;
}

// Extra levels continue the numbering of the main ones: after 50 main levels, index 50 is the
// first extra level. Each is copied before it is marked, so the content stays as loaded.
Json LevelTree(const Json& pass) {
  auto tree = Json::Array();
  for (const Json& level : pass["LevelTree"].Items()) tree.Push(level);
  if (pass["ExtraLevelsEnabled"].BoolOr(false)) {
    for (const Json& level : pass["ExtraLevelTree"].Items()) {
      auto extra = level;
      extra.Set("IsExtraLevel", true);
      tree.Push(std::move(extra));
    }
  }
  return tree;
}

// SellTicket takes this id apart again at the first dot after the prefix, so the two must change
// together.
std::string TicketCatalogId(std::string_view passId, std::string_view ticketId) {
  return fmt::format("qrvbp.{}.{}", passId, ticketId);
}

std::optional<std::int64_t> ParseIsoMoment(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const std::string copy(text);
  // The copy above ends in a null character, which sscanf needs and a string_view does not
  // promise. Three fields are enough: "2026-12-01" alone is midnight, since the unread fields stay
  // 0.
  const int read = std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second);
  if (read < 3) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // The calendar check refuses days such as February 30. Second 60 is let through and counts as
  // the first second of the next minute.
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const auto moment = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
  return duration_cast<milliseconds>(moment.time_since_epoch()).count();
}

void CheckBattlePasses(const ServerContent& content) {
  std::set<std::string> ids;
  for (const Json& pass : BattlePasses(content)) {
    const auto id = pass["ID"].StringOr();
    const auto where = fmt::format("battle_passes.json: {}", id);
    // A dot in a pass id would make SellTicket split the catalogue id in the wrong place. A ticket
    // id may have one, as it is all that follows.
    if (id.empty() || id.find('.') != std::string::npos || !ids.insert(id).second) {
      throw ContentError(
          fmt::format("battle_passes.json: the pass id \"{}\" is empty, has a dot or is given twice", id));
    }
    if (!ParseIsoMoment(pass["StartDate"].StringOr())) throw ContentError(where + ": \"StartDate\" is an ISO date");
    if (pass["ExpStep"].Int64Or(0) < 1) throw ContentError(where + ": \"ExpStep\" is 1 or more");
    if (pass["DurationInHours"].Int64Or(0) < 1) throw ContentError(where + ": \"DurationInHours\" is 1 or more");
    if (pass["AvailableRewardsPerDay"].Int64Or(0) < 0)
      throw ContentError(where + ": \"AvailableRewardsPerDay\" is 0 or more");
    if (pass["LevelTree"].Size() == 0) throw ContentError(where + ": a pass has at least one level");
    CheckLevels(content, pass["LevelTree"], where);
    // The extra levels are checked even while the pass has them turned off.
    CheckLevels(content, pass["ExtraLevelTree"], where + " extra");
    // Starting the set with "free" makes a paid ticket of that id fail as a repeat.
    std::set<std::string> tickets{"free"};
    for (const Json& ticket : pass["PaidTickets"].Items()) {
      const auto ticketId = ticket["ID"].StringOr();
      if (ticketId.empty() || !tickets.insert(ticketId).second) {
        throw ContentError(fmt::format("{}: the ticket id \"{}\" is empty, \"free\" or given twice", where, ticketId));
      }
      CheckTicket(content, ticket, fmt::format("{} ticket {}", where, ticketId));
    }
    std::set<std::string> tasks;
    for (const Json& task : pass["Tasks"].Items()) {
      const auto taskId = task["ID"].StringOr();
      if (taskId.empty() || !tasks.insert(taskId).second) {
        throw ContentError(fmt::format("{}: the task id \"{}\" is empty or given twice", where, taskId));
      }
      CheckReward(content, task["Reward"], fmt::format("{} task {}", where, taskId));
    }
    for (const Json& entry : pass["MatchExperience"].Items()) {
      if (!entry["Feed"]["Stat"].IsString() || entry["Exp"].Int64Or(0) < 1) {
        throw ContentError(where +
                           ": a \"MatchExperience\" entry has a \"Feed\" with a \"Stat\" and an \"Exp\" of 1 or more");
      }
    }
  }
}

}  // namespace velkor::server
