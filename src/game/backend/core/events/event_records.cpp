/*
 * Looks up, edits and removes event definitions in one optional list, and turns moments into
 * countdown texts. The definition methods all go through GetMetaList, which creates the list when
 * it is missing, so even a read can fill the optional. Searches walk the list by id. References
 * handed out point into the vector, so they stop being valid when it grows or an entry before them
 * is erased.
 */
#include "game/backend/core/events/event_records.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "engine/ui/localization.h"

namespace velkor::backend {

std::vector<EventMetaData>& EventsData::GetMetaList() {
  if (!EventMetaList) EventMetaList.emplace();
  return *EventMetaList;
}

std::map<std::string, EventMetaData> EventsData::GetMetaDataAsDictionary() {
  std::map<std::string, EventMetaData> byId;
  // emplace keeps the first definition when an id occurs twice, the same one GetMetaData would
  // find.
  for (const auto& definition : GetMetaList()) byId.emplace(definition.ID, definition);
  return byId;
}

EventMetaData& EventsData::GetMetaData(std::string_view id) {
  auto& list = GetMetaList();
  for (auto& definition : list) {
    if (definition.ID == id) return definition;
  }
  auto& made = list.emplace_back();
  made.ID = std::string(id);
  return made;
}

std::vector<std::string>& EventsData::CategoryList() {
  if (!Categories) Categories.emplace();
  return Categories->List;
}

void EventsData::SetCategories(const std::vector<std::string>& categories) { CategoryList() = categories; }

std::vector<std::string> EventsData::GetCategories() {
  // auto makes a copy here, so the extra entry inserted at the front never reaches the stored
  // categories.
  auto list = CategoryList();
  list.insert(list.begin(), std::string(ALL_CATEGORY));
  return list;
}

std::vector<std::string> EventsData::GetCategoriesToSelect() {
  auto list = CategoryList();
  list.insert(list.begin(), std::string(UNDEFINED_CATEGORY));
  return list;
}

void EventsData::RemoveEvent(std::string_view id) {
  auto& list = GetMetaList();
  const auto found = std::find_if(list.begin(), list.end(), [&](const EventMetaData& entry) { return entry.ID == id; });
  if (found == list.end()) return;
  list.erase(found);
  list.shrink_to_fit();
}

void EventsData::ApplyMetaData(const EventMetaData& definition) {
  if (definition.ID.empty()) return;
  for (auto& entry : GetMetaList()) {
    if (entry.ID == definition.ID) {
      entry = definition;
      return;
    }
  }
}

bool EventQueueContainer::IsEventInQueue(std::string_view id) const {
  for (const auto* list : {&ExecuteMessages, &StartMessages, &StopMessages}) {
    if (std::find(list->begin(), list->end(), id) != list->end()) return true;
  }
  return false;
}

namespace EventsUtils {

std::string FormatInterval(std::chrono::milliseconds interval) {
  using namespace std::chrono;
  // The sign is dropped and part seconds are cut off: both 1999 ms and -1999 ms give 1.
  const auto total = duration_cast<seconds>(interval < milliseconds::zero() ? -interval : interval).count();
  // 93784 seconds give 1 day, then 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds:
  // "01D:02:03:04".
  return fmt::format("{:02}D:{:02}:{:02}:{:02}", total / 86400, total / 3600 % 24, total / 60 % 60, total % 60);
}

namespace {
std::chrono::milliseconds FromNow(DateTime moment) {
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  return moment - now;
}
}  // namespace

std::string GetEndDateNotification(DateTime endDate) {
  return Localization::Get("Backend-EventEndsIn") + FormatInterval(FromNow(endDate));
}

std::string GetNextDateNotification(DateTime nextDate) {
  return Localization::Get("Backend-EventStartsIn") + FormatInterval(FromNow(nextDate));
}

}  // namespace EventsUtils
}  // namespace velkor::backend
