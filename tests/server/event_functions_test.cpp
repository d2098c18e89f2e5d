// Live events in-process: schedules read in universal time, events that run and stop on the server's clock, and
// manual events that only an operator opens and closes.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "protocol/wrapper.h"
#include "server/accounts/account_store.h"
#include "server/calls/execute_function.h"
#include "server/functions/events/event_schedule.h"
#include "tests/server/support/test_store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

/// Milliseconds of a moment in universal time, "2026-12-30 20:35" read as 2026, 12, 30, 20, 35.
std::int64_t At(int y, unsigned m, unsigned d, int hour, int minute) {
  namespace chrono = std::chrono;
  const chrono::year_month_day date{chrono::year(y), chrono::month(m), chrono::day(d)};
  // sys_days counts days from the Unix epoch without a time zone, so the zone of the machine
  // running the test does not matter.
  const auto moment = chrono::sys_days(date) + chrono::hours(hour) + chrono::minutes(minute);
  return chrono::duration_cast<chrono::milliseconds>(moment.time_since_epoch()).count();
}

// Previous may return the given moment itself, while Next is strictly later. The last case shows
// both: it matches now to the minute, so Previous gives now and Next the same minute a year on.
TEST(CronSchedule, FindsThePreviousAndNextMoment) {
  const auto now = At(2026, 12, 30, 20, 35);  // a Wednesday
  // Weekday 7 is Sunday. From Wednesday 30 December, "15,45 20 * * 7" looks back to Sunday the
  // 27th at its later minute, 20:45, and ahead to Sunday 3 January at its earlier one, 20:15.
  struct Case {
    const char* expression;
    std::int64_t previous, next;
  } cases[] = {
      {"0 0 * * *", At(2026, 12, 30, 0, 0), At(2026, 12, 31, 0, 0)},
      {"0 */4 * * *", At(2026, 12, 30, 20, 0), At(2026, 12, 31, 0, 0)},
      {"0 0 * * SAT", At(2026, 12, 26, 0, 0), At(2027, 1, 2, 0, 0)},
      {"30 9 1 * *", At(2026, 12, 1, 9, 30), At(2027, 1, 1, 9, 30)},
      {"0 0 * * 1-5", At(2026, 12, 30, 0, 0), At(2026, 12, 31, 0, 0)},
      {"15,45 20 * * 7", At(2026, 12, 27, 20, 45), At(2027, 1, 3, 20, 15)},
      {"35 20 30 12 *", now, At(2027, 12, 30, 20, 35)},
  };
  for (const auto& [expression, previous, next] : cases) {
    const auto schedule = CronSchedule::Parse(expression);
    ASSERT_TRUE(schedule) << expression;
    EXPECT_EQ(schedule->Previous(now), previous) << expression;
    EXPECT_EQ(schedule->Next(now), next) << expression;
  }
  // These break the form in different ways: no fields, four or six instead of five, minute 60,
  // hour 24, day 0, a step of zero, an unknown weekday name and a range that runs backwards.
  for (const char* wrong : {"", "0 0 * *", "60 * * * *", "* 24 * * *", "0 0 0 * *", "*/0 * * * *", "0 0 * * FUN",
                            "5-1 * * * *", "0 0 * * * *"}) {
    EXPECT_FALSE(CronSchedule::Parse(wrong)) << wrong;
  }
  // Day 31 and month 2 are each in range, so the expression parses; the search for a match has to
  // end with no value.
  EXPECT_FALSE(CronSchedule::Parse("0 0 31 2 *")->Next(now)) << "the 31st of February never comes";
}

TEST(CronSchedule, RefusesEventsThatDoNotRead) {
  // The text is spliced between the brackets, so one string can hold two events, as the case of
  // the repeated ID does. Doubled braces are fmt's way to write single ones.
  const auto events = [](const char* body) { return Json::Parse(fmt::format(R"({{"Events": [{}]}})", body)); };
  EXPECT_NO_THROW(
      CheckEvents(events(R"({"ID": "a", "ExecuteType": "BY_CRON_EXPRESSION", "CronExpression": "0 0 * * *"})")));
  EXPECT_THROW(CheckEvents(events(R"({"ID": "a", "ExecuteType": "BY_CRON_EXPRESSION", "CronExpression": "daily"})")),
               ContentError);
  EXPECT_THROW(CheckEvents(events(R"({"ID": "a"}, {"ID": "a"})")), ContentError);
  EXPECT_THROW(CheckEvents(events(R"({"ExecuteType": "MANUAL"})")), ContentError);
  EXPECT_THROW(CheckEvents(events(R"({"ID": "a", "DurationInSeconds": 5})")), ContentError);
}

