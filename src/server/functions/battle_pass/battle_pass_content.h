#pragma once

// content/server/battle_passes.json: each pass with its level tree, extra levels, tickets and tasks, as the game's
// `BattlePassInstance` reads them, and the schedule of its runs. A pass runs from "StartDate" in back-to-back runs
// of "DurationInHours"; each run is an instance of its own ("S1-3" is the third run of S1), with its own progress.
//
//   {"Passes": [{"ID", "DisplayName", "Description", "Enabled", "StartDate": "2026-12-01T00:00:00Z",
//                "DurationInHours", "ExpStep", "GainExpMultiplier", "TimeLimitedRewardEnabled",
//                "AvailableRewardsPerDay", "ExtraLevelsEnabled", "BankEnabled", "TasksEnabled", "TasksPoolID",
//                "LevelTree": [{"DefaultReward", "PremiumReward", "BankReward"}], "ExtraLevelTree": [...],
//                "FreeTicket": {...}, "PaidTickets": [{"ID", "DisplayName", "Price": {"CurrencyID", "CurrencyValue"},
//                                                      "PremiumAccess", "BankAccess", "TasksAccess", ...}],
//                "Tasks": [{"ID", "Title", "Type", "Steps", "Reward", ...}],
//                "MatchExperience": [{"Feed": {"Stat": "matches"}, "Exp": 20}, ...]}]}
//
// "MatchExperience" is what a finished match brings to the pass: each entry's "Exp" for every count of what its
// "Feed" names in the match report, as a task's "Feed" counts it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class ServerContent;

/// Throws ContentError naming the pass and what is wrong with it.
void CheckBattlePasses(const ServerContent& content);

/// The passes, in the content's order.
std::span<const Json> BattlePasses(const ServerContent& content);
/// The pass of an id, or null.
const Json& FindBattlePass(const ServerContent& content, std::string_view passId);
/// The paid ticket of an id in a pass, or null.
const Json& FindTicket(const Json& pass, std::string_view ticketId);

/// A pass's run at a moment.
struct PassRun {
  std::string instanceId;
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  bool active = false;  ///< enabled, and the run has begun
};
PassRun RunOf(const Json& pass, std::int64_t nowMs);

/// The main levels, followed by the extra levels when the pass enables them.
Json LevelTree(const Json& pass);

/// "qrvbp." + pass id + "." + ticket id: a ticket's item id in the "QRVBattlePass" catalogue.
std::string TicketCatalogId(std::string_view passId, std::string_view ticketId);

/// Milliseconds since 1970 of "2026-12-01T00:00:00Z" (seconds and the zone letter may be left out), or nothing.
std::optional<std::int64_t> ParseIsoMoment(std::string_view text);

}  // namespace velkor::server
