/*
 * Works out, from a task's content record and a stored point total, how far the task has come,
 * which tiers are due and what the game is shown. Nothing is stored here: task_functions.cpp reads
 * the points and the granted tiers, passes them in and writes back the results. TierSteps turns
 * each kind of task into a list of step counts, so StandingOf can treat one-shot, stepped and
 * tiered tasks alike. DueRewards and TaskRecord build on that standing, while MatchContribution
 * and ChangedPoints decide what the next stored total is.
 */
#include "server/functions/tasks/task_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace velkor::server {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  // The casts matter: std::tolower is undefined for a negative char, which a byte outside ASCII
  // can be.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

/// A whole count of at least 1 from the content; 1 for anything else.
std::int64_t Positive(const Json& value) { return std::max<std::int64_t>(1, value.Int64Or(1)); }

// Gives functions that return a reference something lasting to refer to when there is no value.
const Json& NullJson() {
  static const Json none;
  return none;
}

}  // namespace

// Takes either the number or the name, in any letter case, and returns the position in `names`.
// That order is therefore part of the contract with the enums the result is cast to. Callers that
// must tell bad input from a valid choice pass -1 as the fallback.
int EnumValue(const Json& value, std::initializer_list<std::string_view> names, int fallback) {
  if (value.IsInteger()) {
    const auto number = value.AsInt64();
    // The range is checked on the 64-bit value, before narrowing could wrap a huge number into a
    // valid index.
    return number >= 0 && number < static_cast<std::int64_t>(names.size()) ? static_cast<int>(number) : fallback;
  }
  if (!value.IsString()) return fallback;
  int index = 0;
  for (const auto name : names) {
    if (SameName(name, value.AsString())) return index;
    ++index;
  }
  return fallback;
}

TaskKind KindOf(const Json& task) {
  return static_cast<TaskKind>(EnumValue(task["Type"], {"ONE_SHOT", "STEPS", "TIERED"}, 0));
}

// The list is never empty and each entry is at least 1; StandingOf relies on both.
std::vector<std::int64_t> TierSteps(const Json& task) {
  switch (KindOf(task)) {
    case TaskKind::OneShot: return {1};
    case TaskKind::Steps: return {Positive(task["Steps"])};
    case TaskKind::Tiered: break;
  }
  std::vector<std::int64_t> steps;
  for (const Json& tier : task["Tiers"].Items()) steps.push_back(Positive(tier["Steps"]));
  // Without this entry StandingOf would index the list at -1. A tiered task with no tiers thus
  // completes at one point, and TierReward finds nothing to pay for it.
  if (steps.empty()) steps.push_back(1);
  return steps;
}

std::int64_t TotalSteps(const Json& task) {
  std::int64_t total = 0;
  for (const auto steps : TierSteps(task)) total += steps;
  return total;
}

// Points are one running total that fills the tiers in order. With tiers of 5, 10 and 20, 12
// points finish the first and leave 7 of 10 in the second: tiersDone 1, tierIndex 1, step 7. At 35
// the task is complete, with tierIndex 2 and step 20.
TaskStanding StandingOf(const Json& task, std::int64_t points) {
  const auto tiers = TierSteps(task);
  TaskStanding standing;
  std::int64_t left = std::max<std::int64_t>(0, points);
  while (standing.tiersDone < static_cast<int>(tiers.size()) && left >= tiers[standing.tiersDone]) {
    left -= tiers[standing.tiersDone];
    ++standing.tiersDone;
  }
  standing.complete = standing.tiersDone == static_cast<int>(tiers.size());
  // A complete task rests on its last tier, full.
  standing.tierIndex = standing.complete ? standing.tiersDone - 1 : standing.tiersDone;
  standing.steps = tiers[standing.tierIndex];
  standing.step = standing.complete ? standing.steps : left;
  return standing;
}

// An update replaces the total and an addition raises it; both stop at the task's full step count.
// Of 10 steps with 8 done, adding 5 gives 10, and the surplus is lost.
std::int64_t ChangedPoints(const Json& task, std::int64_t points, std::int64_t change, bool update) {
  const auto next = update ? change : points + change;
  return std::clamp<std::int64_t>(next, 0, TotalSteps(task));
}

std::int64_t MatchContribution(const Json& task, const Json& stats) {
  const Json& feed = task["Feed"];
  if (!feed.IsObject()) return 0;
  if (const auto mode = feed["Mode"].StringOr(); !mode.empty() && stats["mode"].StringOr() != mode) return 0;
  if (feed["Won"].BoolOr(false) && !stats["won"].BoolOr(false)) return 0;
  const auto stat = feed["Stat"].StringOr();
  // Counts the report itself, so no field of that name is read from it.
  if (stat == "matches") return 1;
  const Json& value = stats[stat];
  if (value.IsBool()) return value.AsBool() ? 1 : 0;
  // A report's figure may be anything a client sends: only a finite one counts, and within what a cast can hold.
  const double number = value.IsNumber() ? value.AsDouble() : 0;
  // The finite test has to come first, since clamp passes NaN through and casting that is
  // undefined. Negative figures count as 0 and fractions are cut, so 2.9 adds 2.
  return std::isfinite(number) ? static_cast<std::int64_t>(std::clamp(number, 0.0, 1e15)) : 0;
}

