// The reward calendars: one reward a day on the player's own calendar (the body's "TimeZone"). The server decides
// which day is open, which were missed, when a calendar ends and what a skipped day costs, and pays each day once:
// a day's claim is a row whose key refuses a repeat. A calendar that is bought is sold through the catalogue purchase
// of "QRVCalendar", which charges and records it in one transaction.
//
// A custom calendar starts on the day the player first sees it. Day by day its next position opens; a day not
// collected is missed, unless "NoPenalty" keeps it open. With "DontIncrementIndexWhenSkipping" it is a streak
// instead: the next position opens on each new day on which the last was collected, and nothing is missed. A
// "Looped" calendar begins again after its last day; any other is then done. A weekly calendar is the player's
// week from Monday, a monthly one the month.

#include <algorithm>
#include <chrono>
#include <set>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/calendars/calendar_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/rewards/pay_reward.h"
#include "server/functions/store/catalog_sales.h"
#include "server/functions/store/store_content.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

const RegisterMigration calendarTables{2822, "reward_calendars", R"(
CREATE TABLE calendar_progress (
  profile_id TEXT NOT NULL,
  calendar_id TEXT NOT NULL,
  cycle BIGINT NOT NULL,
  start_day BIGINT NOT NULL,
  PRIMARY KEY (profile_id, calendar_id)
);
CREATE TABLE calendar_claims (
  profile_id TEXT NOT NULL,
  calendar_id TEXT NOT NULL,
  cycle BIGINT NOT NULL,
  position BIGINT NOT NULL,
  claimed_day BIGINT NOT NULL,
  claimed_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, calendar_id, cycle, position)
);
CREATE TABLE calendar_purchases (
  profile_id TEXT NOT NULL,
  calendar_id TEXT NOT NULL,
  purchased_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, calendar_id)
)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr std::string_view CalendarCatalog = "QRVCalendar";
constexpr std::int64_t msPerDay = 86'400'000;
constexpr std::int64_t maxOffsetMs = 14 * 3'600'000;
// NOLINTEND(readability-identifier-naming)

/// The player's day: the days since 1970 on the player's own calendar, and where the day's midnights fall.
struct PlayerDay {
  std::int64_t day = 0;
  std::int64_t offsetMs = 0;

  static PlayerDay Of(const Json& body, std::int64_t nowMs) {
    const auto offset = std::clamp<std::int64_t>(body["TimeZone"].Int64Or(0), -maxOffsetMs, maxOffsetMs);
    const auto local = nowMs + offset;
    return {local >= 0 ? local / msPerDay : (local - msPerDay + 1) / msPerDay, offset};
  }
  /// The universal moment of the local midnight that begins `day`.
  std::int64_t MidnightOf(std::int64_t localDay) const { return localDay * msPerDay - offsetMs; }
};

/// One calendar as it stands for a player today.
struct Standing {
  const Json* calendar = nullptr;
  bool available = false;  ///< enabled, and bought if it must be
  bool done = false;       ///< a calendar that does not loop, past its last day
  std::int64_t cycle = 0;
  std::int64_t startDay = 0;
  int currentIndex = 0;
  std::int64_t endMs = 0;
  Json positions = Json::Array();  ///< the game's `CalendarPosition` records
  int badge = 0;
};

CalendarTemplate TemplateOf(const Json& calendar) {
  return static_cast<CalendarTemplate>(calendar["Template"].IntOr(0));
}

bool MustBeBought(const Json& calendar) {
  return static_cast<ActivationType>(calendar["Activation"].IntOr(0)) == ActivationType::BY_PURCHASE;
}

bool Owns(Transaction& db, std::string_view profileId, std::string_view calendarId) {
  return db
      .QueryOne("SELECT 1 FROM calendar_purchases WHERE profile_id = ? AND calendar_id = ?", {profileId, calendarId})
      .has_value();
}

/// Claimed positions of a cycle, with the day each was claimed.
std::map<int, std::int64_t> Claims(Transaction& db, std::string_view profileId, std::string_view calendarId,
                                   std::int64_t cycle) {
  std::map<int, std::int64_t> claims;
  for (const auto& row : db.Query("SELECT position, claimed_day FROM calendar_claims WHERE profile_id = ? AND "
                                  "calendar_id = ? AND cycle = ?",
                                  {profileId, calendarId, cycle})) {
    claims[static_cast<int>(row.Int(0))] = row.Int(1);
  }
  return claims;
}

