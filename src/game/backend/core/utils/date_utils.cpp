/*
 * Converts timestamps, date texts and round lengths, and writes time spans as text. The date
 * reader moves through a string_view with ReadNumber and Take, which consume what they match, and
 * a mismatch ends in NotADate, which throws. The functions share no state, but GetDateFromString
 * and GetZoneOffset depend on the machine's time zone, and the latter on the current time too.
 */
#include "game/backend/core/utils/date_utils.h"

#include <fmt/format.h>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace velkor::backend {
namespace {

using namespace std::chrono;

constexpr std::int64_t msPerHour = 3'600'000;

/// Reads `count` digits; false when they are not there.
bool ReadNumber(std::string_view& text, int count, int& value) {
  if (text.size() < static_cast<std::size_t>(count)) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[i];
    // On a non-digit the text is left unconsumed but value may hold a partial number, so it means
    // nothing after a false.
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  text.remove_prefix(count);
  return true;
}

// Consumes c only when it comes next, so a caller can demand a separator or, by ignoring the
// result, allow one.
bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

[[noreturn]] void NotADate(std::string_view text) {
  throw std::invalid_argument(fmt::format("\"{}\" is not a date", text));
}

}  // namespace

namespace DateUtils {

std::string FormatSpan(TimeSpan span, std::string_view format) {
  const auto size = span < TimeSpan::zero() ? -span : span;
  const auto days = duration_cast<std::chrono::days>(size).count();
  // Each smaller unit is the remainder of the next larger one, so 25 hours in "hh\:mm\:ss" reads
  // 01:00:00 and the day shows only through "dd".
  const auto hours = duration_cast<std::chrono::hours>(size).count() % 24;
  const auto minutes = duration_cast<std::chrono::minutes>(size).count() % 60;
  const auto seconds = duration_cast<std::chrono::seconds>(size).count() % 60;
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    const bool pair = i + 1 < format.size() && format[i + 1] == c;
    // Tested before the pairs, so an escaped letter is never taken for a field. A backslash at the
    // very end has nothing to escape and is written as it is.
    if (c == '\\' && i + 1 < format.size()) {
      text += format[++i];
    } else if (pair && (c == 'd' || c == 'h' || c == 'm' || c == 's')) {
      const auto value = c == 'd' ? days : c == 'h' ? hours : c == 'm' ? minutes : seconds;
      // Two digits is the least width, not the most: 100 days come out as "100".
      text += fmt::format("{:02}", value);
      ++i;
    } else {
      text += c;
    }
  }
  return text;
}

DateTime ConvertFromUnixTimestamp(std::int64_t milliseconds) { return DateTime(TimeSpan(milliseconds)); }

