/*
 * Defines cron presets as string constants and pairs each with its own name in the array All. The
 * list functions walk All and copy one half of every pair into new strings, so names and values
 * come out in the same order and share an index. A new preset needs both a constant and a line in
 * All to appear in those lists.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkor::backend {

/// The schedules offered for live events, as five-field cron expressions (minute, hour, day of month, month, day of
/// week). The server runs them; the game only shows and sends them.
namespace CronExpression {

inline constexpr std::string_view EVERY_HOUR = "0 * * * *";
// A step in the hour field counts from 0, so this matches 0, 3, 6 and so on to 21, at minute 0:
// eight runs a day.
inline constexpr std::string_view EVERY_3_HOUR = "0 */3 * * *";
inline constexpr std::string_view EVERY_6_HOUR = "0 */6 * * *";
inline constexpr std::string_view EVERY_12_HOUR = "0 */12 * * *";
inline constexpr std::string_view EVERY_DAY_AT_12_00_AM = "0 0 * * *";
inline constexpr std::string_view EVERY_DAY_AT_2_00_AM = "0 2 * * *";
inline constexpr std::string_view AT_12_00_AM_ONLY_ON_FRIDAY = "0 0 * * FRI";
inline constexpr std::string_view AT_12_00_AM_ONLY_ON_SUNDAY = "0 0 * * SUN";
inline constexpr std::string_view AT_12_00_AM_ONLY_ON_MONDAY = "0 0 * * MON";
inline constexpr std::string_view AT_12_00_AM_ONLY_ON_THURSDAY = "0 0 * * THU";
inline constexpr std::string_view AT_12_00_AM_ONLY_ON_WEDNESDAY = "0 0 * * WED";
inline constexpr std::string_view AT_12_00_AM_ONLY_ON_TUESDAY = "0 0 * * TUE";
inline constexpr std::string_view AT_12_00_AM_ONLY_ON_SATURDAY = "0 0 * * SAT";
inline constexpr std::string_view AT_12_00_EVERY_DAY_FROM_MONDAY_TO_FRIDAY = "0 0 * * 1-5";
// Weekdays are numbered from Sunday as 0, so 6,0 is Saturday and Sunday, and 1-5 above is Monday
// to Friday.
inline constexpr std::string_view AT_12_00_EVERY_SATURDAY_AND_SUNDAY = "0 0 * * 6,0";
inline constexpr std::string_view AT_12_00_AM_ON_DAY_1_OF_THE_MONTH = "0 0 1 * *";
// Months start at 1, so the step matches 1, 4, 7 and 10: midnight on the first day of each
// quarter.
inline constexpr std::string_view EVERY_QUARTER = "0 0 1 */3 *";
inline constexpr std::string_view EVERY_YEAR = "0 0 1 1 *";

// The # operator makes the constant's identifier its title, so renaming a constant also changes
// the text in the name list.
#define VELKOR_CRON(name) std::pair<std::string_view, std::string_view>(#name, name)
/// Each preset's name and expression, in the order above.
inline constexpr std::array All{
    VELKOR_CRON(EVERY_HOUR),
    VELKOR_CRON(EVERY_3_HOUR),
    VELKOR_CRON(EVERY_6_HOUR),
    VELKOR_CRON(EVERY_12_HOUR),
    VELKOR_CRON(EVERY_DAY_AT_12_00_AM),
    VELKOR_CRON(EVERY_DAY_AT_2_00_AM),
    VELKOR_CRON(AT_12_00_AM_ONLY_ON_FRIDAY),
    VELKOR_CRON(AT_12_00_AM_ONLY_ON_SUNDAY),
    VELKOR_CRON(AT_12_00_AM_ONLY_ON_MONDAY),
    VELKOR_CRON(AT_12_00_AM_ONLY_ON_THURSDAY),
    VELKOR_CRON(AT_12_00_AM_ONLY_ON_WEDNESDAY),
    VELKOR_CRON(AT_12_00_AM_ONLY_ON_TUESDAY),
    VELKOR_CRON(AT_12_00_AM_ONLY_ON_SATURDAY),
    VELKOR_CRON(AT_12_00_EVERY_DAY_FROM_MONDAY_TO_FRIDAY),
    VELKOR_CRON(AT_12_00_EVERY_SATURDAY_AND_SUNDAY),
    VELKOR_CRON(AT_12_00_AM_ON_DAY_1_OF_THE_MONTH),
    VELKOR_CRON(EVERY_QUARTER),
    VELKOR_CRON(EVERY_YEAR),
};
#undef VELKOR_CRON

/// New lists of the presets' names and of their expressions.
inline std::vector<std::string> AllCronsTitle() {
  std::vector<std::string> names;
  for (const auto& [name, value] : All) names.emplace_back(name);
  return names;
}
inline std::vector<std::string> AllCronsValues() {
  std::vector<std::string> values;
  for (const auto& [name, value] : All) values.emplace_back(value);
  return values;
}

// Same list as AllCronsTitle, under a second name.
inline std::vector<std::string> GetAllPublicConstantNames() { return AllCronsTitle(); }
inline std::vector<std::string> GetAllPublicConstantValues() { return AllCronsValues(); }

}  // namespace CronExpression
}  // namespace velkor::backend