/// A custom calendar's cycle and first day, starting it (or its next cycle, when it loops) as the days require.
void PlaceCustom(Transaction& db, Standing& standing, std::string_view profileId, const PlayerDay& today) {
  const Json& calendar = *standing.calendar;
  const auto id = calendar["ID"].StringOr();
  const int count = calendar["Positions"].Size();
  db.Execute(
      "INSERT INTO calendar_progress (profile_id, calendar_id, cycle, start_day) VALUES (?, ?, 0, ?) "
      "ON CONFLICT DO NOTHING",
      {profileId, id, today.day});
  const auto row = db.QueryOne(
      "SELECT cycle, start_day FROM calendar_progress WHERE profile_id = ? AND calendar_id = ?", {profileId, id});
  standing.cycle = row ? row->Int(0) : 0;
  standing.startDay = row ? row->Int(1) : today.day;
  bool over = false;
  if (calendar["DontIncrementIndexWhenSkipping"].BoolOr(false)) {
    const auto claims = Claims(db, profileId, id, standing.cycle);
    std::int64_t last = -1;
    for (const auto& [position, day] : claims) last = std::max(last, day);
    over = static_cast<int>(claims.size()) >= count && last < today.day;
  } else {
    over = today.day - standing.startDay >= count;
  }
  if (!over) return;
  if (!calendar["Looped"].BoolOr(false)) {
    standing.done = true;
    return;
  }
  ++standing.cycle;
  standing.startDay = today.day;
  db.Execute("UPDATE calendar_progress SET cycle = ?, start_day = ? WHERE profile_id = ? AND calendar_id = ?",
             {standing.cycle, standing.startDay, profileId, id});
}

Json PositionRecord(const Json& position, int index, bool active, bool rewarded, bool missed, bool open) {
  return Json::Object({{"Position", index},
                       {"Active", active},
                       {"Rewarded", rewarded},
                       {"Missed", missed},
                       {"CanBeRewarded", open && !rewarded},
                       {"Reward", position["Reward"].IsObject() ? position["Reward"] : Json::Object()},
                       {"Events", Json::Object({{"Events", Json::Array()}})}});
}

Standing Stand(Transaction& db, const Json& calendar, std::string_view profileId, const PlayerDay& today) {
  Standing standing;
  standing.calendar = &calendar;
  const auto id = calendar["ID"].StringOr();
  standing.available = calendar["Enabled"].BoolOr(true) && (!MustBeBought(calendar) || Owns(db, profileId, id));
  const Json* entries = &calendar["Positions"];
  std::int64_t count = 0;
  switch (TemplateOf(calendar)) {
    case CalendarTemplate::WEEKLY_TEMPLATE: {
      entries = &calendar["WeekTemplate"]["Position"];
      const auto weekday = ((today.day + 3) % 7 + 7) % 7;  // 1970-01-01 was a Thursday
      standing.startDay = today.day - weekday;
      standing.cycle = standing.startDay;
      count = 7;
      break;
    }
    case CalendarTemplate::MONTHLY_TEMPLATE: {
      using namespace std::chrono;
      const year_month_day date{sys_days(std::chrono::days(today.day))};
      const auto first = sys_days(date.year() / date.month() / 1);
      const auto next = sys_days((date.year() / date.month() + months(1)) / 1);
      entries = &calendar["MonthTemplate"]["Positions"][static_cast<int>(unsigned(date.month())) - 1];
      standing.startDay = first.time_since_epoch().count();
      standing.cycle = standing.startDay;
      count = (next - first).count();
      break;
    }
    case CalendarTemplate::CUSTOM:
      count = entries->Size();
      if (standing.available) PlaceCustom(db, standing, profileId, today);
      break;
  }
  const bool streak =
      TemplateOf(calendar) == CalendarTemplate::CUSTOM && calendar["DontIncrementIndexWhenSkipping"].BoolOr(false);
  const bool noPenalty = calendar["NoPenalty"].BoolOr(false);
  const auto claims = standing.available ? Claims(db, profileId, id, standing.cycle) : std::map<int, std::int64_t>{};
  std::int64_t lastClaim = -1;
  for (const auto& [position, day] : claims) lastClaim = std::max(lastClaim, day);
  const int open = streak ? static_cast<int>(claims.size()) : static_cast<int>(today.day - standing.startDay);
  standing.currentIndex = std::min<int>(open, static_cast<int>(count) - 1);
  standing.endMs = today.MidnightOf(streak ? today.day + count - open : standing.startDay + count);
  for (int index = 0; index < count; ++index) {
    const bool rewarded = claims.contains(index);
    const bool today_s = index == open && (!streak || lastClaim < today.day);
    const bool missed = !streak && index < open && !rewarded && !noPenalty;
    const bool collectable =
        standing.available && !standing.done && (today_s || (noPenalty && !streak && index < open));
    auto record = PositionRecord((*entries)[index], index, index == open, rewarded, missed, collectable);
    if (record["CanBeRewarded"].BoolOr(false)) ++standing.badge;
    standing.positions.Push(std::move(record));
  }
  return standing;
}

