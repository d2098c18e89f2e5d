#pragma once

// The statistics that the leaderboards rank: each profile's value of each statistic in each version of its board.
// A weekly statistic's board begins a new version every Monday at 00:00 UTC by the server's clock; the old versions
// stay readable. Nothing is moved or deleted at a reset: the version is told by the clock, so a reset costs nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// How a statistic is kept, from content/server/statistics.json.
struct StatisticRule {
  enum class Reset { Never, Weekly };
  enum class Aggregation { Sum, Last, Max };

  std::string name;
  Reset reset = Reset::Never;
  Aggregation aggregation = Aggregation::Last;
  std::int64_t maxPerUpdate = 0;  ///< 0 when no player's call may change it
  bool writable = false;
};

/// The rule of a named statistic, or nothing when the content has none of that name.
std::optional<StatisticRule> FindStatistic(const ServerContent& content, std::string_view name);

/// A statistic that a profile holds on its current board: the value and the place there, counted from 0.
struct HeldStatistic {
  std::string name;
  std::int64_t value = 0;
  std::int64_t position = 0;
  std::int64_t version = 0;
};

/// Every statistic of the content on which the profile has a row of the current board, in the content's order.
std::vector<HeldStatistic> StatisticsOf(Transaction& db, const ServerContent& content, std::string_view profileId);
/// The same of a clan, from the clans' boards of each statistic.
std::vector<HeldStatistic> ClanStatisticsOf(Transaction& db, const ServerContent& content, std::string_view clanId);

/// Takes the rows of a profile, or of a clan, off every board, of every version.
void DeleteStatistics(Transaction& db, std::string_view profileId);

/// The board's clock: the server's, moved by `offsetMs` in tests of the reset.
std::int64_t BoardNowMs();
void ShiftBoardClock(std::int64_t offsetMs);

/// Which week `ms` lies in, counting weeks that begin on Mondays at 00:00 UTC.
std::int64_t WeekOf(std::int64_t ms);
/// When the week after `week` begins.
std::int64_t WeekStartMs(std::int64_t week);

}  // namespace velkor::server