// Functions are called directly with Callers built by hand, so no login or session is involved.
// The last field sets op apart from ace as an operator.
class EventFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    test.store.Get().WriteNow([&](Transaction& db) {
      ace = Caller{CreateAccount(db, {"ace@example.org", "ace", "Ace", ""}).profileId, "", "Ace", false};
      op = Caller{CreateAccount(db, {"op@example.org", "op", "Operator", ""}).profileId, "", "Operator", true};
    });
  }

  // The answer arrives through a callback, so a promise turns it into a return value. Waiting on
  // the future also keeps the promise, captured by reference, alive until the callback has set it.
  // An error on the call itself becomes Refused; one from the function stays in its Json.
  Json Run(const Caller& caller, std::string name, Json parameter = Json::Object()) {
    std::promise<protocol::ExecuteFunctionResult> result;
    RunCloudFunction(test.context, caller, {std::move(name), std::move(parameter)},
                     [&](protocol::ExecuteFunctionResult answer) { result.set_value(std::move(answer)); });
    const auto answer = result.get_future().get();
    if (answer.error) return Json::Object({{"Refused", answer.error->error}});
    return Json::TryParse(protocol::Unwrap(answer.functionResult.StringOr()).value_or("")).value_or(Json());
  }

  Json Event(const char* id) { return Run(ace, "GetQRVEventByID", Json::Object({{"EventID", id}}))["Event"]; }

  static int Code(const Json& answer) { return answer["Error"]["QRVCode"].IntOr(-1); }

  test::TestContext test;
  Caller ace, op;
};

TEST_F(EventFunctions, EventsRunOnTheServersClock) {
  // A daily event of a whole day always runs, until the next midnight.
  const auto daily = Event("frontline-push");
  EXPECT_TRUE(daily["IsRunning"].BoolOr(false));
  // Unix days all have 86,400,000 ms, so taking off the remainder gives the last midnight in
  // universal time. At 20:35 the remainder is 74,100,000 ms.
  const auto now = NowMs();
  EXPECT_EQ(daily["StartDate"], Json(IsoTime(now - now % 86'400'000)));
  EXPECT_EQ(daily["EndDate"], Json(IsoTime(now - now % 86'400'000 + 86'400'000)));
  EXPECT_TRUE(daily["NextRunTime"].IsNull()) << "a running event names its end, not its next start";

  // A manual event runs only between an operator's start and stop.
  auto manual = Event("armour-week");
  // The fallback is the opposite of what is expected, so an answer without the field fails as
  // well.
  EXPECT_FALSE(manual["IsRunning"].BoolOr(true));
  EXPECT_TRUE(manual["NextRunTime"].IsNull());
  // A player who is no operator is refused on the call as a whole, so the test reads Refused and
  // not a QRVCode.
  EXPECT_EQ(Run(ace, "StartQRVEventHandle", Json::Object({{"EventID", "armour-week"}}))["Refused"],
            Json("FunctionNotAllowed"));
  EXPECT_EQ(Code(Run(op, "StartQRVEventHandle", Json::Object({{"EventID", "frontline-push"}}))),
            static_cast<int>(ErrorCode::INVALID_INPUT))
      << "a scheduled event is not started by hand";
  EXPECT_TRUE(
      Run(op, "StartQRVEventHandle", Json::Object({{"EventID", "armour-week"}}))["Event"]["IsRunning"].BoolOr(false));
  EXPECT_EQ(Code(Run(op, "StartQRVEventHandle", Json::Object({{"EventID", "armour-week"}}))),
            static_cast<int>(ErrorCode::EVENT_ALREADY_RUNNING));
  manual = Event("armour-week");
  EXPECT_TRUE(manual["IsRunning"].BoolOr(false));
  // Even an event opened by hand carries an end date while it runs.
  EXPECT_FALSE(manual["EndDate"].IsNull());
  EXPECT_FALSE(
      Run(op, "StopQRVEventHandle", Json::Object({{"EventID", "armour-week"}}))["Event"]["IsRunning"].BoolOr(true));
  EXPECT_EQ(Code(Run(op, "StopQRVEventHandle", Json::Object({{"EventID", "armour-week"}}))),
            static_cast<int>(ErrorCode::EVENT_ALREADY_STOPPED));
  EXPECT_EQ(Code(Run(ace, "GetQRVEventByID", Json::Object({{"EventID", "nothing"}}))),
            static_cast<int>(ErrorCode::EVENT_NOT_FOUND));
}

TEST_F(EventFunctions, ListsAndCountsByCategory) {
  const auto all = Run(ace, "GetQRVEventsMethod", Json::Object({{"ByCategory", "ALL"}}))["Events"];
  ASSERT_EQ(all.Items().size(), 4u);
  // Whether the scheduled events run can depend on when the test does, so the expected count is
  // taken from the server's own full list.
  int running = 0;
  for (const auto& event : all.Items()) running += event["IsRunning"].BoolOr(false);
  const auto active = Run(ace, "GetQRVEventsMethod", Json::Object({{"ActiveOnly", true}}))["Events"];
  EXPECT_EQ(static_cast<int>(active.Items().size()), running);
  EXPECT_EQ(Run(ace, "GetEventBadge", Json::Object({{"ByCategory", ""}}))["Count"], Json(running));
  const auto season = Run(ace, "GetQRVEventsMethod", Json::Object({{"ByCategory", "Season"}}))["Events"];
  ASSERT_EQ(season.Items().size(), 2u);
  for (const auto& event : season.Items()) EXPECT_EQ(event["Category"], Json("Season"));
  EXPECT_EQ(Run(op, "StartQRVEventHandle", Json::Object({{"EventID", "armour-week"}}))["Event"]["ID"],
            Json("armour-week"));
  // Each test has a fresh store, where armour-week is not running, so starting it adds exactly
  // one. The empty category above and ALL here both count every category.
  EXPECT_EQ(Run(ace, "GetEventBadge", Json::Object({{"ByCategory", "ALL"}}))["Count"], Json(running + 1));
}

}  // namespace
}  // namespace velkor::server
