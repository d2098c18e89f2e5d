#pragma once

// Keeping the player's online mark current while logged in, and the texts of other players' last sign of life.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/task.h"
#include "game/backend/core/assets/core_config.h"

namespace velkor::backend {

class IProfile;
class ICoroutineRunner;
struct ApiRequestNotice;

/// Sends the profile's online report when the configuration's behaviour says: every `UpdateInterval` seconds, on
/// each call of a trigger function, or never beyond the one at login. One processor serves one login.
class OnlineStatusProcessor {
 public:
  OnlineStatusProcessor(IProfile& profile, const ProfileConfigData& configuration, ICoroutineRunner& runner);
  ~OnlineStatusProcessor();
  OnlineStatusProcessor(const OnlineStatusProcessor&) = delete;
  OnlineStatusProcessor& operator=(const OnlineStatusProcessor&) = delete;

  void StartUpdate();
  /// Stops reporting; the runner's routines all end, for it belongs to the profile module alone.
  void Dispose();

  bool IsStarted() const { return *_isStarted; }

  IProfile* Profile;
  const ProfileConfigData* ConfigData;
  OnlineStatusBehavior UpdateBehavior;
  int UpdateInterval;  ///< s
  std::vector<std::string> Triggers;
  ICoroutineRunner* CoroutineRunner;

 private:
  Task<> UpdateRoutine();
  void OnApiRequest(const ApiRequestNotice& notice);

  /// Shared with the loop, which may outlive the processor by a frame.
  std::shared_ptr<bool> _isStarted = std::make_shared<bool>(false);
  bool _reporting = false;  ///< a report of the call handler is being sent
  Connection _requests;
};

/// The texts of the profile screens.
struct ProfileTXTHandler {
  static constexpr std::string_view ONLINE_TITLE = "Profile-Online";  ///< the key of its text

  /// "Last seen 2d ago", in the largest whole unit of days, hours and minutes; empty under a minute.
  static std::string GetLastOnlineNotification(std::chrono::milliseconds lastSeen);
  /// "avatar available at level 10".
  static std::string GetAvatarLockText(int level);
};

}  // namespace velkor::backend
