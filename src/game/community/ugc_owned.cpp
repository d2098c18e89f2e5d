// Community liveries that the player owns for good: the owned list that travels with the cloud save, the list of
// those this device has already had, the restore of the others on a new device, and the day's count of livery gets.

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/task.h"
#include "game/community/ugc_service.h"
#include "game/community/ugc_transfer.h"
#include "protocol/hub.h"

namespace velkor::community {

namespace hub = protocol::hub;

namespace {

// Empty parts are skipped, so an empty stored text gives an empty set and "a,,b" gives a and b; a
// repeated id is kept once.
std::set<std::string> ReadIdList(std::string_view key) {
  std::set<std::string> ids;
  const std::string joined = Preferences::GetString(key);  // the parts point into it
  for (const auto part : Split(joined, ',')) {
    if (!part.empty()) ids.emplace(part);
  }
  return ids;
}

// The set is sorted, so equal sets give the same text whatever order their ids came in.
std::string JoinIds(const std::set<std::string>& ids) {
  const std::vector<std::string> list(ids.begin(), ids.end());
  return Join(list, ",");
}

}  // namespace

std::string UgcService::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The day is the device's local one. tm_year counts from 1900 and tm_mon from 0, so January
  // prints as 01.
  return fmt::format("{:04}{:02}{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int UgcService::LiveryGetsToday() {
  // The stored count belongs to the date stored beside it. Under another date it reads as 0, so
  // nothing has to reset it at midnight.
  if (Preferences::GetString(LiveryGetDateKey) != Today()) return 0;
  return Preferences::GetInt(LiveryGetCountKey);
}

void UgcService::RecordLiveryGet() {
  // Read before the new date is written: with 7 stored for yesterday this gives 0 and 1 is saved,
  // while the other order would take the 7 for today's and save 8.
  const int count = LiveryGetsToday();
  Preferences::SetString(LiveryGetDateKey, Today());
  Preferences::SetInt(LiveryGetCountKey, count + 1);
  Preferences::Save();
}

void UgcService::LoadLiveryLists() {
  if (liveryListsLoaded) return;
  liveryListsLoaded = true;
  if (Preferences::Has(OwnedLiveriesKey)) {
    ownedLiveries = ReadIdList(OwnedLiveriesKey);
    seenLiveries = ReadIdList(SeenLiveriesKey);
    return;
  }
  // The first use on this device: what is installed is owned and here already.
  ownedLiveries.clear();
  for (const auto& snapshot : ReadAllSnapshots()) {
    if (IsLiveryItem(snapshot)) ownedLiveries.insert(snapshot.Id);
  }
  seenLiveries = ownedLiveries;
  SaveLiveryLists();
}

void UgcService::SaveLiveryLists() {
  Preferences::SetString(OwnedLiveriesKey, JoinIds(ownedLiveries));
  Preferences::SetString(SeenLiveriesKey, JoinIds(seenLiveries));
  Preferences::Save();
}

// The lists load first, because a load after the inserts would replace both sets. The id goes into
// both, so that a restore does not take it for missing.
void UgcService::RecordGottenLivery(std::string_view itemId) {
  LoadLiveryLists();
  ownedLiveries.emplace(itemId);
  seenLiveries.emplace(itemId);
  SaveLiveryLists();
}

std::string UgcService::SerializeOwnedLiveries() {
  LoadLiveryLists();
  return JoinIds(ownedLiveries);
}

// New ids go into the owned list but not the seen one; that difference is what the restore
// downloads.
void UgcService::MergeOwnedLiveries(std::string_view csv) {
  LoadLiveryLists();
  bool added = false;
  for (const auto part : Split(csv, ',')) {
    const std::string id(Trim(part));
    // Parts of another length are dropped. The insert reports false for an id already owned, so a
    // merge that brings nothing new writes no preferences.
    if (std::ssize(id) == ITEM_ID_LENGTH) added |= ownedLiveries.insert(id).second;
  }
  if (added) SaveLiveryLists();
  // Started even when nothing was added, which retries what an earlier restore left undone.
  if (Instance) StartWorldTask(Instance->RestoreOwnedLiveries());
}

Task<> UgcService::RestoreOwnedLiveries() {
  if (restoringLiveries) co_return;
  LoadLiveryLists();
  std::vector<std::string> missing;
  for (const auto& id : ownedLiveries) {
    if (!seenLiveries.contains(id)) missing.push_back(id);
  }
  const Ref<UgcService> self(this);
  // Set before the first suspension, so a call made while downloads run ends at the check above.
  restoringLiveries = true;
  for (std::size_t start = 0; start < missing.size(); start += IDS_PER_REQUEST) {
    // 250 missing ids go out as 0 to 99, 100 to 199 and 200 to 249.
    const std::size_t end = std::min(missing.size(), start + IDS_PER_REQUEST);
    std::vector<Json> ids(missing.begin() + static_cast<std::ptrdiff_t>(start),
                          missing.begin() + static_cast<std::ptrdiff_t>(end));
    const auto reply = co_await Post(std::string(hub::ACTION_ITEMS), Json::Object({{"ids", Json::Array(ids)}}));
    if (!self) co_return;
    if (reply.error) {
      Log::Info("[Ugc] owned liveries not restored now: {}", *reply.error);
      break;
    }
    std::vector<UgcItem> items;
    try {
      items = ReadItems(reply.value);
    } catch (const UnreadableReply&) {
      break;
    }
    bool failed = false;
    for (auto& item : items) {
      if (!IsLiveryItem(item) || IsGotten(item)) continue;
      if (const auto error = co_await GetItem(std::move(item))) {
        Log::Info("[Ugc] an owned livery was not restored now: {}", *error);
        failed = true;
        break;
      }
      if (!self) co_return;
    }
    // One failed download leaves the whole batch unseen, so a later restore asks for it again and
    // passes over what IsGotten reports.
    if (failed) break;
    // Ids that the hub no longer has are seen too, or every merge would ask for them again.
    for (std::size_t i = start; i < end; ++i) seenLiveries.insert(missing[i]);
    // Saved after each batch, so a failure in a later one does not undo this one.
    SaveLiveryLists();
  }
  if (self) restoringLiveries = false;
}

}  // namespace velkor::community
