/*
 * Turns five-field cron expressions into sets of bits and searches them for the nearest matching
 * minute before or after a moment. `Parse` must succeed first: it splits the expression and has
 * `ReadField` fill one set per field. `Previous` and `Next` then walk day by day, let `DayMatches`
 * rule out whole days, and try hours and minutes within the rest. Moments are milliseconds since
 * 1970, and days and hours are those of UTC. `CheckEvents` applies the same parser to the content
 * and throws on a schedule that does not read.
 */
#include "server/functions/events/event_schedule.h"

#include <array>
#include <charconv>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "server/content/server_content.h"

namespace velkor::server {
namespace {

using namespace std::chrono;

constexpr std::int64_t MS_PER_MINUTE = 60'000;
constexpr std::int64_t MS_PER_DAY = 86'400'000;
// One day more than a leap year, so a date that every year has is found even when today's
// occurrence is just out of reach.
constexpr int DAYS_SEARCHED = 367;

constexpr std::array<std::string_view, 7> DAY_NAMES{"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// Empty parts are kept: "1,,2" gives three, and the empty one then fails in `Number`, which
// refuses the field.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// The whole text must be a number, so "5x" reads as nothing. Day names are taken in either case.
std::optional<int> Number(std::string_view text, bool dayOfWeek) {
  if (dayOfWeek) {
    for (std::size_t i = 0; i < DAY_NAMES.size(); ++i) {
      if (text.size() == 3 && std::toupper(text[0]) == DAY_NAMES[i][0] && std::toupper(text[1]) == DAY_NAMES[i][1] &&
          std::toupper(text[2]) == DAY_NAMES[i][2]) {
        return static_cast<int>(i);
      }
    }
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

/// Sets the bits of one field, whose values run from `low` to `high`; false for a field that does not read.
template <std::size_t N>
bool ReadField(std::string_view field, int low, int high, bool dayOfWeek, std::bitset<N>& bits, bool& any) {
  any = field == "*";
  for (const auto part : Split(field, ',')) {
    const auto slash = part.find('/');
    const auto range = part.substr(0, slash);
    int step = 1;
    if (slash != std::string_view::npos) {
      const auto read = Number(part.substr(slash + 1), false);
      // A step of 0 would keep the loop below from ever ending.
      if (!read || *read < 1) return false;
      step = *read;
    }
    int from = low, to = high;
    if (range != "*") {
      const auto dash = range.find('-');
      const auto first = Number(range.substr(0, dash), dayOfWeek);
      if (!first) return false;
      from = to = *first;
      if (dash != std::string_view::npos) {
        const auto last = Number(range.substr(dash + 1), dayOfWeek);
        if (!last) return false;
        to = *last;
      } else if (slash != std::string_view::npos) {
        // A start with a step but no end runs to the top of the field: "5/15" in the minutes gives
        // 5, 20, 35 and 50.
        to = high;
      }
    }
    // Ranges do not wrap, so "FRI-MON" (5 to 1) is refused.
    if (from < low || to > high || from > to) return false;
    // Sunday is both 0 and 7: "5-7" sets 5, 6 and 0.
    for (int value = from; value <= to; value += step) bits.set(dayOfWeek ? value % 7 : value);
  }
  return true;
}

}  // namespace

std::optional<CronSchedule> CronSchedule::Parse(std::string_view expression) {
  std::vector<std::string_view> fields;
  for (const auto part : Split(expression, ' ')) {
    if (!part.empty()) fields.push_back(part);
  }
  if (fields.size() != 5) return std::nullopt;
  CronSchedule schedule;
  bool any = false;
  if (!ReadField(fields[0], 0, 59, false, schedule._minutes, any) ||
      !ReadField(fields[1], 0, 23, false, schedule._hours, any) ||
      !ReadField(fields[2], 1, 31, false, schedule._daysOfMonth, schedule._anyDayOfMonth) ||
      !ReadField(fields[3], 1, 12, false, schedule._months, any) ||
      !ReadField(fields[4], 0, 7, true, schedule._daysOfWeek, schedule._anyDayOfWeek)) {
    return std::nullopt;
  }
  return schedule;
}

// With both day fields restricted, either is enough: "0 0 13 * FRI" matches each 13th and each
// Friday. If one is "*", its bits are all set, so the other alone decides.
bool CronSchedule::DayMatches(std::int64_t dayNumber) const {
  const sys_days day{days(dayNumber)};
  const year_month_day date{day};
  if (!_months.test(static_cast<unsigned>(date.month()))) return false;
  const bool monthDay = _daysOfMonth.test(static_cast<unsigned>(date.day()));
  const bool weekDay = _daysOfWeek.test(weekday(day).c_encoding());
  if (_anyDayOfMonth || _anyDayOfWeek) return monthDay && weekDay;
  return monthDay || weekDay;
}

std::optional<std::int64_t> CronSchedule::Previous(std::int64_t nowMs) const {
  // Rounds down before 1970 too: -1 ms belongs to day -1, where plain division would give day 0.
  const std::int64_t today = nowMs >= 0 ? nowMs / MS_PER_DAY : (nowMs - MS_PER_DAY + 1) / MS_PER_DAY;
  for (std::int64_t day = today; day > today - DAYS_SEARCHED; --day) {
    if (!DayMatches(day)) continue;
    for (int hour = 23; hour >= 0; --hour) {
      if (!_hours.test(hour)) continue;
      for (int minute = 59; minute >= 0; --minute) {
        const std::int64_t moment = day * MS_PER_DAY + (hour * 60 + minute) * MS_PER_MINUTE;
        // On the current day this comparison also passes over the minutes still to come.
        if (_minutes.test(minute) && moment <= nowMs) return moment;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::int64_t> CronSchedule::Next(std::int64_t nowMs) const {
  const std::int64_t today = nowMs >= 0 ? nowMs / MS_PER_DAY : (nowMs - MS_PER_DAY + 1) / MS_PER_DAY;
  for (std::int64_t day = today; day < today + DAYS_SEARCHED; ++day) {
    if (!DayMatches(day)) continue;
    for (int hour = 0; hour < 24; ++hour) {
      if (!_hours.test(hour)) continue;
      for (int minute = 0; minute < 60; ++minute) {
        const std::int64_t moment = day * MS_PER_DAY + (hour * 60 + minute) * MS_PER_MINUTE;
        if (_minutes.test(minute) && moment > nowMs) return moment;
      }
    }
  }
  return std::nullopt;
}

void CheckEvents(const Json& events) {
  if (events.IsNull()) return;
  const auto& list = events["Events"];
  if (!list.IsArray()) throw ContentError("events.json: \"Events\" is an array of events");
  std::set<std::string> ids;
  for (const auto& event : list.Items()) {
    const auto id = event["ID"].StringOr();
    if (id.empty()) throw ContentError("events.json: an event has no \"ID\"");
    if (!ids.insert(id).second) throw ContentError(fmt::format("events.json: {} is listed twice", id));
    // `EventRecord` takes whatever is not MANUAL for a schedule, so a misspelt type has to be
    // stopped here.
    const auto execute = event["ExecuteType"].StringOr("MANUAL");
    if (execute != "MANUAL" && execute != "BY_CRON_EXPRESSION") {
      throw ContentError(fmt::format("events.json: {} has no \"ExecuteType\" MANUAL or BY_CRON_EXPRESSION", id));
    }
    if (execute == "BY_CRON_EXPRESSION" && !CronSchedule::Parse(event["CronExpression"].StringOr())) {
      throw ContentError(fmt::format("events.json: the schedule of {} does not read", id));
    }
    if (event["DurationInSeconds"].IntOr(86400) < 60) {
      throw ContentError(fmt::format("events.json: {} lasts less than a minute", id));
    }
  }
}

}  // namespace velkor::server
