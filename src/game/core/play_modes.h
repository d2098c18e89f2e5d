#pragma once

#include <optional>

#include "game/core/game_types.h"

namespace velkor {

enum class StageList { None, Stages, Waves, MissileWaves, Christmas, Freeroam };
enum class RewardRule { None, General, Boss, Wave, DroneStrike, ChristmasGift, AprilsFoolGift };

/// Everything in which the play modes differ before their scripts and stages take over.
struct PlayModeRules {
  UnitType playerUnitType = UnitType::Undefined;  ///< `Air` stands for the player's choice of jet or helicopter
  std::optional<bool> isNavy;                     ///< unset: as in the match before
  StageList stageList = StageList::None;
  RewardRule reward = RewardRule::General;
  bool hasScript = false;  ///< "<mode's name>.js"
  bool cameraToAirSpawn = false;
  LoadoutRole expectedLoadoutRole = LoadoutRole::None;
};

PlayModeRules RulesOf(GamePlayMode mode);

/// The mode needs a map with a sea.
inline bool IsNavalMode(GamePlayMode mode) { return RulesOf(mode).isNavy.value_or(false); }

}  // namespace velkor
