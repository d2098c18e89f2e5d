#pragma once

// content/server/calendars.json, checked at start: the reward calendars with their day positions, as the game's
// `CalendarInstance` reads them.
//
//   {"Calendars": [{"ID", "DisplayName", "Description", "Enabled", "Looped", "NoPenalty",
//                   "DontIncrementIndexWhenSkipping", "Template": 0 custom | 1 monthly | 2 weekly,
//                   "Activation": 0 always | 1 bought, "Price": {"CurrencyID", "CurrencyValue"},
//                   "Positions": [{"Reward"}],                 the custom template's days
//                   "WeekTemplate": {"Position": [{"Reward"}] x 7},
//                   "MonthTemplate": {"Positions": [[{"Reward"}] x the month's days] x 12}}]}

#include <span>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class ServerContent;

enum class CalendarTemplate { CUSTOM = 0, MONTHLY_TEMPLATE = 1, WEEKLY_TEMPLATE = 2 };
enum class ActivationType { ALWAYS_AVAILABLE = 0, BY_PURCHASE = 1 };

/// Throws ContentError naming the calendar and what is wrong with it.
void CheckCalendars(const ServerContent& content);

std::span<const Json> Calendars(const ServerContent& content);
/// The calendar of an id, or null.
const Json& FindCalendar(const ServerContent& content, std::string_view calendarId);

}  // namespace velkor::server
