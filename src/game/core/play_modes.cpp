/*
 * Maps each play mode to one row of fixed rules, with no state of its own. The rows fill
 * `PlayModeRules` by position, so the columns must keep the order of its fields. What a row leaves
 * off at its end takes the default written in the struct. `IsNavalMode` reads the same rows, and
 * counts an unset sea flag as no.
 */
#include "game/core/play_modes.h"

namespace velkor {

PlayModeRules RulesOf(GamePlayMode mode) {
  using enum GamePlayMode;
  using Unit = UnitType;
  using List = StageList;
  using Reward = RewardRule;
  // Names for the bare bools of three columns. The compiler can't tell them apart, so a `SEA` put
  // in the script column would build and mean `SCRIPTED`.
  constexpr bool LAND = false, SEA = true, SCRIPTED = true, UNSCRIPTED = false, LOOK_UP = true, LOOK_AHEAD = false;
  // Leaves the optional empty, which differs from `LAND`: that is a set value of false.
  constexpr auto AS_BEFORE = std::nullopt;

  // clang-format off
  switch (mode) {
    case Classic_Ground2Air_Easy: return {Unit::Ground,    LAND,      List::Stages,       Reward::General,        SCRIPTED,   LOOK_UP};
    case Classic_Ground2Air_1vs1: return {Unit::Ground,    LAND,      List::Stages,       Reward::Boss,           SCRIPTED,   LOOK_UP};
    case Ground2Air_Drone_Wave:   return {Unit::Ground,    LAND,      List::Waves,        Reward::Wave,           UNSCRIPTED, LOOK_UP};
    // `LOOK_AHEAD` is the default, but has to be spelled out here to reach the loadout role behind
    // it.
    case Classic_Air2Ground:      return {Unit::Air,       LAND,      List::Stages,       Reward::General,        SCRIPTED,   LOOK_AHEAD, LoadoutRole::AirToGround};
    case Classic_Air2Navy:        return {Unit::Air,       SEA,       List::Stages,       Reward::General,        SCRIPTED};
    case Classic_Air2Navy_1vs1:   return {Unit::Air,       SEA,       List::Stages,       Reward::Boss,           SCRIPTED,   LOOK_AHEAD, LoadoutRole::AirToGround};
    case Classic_Navy2Air_Easy:   return {Unit::Navy,      SEA,       List::Stages,       Reward::General,        SCRIPTED,   LOOK_UP};
    case Classic_Navy2Air_1vs1:   return {Unit::Navy,      SEA,       List::Stages,       Reward::Boss,           SCRIPTED,   LOOK_UP};
    case AC130_Operation:         return {Unit::Air,       LAND,      List::Stages,       Reward::General,        SCRIPTED};
    case Air2AirBattle:           return {Unit::Air,       LAND,      List::Stages,       Reward::General,        SCRIPTED,   LOOK_AHEAD, LoadoutRole::AirToAir};
    case MissileWaveDefense:      return {Unit::Ground,    LAND,      List::MissileWaves, Reward::Boss,           UNSCRIPTED, LOOK_UP};
    case ChristmasGiftDelivery:   return {Unit::Undefined, AS_BEFORE, List::Christmas,    Reward::ChristmasGift};
    case T72AprilsFool:           return {Unit::Undefined, AS_BEFORE, List::Stages,       Reward::AprilsFoolGift};
    case FPV_Drone:               return {Unit::Character, AS_BEFORE, List::Stages,       Reward::Wave,           SCRIPTED};
    // `Reward::None` must be written, since a row that stopped before it would get `General`.
    case Freeroam:                return {Unit::Undefined, AS_BEFORE, List::Freeroam,     Reward::None};
    case CustomMission:           return {Unit::Ground,    LAND,      List::Stages,       Reward::None};
    case FPV_Infantry:            return {Unit::Character, LAND,      List::Stages,       Reward::DroneStrike,    SCRIPTED};
    case DroneDefense:            return {Unit::Character, LAND,      List::Stages,       Reward::Wave,           SCRIPTED};
    case TankBattle:              return {Unit::Ground,    LAND,      List::Stages,       Reward::General,        SCRIPTED};
    // Gives no unit type, no stage list and no script, but still the `General` reward. A mode
    // added to the enum without a row lands here silently.
    default:                      return {};
  }
  // clang-format on
}

}  // namespace velkor
