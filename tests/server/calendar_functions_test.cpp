// The reward calendars on the suite's database: a day on the player's own calendar, each day paid once, the streak
// that opens its next day at the player's midnight, the missed days of the week, and a calendar that is bought.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "protocol/functions.h"
#include "protocol/wrapper.h"
#include "server/calls/native_call.h"
#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// The cases run the calendar functions as a player and check the JSON answers against currency
// balances read back the same way, while purchases go straight to the native handler and come back
// as a ServiceError. The clock is not faked: a midnight is passed by sending another time zone
// offset, and the day of the week is taken from the server's own answer. Steps inside a case build
// on one another, since a pickup or a purchase changes what the next call returns.
constexpr std::int64_t DAY_MS = 86'400'000;
constexpr std::int64_t HOUR_MS = 3'600'000;

// Counts whole days since the epoch on a clock shifted by the offset. At 23:30 UTC an offset of
// one hour already gives the next day's number, while an offset of zero still gives the current
// one.
std::int64_t LocalDay(std::int64_t offsetMs) {
  using namespace std::chrono;
  const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return (now + offsetMs) / DAY_MS;
}

/// Two time zones a day apart on the calendar right now: the player who flies from the first to the second has
/// passed a midnight.
std::pair<std::int64_t, std::int64_t> ZonesADayApart() {
  // Tries the latest zone first and looks for an earlier one exactly one day behind, because the
  // extremes can be two days apart. At 12:00 UTC, +14 is tomorrow 02:00 and both -14 and -13 are
  // still yesterday, so the first match is -12, where today has just begun.
  for (std::int64_t later = 14; later >= -13; --later) {
    for (std::int64_t earlier = -14; earlier < later; ++earlier) {
      if (LocalDay(later * HOUR_MS) == LocalDay(earlier * HOUR_MS) + 1) return {earlier * HOUR_MS, later * HOUR_MS};
    }
  }
  // Equal offsets mean that no pair was found; the caller asserts that the two differ before
  // relying on them.
  return {0, 0};
}

class CalendarFunctions : public test::FunctionTest {
 protected:
  // An index of -2 means none: the field is then left out of the body, and any other value is sent
  // as it is, so out-of-range indexes can be tried too.
  Json Calendar(const Caller& caller, std::string function, std::string id, std::int64_t zone = 0, int index = -2) {
    auto body = Json::Object({{"CalendarID", std::move(id)}, {"TimeZone", zone}});
    if (index != -2) body.Set("Index", index);
    return Run(caller, std::move(function), std::move(body));
  }

  Json Day(const Json& calendar, int index) { return calendar["Positions"][index]; }

  // A currency missing from the answer reads as -1, which keeps it apart from a balance of zero.
  int Balance(const Caller& caller, std::string_view code) {
    return Run(caller, "GetProfileVirtualCurrency")["Currencies"][code]["Value"].IntOr(-1);
  }

  // Buys from the QRVCalendar catalog through the native purchase handler and reduces the reply to
  // one code, with Success standing for an envelope without an error.
  ServiceError Buy(const Caller& caller, std::string item, std::string code, std::int64_t price) {
    const auto body =
        protocol::ToJson(protocol::PurchaseItemRequest{"QRVCalendar", std::move(item), price, "", std::move(code), 0});
    // The handler answers through a callback, so the promise turns that into a blocking wait. The
    // callback refers to this local, and a handler that gave no answer would hang the case here.
    std::promise<Reply> reply;
    (*FindNativeHandler(protocol::NativeCall::PurchaseItem))(
        NativeRequest{protocol::NativeCall::PurchaseItem, body, caller, "", "", test.context},
        [&](Reply answer) { reply.set_value(std::move(answer)); });
    const auto answer = reply.get_future().get();
    const auto envelope = protocol::ReadEnvelope(answer.body, answer.httpCode);
    return envelope.error ? envelope.error->error : ServiceError::Success;
  }
};

TEST_F(CalendarFunctions, TheStreakPaysADayOnceAndOpensTheNextAtThePlayersMidnight) {
  // These are zone offsets in milliseconds, not day numbers. Sending the second one puts the same
  // player on the following local day without any waiting.
  const auto [today, tomorrow] = ZonesADayApart();
  ASSERT_NE(today, tomorrow);
  const auto all = Run(ace, "GetAllCalendars", Json::Object({{"TimeZone", today}}));
  ASSERT_EQ(all["Instances"].Size(), 3) << all.Dump();
  const auto& daily = all["Instances"][0];
  EXPECT_EQ(daily["ID"].StringOr(), "daily");
  EXPECT_EQ(daily["BadgeCount"].IntOr(-1), 1);
  // The fallback is the opposite of the expected value, so a field missing from the answer fails
  // the check instead of passing it.
  EXPECT_TRUE(Day(daily, 0)["Active"].BoolOr(false));
  EXPECT_TRUE(Day(daily, 0)["CanBeRewarded"].BoolOr(false));
  EXPECT_FALSE(Day(daily, 1)["CanBeRewarded"].BoolOr(true));

  const auto gold = Balance(ace, "GD");
  // This count is asked for without a calendar id, so only its change is checked: one pickup must
  // lower it by exactly one, whatever the other calendars add.
  const auto badge = Run(ace, "GetCalendarBadge", Json::Object({{"TimeZone", today}}))["Count"].IntOr(-1);
  const auto paid = Calendar(ace, "PickupCalendarReward", "daily", today, 0);
  ASSERT_FALSE(paid.Has("Error")) << paid.Dump();
  EXPECT_TRUE(paid["UpdatedPosition"]["Rewarded"].BoolOr(false));
  EXPECT_EQ(Balance(ace, "GD"), gold + 200);
  EXPECT_EQ(Run(ace, "GetCalendarBadge", Json::Object({{"TimeZone", today}}))["Count"].IntOr(-1), badge - 1);

  // Three different refusals: day 0 is already paid, day 1 exists but has not opened, and 9 is no
  // day of this calendar. The balance check after them shows that none of them paid anything.
  EXPECT_EQ(Code(Calendar(ace, "PickupCalendarReward", "daily", today, 0)),
            static_cast<int>(ErrorCode::ALREADY_REWARDED));
  EXPECT_EQ(Code(Calendar(ace, "PickupCalendarReward", "daily", today, 1)),
            static_cast<int>(ErrorCode::REWARD_NOT_AVAILAVLE));
  EXPECT_EQ(Code(Calendar(ace, "PickupCalendarReward", "daily", today, 9)), static_cast<int>(ErrorCode::INVALID_INDEX));
  EXPECT_EQ(Balance(ace, "GD"), gold + 200);

  // Day 1 opens only because day 0 was picked up and the local date has moved on by one.
  const auto next = Calendar(ace, "GetCalendar", "daily", tomorrow);
  EXPECT_TRUE(Day(next, 1)["Active"].BoolOr(false)) << next.Dump();
  EXPECT_TRUE(Day(next, 1)["CanBeRewarded"].BoolOr(false));
  EXPECT_FALSE(Calendar(ace, "PickupCalendarReward", "daily", tomorrow, 1).Has("Error"));
  // 200 for the first day and 300 for the second make the 500 over the starting balance.
  EXPECT_EQ(Balance(ace, "GD"), gold + 500);
}

