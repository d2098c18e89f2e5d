// The leaderboards: statistics that players' matches add to, ranked on boards that a weekly statistic begins anew
// every Monday by the server's clock. A page is read from a position or around a profile; every answer carries the
// asking profile's own row, the board's version and when it resets. Positions count from 0.
//
// The server keeps the sums: an update of a summed statistic adds what one match gave, so the week's board holds the
// week's total. An update carries at most what one match can give, for the calling profile only.

#include <algorithm>
#include <atomic>
#include <limits>
#include <span>
#include <variant>
#include <vector>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/friends/friend_store.h"
#include "server/functions/leaderboards/statistics_store.h"
#include "server/functions/profile/profile_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

const RegisterMigration statisticTables{2470, "statistics", R"(
CREATE TABLE statistic_values (
  statistic TEXT NOT NULL,
  period BIGINT NOT NULL,
  profile_id TEXT NOT NULL,
  value BIGINT NOT NULL,
  updated_ms BIGINT NOT NULL,
  PRIMARY KEY (statistic, period, profile_id)
);
CREATE INDEX statistic_ranking ON statistic_values (statistic, period, value DESC, updated_ms, profile_id);
CREATE INDEX statistic_values_by_profile ON statistic_values (profile_id);
CREATE TABLE statistic_boards (
  statistic TEXT PRIMARY KEY,
  first_period BIGINT NOT NULL
)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
constexpr int maxRows = 100;
constexpr std::int64_t maxValue = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t dayMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t weekMs = 7 * dayMs;
/// 1970-01-05, the first Monday of the clock.
constexpr std::int64_t firstMondayMs = 4 * dayMs;
/// The profile data that a board tells of every player: what the player shows to others.
constexpr std::string_view publicDataKeys[] = {"level", "flag", "name"};
// NOLINTEND(readability-identifier-naming)

std::atomic<std::int64_t> clockOffsetMs{0};

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, protocol::ServiceError::InvalidParams);
}

Json NotYours() {
  return FunctionError(ErrorCode::INVALID_INPUT, "A player changes only his own statistics",
                       protocol::ServiceError::NotAuthorized);
}

/// The rows of one board: a statistic in one period, or the experience of every profile.
struct Board {
  StatisticRule rule;
  std::int64_t period = 0;
  std::int64_t version = 0;
  std::optional<std::int64_t> nextResetMs;

  bool FromExperience() const { return rule.name == "PlayerExp"; }

  /// The ranked rows as `s` (profile_id, value, updated_ms), and the condition that picks the board's.
  std::string From() const {
    return FromExperience()
               ? "(SELECT profile_id, experience AS value, 0 AS updated_ms FROM profile_levels) s WHERE s.value > 0"
               : "statistic_values s WHERE s.statistic = ? AND s.period = ?";
  }
  std::vector<Value> Parameters() const {
    if (FromExperience()) return {};
    return {Value(rule.name), Value(period)};
  }
};