// With LockLevel 10, a player of level 12 is let in by the first filter and kept out by the other
// two.
bool LevelLocks(const Json& task, int level) {
  if (task["LockLevel"].IsNull()) return false;
  const auto lockLevel = task["LockLevel"].Int64Or(0);
  switch (EnumValue(task["LevelFilter"], {"EQUAL_OR_GREATER", "EQUAL", "EQUAL_OR_LESS"}, 0)) {
    case 1: return level != lockLevel;
    case 2: return level > lockLevel;
    default: return level < lockLevel;
  }
}

std::vector<int> DueRewards(const Json& task, std::int64_t points, const std::set<int>& granted) {
  std::vector<int> due;
  const auto standing = StandingOf(task, points);
  for (int tier = 0; tier < standing.tiersDone; ++tier) {
    // A tier without a reward is never due, so no granted row is ever written for it.
    if (!granted.contains(tier) && !TierReward(task, tier).IsNull()) due.push_back(tier);
  }
  return due;
}

// The reference points into `task` or at the shared null, so it must not outlive the task.
const Json& TierReward(const Json& task, int tier) {
  if (KindOf(task) != TaskKind::Tiered) return tier == 0 ? task["Reward"] : NullJson();
  const auto tiers = task["Tiers"].Items();
  if (tier < 0 || tier >= static_cast<int>(tiers.size())) return NullJson();
  return tiers[static_cast<std::size_t>(tier)]["Reward"];
}

// A null side yields the other unchanged, which lets Collect start from an empty reward. When both
// are objects, only the two lists and the currencies are carried over.
Json MergeRewards(const Json& a, const Json& b) {
  if (!a.IsObject()) return b;
  if (!b.IsObject()) return a;
  Json merged = Json::Object();
  for (const auto list : {"BundledItems", "Lootboxes"}) {
    auto items = Json::Array();
    for (const Json* side : {&a, &b}) {
      for (const Json& item : (*side)[list].Items()) items.Push(item);
    }
    if (items.Size() > 0) merged.Set(list, std::move(items));
  }
  auto currencies = Json::Object();
  for (const Json* side : {&a, &b}) {
    for (const auto& [code, amount] : (*side)["BundledVirtualCurrencies"].Members()) {
      // Currencies add up by code, 50 and 20 becoming 70, whereas the lists above are joined and
      // may repeat an item.
      currencies.Set(code, currencies[code].Int64Or(0) + amount.Int64Or(0));
    }
  }
  if (currencies.Size() > 0) merged.Set("BundledVirtualCurrencies", std::move(currencies));
  return merged;
}

Json TaskRecord(const Json& task, std::string_view poolId, std::int64_t points, const std::set<int>& granted,
                int level) {
  const auto kind = KindOf(task);
  const auto standing = StandingOf(task, points);
  auto grantedList = Json::Array();
  for (const int tier : granted) grantedList.Push(tier);
  const int tierCount = static_cast<int>(TierSteps(task).size());
  // Taken once every tier that pays has paid.
  bool rewarded = standing.complete;
  // Tiers that pay nothing are skipped, so a complete task with no reward at all also counts as
  // rewarded.
  for (int tier = 0; tier < tierCount && rewarded; ++tier) {
    if (!TierReward(task, tier).IsNull() && !granted.contains(tier)) rewarded = false;
  }
  auto record = Json::Object({
      {"ID", task["ID"].StringOr()},
      {"Title", task["Title"].StringOr()},
      {"Description", task["Description"].StringOr()},
      {"Tag", task["Tag"].StringOr()},
      {"PoolID", std::string(poolId)},
      {"Type", static_cast<int>(kind)},
      // Of a tiered task, the steps of the tier being worked on: the row counts the tier's points against it.
      {"Steps", standing.steps},
      {"IsLockedByLevel", !task["LockLevel"].IsNull()},
      {"LockLevel", task["LockLevel"].Int64Or(0)},
      {"LevelFilter", EnumValue(task["LevelFilter"], {"EQUAL_OR_GREATER", "EQUAL", "EQUAL_OR_LESS"}, 0)},
      {"ExternalUrl", task["ExternalUrl"].StringOr()},
      {"Reward", kind == TaskKind::Tiered ? Json() : task["Reward"]},
      {"TaskState", Json::Object({{"IsComplete", standing.complete},
                                  {"CurrentStep", standing.step},
                                  {"Rewarded", rewarded},
                                  {"IsAvailable", !LevelLocks(task, level)},
                                  {"TierIndex", standing.tierIndex},
                                  {"GrantedRewards", std::move(grantedList)}})},
      {"Weight", Positive(task["Weight"])},
  });
  // A task that only matches move says so, with what counts, so that the row offers no point of its own.
  if (task["Feed"].IsObject() && !task["ClientPoints"].BoolOr(false)) {
    record.Set("CustomDataClassName", std::string(MATCH_FEED_DATA));
    record.Set("CustomRawData", task["Feed"].Dump());
  }
  if (kind == TaskKind::Tiered) {
    auto tiers = Json::Array();
    const auto steps = TierSteps(task);
    for (int tier = 0; tier < tierCount; ++tier) {
      // Finished tiers show full, the current one its partial count and later ones 0: 12 points
      // over tiers of 5, 10 and 20 show 5, 7 and 0.
      const std::int64_t current = tier < standing.tiersDone    ? steps[tier]
                                   : tier == standing.tierIndex ? standing.step
                                                                : 0;
      tiers.Push(Json::Object({{"Index", tier},
                               {"StepsToComplete", steps[tier]},
                               {"CurrentSteps", current},
                               {"Reward", TierReward(task, tier)}}));
    }
    record.Set("TierList", std::move(tiers));
  }
  return record;
}

}  // namespace velkor::server
