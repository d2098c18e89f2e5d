#pragma once

#include <string_view>

#include "engine/scene/layers.h"

// The words that the whole game shares. The numbers are stored in preferences, replays and scripts.

namespace velkor {

inline constexpr std::string_view GAME_VERSION = "5.0";

enum class UnitType { Undefined, Ground, Navy, Air, MultiPlatformWeapon, MissileProjectile, Heli, FPVDrone, Character };

constexpr bool IsSurface(UnitType type) {
  return type == UnitType::Ground || type == UnitType::Navy || type == UnitType::Character;
}

/// Aircraft of every kind: what flies and is no munition.
constexpr bool IsAircraft(UnitType type) {
  return type == UnitType::Air || type == UnitType::Heli || type == UnitType::FPVDrone;
}

constexpr bool IsAirborne(UnitType type) { return IsAircraft(type) || type == UnitType::MissileProjectile; }

enum class Team { None, Ground, Air, Red, Blue };

enum class GamePlayMode {
  None,
  Classic_Ground2Air_Easy,
  Classic_Ground2Air_1vs1,
  Ground2Air_Drone_Wave,
  Classic_Air2Ground,
  Classic_Air2Navy,
  Classic_Air2Navy_1vs1,
  Classic_Navy2Air_Easy,
  Classic_Navy2Air_1vs1,
  AC130_Operation,
  Air2AirBattle,
  MissileWaveDefense,
  ChristmasGiftDelivery,
  T72AprilsFool,
  FPV_Drone,
  Freeroam,
  CustomMission,
  FPV_Infantry,
  DroneDefense,
  TankBattle,
};

enum class GameState { Main, Stage, Result, Pause, Replay, MissionEditor };

/// What a mission script says that the player fights in.
enum class PlayerUnitType { Ground, Aircraft, Helicopter, Ship };

constexpr UnitType UnitTypeOf(PlayerUnitType type) {
  switch (type) {
    case PlayerUnitType::Aircraft: return UnitType::Air;
    case PlayerUnitType::Helicopter: return UnitType::Heli;
    case PlayerUnitType::Ship: return UnitType::Navy;
    default: return UnitType::Ground;
  }
}

enum class LoadoutRole { None, AirToAir, AirToGround, Multirole };

enum class WinConditionType {
  EliminateAllEnemies,
  SurviveForTime,
  KillTargets,
  ReachDestination,
  EscortTarget,
  CapturePoint,
  Manual,
  Custom,
};

enum class SeatUser { None, Player, AI };
enum class InputSeatType { Driver, Gunner };

inline constexpr int GROUND_LAYER = 3;
inline constexpr int WATER_LAYER = 4;
inline constexpr int LOCK_ON_LAYER = 7;
inline constexpr int UNPICTURED_LAYER = 9;  ///< left out of vehicle pictures and bounds
inline constexpr int ARMOR_LAYER = 12;
inline constexpr int FAR_TERRAIN_LAYER = 30;

/// On terrain, trunks and buildings: to touch it is to hit the ground.
inline constexpr std::string_view GROUND_TAG = "Ground";

}  // namespace velkor