/// The first row of a query whose parameters are made at run time, or nothing.
std::optional<Row> First(Transaction& db, std::string_view sql, const std::vector<Value>& parameters) {
  auto rows = db.Query(sql, std::span<const Value>(parameters));
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

std::int64_t FirstPeriod(Transaction& db, const StatisticRule& rule, std::int64_t current) {
  if (rule.reset == StatisticRule::Reset::Never) return 0;
  const auto row = db.QueryOne("SELECT first_period FROM statistic_boards WHERE statistic = ?", {rule.name});
  return row ? row->Int(0) : current;
}

/// The board of `rule` in the version the call asks for (null: the current one), or an error to answer with.
std::variant<Board, Json> OpenBoard(Transaction& db, const StatisticRule& rule, const Json& version) {
  Board board{rule};
  const auto now = BoardNowMs();
  const std::int64_t current = rule.reset == StatisticRule::Reset::Weekly ? WeekOf(now) : 0;
  const auto first = FirstPeriod(db, rule, current);
  board.version = std::max<std::int64_t>(current - first, 0);
  board.period = current;
  if (!version.IsNull()) {
    if (!version.IsInteger() || version.Int64Or(-1) < 0 || version.Int64Or(-1) > board.version) {
      return InvalidInput(fmt::format("\"Version\" is a version of the board, from 0 to {}", board.version));
    }
    board.period = first + version.Int64Or(0);
    board.version = version.Int64Or(0);
  }
  if (rule.reset == StatisticRule::Reset::Weekly) board.nextResetMs = WeekStartMs(board.period + 1);
  return board;
}

struct Standing {
  std::int64_t value = 0;
  std::int64_t position = 0;
  bool ranked = false;  ///< the profile has a row on the board
};

std::int64_t CountRows(Transaction& db, const Board& board) {
  const auto row = First(db, fmt::format("SELECT COUNT(*) FROM {}", board.From()), board.Parameters());
  return row ? row->Int(0) : 0;
}

/// Where the profile stands: its place among the board's rows, or after the last when it has none.
Standing StandingOf(Transaction& db, const Board& board, std::string_view profileId) {
  auto parameters = board.Parameters();
  parameters.emplace_back(profileId);
  const auto own =
      First(db, fmt::format("SELECT s.value, s.updated_ms FROM {} AND s.profile_id = ?", board.From()), parameters);
  if (!own) return {0, CountRows(db, board), false};
  const auto value = own->Int(0);
  const auto updated = own->Int(1);
  // Ties go to whoever reached the value first.
  auto ahead = board.Parameters();
  for (const Value& each : {Value(value), Value(value), Value(updated), Value(updated), Value(profileId)})
    ahead.push_back(each);
  const auto count =
      First(db,
            fmt::format("SELECT COUNT(*) FROM {} AND (s.value > ? OR (s.value = ? AND (s.updated_ms < ? OR "
                        "(s.updated_ms = ? AND s.profile_id < ?))))",
                        board.From()),
            ahead);
  return {value, count ? count->Int(0) : 0, true};
}

/// One row as the board tells it: the profile as the constraints ask, its place and value.
Json Entry(FunctionCall& call, const Json& constraints, std::string_view profileId, std::int64_t position,
           std::int64_t value) {
  const ViewerRights viewer{call.caller.profileId, call.caller.isOperator};
  auto entity = ProfileEntity(call.db, call.content, profileId, constraints, viewer, NowMs())
                    .value_or(Json::Object({{"ProfileID", std::string(profileId)}, {"DisplayName", ""}}));
  if (constraints["LoadProfileData"].BoolOr(false) && !entity.Has("ProfileData")) {
    auto shown = Json::Object();
    const auto data = AllProfileData(call.db, profileId);
    for (const auto key : publicDataKeys) {
      if (const auto* found = data.Find(key)) shown.Set(key, *found);
    }
    entity.Set("ProfileData", Json::Object({{"Data", std::move(shown)}}));
  }
  entity.Set("StatisticPosition", position);
  entity.Set("StatisticValue", value);
  return entity;
}

/// `count` rows of the board from `start`, in ranked order.
Json Page(FunctionCall& call, const Board& board, const Json& constraints, std::int64_t start, int count) {
  auto parameters = board.Parameters();
  parameters.emplace_back(static_cast<std::int64_t>(count));
  parameters.emplace_back(start);
  auto rows = Json::Array();
  std::int64_t position = start;
  for (const auto& row :
       call.db.Query(fmt::format("SELECT s.profile_id, s.value FROM {} ORDER BY s.value DESC, s.updated_ms, "
                                 "s.profile_id LIMIT ? OFFSET ?",
                                 board.From()),
                     std::span<const Value>(parameters))) {
    rows.Push(Entry(call, constraints, row.Text(0), position++, row.Int(1)));
  }
  return rows;
}

/// What every board read is given, checked.
struct BoardRequest {
  StatisticRule rule;
  std::string profileId;  ///< whose own row the answer carries
  Json constraints;
  int maxCount = 0;
  std::int64_t start = 0;
};

std::variant<BoardRequest, Json> ReadRequest(FunctionCall& call) {
  const auto& p = call.parameter;
  BoardRequest request;
  const auto name = p["StatisticName"].StringOr();
  const auto rule = FindStatistic(call.content, name);
  if (!rule) return InvalidInput(fmt::format("There is no statistic \"{}\"", name));
  request.rule = *rule;
  // Boards are public: a read may ask around any profile that exists.
  request.profileId = p["ProfileID"].StringOr();
  if (request.profileId.empty()) request.profileId = call.caller.profileId;
  if (!FindAccount(call.db, request.profileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
  }
  request.constraints = p["Constraints"].IsObject() ? p["Constraints"] : Json::Object();
  const auto& maxCount = p["MaxCount"];
  if (!maxCount.IsInteger() || maxCount.IntOr(0) < 1 || maxCount.IntOr(0) > maxRows) {
    return InvalidInput(fmt::format("\"MaxCount\" is a whole number from 1 to {}", maxRows));
  }
  request.maxCount = maxCount.IntOr(1);
  const auto& start = p["StartPostion"];
  if (!start.IsNull() && (!start.IsInteger() || start.Int64Or(-1) < 0 || start.Int64Or(-1) > maxValue)) {
    return InvalidInput("\"StartPostion\" is a position on the board, from 0");
  }
  request.start = start.Int64Or(0);
  return request;
}

Json BoardReply(Json rows, Json own, const Board& board) {
  return Json::Object({{"Leaderboard", std::move(rows)},
                       {"ProfileEntry", std::move(own)},
                       {"NextReset", board.nextResetMs ? Json(IsoTime(*board.nextResetMs)) : Json()},
                       {"Version", board.version}});
}

enum class Read { FromStart, AroundProfile };

Json ReadBoard(FunctionCall& call, Read read) {
  auto checked = ReadRequest(call);
  if (auto* error = std::get_if<Json>(&checked)) return std::move(*error);
  const auto& request = std::get<BoardRequest>(checked);
  auto opened = OpenBoard(call.db, request.rule, call.parameter["Version"]);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& board = std::get<Board>(opened);

  const auto own = StandingOf(call.db, board, request.profileId);
  // Around a profile, it stands in the middle of the page, or as far down as the board's top allows.
  const auto start =
      read == Read::FromStart ? request.start : std::max<std::int64_t>(own.position - request.maxCount / 2, 0);
  return BoardReply(Page(call, board, request.constraints, start, request.maxCount),
                    Entry(call, request.constraints, request.profileId, own.position, own.value), board);
}

Json GetLeaderboard(FunctionCall& call) { return ReadBoard(call, Read::FromStart); }
Json GetLeaderboardAroundPlayer(FunctionCall& call) { return ReadBoard(call, Read::AroundProfile); }

Json GetFriendsLeaderboard(FunctionCall& call) {
  auto checked = ReadRequest(call);
  if (auto* error = std::get_if<Json>(&checked)) return std::move(*error);
  const auto& request = std::get<BoardRequest>(checked);
  auto opened = OpenBoard(call.db, request.rule, call.parameter["Version"]);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& board = std::get<Board>(opened);
  // The profile among its friends, ranked as on the whole board; whoever has no row on it is left out.
  auto members = FriendsOf(call.db, request.profileId);
  members.push_back(request.profileId);
  struct Ranked {
    std::string profileId;
    Standing standing;
  };
  std::vector<Ranked> ranked;
  for (const auto& id : members) {
    if (auto standing = StandingOf(call.db, board, id); standing.ranked) ranked.push_back({id, standing});
  }
  std::ranges::sort(ranked, [](const Ranked& a, const Ranked& b) { return a.standing.position < b.standing.position; });
  auto rows = Json::Array();
  std::int64_t ownPosition = static_cast<std::int64_t>(ranked.size());
  std::int64_t ownValue = 0;
  for (std::size_t place = 0; place < ranked.size(); ++place) {
    if (ranked[place].profileId == request.profileId) {
      ownPosition = static_cast<std::int64_t>(place);
      ownValue = ranked[place].standing.value;
    }
    const auto from = static_cast<std::int64_t>(place);
    if (from >= request.start && from < request.start + request.maxCount) {
      rows.Push(Entry(call, request.constraints, ranked[place].profileId, from, ranked[place].standing.value));
    }
  }
  return BoardReply(std::move(rows), Entry(call, request.constraints, request.profileId, ownPosition, ownValue), board);
}

enum class Change { ByRule, Add };

Json ChangeStatistic(FunctionCall& call, Change change) {
  const auto& p = call.parameter;
  const auto& named = p["ProfileID"];
  if (named.IsString() && !named.AsString().empty() && named.AsString() != call.caller.profileId &&
      !call.caller.isOperator) {
    return NotYours();
  }
  const auto profileId = call.TargetProfile();
  const auto name = p["StatisticName"].StringOr();
  const auto rule = FindStatistic(call.content, name);
  if (!rule) return InvalidInput(fmt::format("There is no statistic \"{}\"", name));
  if (!rule->writable) return InvalidInput(fmt::format("\"{}\" is kept by the server", name));
  const auto& field = p["StatisticValue"];
  const auto value = field.Int64Or(-1);
  if (!field.IsInteger() || value < 0 || value > rule->maxPerUpdate) {
    return InvalidInput(fmt::format("\"StatisticValue\" is a whole number from 0 to {}", rule->maxPerUpdate));
  }
  if (!FindAccount(call.db, profileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
  }

  const auto now = BoardNowMs();
  const std::int64_t period = rule->reset == StatisticRule::Reset::Weekly ? WeekOf(now) : 0;
  call.db.Execute("INSERT INTO statistic_boards (statistic, first_period) VALUES (?, ?) ON CONFLICT DO NOTHING",
                  {rule->name, period});
  const auto stored =
      call.db.QueryOne("SELECT value FROM statistic_values WHERE statistic = ? AND period = ? AND profile_id = ?",
                       {rule->name, period, profileId});
  const auto before = stored ? stored->Int(0) : 0;
  auto aggregation = change == Change::Add ? StatisticRule::Aggregation::Sum : rule->aggregation;
  std::int64_t after = value;
  if (aggregation == StatisticRule::Aggregation::Sum) after = std::min(before + value, maxValue);
  if (aggregation == StatisticRule::Aggregation::Max) after = std::max(before, value);
  // A row whose value did not change keeps its time, and with it its place among equals.
  if (!stored || after != before) {
    call.db.Execute(
        "INSERT INTO statistic_values (statistic, period, profile_id, value, updated_ms) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (statistic, period, profile_id) DO UPDATE SET value = excluded.value, "
        "updated_ms = excluded.updated_ms",
        {rule->name, period, profileId, after, now});
  }
  auto opened = OpenBoard(call.db, *rule, Json());
  const auto own = StandingOf(call.db, std::get<Board>(opened), profileId);
  return Json::Object({{"ProfileID", profileId},
                       {"StatisticName", rule->name},
                       {"StatisticValue", own.value},
                       {"StatisticPosition", own.position}});
}

Json UpdateStatisticPoint(FunctionCall& call) { return ChangeStatistic(call, Change::ByRule); }
Json AddStatisticPoint(FunctionCall& call) { return ChangeStatistic(call, Change::Add); }

Json ResetPlayerStatistics(FunctionCall& call) {
  const auto& named = call.parameter["ProfileID"];
  if (named.IsString() && !named.AsString().empty() && named.AsString() != call.caller.profileId &&
      !call.caller.isOperator) {
    return NotYours();
  }
  call.db.Execute("DELETE FROM statistic_values WHERE profile_id = ?", {call.TargetProfile()});
  return Json::Object();
}

// TODO(clan): the clans' boards and statistics once the server keeps clans. Until then nobody is in a clan: the
// boards are empty and a clan's statistic can be changed by none of its members.
Json ReadClanBoard(FunctionCall& call) {
  const auto name = call.parameter["StatisticName"].StringOr();
  const auto rule = FindStatistic(call.content, name);
  if (!rule) return InvalidInput(fmt::format("There is no statistic \"{}\"", name));
  auto opened = OpenBoard(call.db, *rule, call.parameter["Version"]);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& board = std::get<Board>(opened);
  return Json::Object({{"Leaderboard", Json::Array()},
                       {"ClanEntry", Json()},
                       {"NextReset", board.nextResetMs ? Json(IsoTime(*board.nextResetMs)) : Json()},
                       {"Version", board.version}});
}

Json ChangeClanStatistic(FunctionCall&) {
  return FunctionError(ErrorCode::INVALID_INPUT, "The player is not a member of this clan",
                       protocol::ServiceError::NotAuthorized);
}

const RegisterFunction registrations[] = {
    {"GetLeaderboard", Access::Player, &GetLeaderboard},
    {"GetLeaderboardAroundPlayer", Access::Player, &GetLeaderboardAroundPlayer},
    {"GetFriendsLeaderboard", Access::Player, &GetFriendsLeaderboard},
    {"UpdateStatisticPoint", Access::Player, &UpdateStatisticPoint, Storage::Writes},
    {"AddStatisticPoint", Access::Player, &AddStatisticPoint, Storage::Writes},
    {"ResetPlayerStatistics", Access::Player, &ResetPlayerStatistics, Storage::Writes},
    {"GetClansLeaderboard", Access::Player, &ReadClanBoard},
    {"GetLeaderboardAroundClan", Access::Player, &ReadClanBoard},
    {"AddClanStatisticPoint", Access::Player, &ChangeClanStatistic, Storage::Writes},
    {"UpdateClanStatisticPoint", Access::Player, &ChangeClanStatistic, Storage::Writes},
};

}  // namespace

std::optional<StatisticRule> FindStatistic(const ServerContent& content, std::string_view name) {
  for (const auto& each : content.File("statistics")["Statistics"].Items()) {
    if (each["Name"].StringOr() != name || name.empty()) continue;
    StatisticRule rule;
    rule.name = std::string(name);
    rule.reset = each["Reset"].StringOr() == "Weekly" ? StatisticRule::Reset::Weekly : StatisticRule::Reset::Never;
    const auto aggregation = each["Aggregation"].StringOr();
    rule.aggregation = aggregation == "Sum"   ? StatisticRule::Aggregation::Sum
                       : aggregation == "Max" ? StatisticRule::Aggregation::Max
                                              : StatisticRule::Aggregation::Last;
    rule.writable = each["Writable"].BoolOr(false);
    rule.maxPerUpdate = std::clamp<std::int64_t>(each["MaxPerUpdate"].Int64Or(0), 0, maxValue);
    return rule;
  }
  return std::nullopt;
}

std::int64_t BoardNowMs() { return NowMs() + clockOffsetMs.load(); }
void ShiftBoardClock(std::int64_t offsetMs) { clockOffsetMs += offsetMs; }

std::int64_t WeekOf(std::int64_t ms) {
  const auto since = ms - firstMondayMs;
  return since >= 0 ? since / weekMs : (since - weekMs + 1) / weekMs;
}

std::int64_t WeekStartMs(std::int64_t week) { return firstMondayMs + week * weekMs; }

}  // namespace velkor::server
