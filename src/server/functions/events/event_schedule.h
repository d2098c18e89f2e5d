#pragma once

// The schedules of live events: five-field cron expressions (minute, hour, day of month, month, day of week) read
// in universal time. A field is "*", a number, a range "a-b", any of these with a step "/n", or a list of them; days
// of the week are 0 to 7 (0 and 7 Sunday) or their three-letter English names. As usual, when both day fields are
// restricted a day matches either of them.

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class CronSchedule {
 public:
  /// None for a text that is not such an expression.
  static std::optional<CronSchedule> Parse(std::string_view expression);

  /// The last moment of the schedule at or before `nowMs`, within a year and a day; none if there is none.
  std::optional<std::int64_t> Previous(std::int64_t nowMs) const;
  /// The first moment after `nowMs`, within a year and a day.
  std::optional<std::int64_t> Next(std::int64_t nowMs) const;

 private:
  bool DayMatches(std::int64_t dayNumber) const;

  std::bitset<60> _minutes;
  std::bitset<24> _hours;
  std::bitset<32> _daysOfMonth;
  std::bitset<13> _months;
  std::bitset<7> _daysOfWeek;
  bool _anyDayOfMonth = true;
  bool _anyDayOfWeek = true;
};

/// Refuses an events file whose events lack an id, repeat one, or name a schedule that does not read, with
/// `ContentError`.
void CheckEvents(const Json& events);

}  // namespace velkor::server
