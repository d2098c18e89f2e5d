/*
 * Keeps match reports as a JSON list in the preferences and hands them to a cloud function one by
 * one. Enqueue stores a report and calls Flush, which sends the oldest; OnAnswer removes the
 * answered one, raises the signals and calls Flush again, so the queue drains for as long as
 * answers come. Each step reads the list from the preferences anew, and _sending keeps a second
 * call from starting while one is out.
 */
#include "game/menus/quests/achievement_reports.h"

#include <random>

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/world_local.h"
#include "game/core/services/online.h"

namespace velkor {
namespace {

WorldLocal<AchievementReports> instance;

/// Oldest first.
std::vector<Json> LoadQueue() {
  const Json queue = Json::TryParse(Preferences::GetString(AchievementReports::QUEUE_KEY)).value_or(Json());
  const auto reports = queue["reports"].Items();
  return {reports.begin(), reports.end()};
}

void SaveQueue(std::vector<Json> reports) {
  Preferences::SetString(AchievementReports::QUEUE_KEY,
                         Json::Object({{"reports", Json::Array(std::move(reports))}}).Dump());
  Preferences::Save();
}

std::string NewReportId() {
  std::random_device entropy;
  return fmt::format("{:08x}{:08x}{:08x}{:08x}", entropy(), entropy(), entropy(), entropy());
}

}  // namespace

AchievementReports& AchievementReports::Get() { return *instance; }

int AchievementReports::PendingCount() { return static_cast<int>(LoadQueue().size()); }

void AchievementReports::Enqueue(Json stats) {
  auto reports = LoadQueue();
  reports.push_back(Json::Object({{"reportId", NewReportId()}, {"stats", std::move(stats)}}));
  // Drops from the front, where the oldest are: of 201 reports the first goes and 200 stay.
  if (std::ssize(reports) > MAX_QUEUED) reports.erase(reports.begin(), reports.end() - MAX_QUEUED);
  SaveQueue(std::move(reports));
  Flush();
}

void AchievementReports::Flush() {
  if (!enabled || _sending || !CloudSave::Get().IsLoggedIn()) return;
  const auto reports = LoadQueue();
  if (reports.empty()) return;
  _sending = true;
  // The answer is matched by this id and not by position, since Enqueue may add or drop reports
  // while the call is out.
  const Json id = reports.front()["reportId"];
  const Json argument = Json::Object({{"action", "report"}, {"reportId", id}, {"stats", reports.front()["stats"]}});
  CloudSave::Get().ExecuteFunction(FUNCTION_NAME, argument,
                                   [this, id](const Json* response) { OnAnswer(id, response); });
}

void AchievementReports::OnAnswer(const Json& reportId, const Json* response) {
  _sending = false;
  // Without a response the report stays queued until a later Flush.
  if (!response) return;
  auto reports = LoadQueue();
  std::erase_if(reports, [&](const Json& report) { return report["reportId"] == reportId; });
  // Must be saved before the Flush below, which would otherwise read the answered report again and
  // send it twice.
  SaveQueue(std::move(reports));
  const Json& tiers = (*response)["newTiers"];
  if ((*response)["ok"].BoolOr(false) && !tiers.Items().empty()) tiersReached(tiers);
  if ((*response)["ok"].BoolOr(false)) reportCounted();
  Flush();
}

}  // namespace velkor
