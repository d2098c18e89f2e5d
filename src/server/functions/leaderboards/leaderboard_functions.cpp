// The leaderboards: statistics that players' matches add to, ranked on boards that a weekly statistic begins anew
// every Monday by the server's clock. A page is read from a position or around a profile; every answer carries the
// asking profile's own row, the board's version and when it resets. Positions count from 0.
//
// The server keeps the sums: an update of a summed statistic adds what one match gave, so the week's board holds the
// week's total. An update carries at most what one match can give, for the calling profile only.

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <span>
#include <variant>
#include <vector>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/clans/clan_store.h"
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
constexpr std::int64_t hourMs = 60LL * 60 * 1000;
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

// Counts of rows by value, and by value and the hour each row reached it, so that a place is found without walking
// the board: the rows ahead of a row are the counts of the values above it and of its ties of earlier hours, and only
// the ties of its own hour are counted one by one.
const RegisterMigration statisticCounts{2471, "statistic_counts", R"(
CREATE TABLE statistic_counts (
  statistic TEXT NOT NULL,
  period BIGINT NOT NULL,
  value BIGINT NOT NULL,
  entries BIGINT NOT NULL,
  PRIMARY KEY (statistic, period, value)
);
CREATE TABLE statistic_hour_counts (
  statistic TEXT NOT NULL,
  period BIGINT NOT NULL,
  value BIGINT NOT NULL,
  hour BIGINT NOT NULL,
  entries BIGINT NOT NULL,
  PRIMARY KEY (statistic, period, value, hour)
);
INSERT INTO statistic_counts (statistic, period, value, entries)
  SELECT statistic, period, value, COUNT(*) FROM statistic_values GROUP BY statistic, period, value;
INSERT INTO statistic_hour_counts (statistic, period, value, hour, entries)
  SELECT statistic, period, value, updated_ms / 3600000, COUNT(*) FROM statistic_values
  GROUP BY statistic, period, value, updated_ms / 3600000
)"};

/// The statistic under which the clans' values of a statistic are kept, beside the players' but apart from them, so
/// that neither board counts the other's rows.
std::string ClanStatistic(std::string_view name) { return fmt::format("{}{}", ClanIdPrefix, name); }

/// The rows of one board: a statistic in one period, of players or of clans, or the experience of every profile.
struct Board {
  StatisticRule rule;
  std::int64_t period = 0;
  std::int64_t version = 0;
  std::optional<std::int64_t> nextResetMs;
  bool clans = false;

  bool FromExperience() const { return rule.name == "PlayerExp" && !clans; }
  /// The statistic that the board's rows and counts are kept under.
  std::string Statistic() const { return clans ? ClanStatistic(rule.name) : rule.name; }