LocalDateTime GetDateFromString(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadNumber(rest, 4, year) || !Take(rest, '-') || !ReadNumber(rest, 2, month) || !Take(rest, '-') ||
      !ReadNumber(rest, 2, day)) {
    NotADate(text);
  }
  std::int64_t fraction = 0;
  minutes zone{0};
  if (Take(rest, 'T') || Take(rest, ' ')) {
    if (!ReadNumber(rest, 2, hour) || !Take(rest, ':') || !ReadNumber(rest, 2, minute)) NotADate(text);
    if (Take(rest, ':') && !ReadNumber(rest, 2, second)) NotADate(text);
    if (Take(rest, '.')) {
      int digits = 0;
      for (; !rest.empty() && rest.front() >= '0' && rest.front() <= '9'; rest.remove_prefix(1), ++digits) {
        // Digits past the third are consumed but dropped, so ".98765" gives 987 ms.
        if (digits < 3) fraction = fraction * 10 + (rest.front() - '0');
      }
      if (digits == 0) NotADate(text);
      // Short fractions are padded to milliseconds: ".5" becomes 500.
      for (; digits < 3; ++digits) fraction *= 10;
    }
    if (!Take(rest, 'Z') && !rest.empty()) {
      // The sign has to be looked at before Take consumes it.
      const bool ahead = rest.front() == '+';
      if (!Take(rest, '+') && !Take(rest, '-')) NotADate(text);
      int zoneHours = 0, zoneMinutes = 0;
      if (!ReadNumber(rest, 2, zoneHours)) NotADate(text);
      // The colon and the zone's minutes are both optional: "+05:30" and "+0530" give 330 minutes,
      // "+05" gives 300.
      Take(rest, ':');
      if (!rest.empty() && !ReadNumber(rest, 2, zoneMinutes)) NotADate(text);
      zone = minutes((zoneHours * 60 + zoneMinutes) * (ahead ? 1 : -1));
    }
  }
  const year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  // Leftover text fails here, as does a day the month lacks, such as 30 February. Second 60
  // passes, for leap seconds, and rolls into the next minute.
  if (!rest.empty() || !date.ok() || hour > 23 || minute > 59 || second > 60) NotADate(text);
  // A zone ahead of universal time is subtracted: 12:00+02:00 is 10:00 universal.
  const DateTime universal = time_point_cast<milliseconds>(sys_days(date)) + hours(hour) + minutes(minute) +
                             seconds(second) + milliseconds(fraction) - zone;
  const std::time_t whole = system_clock::to_time_t(universal);
  std::tm local{};
  localtime_r(&whole, &local);
  // The offset is the one in force at the parsed moment, not now, so a winter date read in summer
  // gets winter time.
  return LocalDateTime(universal.time_since_epoch() + seconds(local.tm_gmtoff));
}

// The division drops the remainder: 7'199'999 ms gives 1.
int TimestampToHours(int milliseconds) { return static_cast<int>(milliseconds / msPerHour); }

// A month counts as 30 days and a year as 365.
int TournamentDateToHours(TournamentDate date) {
  switch (date) {
    case TournamentDate::Hourly: return 1;
    case TournamentDate::Daily: return 24;
    case TournamentDate::Weekly: return 168;
    case TournamentDate::Monthly: return 720;
    case TournamentDate::Yearly: return 8760;
    default: return 0;
  }
}

// 597 hours is 2'149'200'000 ms, which wraps to -2'145'767'296.
int HoursToMiliseconds(int hours) {
  // 32 bits wrap around, as the wire's do; the product is taken in 64 so that nothing is undefined.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::int64_t>(hours) * msPerHour));
}

int ToutnamentDateMiliseconds(TournamentDate date) {
  switch (date) {
    case TournamentDate::Hourly: return 3'600'000;
    case TournamentDate::Daily: return 86'400'000;
    case TournamentDate::Weekly: return 604'800'000;
    // Even 30 days, 2'592'000'000 ms, is over the limit of 2'147'483'647.
    case TournamentDate::Monthly:
    case TournamentDate::Yearly: return std::numeric_limits<int>::max();
    default: return 0;
  }
}

int GetZoneOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff * 1000);
}

}  // namespace DateUtils

namespace TimeUtils {

std::string ToReadableString(TimeSpan span) {
  // The components keep the span's sign, as its own parts do.
  const auto days = duration_cast<std::chrono::days>(span).count();
  const auto hours = duration_cast<std::chrono::hours>(span).count() % 24;
  const auto minutes = duration_cast<std::chrono::minutes>(span).count() % 60;
  const auto part = [](std::int64_t value, std::string_view unit, bool shown) {
    return shown ? fmt::format("{} {}{}, ", value, unit, value == 1 ? "" : "s") : std::string();
  };
  // The size decides which parts are shown, while the values printed keep their sign.
  const auto size = span < TimeSpan::zero() ? -span : span;
  std::string text = part(days, "day", size >= std::chrono::days(1)) +
                     part(hours, "h", duration_cast<std::chrono::hours>(size).count() % 24 != 0) +
                     part(minutes, "m", duration_cast<std::chrono::minutes>(size).count() % 60 != 0);
  // Each shown part ends in a comma and a space, so the last pair is cut; an empty text stays
  // empty.
  if (text.ends_with(", ")) text.resize(text.size() - 2);
  return text;
}

}  // namespace TimeUtils
}  // namespace velkor::backend