Json InstanceRecord(const Standing& standing) {
  const Json& calendar = *standing.calendar;
  return Json::Object({{"ID", calendar["ID"]},
                       {"InstanceID", fmt::format("{}-{}", calendar["ID"].StringOr(), standing.cycle)},
                       {"DisplayName", calendar["DisplayName"].StringOr()},
                       {"Description", calendar["Description"].StringOr()},
                       {"Enabled", calendar["Enabled"].BoolOr(true)},
                       {"Looped", calendar["Looped"].BoolOr(false)},
                       {"NoPenalty", calendar["NoPenalty"].BoolOr(false)},
                       {"DontIncrementIndexWhenSkipping", calendar["DontIncrementIndexWhenSkipping"].BoolOr(false)},
                       {"Price", calendar["Price"].IsObject() ? calendar["Price"] : Json::Object()},
                       {"Template", calendar["Template"].IntOr(0)},
                       {"Activation", calendar["Activation"].IntOr(0)},
                       {"Positions", standing.positions},
                       {"CurrentIndex", standing.currentIndex},
                       {"IsAvailable", standing.available},
                       {"BadgeCount", standing.available ? standing.badge : 0},
                       {"EndDate", IsoMoment(standing.endMs)},
                       {"CustomDataClassName", calendar["CustomDataClassName"].StringOr()},
                       {"CustomRawData", calendar["CustomRawData"].StringOr()}});
}

/// The calendars a player is shown: enabled, and not done.
std::vector<Standing> Shown(FunctionCall& call, const PlayerDay& today) {
  std::vector<Standing> shown;
  for (const Json& calendar : Calendars(call.content)) {
    if (!calendar["Enabled"].BoolOr(true)) continue;
    auto standing = Stand(call.db, calendar, call.TargetProfile(), today);
    if (!standing.done) shown.push_back(std::move(standing));
  }
  return shown;
}

Json NotFound(std::string_view id) {
  return FunctionError(ErrorCode::CALENDAR_NOT_FOUND, fmt::format("There is no calendar \"{}\"", id));
}

Json GetAllCalendars(FunctionCall& call) {
  auto list = Json::Array();
  for (const auto& standing : Shown(call, PlayerDay::Of(call.parameter, NowMs()))) list.Push(InstanceRecord(standing));
  return Json::Object({{"Instances", std::move(list)}});
}

Json GetCalendarBadge(FunctionCall& call) {
  int count = 0;
  for (const auto& standing : Shown(call, PlayerDay::Of(call.parameter, NowMs()))) count += standing.badge;
  return Json::Object({{"Count", count}});
}

/// The body's calendar, enabled, or the error.
std::variant<const Json*, Json> NamedCalendar(FunctionCall& call) {
  const auto id = call.parameter["CalendarID"].StringOr();
  const Json& calendar = FindCalendar(call.content, id);
  if (calendar.IsNull()) return NotFound(id);
  if (!calendar["Enabled"].BoolOr(true)) {
    return FunctionError(ErrorCode::CALENDAR_NOT_ENABLED, fmt::format("The calendar \"{}\" is closed", id));
  }
  return &calendar;
}