  /// The ranked rows as `s` (profile_id, value, updated_ms), and the condition that picks the board's.
  std::string From() const {
    return FromExperience()
               ? "(SELECT profile_id, experience AS value, 0 AS updated_ms FROM profile_levels) s WHERE s.value > 0"
               : "statistic_values s WHERE s.statistic = ? AND s.period = ?";
  }
  std::vector<Value> Parameters() const {
    if (FromExperience()) return {};
    return {Value(Statistic()), Value(period)};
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
std::variant<Board, Json> OpenBoard(Transaction& db, const StatisticRule& rule, const Json& version,
                                    bool clans = false) {
  Board board{rule};
  board.clans = clans;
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

/// Moves the counts of a row of `value`, reached at `updatedMs`, by `by`; a count that reaches 0 goes.
void Count(Transaction& db, std::string_view statistic, std::int64_t period, std::int64_t value, std::int64_t updatedMs,
           int by) {
  const auto hour = updatedMs / hourMs;
  db.Execute(
      "INSERT INTO statistic_counts (statistic, period, value, entries) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (statistic, period, value) DO UPDATE SET entries = statistic_counts.entries + excluded.entries",
      {statistic, period, value, by});
  db.Execute(
      "INSERT INTO statistic_hour_counts (statistic, period, value, hour, entries) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT (statistic, period, value, hour) DO UPDATE SET "
      "entries = statistic_hour_counts.entries + excluded.entries",
      {statistic, period, value, hour, by});
  if (by < 0) {
    db.Execute("DELETE FROM statistic_counts WHERE statistic = ? AND period = ? AND value = ? AND entries <= 0",
               {statistic, period, value});
    db.Execute(
        "DELETE FROM statistic_hour_counts WHERE statistic = ? AND period = ? AND value = ? AND hour = ? AND "
        "entries <= 0",
        {statistic, period, value, hour});
  }
}

/// A row's place in the board's order: the higher value first, then whoever reached it first, then the profile id.
struct Key {
  std::int64_t value = 0;
  std::int64_t updatedMs = 0;
  std::string profileId;
};

/// How many rows have a value above `value` (all of them with nothing).
std::int64_t RowsAbove(Transaction& db, const Board& board, std::optional<std::int64_t> value) {
  auto parameters = board.Parameters();
  std::optional<Row> row;
  if (board.FromExperience()) {
    std::string sql = fmt::format("SELECT COUNT(*) FROM {}", board.From());
    if (value) {
      sql += " AND s.value > ?";
      parameters.emplace_back(*value);
    }
    row = First(db, sql, parameters);
  } else {
    std::string sql = "SELECT COALESCE(SUM(entries), 0) FROM statistic_counts WHERE statistic = ? AND period = ?";
    if (value) {
      sql += " AND value > ?";
      parameters.emplace_back(*value);
    }
    row = First(db, sql, parameters);
  }
  return row ? row->Int(0) : 0;
}

/// The rows tied with `key` that stand ahead of it: on a statistic's board, those of the earlier hours by their
/// counts, then those of its own hour one by one.
std::int64_t TiesAhead(Transaction& db, const Board& board, const Key& key) {
  std::int64_t earlier = 0;
  std::int64_t since = 0;
  if (!board.FromExperience()) {
    const auto hour = key.updatedMs / hourMs;
    const auto counted = db.QueryOne(
        "SELECT COALESCE(SUM(entries), 0) FROM statistic_hour_counts WHERE statistic = ? AND period = ? AND "
        "value = ? AND hour < ?",
        {board.Statistic(), board.period, key.value, hour});
    earlier = counted ? counted->Int(0) : 0;
    since = hour * hourMs;
  }
  auto parameters = board.Parameters();
  for (const Value& each : {Value(key.value), Value(since), Value(key.updatedMs), Value(key.profileId)})
    parameters.push_back(each);
  const auto row = First(db,
                         fmt::format("SELECT COUNT(*) FROM {} AND s.value = ? AND s.updated_ms >= ? AND "
                                     "(s.updated_ms, s.profile_id) < (?, ?)",
                                     board.From()),
                         parameters);
  return earlier + (row ? row->Int(0) : 0);
}

struct Standing {
  std::int64_t value = 0;
  std::int64_t position = 0;
  std::optional<Key> key;  ///< where the profile's row stands, when it has one
};

/// Where the profile stands: its place among the board's rows, or after the last when it has none.
Standing StandingOf(Transaction& db, const Board& board, std::string_view profileId) {
  if (!board.FromExperience()) {
    // In one statement, as TiesAhead and RowsAbove count: the row, the values above it, its ties of earlier hours and
    // those of its own hour ahead of it.
    const auto own = db.QueryOne(
        "SELECT s.value, s.updated_ms, "
        "(SELECT COALESCE(SUM(c.entries), 0) FROM statistic_counts c WHERE c.statistic = s.statistic AND "
        "c.period = s.period AND c.value > s.value), "
        "(SELECT COALESCE(SUM(h.entries), 0) FROM statistic_hour_counts h WHERE h.statistic = s.statistic AND "
        "h.period = s.period AND h.value = s.value AND h.hour < s.updated_ms / ?), "
        "(SELECT COUNT(*) FROM statistic_values t WHERE t.statistic = s.statistic AND t.period = s.period AND "
        "t.value = s.value AND t.updated_ms >= s.updated_ms / ? * ? AND "
        "(t.updated_ms, t.profile_id) < (s.updated_ms, s.profile_id)) "
        "FROM statistic_values s WHERE s.statistic = ? AND s.period = ? AND s.profile_id = ?",
        {hourMs, hourMs, hourMs, board.Statistic(), board.period, profileId});
    if (!own) return {0, RowsAbove(db, board, std::nullopt), std::nullopt};
    return {own->Int(0), own->Int(2) + own->Int(3) + own->Int(4),
            Key{own->Int(0), own->Int(1), std::string(profileId)}};
  }
  auto parameters = board.Parameters();
  parameters.emplace_back(profileId);
  const auto own =
      First(db, fmt::format("SELECT s.value, s.updated_ms FROM {} AND s.profile_id = ?", board.From()), parameters);
  if (!own) return {0, RowsAbove(db, board, std::nullopt), std::nullopt};
  Key key{own->Int(0), own->Int(1), std::string(profileId)};
  const auto position = RowsAbove(db, board, key.value) + TiesAhead(db, board, key);
  return {key.value, position, std::move(key)};
}

struct Ranked {
  Key key;
  std::int64_t position = 0;
};

/// Up to `count` rows of one side of `key`: from it (itself included) down the board, or ahead of it up the board,
/// nearest first. Each side is two seeks of the ranking's index, the ties of the key's value and the values beyond.
std::vector<Key> Beside(Transaction& db, const Board& board, const Key& key, std::int64_t count, bool ahead) {
  std::vector<Key> rows;
  if (count < 1) return rows;
  const auto read = [&](std::string_view condition, std::vector<Value> values, std::string_view order) {
    auto parameters = board.Parameters();
    for (auto& each : values) parameters.push_back(std::move(each));
    parameters.emplace_back(count - static_cast<std::int64_t>(rows.size()));
    for (const auto& row : db.Query(fmt::format("SELECT s.value, s.updated_ms, s.profile_id FROM {} AND {} ORDER BY "
                                                "{} LIMIT ?",
                                                board.From(), condition, order),
                                    std::span<const Value>(parameters))) {
      rows.push_back({row.Int(0), row.Int(1), row.Text(2)});
    }
  };
  const std::vector<Value> tie{Value(key.value), Value(key.updatedMs), Value(key.profileId)};
  if (ahead) {
    read("s.value = ? AND (s.updated_ms, s.profile_id) < (?, ?)", tie, "s.updated_ms DESC, s.profile_id DESC");
    if (std::ssize(rows) < count)
      read("s.value > ?", {Value(key.value)}, "s.value, s.updated_ms DESC, s.profile_id DESC");
  } else {
    read("s.value = ? AND (s.updated_ms, s.profile_id) >= (?, ?)", tie, "s.updated_ms, s.profile_id");
    if (std::ssize(rows) < count) read("s.value < ?", {Value(key.value)}, "s.value DESC, s.updated_ms, s.profile_id");
  }
  return rows;
}

/// The row at `position`, or nothing past the board's end. A statistic's board finds the value that holds the
/// place by its counts and walks only the ties of that value.
std::optional<Key> RowAt(Transaction& db, const Board& board, std::int64_t position) {
  auto parameters = board.Parameters();
  std::int64_t within = position;
  std::string condition;
  if (!board.FromExperience() && position > 0) {
    parameters.emplace_back(position);
    const auto holder = First(db,
                              "SELECT value, above FROM (SELECT value, SUM(entries) OVER (ORDER BY value DESC) - "
                              "entries AS above FROM statistic_counts WHERE statistic = ? AND period = ?) c "
                              "WHERE above <= ? ORDER BY value LIMIT 1",
                              parameters);
    if (!holder) return std::nullopt;
    parameters = board.Parameters();
    parameters.emplace_back(holder->Int(0));
    within = position - holder->Int(1);
    condition = " AND s.value = ?";
  }
  parameters.emplace_back(within);
  const auto row = First(db,
                         fmt::format("SELECT s.value, s.updated_ms, s.profile_id FROM {}{} ORDER BY s.value DESC, "
                                     "s.updated_ms, s.profile_id LIMIT 1 OFFSET ?",
                                     board.From(), condition),
                         parameters);
  if (!row) return std::nullopt;
  return Key{row->Int(0), row->Int(1), row->Text(2)};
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

/// Whether the constraints ask no more of a profile than its name and data, which a page reads for all its rows at
/// once.
bool NamesAndDataOnly(const Json& constraints) {
  return std::ranges::none_of(std::initializer_list<std::string_view>{"LoadAvatar", "LoadClan", "LoadLevel",
                                                                      "LoadStatistics", "LoadOnlineStatus"},
                              [&](std::string_view part) { return constraints[part].BoolOr(false); });
}

/// The rows as `Entry` tells each.
std::vector<Json> Entries(FunctionCall& call, const Json& constraints, const std::vector<Ranked>& ranked) {
  std::vector<Json> rows;
  if (!NamesAndDataOnly(constraints)) {
    for (const auto& [key, position] : ranked)
      rows.push_back(Entry(call, constraints, key.profileId, position, key.value));
    return rows;
  }
  if (ranked.empty()) return rows;
  std::vector<Value> ids;
  ids.reserve(ranked.size());
  for (const auto& each : ranked) ids.emplace_back(each.key.profileId);
  std::string marks = "?";
  for (std::size_t i = 1; i < ids.size(); ++i) marks += ", ?";
  std::map<std::string, std::string, std::less<>> names;
  for (const auto& row : call.db.Query(
           fmt::format("SELECT profile_id, display_name FROM accounts WHERE profile_id IN ({})", marks), ids)) {
    names[row.Text(0)] = row.Text(1);
  }
  const bool withData = constraints["LoadProfileData"].BoolOr(false);
  std::map<std::string, Json, std::less<>> data;
  if (withData) {
    for (const auto& row : call.db.Query(fmt::format("SELECT profile_id, data_key, value FROM profile_data WHERE "
                                                     "profile_id IN ({}) ORDER BY profile_id, data_key",
                                                     marks),
                                         ids)) {
      const auto profileId = row.Text(0);
      const auto key = row.Text(1);
      // A player sees all of his own data, and of others' what they show.
      const bool shown = call.caller.isOperator || profileId == call.caller.profileId ||
                         std::ranges::find(publicDataKeys, key) != std::end(publicDataKeys);
      if (!shown) continue;
      auto [found, _] = data.try_emplace(profileId, Json::Object());
      found->second.Set(key, row.Text(2));
    }
  }
  for (const auto& [key, position] : ranked) {
    const auto name = names.find(key.profileId);
    auto entity = Json::Object(
        {{"ProfileID", key.profileId}, {"DisplayName", name != names.end() ? name->second : std::string()}});
    if (withData) {
      const auto found = data.find(key.profileId);
      entity.Set("ProfileData", Json::Object({{"Data", found != data.end() ? found->second : Json::Object()}}));
    }
    entity.Set("StatisticPosition", position);
    entity.Set("StatisticValue", key.value);
    rows.push_back(std::move(entity));
  }
  return rows;
}

std::vector<Ranked> RankedFrom(std::vector<Key> keys, std::int64_t first) {
  std::vector<Ranked> ranked;
  ranked.reserve(keys.size());
  for (auto& key : keys) ranked.push_back({std::move(key), first++});
  return ranked;
}

/// `count` rows of the board from `start`, in ranked order.
std::vector<Ranked> Page(Transaction& db, const Board& board, std::int64_t start, int count) {
  if (start == 0) {
    auto parameters = board.Parameters();
    parameters.emplace_back(static_cast<std::int64_t>(count));
    std::vector<Key> keys;
    for (const auto& row : db.Query(fmt::format("SELECT s.value, s.updated_ms, s.profile_id FROM {} ORDER BY "
                                                "s.value DESC, s.updated_ms, s.profile_id LIMIT ?",
                                                board.From()),
                                    std::span<const Value>(parameters))) {
      keys.push_back({row.Int(0), row.Int(1), row.Text(2)});
    }
    return RankedFrom(std::move(keys), 0);
  }
  const auto from = RowAt(db, board, start);
  if (!from) return {};
  return RankedFrom(Beside(db, board, *from, count, false), start);
}

/// `count` rows around the profile: it stands in the middle, or as far down as the board's top allows. A profile
/// with no row stands after the last, so the page is the board's end.
std::vector<Ranked> PageAround(Transaction& db, const Board& board, const Standing& own, int count) {
  const auto wanted = std::min<std::int64_t>(count / 2, own.position);
  if (!own.key) {
    auto last = wanted > 0 ? RowAt(db, board, own.position - 1) : std::nullopt;
    if (!last) return {};
    auto keys = Beside(db, board, *last, wanted - 1, true);
    std::ranges::reverse(keys);
    keys.push_back(*last);
    const auto first = own.position - std::ssize(keys);
    return RankedFrom(std::move(keys), first);
  }
  auto keys = Beside(db, board, *own.key, wanted, true);
  std::ranges::reverse(keys);
  const auto first = own.position - std::ssize(keys);
  for (auto& key : Beside(db, board, *own.key, count - std::ssize(keys), false)) keys.push_back(std::move(key));
  return RankedFrom(std::move(keys), first);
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
  // The caller's own account is known by his session.
  if (request.profileId != call.caller.profileId && !FindAccount(call.db, request.profileId)) {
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
  auto ranked = read == Read::FromStart ? Page(call.db, board, request.start, request.maxCount)
                                        : PageAround(call.db, board, own, request.maxCount);
  // The own row is read with the page's, and told apart after.
  ranked.push_back({own.key.value_or(Key{0, 0, request.profileId}), own.position});
  auto entries = Entries(call, request.constraints, ranked);
  auto ownEntry = std::move(entries.back());
  entries.pop_back();
  auto rows = Json::Array();
  for (auto& entry : entries) rows.Push(std::move(entry));
  return BoardReply(std::move(rows), std::move(ownEntry), board);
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
  struct Friend {
    std::string profileId;
    Standing standing;
  };
  std::vector<Friend> ranked;
  for (const auto& id : members) {
    if (auto standing = StandingOf(call.db, board, id); standing.key) ranked.push_back({id, standing});
  }
  std::ranges::sort(ranked, [](const Friend& a, const Friend& b) { return a.standing.position < b.standing.position; });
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

/// A player's or a clan's value after one update, and where it now stands.
struct Written {
  std::string statistic;
  Standing standing;
};

/// Adds to or sets the statistic `p["StatisticName"]` of `ownerId`, a player or a clan, by its rule, or an error to
/// answer with.
std::variant<Written, Json> WriteStatistic(FunctionCall& call, std::string_view ownerId, Change change, bool clans) {
  const auto& p = call.parameter;
  const auto name = p["StatisticName"].StringOr();
  const auto rule = FindStatistic(call.content, name);
  if (!rule) return InvalidInput(fmt::format("There is no statistic \"{}\"", name));
  if (!rule->writable) return InvalidInput(fmt::format("\"{}\" is kept by the server", name));
  const auto& field = p["StatisticValue"];
  const auto value = field.Int64Or(-1);
  if (!field.IsInteger() || value < 0 || value > rule->maxPerUpdate) {
    return InvalidInput(fmt::format("\"StatisticValue\" is a whole number from 0 to {}", rule->maxPerUpdate));
  }

  const auto now = BoardNowMs();
  const std::int64_t period = rule->reset == StatisticRule::Reset::Weekly ? WeekOf(now) : 0;
  const std::string statistic = clans ? ClanStatistic(rule->name) : rule->name;
  call.db.Execute("INSERT INTO statistic_boards (statistic, first_period) VALUES (?, ?) ON CONFLICT DO NOTHING",
                  {rule->name, period});
  const auto stored = call.db.QueryOne(
      "SELECT value, updated_ms FROM statistic_values WHERE statistic = ? AND period = ? AND profile_id = ?",
      {statistic, period, ownerId});
  const auto before = stored ? stored->Int(0) : 0;
  auto aggregation = change == Change::Add ? StatisticRule::Aggregation::Sum : rule->aggregation;
  std::int64_t after = value;
  if (aggregation == StatisticRule::Aggregation::Sum) after = std::min(before + value, maxValue);
  if (aggregation == StatisticRule::Aggregation::Max) after = std::max(before, value);
  // A row whose value did not change keeps its time, and with it its place among equals.
  if (!stored || after != before) {
    if (stored) Count(call.db, statistic, period, before, stored->Int(1), -1);
    Count(call.db, statistic, period, after, now, 1);
    call.db.Execute(
        "INSERT INTO statistic_values (statistic, period, profile_id, value, updated_ms) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (statistic, period, profile_id) DO UPDATE SET value = excluded.value, "
        "updated_ms = excluded.updated_ms",
        {statistic, period, ownerId, after, now});
  }
  auto opened = OpenBoard(call.db, *rule, Json(), clans);
  return Written{rule->name, StandingOf(call.db, std::get<Board>(opened), ownerId)};
}

Json ChangeStatistic(FunctionCall& call, Change change) {
  const auto& named = call.parameter["ProfileID"];
  if (named.IsString() && !named.AsString().empty() && named.AsString() != call.caller.profileId &&
      !call.caller.isOperator) {
    return NotYours();
  }
  const auto profileId = call.TargetProfile();
  if (!FindAccount(call.db, profileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", protocol::ServiceError::AccountNotFound);
  }
  auto written = WriteStatistic(call, profileId, change, false);
  if (auto* error = std::get_if<Json>(&written)) return std::move(*error);
  const auto& [statistic, own] = std::get<Written>(written);
  return Json::Object({{"ProfileID", profileId},
                       {"StatisticName", statistic},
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
  DeleteStatistics(call.db, call.TargetProfile());
  return Json::Object();
}

/// A clan on a board: its record as the constraints ask, its place and value.
Json ClanEntry(FunctionCall& call, const Json& constraints, std::string_view clanId, std::int64_t position,
               std::int64_t value) {
  auto entity = ClanEntity(call.db, call.content, clanId, constraints, call.caller.profileId)
                    .value_or(Json::Object({{"ClanID", std::string(clanId)}, {"DisplayName", ""}}));
  entity.Set("StatisticPosition", position);
  entity.Set("StatisticValue", value);
  return entity;
}

/// The clans' boards: from a place, or around a clan. Every answer carries the asking player's own clan's row, or for
/// a read around a clan, that clan's.
Json ReadClanBoard(FunctionCall& call, Read read) {
  const auto& p = call.parameter;
  const auto name = p["StatisticName"].StringOr();
  const auto rule = FindStatistic(call.content, name);
  if (!rule) return InvalidInput(fmt::format("There is no statistic \"{}\"", name));
  const auto& maxCount = p["MaxCount"];
  if (!maxCount.IsInteger() || maxCount.IntOr(0) < 1 || maxCount.IntOr(0) > maxRows) {
    return InvalidInput(fmt::format("\"MaxCount\" is a whole number from 1 to {}", maxRows));
  }
  const auto& startField = p["StartPostion"];
  if (!startField.IsNull() &&
      (!startField.IsInteger() || startField.Int64Or(-1) < 0 || startField.Int64Or(-1) > maxValue)) {
    return InvalidInput("\"StartPostion\" is a position on the board, from 0");
  }
  auto opened = OpenBoard(call.db, *rule, p["Version"], true);
  if (auto* error = std::get_if<Json>(&opened)) return std::move(*error);
  const auto& board = std::get<Board>(opened);
  const auto constraints = p["Constraints"].IsObject() ? p["Constraints"] : Json::Object();

  std::string clanId = read == Read::AroundProfile ? p["ClanID"].StringOr() : std::string();
  if (clanId.empty()) {
    if (const auto own = ClanOfProfile(call.db, call.caller.profileId)) clanId = own->clanId;
  }
  if (read == Read::AroundProfile && !ClanEntity(call.db, call.content, clanId, Json::Object(), "")) {
    return FunctionError(ErrorCode::CLAN_NOT_FOUND, "Clan not found", protocol::ServiceError::NotFound);
  }
  const auto own = clanId.empty() ? Standing{} : StandingOf(call.db, board, clanId);
  const int count = maxCount.IntOr(1);
  const auto ranked = read == Read::FromStart ? Page(call.db, board, startField.Int64Or(0), count)
                                              : PageAround(call.db, board, own, count);
  auto rows = Json::Array();
  for (const auto& [key, position] : ranked)
    rows.Push(ClanEntry(call, constraints, key.profileId, position, key.value));
  return Json::Object(
      {{"Leaderboard", std::move(rows)},
       {"ClanEntry", clanId.empty() ? Json() : ClanEntry(call, constraints, clanId, own.position, own.value)},
       {"NextReset", board.nextResetMs ? Json(IsoTime(*board.nextResetMs)) : Json()},
       {"Version", board.version}});
}

Json GetClansLeaderboard(FunctionCall& call) { return ReadClanBoard(call, Read::FromStart); }
Json GetLeaderboardAroundClan(FunctionCall& call) { return ReadClanBoard(call, Read::AroundProfile); }

/// A clan's statistic is changed by its members whose role allows it, for their own clan only.
Json ChangeClanStatistic(FunctionCall& call, Change change) {
  const auto clanId = call.parameter["ClanID"].StringOr();
  const auto own = ClanOfProfile(call.db, call.caller.profileId);
  if (!call.caller.isOperator) {
    if (!own || own->clanId != clanId) {
      return FunctionError(ErrorCode::PROFILE_IS_NOT_MEMBER_OF_CLAN, "The player is not a member of this clan",
                           protocol::ServiceError::NotAuthorized);
    }
    if (!ClanRoleAllows(call.content, own->roleId, ClanPermission::UpdateStatistics)) {
      return FunctionError(ErrorCode::NOT_ENOUGH_RIGHTS, "Your clan role does not allow this",
                           protocol::ServiceError::NotAuthorized);
    }
  } else if (!ClanEntity(call.db, call.content, clanId, Json::Object(), "")) {
    return FunctionError(ErrorCode::CLAN_NOT_FOUND, "Clan not found", protocol::ServiceError::NotFound);
  }
  auto written = WriteStatistic(call, clanId, change, true);
  if (auto* error = std::get_if<Json>(&written)) return std::move(*error);
  const auto& [statistic, standing] = std::get<Written>(written);
  return Json::Object({{"ClanID", clanId},
                       {"StatisticName", statistic},
                       {"StatisticValue", standing.value},
                       {"StatisticPosition", standing.position}});
}

Json AddClanStatisticPoint(FunctionCall& call) { return ChangeClanStatistic(call, Change::Add); }
Json UpdateClanStatisticPoint(FunctionCall& call) { return ChangeClanStatistic(call, Change::ByRule); }

const RegisterFunction registrations[] = {
    {"GetLeaderboard", Access::Player, &GetLeaderboard},
    {"GetLeaderboardAroundPlayer", Access::Player, &GetLeaderboardAroundPlayer},
    {"GetFriendsLeaderboard", Access::Player, &GetFriendsLeaderboard},
    {"UpdateStatisticPoint", Access::Player, &UpdateStatisticPoint, Storage::Writes},
    {"AddStatisticPoint", Access::Player, &AddStatisticPoint, Storage::Writes},
    {"ResetPlayerStatistics", Access::Player, &ResetPlayerStatistics, Storage::Writes},
    {"GetClansLeaderboard", Access::Player, &GetClansLeaderboard},
    {"GetLeaderboardAroundClan", Access::Player, &GetLeaderboardAroundClan},
    {"AddClanStatisticPoint", Access::Player, &AddClanStatisticPoint, Storage::Writes},
    {"UpdateClanStatisticPoint", Access::Player, &UpdateClanStatisticPoint, Storage::Writes},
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

void DeleteStatistics(Transaction& db, std::string_view profileId) {
  for (const auto& row : db.Query(
           "SELECT statistic, period, value, updated_ms FROM statistic_values WHERE profile_id = ?", {profileId})) {
    Count(db, row.Text(0), row.Int(1), row.Int(2), row.Int(3), -1);
  }
  db.Execute("DELETE FROM statistic_values WHERE profile_id = ?", {profileId});
}

namespace {

std::vector<HeldStatistic> HeldOn(Transaction& db, const ServerContent& content, std::string_view id, bool clans) {
  std::vector<HeldStatistic> held;
  for (const auto& each : content.File("statistics")["Statistics"].Items()) {
    const auto rule = FindStatistic(content, each["Name"].StringOr());
    if (!rule) continue;
    const auto board = std::get<Board>(OpenBoard(db, *rule, Json(), clans));
    const auto own = StandingOf(db, board, id);
    if (own.key) held.push_back({rule->name, own.value, own.position, board.version});
  }
  return held;
}

}  // namespace

std::vector<HeldStatistic> StatisticsOf(Transaction& db, const ServerContent& content, std::string_view profileId) {
  return HeldOn(db, content, profileId, false);
}

std::vector<HeldStatistic> ClanStatisticsOf(Transaction& db, const ServerContent& content, std::string_view clanId) {
  return HeldOn(db, content, clanId, true);
}

std::int64_t BoardNowMs() { return NowMs() + clockOffsetMs.load(); }
void ShiftBoardClock(std::int64_t offsetMs) { clockOffsetMs += offsetMs; }

std::int64_t WeekOf(std::int64_t ms) {
  const auto since = ms - firstMondayMs;
  return since >= 0 ? since / weekMs : (since - weekMs + 1) / weekMs;
}

std::int64_t WeekStartMs(std::int64_t week) { return firstMondayMs + week * weekMs; }

}  // namespace velkor::server
