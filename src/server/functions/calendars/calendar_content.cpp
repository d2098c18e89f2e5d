/*
 * Finds the reward calendars in the loaded content and checks them before they are used. The two
 * lookups hand out views of the content's own JSON and copy nothing, so what they return lives as
 * long as the content does. The check walks the same list, chooses the day lists by the calendar's
 * template and stops with an exception at the first rule that is broken.
 */
#include "server/functions/calendars/calendar_content.h"

#include <set>
#include <string>

#include "server/content/server_content.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/rewards/pay_reward.h"

namespace velkor::server {
namespace {

// `least` is a floor and not an exact count. Days are numbered from 1 in the error text, so the
// entry at index 0 is reported as day 1.
void CheckPositions(const ServerContent& content, const Json& positions, const std::string& where, int least) {
  if (positions.Size() < least) throw ContentError(fmt::format("{}: it has {} days or more", where, least));
  int index = 0;
  for (const Json& position : positions.Items()) {
    CheckReward(content, position["Reward"], fmt::format("{} day {}", where, ++index));
  }
}

}  // namespace

std::span<const Json> Calendars(const ServerContent& content) { return content.File("calendars")["Calendars"].Items(); }

const Json& FindCalendar(const ServerContent& content, std::string_view calendarId) {
  for (const Json& calendar : Calendars(content)) {
    if (calendar["ID"].StringOr() == calendarId) return calendar;
  }
  // A static null gives the returned reference something that outlives the call; callers test it
  // with IsNull().
  static const Json none;
  return none;
}

void CheckCalendars(const ServerContent& content) {
  std::set<std::string> ids;
  for (const Json& calendar : Calendars(content)) {
    const auto id = calendar["ID"].StringOr();
    const auto where = fmt::format("calendars.json: {}", id);
    // insert() reports false in `second` when the id is in the set already, which is how a repeat
    // is found.
    if (id.empty() || !ids.insert(id).second) {
      throw ContentError(fmt::format("calendars.json: the calendar id \"{}\" is empty or given twice", id));
    }
    switch (static_cast<CalendarTemplate>(calendar["Template"].IntOr(0))) {
      case CalendarTemplate::CUSTOM: CheckPositions(content, calendar["Positions"], where, 1); break;
      case CalendarTemplate::WEEKLY_TEMPLATE:
        CheckPositions(content, calendar["WeekTemplate"]["Position"], where, 7);
        break;
      case CalendarTemplate::MONTHLY_TEMPLATE: {
        const Json& months = calendar["MonthTemplate"]["Positions"];
        if (months.Size() != 12) throw ContentError(where + ": a monthly calendar has twelve months");
        // Each month needs 31 entries, February too: a player's month reads only as many as it has
        // days, 28 or 29 there, and leaves the rest.
        for (int month = 0; month < 12; ++month) {
          CheckPositions(content, months[month], fmt::format("{} month {}", where, month + 1), 31);
        }
        break;
      }
      default: throw ContentError(where + ": \"Template\" is 0, 1 or 2");
    }
    if (static_cast<ActivationType>(calendar["Activation"].IntOr(0)) == ActivationType::BY_PURCHASE) {
      const Json& price = calendar["Price"];
      if (!CurrencyExists(content, price["CurrencyID"].StringOr()) || price["CurrencyValue"].Int64Or(0) < 1) {
        throw ContentError(where + ": a calendar that is bought has a price of 1 or more in a currency of the content");
      }
    }
  }
}

}  // namespace velkor::server
