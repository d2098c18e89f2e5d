/*
 * Reports the player as online, by a timed loop or in answer to watched cloud function calls, and
 * words how long ago someone was seen. StartUpdate picks the way from UpdateBehavior, and Dispose
 * or the destructor ends it. The shared flag _isStarted is what the loop obeys, while the call
 * handler lives as long as the connection _requests.
 */
#include "game/backend/core/profile/online_status.h"

#include <algorithm>
#include <array>

#include "engine/ui/localization.h"
#include "game/backend/core/modules/coroutine_runner.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"

namespace velkor::backend {

// Behaviour, interval and triggers are copied here, so later changes to the configuration do not
// reach them. The profile, configuration and runner are held as plain pointers and are not owned.
OnlineStatusProcessor::OnlineStatusProcessor(IProfile& profile, const ProfileConfigData& configuration,
                                             ICoroutineRunner& runner)
    : Profile(&profile),
      ConfigData(&configuration),
      UpdateBehavior(configuration.OnlineUpdateBehavior),
      UpdateInterval(configuration.UpdateInterval),
      Triggers(configuration.TriggerMethods),
      CoroutineRunner(&runner) {}

// Disconnecting matters because the handler captures this. A loop still waiting is not stopped
// here; it finds the flag cleared when it wakes.
OnlineStatusProcessor::~OnlineStatusProcessor() {
  _requests.Disconnect();
  *_isStarted = false;
}

void OnlineStatusProcessor::StartUpdate() {
  *_isStarted = true;
  switch (UpdateBehavior) {
    case OnlineStatusBehavior::LOOP_UPDATE: CoroutineRunner->StartCoroutine(UpdateRoutine()); break;
    case OnlineStatusBehavior::WHEN_SPECIFIC_CALLS:
      _requests = BackendService::Instance().ApiRequestProcessing().Connect(
          [this](const ApiRequestNotice& notice) { OnApiRequest(notice); });
      break;
    case OnlineStatusBehavior::CUSTOM: break;
  }
}

void OnlineStatusProcessor::Dispose() {
  _requests.Disconnect();
  // A second call, or one before StartUpdate, leaves the runner's routines alone.
  if (!*_isStarted) return;
  *_isStarted = false;
  CoroutineRunner->StopAllCoroutines();
}

Task<> OnlineStatusProcessor::UpdateRoutine() {
  // The routine keeps what it needs of the processor, which may end before it does.
  const auto started = _isStarted;
  IProfile* profile = Profile;
  // An interval of 0 or less becomes 1 second, so the loop cannot spin without waiting.
  const auto interval = static_cast<float>(std::max(UpdateInterval, 1));
  // A paused game is still online: the wait runs on real time.
  while (*started) {
    // The wait comes first, so the first report of the loop is sent one interval after the start.
    co_await RealSeconds(interval);
    // The flag may have been cleared during the wait; without this second check one more report
    // would go out after the stop.
    if (!*started) break;
    profile->UpdateOnlineState(nullptr);
  }
}

void OnlineStatusProcessor::OnApiRequest(const ApiRequestNotice& notice) {
  // The report is a cloud function too: when it is among the triggers, its own notice must not send another.
  if (_reporting || notice.call != protocol::NativeCall::ExecuteFunction || !notice.function) return;
  // The name must match a trigger exactly, including case; an empty trigger list means no reports.
  if (std::ranges::find(Triggers, notice.function->functionName) == Triggers.end()) return;
  _reporting = true;
  Profile->UpdateOnlineState(nullptr);
  _reporting = false;
}

std::string ProfileTXTHandler::GetAvatarLockText(int level) {
  return Localization::Format(Localization::Get("Profile-AvatarLock"), std::array{std::to_string(level)});
}

std::string ProfileTXTHandler::GetLastOnlineNotification(std::chrono::milliseconds lastSeen) {
  using namespace std::chrono;
  // The integer count makes the cast drop the fraction: 49 hours give 2 days, and 90 minutes give
  // 1 hour below.
  const auto days = duration_cast<duration<std::int64_t, std::ratio<86400>>>(lastSeen).count();
  const auto hours = duration_cast<std::chrono::hours>(lastSeen).count();
  const auto minutes = duration_cast<std::chrono::minutes>(lastSeen).count();
  const auto seen = [](std::string_view key, std::int64_t count) {
    return Localization::Format(Localization::Get(key), std::array{std::to_string(count)});
  };
  if (days >= 1) return seen("Profile-LastSeenDays", days);
  if (hours >= 1) return seen("Profile-LastSeenHours", hours);
  if (minutes >= 1) return seen("Profile-LastSeenMinutes", minutes);
  return {};
}

}  // namespace velkor::backend
