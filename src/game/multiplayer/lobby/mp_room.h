#pragma once

// The lobby's plain records and the rules of the three multiplayer modes. Team numbers are the shared ones: None 0,
// Ground 1, Air 2, Red 3, Blue 4; only 1 to 4 are ever selectable.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/game_types.h"

namespace velkor {

/// One entry of the session list.
struct MpSessionInfo {
  std::string name;
  std::string map;   ///< "?" when the room publishes none
  std::string mode;  ///< "?" when the room publishes none
  std::string region;
  std::string missionName;
  int playerCount = 0;
  int maxPlayers = 0;
  bool hasPassword = false;
  int ping = -1;
  bool isOpen = false;
};

/// One member of the current room.
struct MpPlayer {
  int id = 0;
  std::string name;
  std::string flagCode;
  int team = 0;
  bool inMatch = false;
  bool roundLive = false;
  bool isHost = false;
  bool isLocal = false;
  bool isSpeaking = false;
  bool isMuted = false;
};

/// What the player asks for when creating a room.
struct MpRoomConfig {
  std::string name;
  std::string map;
  std::string mode;
  int maxPlayers = 0;
  std::string password;
  std::string missionName;
  bool respawn = true;
  int targetKills = 5;
  bool realisticFlight = true;
};

/// An ordered map: teams keep the order in which they first entered it.
using MpBotCounts = std::vector<std::pair<int, int>>;

/// The room the player is in.
struct MpRoomState {
  std::string name;
  std::string map;
  std::string mode;
  std::string region;
  std::string missionName;
  int maxPlayers = 0;
  bool hasPassword = false;
  bool respawn = true;
  int targetKills = 5;
  bool realisticFlight = true;
  MpBotCounts botsPerTeam;
  std::vector<int> selectableTeams = {3, 4};
  int localPingMs = -1;
  std::vector<MpPlayer> players;

  int TeamCapacity() const;
  int BotCount(int team) const;
  int TotalBots() const;
  int CountTeam(int team) const;
  const MpPlayer* GetById(int id) const;
  const MpPlayer* GetLocal() const;
  bool AllInRoom() const;
  bool AllTeamsAssigned() const;
  bool HostRoundLive() const;
  bool AnyRoundLive() const;
  bool JoinableMatchRunning() const;
};

// The names are the design's.
// NOLINTBEGIN(readability-identifier-naming)
struct MpModes {
  static constexpr std::string_view Dogfight = "Dogfight";
  static constexpr std::string_view AirVsGround = "Air vs Ground";
  static constexpr std::string_view FreeFlight = "Free Flight";
  static constexpr std::string_view All[] = {Dogfight, AirVsGround, FreeFlight};
  static constexpr int MaxBots = 8;
  static constexpr std::string_view BOT_JETS[] = {"F-16",   "Su-27",    "J-10CE",
                                                  "F-15 1", "Mig-29 1", "F-18F Super Hornet"};
  static constexpr std::string_view BOT_AA[] = {"2K22Tunguska_new", "Shilka_new", "Pantsir", "M163 VADS", "PGZ-04"};

  static std::vector<int> TeamsFor(std::string_view mode);
  static bool IsCombat(std::string_view mode);
  static bool IsFlying(UnitType type);
  static bool VehicleAllowed(std::string_view mode, int team, UnitType type);
  /// The key of the line that says which vehicles `team` may bring to `mode`.
  static std::string_view VehicleRuleKey(std::string_view mode, int team);
  static std::vector<UnitType> PreferredTypes(std::string_view mode, int team);
  static UnitType LocalVehicleType();
  static bool EnsureLocalVehicleFits(std::string_view mode, int team);
  static std::string BotUnitFor(std::string_view mode, int team, int index);
  static MpBotCounts ParseBotsCsv(std::string_view csv);
  static std::string BotsCsv(const MpBotCounts& botsPerTeam);
};
// NOLINTEND(readability-identifier-naming)

struct MpTeams {
  static inline const std::vector<int> StandardTeams = {3, 4};

  static std::vector<int> ParseCsv(std::string_view csv);
  static std::string Csv(const std::vector<int>& teams);
};

}  // namespace velkor
