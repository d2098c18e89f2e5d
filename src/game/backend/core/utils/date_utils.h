#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace velkor::backend {

/// A moment on the calendar, to the millisecond.
using DateTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;
/// A moment on the wall clock of this machine's time zone.
using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;
using TimeSpan = std::chrono::milliseconds;

/// The length of a tournament's round.
enum class TournamentDate { Hourly = 0, Daily = 1, Weekly = 2, Monthly = 3, Yearly = 4, Custom = 5 };

namespace DateUtils {

// Formats of time spans: "dd", "hh", "mm" and "ss" are two-digit days, hours, minutes and seconds of the span, and a
// backslash makes the next character stand as it is.
// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr std::string_view DefaultTimer = "00:00";
inline constexpr std::string_view TournamentTimerFormat = "hh\\:mm\\:ss";
inline constexpr std::string_view StoreTimerFormat = "hh\\:mm\\:ss";
inline constexpr std::string_view LeaderboardTimerFormat = "hh\\:mm\\:ss";
inline constexpr std::string_view ProfileDateFormat = "hh\\:mm";
inline constexpr std::string_view CurrencyTimerFormat = "mm\\:ss";
inline constexpr std::string_view EventTimerFormat = "dd\\D\\:hh\\:mm\\:ss";
inline constexpr std::string_view LootboxTimerFormat = "dd\\:hh\\:mm\\:ss";
// NOLINTEND(readability-identifier-naming)

/// A span in one of the formats above. A negative span is shown by its size.
std::string FormatSpan(TimeSpan span, std::string_view format);

/// 1 January 1970 plus that many milliseconds.
DateTime ConvertFromUnixTimestamp(std::int64_t milliseconds);
/// An ISO 8601 date, or date and time, on this machine's wall clock. A time without a zone is universal time.
/// Throws `std::invalid_argument` for anything else.
LocalDateTime GetDateFromString(std::string_view text);
/// The whole hours in a span of milliseconds, toward zero.
int TimestampToHours(int milliseconds);
/// 1, 24, 168, 720 and 8760 from hourly to yearly; 0 for any other.
int TournamentDateToHours(TournamentDate date);
/// In 32 bits, as the wire carries it: 596 hours is the most that fits.
int HoursToMiliseconds(int hours);
/// In 32 bits: a month and a year, which do not fit, give the largest number that does.
int ToutnamentDateMiliseconds(TournamentDate date);
/// How far this machine's clock is ahead of universal time now, daylight saving included, in whole milliseconds.
int GetZoneOffset();

}  // namespace DateUtils

namespace TimeUtils {

/// "2 days, 3 hs, 5 ms": the days, hours and minutes of a span, each left out when 0; empty under a minute.
std::string ToReadableString(TimeSpan span);

}  // namespace TimeUtils
}  // namespace velkor::backend