TEST_F(CalendarFunctions, AWeekMissesTheDaysBeforeToday) {
  const auto weekly = Calendar(ace, "GetCalendar", "weekly");
  ASSERT_EQ(weekly["Positions"].Size(), 7) << weekly.Dump();
  // Taking the current day from the answer lets the case run on any weekday. With an index of 2,
  // days 0 and 1 are missed, day 2 can be picked up, and days 3 to 6 are neither.
  const int today = weekly["CurrentIndex"].IntOr(-1);
  for (int day = 0; day < 7; ++day) {
    EXPECT_EQ(Day(weekly, day)["Missed"].BoolOr(true), day < today) << day;
    EXPECT_EQ(Day(weekly, day)["CanBeRewarded"].BoolOr(true), day == today) << day;
  }
  // On the first day of the week there is no earlier day to try, and today - 1 would not be a
  // valid index.
  if (today > 0) {
    EXPECT_EQ(Code(Calendar(ace, "PickupCalendarReward", "weekly", 0, today - 1)),
              static_cast<int>(ErrorCode::REWARD_NOT_AVAILAVLE));
  }
}

TEST_F(CalendarFunctions, ACalendarThatIsBoughtIsLockedUntilBoughtOnce) {
  auto officer = Calendar(ace, "GetCalendar", "officer");
  EXPECT_FALSE(officer["IsAvailable"].BoolOr(true));
  EXPECT_EQ(officer["BadgeCount"].IntOr(-1), 0);
  EXPECT_EQ(Code(Calendar(ace, "PickupCalendarReward", "officer", 0, 0)),
            static_cast<int>(ErrorCode::REWARD_NOT_AVAILAVLE));
  // Asking for the purchase check on a calendar that is not sold gives its own error, distinct
  // from the one for a calendar already bought.
  EXPECT_EQ(Code(Calendar(ace, "PreCalendarPurchaseProccess", "daily")),
            static_cast<int>(ErrorCode::CALENDAR_CANNOT_BE_PURCHASED));
  const auto check = Calendar(ace, "PreCalendarPurchaseProccess", "officer");
  EXPECT_EQ(check["Price"]["CurrencyID"].StringOr(), "GD");
  EXPECT_EQ(check["Price"]["CurrencyValue"].IntOr(-1), 500);

  // The grant comes before the balance is read, so gold already includes it and the later
  // differences show the purchase alone. 700 covers the price of 500.
  Run(op, "AddProfileVirtualCurrency", Json::Object({{"ProfileID", ace.profileId}, {"Code", "GD"}, {"Amount", 700}}));
  const auto gold = Balance(ace, "GD");
  // The price in the request must match the calendar's own, so a buyer cannot name a lower one.
  EXPECT_EQ(Buy(ace, "officer", "GD", 50), ServiceError::WrongPrice);
  EXPECT_EQ(Buy(ace, "daily", "GD", 500), ServiceError::ItemNotForSale);
  EXPECT_EQ(Buy(ace, "officer", "GD", 500), ServiceError::Success);
  EXPECT_EQ(Balance(ace, "GD"), gold - 500);
  // A second purchase is refused as not for sale, and the balance stays at gold - 500, so the
  // calendar is charged for once.
  EXPECT_EQ(Buy(ace, "officer", "GD", 500), ServiceError::ItemNotForSale);
  EXPECT_EQ(Balance(ace, "GD"), gold - 500);
  EXPECT_EQ(Code(Calendar(ace, "PreCalendarPurchaseProccess", "officer")),
            static_cast<int>(ErrorCode::CALENDAR_ALREADY_PURCHASED));

  officer = Calendar(ace, "GetCalendar", "officer");
  EXPECT_TRUE(officer["IsAvailable"].BoolOr(false));
  EXPECT_EQ(officer["BadgeCount"].IntOr(-1), 1);
  EXPECT_FALSE(Calendar(ace, "PickupCalendarReward", "officer", 0, 0).Has("Error"));
  // The purchase belongs to the buyer alone: the same calendar is still locked for bee.
  EXPECT_FALSE(Calendar(bee, "GetCalendar", "officer")["IsAvailable"].BoolOr(true));
}

}  // namespace
}  // namespace velkor::server
