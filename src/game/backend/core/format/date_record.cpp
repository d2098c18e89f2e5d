/*
 * Converts moments to ISO 8601 text and back. Parsing moves one cursor, `at`, from left to right:
 * `Digits` and `Expect` advance it past what they accept and throw `JsonError` otherwise, so the
 * steps must follow the order of the text. The date is required, while the time and the zone are
 * optional.
 */
#include "game/backend/core/format/date_record.h"

#include <fmt/format.h>
#include <charconv>

namespace velkor::backend {
namespace {

/// Reads `digits` decimal digits at `at`, or fails.
int Digits(std::string_view text, std::size_t& at, int digits) {
  int value = 0;
  if (at + digits > text.size()) throw JsonError("a date was expected");
  const auto [end, problem] = std::from_chars(text.data() + at, text.data() + at + digits, value);
  // `from_chars` stops without an error at the first character that is no digit, so "1x" would
  // read as 1; comparing `end` demands the full width.
  if (problem != std::errc() || end != text.data() + at + digits) throw JsonError("a date was expected");
  at += digits;
  return value;
}

void Expect(std::string_view text, std::size_t& at, char what) {
  if (at >= text.size() || text[at] != what) throw JsonError("a date was expected");
  ++at;
}

}  // namespace

std::string ToIsoText(DateTime moment) {
  // Rounds down, not towards zero, so a moment before 1970 keeps a non-negative time of day: -1 ms
  // is 1969-12-31 at 23:59:59.999.
  const auto day = std::chrono::floor<std::chrono::days>(moment);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{moment - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count(), time.subseconds().count());
}

DateTime FromIsoText(std::string_view text) {
  std::size_t at = 0;
  const int year = Digits(text, at, 4);
  Expect(text, at, '-');
  const int month = Digits(text, at, 2);
  Expect(text, at, '-');
  const int day = Digits(text, at, 2);
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  if (!date.ok()) throw JsonError("a date was expected");
  std::chrono::milliseconds time{0};
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    ++at;
    const int hours = Digits(text, at, 2);
    Expect(text, at, ':');
    const int minutes = Digits(text, at, 2);
    int seconds = 0;
    if (at < text.size() && text[at] == ':') {
      ++at;
      seconds = Digits(text, at, 2);
    }
    int millis = 0;
    if (at < text.size() && text[at] == '.') {
      ++at;
      // The weights run 100, 10, 1, then 0: ".5" gives 500 ms, and digits after the third are read
      // but add nothing.
      int scale = 100;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        millis += (text[at] - '0') * scale;
        scale /= 10;
        ++at;
      }
    }
    // A second of 60 passes and carries into the next minute.
    if (hours > 23 || minutes > 59 || seconds > 60) throw JsonError("a date was expected");
    time = std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds) +
           std::chrono::milliseconds(millis);
  }
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    const int hours = Digits(text, at, 2);
    if (at < text.size() && text[at] == ':') ++at;
    const int minutes = Digits(text, at, 2);
    // Local time minus its offset is universal time: 01:00+02:00 becomes -1 hour, which the final
    // sum carries into the previous day.
    time -= sign * (std::chrono::hours(hours) + std::chrono::minutes(minutes));
  }
  if (at != text.size()) throw JsonError("a date was expected");
  return DateTime(std::chrono::sys_days(date).time_since_epoch() + time);
}

}  // namespace velkor::backend