Json GetCalendar(FunctionCall& call) {
  auto named = NamedCalendar(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  return InstanceRecord(
      Stand(call.db, *std::get<const Json*>(named), call.TargetProfile(), PlayerDay::Of(call.parameter, NowMs())));
}

Json PickupCalendarReward(FunctionCall& call) {
  auto named = NamedCalendar(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& calendar = *std::get<const Json*>(named);
  const auto profileId = call.TargetProfile();
  const auto now = NowMs();
  const auto today = PlayerDay::Of(call.parameter, now);
  const auto standing = Stand(call.db, calendar, profileId, today);
  if (!standing.available) {
    return FunctionError(ErrorCode::REWARD_NOT_AVAILAVLE, "This calendar must be bought first");
  }
  const Json& field = call.parameter["Index"];
  const int index = field.IsInteger() ? field.IntOr(-1) : -1;
  if (index < 0 || index >= standing.positions.Size()) {
    return FunctionError(ErrorCode::INVALID_INDEX, fmt::format("The calendar has no day {}", index + 1));
  }
  const Json& position = standing.positions[index];
  if (position["Rewarded"].BoolOr(false)) {
    return FunctionError(ErrorCode::ALREADY_REWARDED, fmt::format("Day {} was collected", index + 1));
  }
  if (!position["CanBeRewarded"].BoolOr(false)) {
    return FunctionError(ErrorCode::REWARD_NOT_AVAILAVLE, fmt::format("Day {} is not open", index + 1));
  }
  // The claim's row is its receipt: a day is paid once in a cycle.
  if (call.db.Execute("INSERT INTO calendar_claims (profile_id, calendar_id, cycle, position, claimed_day, claimed_ms) "
                      "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
                      {profileId, calendar["ID"].StringOr(), standing.cycle, index, today.day, now}) == 0) {
    return FunctionError(ErrorCode::ALREADY_REWARDED, fmt::format("Day {} was collected", index + 1));
  }
  auto updated = position;
  updated.Set("Rewarded", true);
  updated.Set("CanBeRewarded", false);
  return Json::Object({{"RewardResult", PayPlayerReward(call.db, call.content, profileId, position["Reward"])},
                       {"UpdatedPosition", std::move(updated)}});
}

Json ResetCalendar(FunctionCall& call) {
  auto named = NamedCalendar(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& calendar = *std::get<const Json*>(named);
  const auto profileId = call.TargetProfile();
  for (const char* table : {"calendar_progress", "calendar_claims"}) {
    call.db.Execute(fmt::format("DELETE FROM {} WHERE profile_id = ? AND calendar_id = ?", table),
                    {profileId, calendar["ID"].StringOr()});
  }
  return InstanceRecord(Stand(call.db, calendar, profileId, PlayerDay::Of(call.parameter, NowMs())));
}

/// Gives a calendar that is bought to a player for nothing: an operator's act.
Json GrantCalendar(FunctionCall& call) {
  auto named = NamedCalendar(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& calendar = *std::get<const Json*>(named);
  const auto profileId = call.TargetProfile();
  if (call.db.Execute("INSERT INTO calendar_purchases (profile_id, calendar_id, purchased_ms) VALUES (?, ?, ?) "
                      "ON CONFLICT DO NOTHING",
                      {profileId, calendar["ID"].StringOr(), NowMs()}) == 0) {
    return FunctionError(ErrorCode::CALENDAR_ALREADY_PURCHASED, "The player has this calendar already");
  }
  return InstanceRecord(Stand(call.db, calendar, profileId, PlayerDay::Of(call.parameter, NowMs())));
}

/// Whether the calendar may be bought, and its price.
Json PreCalendarPurchaseProccess(FunctionCall& call) {
  auto named = NamedCalendar(call);
  if (auto* error = std::get_if<Json>(&named)) return std::move(*error);
  const Json& calendar = *std::get<const Json*>(named);
  if (!MustBeBought(calendar)) {
    return FunctionError(ErrorCode::CALENDAR_CANNOT_BE_PURCHASED, "This calendar is free to every player");
  }
  if (Owns(call.db, call.caller.profileId, calendar["ID"].StringOr())) {
    return FunctionError(ErrorCode::CALENDAR_ALREADY_PURCHASED, "You have this calendar already");
  }
  return Json::Object({{"Price", calendar["Price"]}});
}

/// The sale of a calendar that is bought, at its price.
std::int64_t SellCalendar(Transaction& db, const ServerContent& content, const Sale& sale) {
  const Json& calendar = FindCalendar(content, sale.itemId);
  if (calendar.IsNull() || !calendar["Enabled"].BoolOr(true) || !MustBeBought(calendar)) {
    throw SaleRefused{ServiceError::ItemNotForSale, "The calendar " + sale.itemId + " is not sold"};
  }
  if (calendar["Price"]["CurrencyID"].StringOr() != sale.currency) {
    throw SaleRefused{ServiceError::ItemNotForSale, "The calendar is not sold for " + sale.currency};
  }
  if (db.Execute("INSERT INTO calendar_purchases (profile_id, calendar_id, purchased_ms) VALUES (?, ?, ?) "
                 "ON CONFLICT DO NOTHING",
                 {sale.profileId, sale.itemId, sale.nowMs}) == 0) {
    throw SaleRefused{ServiceError::ItemNotForSale, "You have this calendar already"};
  }
  return calendar["Price"]["CurrencyValue"].Int64Or(0);
}

const RegisterCatalogSeller calendarSales{std::string(CalendarCatalog), &SellCalendar};

const RegisterFunction registrations[] = {
    {"GetAllCalendars", Access::Player, &GetAllCalendars, Storage::Writes},
    {"GetCalendar", Access::Player, &GetCalendar, Storage::Writes},
    {"GetCalendarBadge", Access::Player, &GetCalendarBadge, Storage::Writes},
    {"PickupCalendarReward", Access::Player, &PickupCalendarReward, Storage::Writes},
    {"ResetCalendar", Access::Operator, &ResetCalendar, Storage::Writes},
    {"GrantCalendar", Access::Operator, &GrantCalendar, Storage::Writes},
    {"PreCalendarPurchaseProccess", Access::Player, &PreCalendarPurchaseProccess},
};

}  // namespace
}  // namespace velkor::server
