#pragma once

#include "game/core/play_modes.h"

namespace velkor {

struct Reward {
  int gold = 0;
  int exp = 0;

  bool operator==(const Reward&) const = default;
};

/// What the player did in a match.
struct MatchRecord {
  bool won = false;
  UnitType unitType = UnitType::Undefined;
  int kills = 0;
  int airKills = 0;
  int groundKills = 0;
};

Reward RewardFor(RewardRule rule, const MatchRecord& record);

/// The reward with the share that a win on the realistic flight model adds.
Reward WithRealisticFlightBonus(Reward reward);

/// Pays the player for the match that has just ended, and reports it.
Reward GrantRewards(GamePlayMode mode, bool playerWon);

}  // namespace velkor
