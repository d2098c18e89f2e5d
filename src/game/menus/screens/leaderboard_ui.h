#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/services/online.h"

namespace velkor {

class RankBadge;
class Text;
class UiImage;

/// The best players, and then those around the player who are not among them.
std::vector<ProfileLeaderboardEntry> CombineLeaderboards(std::vector<ProfileLeaderboardEntry> top,
                                                         std::span<const ProfileLeaderboardEntry> around);

std::string ResetCountdownText(std::chrono::seconds remaining);

/// One row of the board.
class LeaderboardEntry final : public Component {
 public:
  Ref<Text> placeText;
  Ref<Text> levelText;
  Ref<Text> playerNameText;
  Ref<Text> scoreText;
  Ref<UiImage> flagImage;
  Ref<RankBadge> rank;

  void Describe(Fields& fields);

  void SetEntry(const ProfileLeaderboardEntry& entry);
};

/// The week's kills, and the time until they are reset.
class LeaderboardUI final : public Component {
 public:
  static constexpr float RESET_RETRY_SECONDS = 30;

  Ref<SceneObject> leaderboardContainer;
  Ref<LeaderboardEntry> leaderboardEntryPrefab;
  Ref<Text> countdownText;
  Ref<SceneObject> loggedOutNote;
  Ref<SceneObject> emptyNote;  ///< shown while the week's board has nobody on it
  std::string leaderboardID = "WeeklyKillCount";
  int maxEntries = 10;

  void Describe(Fields& fields);

 private:
  void OnEnable() override;
  void OnDisable() override { _fetching = {}; }
  void RefreshLeaderboard();
  Task<> FetchBothLeaderboards();
  Task<> RunCountdown();
  std::string UpdateCountdown();

  Task<> _fetching;  ///< replacing it drops the answers that it was waiting for
  std::optional<std::chrono::system_clock::time_point> _serverResetTime;
  float _nextResetRefreshTime = 0;
  bool _unreachable = false;  ///< both answers of the last refresh failed
};

}  // namespace velkor
