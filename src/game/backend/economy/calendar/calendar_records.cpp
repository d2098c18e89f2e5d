/*
 * Edits the lists a calendar record carries and turns its end date and day numbers into text. The
 * three position getters build a missing list on first use and hand back a reference into the
 * record, so reading through them can change it. CleanUp runs the other way and drops what the
 * calendar's template does not need, which ends any reference taken from a dropped list. Position
 * numbers count from 0 and gain 1 only in the label.
 */
#include "game/backend/economy/calendar/calendar_records.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "engine/base/encoding.h"
#include "engine/ui/localization.h"

namespace velkor::backend {

// Numbers the position by the list's size before it is appended, replacing the number the caller
// gave: in a list of three it becomes 3.
void CalendarInstance::AddPostion(CalendarPosition position) {
  auto& positions = GetCustomPositions();
  position.Position = static_cast<int>(positions.size());
  positions.push_back(std::move(position));
}

void CalendarInstance::RemoveLastPosition() {
  if (Positions && !Positions->empty()) Positions->pop_back();
}

std::vector<CalendarPosition>& CalendarInstance::GetCustomPositions() {
  if (!Positions) Positions.emplace();
  return *Positions;
}

std::vector<CalendarPosition>& CalendarInstance::GetWeeklyPositions() {
  if (!WeekTemplate) WeekTemplate.emplace();
  // Only an absent list is filled, by default with numbers 0 to 6; a list that came empty stays
  // empty.
  if (!WeekTemplate->Position) {
    auto& list = WeekTemplate->Position.emplace();
    for (int day = 0; day < WeekTemplate->DaysInWeek; ++day) list.push_back(CalendarPosition{.Position = day});
  }
  return *WeekTemplate->Position;
}

// Builds all the months at once, so a list made earlier keeps its day counts when the year
// changes. February gets 28 or 29 positions by the year of the build.
std::vector<CalendarPosition>& CalendarInstance::GetMonthlyPositions(int monthIndex) {
  using namespace std::chrono;
  if (!MonthTemplate) MonthTemplate.emplace();
  if (!MonthTemplate->Positions) {
    auto& months = MonthTemplate->Positions.emplace();
    const auto today = year_month_day(floor<days>(system_clock::now()));
    for (int month = 1; month <= MonthTemplate->MonthInYear; ++month) {
      const auto last = year_month_day_last(today.year(), month_day_last(std::chrono::month(month)));
      // chrono has no month past 12, so a longer year gets empty lists there and still one entry
      // for each month.
      const int count = month <= 12 ? static_cast<int>(unsigned(last.day())) : 0;
      auto& list = months.emplace_back();
      for (int day = 0; day < count; ++day) list.push_back(CalendarPosition{.Position = day});
    }
  }
  auto& months = *MonthTemplate->Positions;
  static std::vector<CalendarPosition> none;
  // The shared list is emptied on each bad index, so whatever a caller put in it is not handed to
  // the next.
  if (monthIndex < 0 || monthIndex >= static_cast<int>(months.size())) return none = {};
  return months[static_cast<std::size_t>(monthIndex)];
}

std::string CalendarInstance::GetTemplateInstanceID() const {
  // ID "a" with the weekly template gives "a2", in Base64 "YTI=", and "YTI" is returned.
  auto text = EncodeBase64(ID + std::to_string(static_cast<int>(Template)));
  std::erase_if(text, [](char c) { return c == '/' || c == '+' || c == '='; });
  return text;
}

void CalendarInstance::UpdatePosition(const CalendarPosition& position, int index) {
  if (!Positions) return;
  // The search goes by the stored number and not by the place in the list; the first match is
  // replaced whole, its number included.
  const auto found = std::ranges::find(*Positions, index, &CalendarPosition::Position);
  if (found != Positions->end()) *found = position;
}

void CalendarInstance::CleanUp() {
  switch (Template) {
    case CalendarTemplate::WEEKLY_TEMPLATE:
      MonthTemplate.reset();
      Positions.reset();
      break;
    case CalendarTemplate::MONTHLY_TEMPLATE:
      WeekTemplate.reset();
      Positions.reset();
      break;
    case CalendarTemplate::CUSTOM:
      WeekTemplate.reset();
      MonthTemplate.reset();
      break;
  }
  if (Activation == ActivationType::ALWAYS_AVAILABLE) Price.reset();
}

void CalendarContainer::Add(CalendarInstance instance) {
  if (!Instances) Instances.emplace();
  Instances->push_back(std::move(instance));
}

// Erases each instance with this ID. Erasing and shrinking can move the others, so pointers from
// GetInstanceByID must not be kept across this call, nor across Add.
void CalendarContainer::Remove(const std::string& id) {
  if (!Instances) return;
  std::erase_if(*Instances, [&](const CalendarInstance& instance) { return instance.ID == id; });
  Instances->shrink_to_fit();
}

CalendarInstance* CalendarContainer::GetInstanceByID(const std::string& id) {
  if (!Instances) return nullptr;
  const auto found = std::ranges::find(*Instances, id, &CalendarInstance::ID);
  return found == Instances->end() ? nullptr : &*found;
}

void CalendarContainer::CleanUp() {
  if (!Instances) return;
  for (auto& instance : *Instances) instance.CleanUp();
}

// IsRewarded looks for the key alone, so adding the same index twice changes nothing.
void CalendarProfileMeta::AddReward(int index) {
  if (!RewardedItems) RewardedItems.emplace();
  (*RewardedItems)[index] = true;
}

std::string CalendarTXTHandler::GetNotification(const CalendarInstance& calendar) {
  // The server's end date is on the wall clock, headless too.
  return GetNotification(calendar, std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

std::string CalendarTXTHandler::GetNotification(const CalendarInstance& calendar, DateTime now) {
  if (!calendar.IsAvailable) return Localization::Get("Backend-CalendarNotAvailable");
  using namespace std::chrono;
  const auto span = calendar.EndDate - now;
  const auto whole = duration_cast<days>(span).count();
  // The rest after whole days: with 26 hours left, whole is 1 and the clock reads 02:00:00. With
  // under a day left, the days part is dropped.
  const auto clock = abs(span) % days(1);
  const auto hms = hh_mm_ss(duration_cast<seconds>(clock));
  std::string text = Localization::Get("Backend-EndIn");
  if (whole >= 1) text += Localization::Format(Localization::Get("Backend-Days"), std::array{std::to_string(whole)});
  return text + fmt::format("{:02}:{:02}:{:02}", hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

std::string CalendarTXTHandler::GetPositionText(const CalendarPosition& position) {
  return Localization::Format(Localization::Get("Backend-Day"), std::array{std::to_string(position.Position + 1)});
}

}  // namespace velkor::backend
