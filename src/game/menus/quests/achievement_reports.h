#pragma once

#include <vector>

#include "engine/base/json.h"
#include "engine/base/signal.h"

namespace velkor {

/// The figures of finished matches, kept in the preferences until the server has had them, one at a time.
class AchievementReports {
 public:
  static constexpr std::string_view FUNCTION_NAME = "GameAchievements";
  static constexpr std::string_view QUEUE_KEY = "achievement_reports";
  static constexpr int MAX_QUEUED = 200;

  static AchievementReports& Get();

  bool enabled = false;

  /// With a list of {"id", "threshold", "reward"}.
  Signal<const Json&> tiersReached;
  /// The server counted a report: the achievements and tasks that count matches may have moved.
  Signal<> reportCounted;

  void Enqueue(Json stats);
  void Flush();
  static int PendingCount();

 private:
  void OnAnswer(const Json& reportId, const Json* response);

  bool _sending = false;
};

}  // namespace velkor
