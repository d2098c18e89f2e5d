#pragma once

// The game's leaderboards when a server is in use: the weekly kill board of the menus and the statistic that every
// match sends, through the leaderboard module.

#include "game/core/services/online.h"

namespace velkor::backend {

class LeaderboardService final : public Leaderboards {
 public:
  void UpdateStatisticPoint(std::string_view name, int value, std::function<void(std::string)> done) override;
  void GetLeaderboard(std::string_view name, int maxEntries, Answer done) override;
  void GetLeaderboardAround(std::string_view name, int maxEntries, Answer done) override;
};

}  // namespace velkor::backend
