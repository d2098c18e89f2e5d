#pragma once

// The one multiplayer match flow. When the host starts a room's match, every peer runs the single-player stage road
// with a shared mission script: six lines built from the room's map for a built-in mode, or the custom mission that
// the host handed out. Once the local stage is up, the local vehicle goes to a start point of its own and is published
// as an avatar; the host adds the event relay, the team win watch and the bots; every peer mirrors what else it runs.
// When the local match ends, the flow tells the room, waits for the main menu, despawns what it spawned and reopens
// the room.
//
// It exists only beside the network lobby client. Its files follow its concerns: the start road and every way a match
// ends (`mp_match_manager.cpp`), start points, bots and respawn (`_spawn`), mirrors and kill credit (`_credit`).

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/quat.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/core/game_types.h"
#include "game/multiplayer/lobby/mp_room.h"

namespace velkor {

class IUnit;
class MpAvatar;
class MpLobbyPlayer;
class MpNetworkObject;
class MpSessionRunner;
class NetworkLobbyClient;

/// One bot of the running match, on the host.
struct BotSlot {
  std::string unitId;
  int team = 0;
  std::string label;  ///< "BOT " and its number within its team, from 1
  int rank = 0;       ///< its place in the team's start line, after the team's people
  Ref<IUnit> unit;
  std::shared_ptr<MpAvatar> avatar;
  bool respawning = false;
};

struct SpawnPoint {
  Vec3 position;
  Quat rotation;
};

class MpMatchManager final : public Component {
 public:
  static inline Ref<MpMatchManager> Instance;
  static inline bool IsMatchHost = false;
  static constexpr std::array<std::string_view, 10> KNOWN_MAPS = {
      "Bakhmut", "Seoul", "Kuwait", "Mostar", "OpenSea", "Island1", "Gaza", "Mariupol", "OrlovackoMaglic", "Syria"};
  static constexpr std::string_view FALLBACK_MAP = "Bakhmut";
  static constexpr float MID_AIR_LINE_SPACING = 300;  ///< metres between neighbours of a mid-air line

  // How the flow waits.
  static constexpr float STAGE_POLL_SECONDS = 0.2f;
  static constexpr float MISSION_POLL_SECONDS = 0.25f;
  static constexpr int MISSION_TIMEOUT_MS = 20000;
  static constexpr float WATCH_SECONDS = 1;  ///< the win watch, the relay keeper and the bot respawn watch
  static constexpr float RETURN_POLL_SECONDS = 0.3f;
  static constexpr float MIRROR_POLL_SECONDS = 0.25f;
  static constexpr float RESPAWN_SECONDS = 4;
  static constexpr float START_SLOT_WAIT_SECONDS = 0.25f;
  static constexpr int CUSTOM_START_ATTEMPTS = 6;

  bool matchRunning = false;
  bool stageReady = false;
  bool combat = true;  ///< a fighting match, not "Free Flight"
  int respawnCount = 0;
  int botRespawnCount = 0;  ///< over all matches hosted here

  void Describe(Fields&) {}

  void Setup(NetworkLobbyClient& client);

  /// How a match begins on this peer: by the host's start, which every member of the room takes at once, or by
  /// joining the round the host runs (a late joiner, or one back from an earlier round).
  enum class Entry { HostStart, Join };
  void BeginMatch(Entry entry = Entry::Join);
  /// The local stage has ended, with the result on the screen.
  void OnLocalGameOver(bool playerWon);
  void OnRemoteMatchEnded(bool hostWon, int winningTeam);
  void OnHostGone();
  void OnLeftRoom(const std::string& reason);

  static std::string BuildMissionJs(std::string_view map, std::string_view playerType, int team);
  static std::string_view MapFor(std::string_view roomMap);
  /// The result on a peer of `localTeam` when the host's match ended; 0 for a team that is not known.
  static bool WonLocally(int localTeam, int winningTeam, bool hostWon, int hostTeam);
  /// On a joiner whose stage has come up: whether the host's round is over, so that the stage closes at once. A round
  /// the host's start began may still read "not live" here, since the host's flag crosses the network apart from the
  /// start: it is over only once it has been seen live. A round that was joined had to be live already.
  static bool HostRoundOver(Entry entry, bool seenLive, bool liveNow);
  static int HostTeam();

  // Start points, bots and respawn.
  bool HandlePlayerDeath();
  bool IsBotUnit(const IUnit* unit) const;
  static bool StartsMidAir(UnitType type, const MpRoomState* room);
  static float TeamSeparationOf(UnitType type);
  static PlayerUnitType PlayerSlotTypeOf(UnitType type);
  static float SpacingOf(const IUnit* unit);
  /// A place in a team's line abreast at the map's mid-air point, towards the map's centre.
  static SpawnPoint MidAirTeamSpawn(int teamIndex, int teamCount, int rank, int teamSize);
  /// The team start when the mission gives none, from `base` facing `forward`.
  static SpawnPoint TeamCircleSpawn(Vec3 base, Vec3 forward, float separation, int teamIndex, int teamCount);
  const std::vector<BotSlot>& BotSlots() const { return _botSlots; }

  // Mirrors and kill credit.
  static MpLobbyPlayer* HostLobbyPlayer();
  static bool HostRoundLive();
  static MpBotCounts BotKillsPerTeam();
  static std::string MirrorIdFor(const IUnit& unit);
  static void CreditKill(IUnit& victim, IUnit* killer);
  /// On the host: one of its bots has killed a player whose vehicle another peer runs, as that vehicle reports.
  static void CreditBotKillOfPlayer(int botTeam);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  MpSessionRunner* Runner() const;
  bool RunnerRuns() const;

  /// What every peer plays: the script, and the map that a built-in room forces.
  struct MatchScript {
    std::string js;
    std::string forcedMap;
  };

  Task<> RunMatch(MpRoomState room);
  void TakeRoomRules(const MpRoomState& room);
  Task<std::optional<MatchScript>> SharedScript(const MpRoomState& room);
  /// False when the match ended before the stage was up.
  Task<bool> LoadStage(const MatchScript& script);
  void PublishAvatar(IUnit& unit, const std::string& vehicleId);
  Task<std::optional<std::string>> ResolveSharedMissionJs(bool isHost);
  Task<> TeamWinWatch();
  /// One pass of the team win watch: whether a team reached the target, and the stage was ended for it.
  bool EndOnTeamTarget();
  void CreditKillBy(IUnit& victim, IUnit& killer);
  Task<> RelayKeeper();
  Task<> WatchReturnToMenu();
  void SpawnRelay();
  void RestoreSinglePlayerState();
  void EndMatchCleanup();
  void ForgetMatchObjects();

  // mp_match_manager_spawn.cpp
  Task<> PlaceLocalUnit(Ref<IUnit> unit, MpRoomState room);
  SpawnPoint TeamFallbackSpawn(const IUnit& unit, const MpRoomState* room, int localTeam, float typeSpacing) const;
  static Vec3 GroundSnappedPosition(const IUnit& unit, Vec3 referencePos, Vec3 spawnPos, float maxDelta);
  static Vec3 BotAltitude(const IUnit& bot, Vec3 pos);
  static void Place(IUnit& unit, const SpawnPoint& point);
  int LocalSlotNumber() const;
  static int LocalRank(const MpRoomState* room);
  void SpawnBots(const MpRoomState& room, Vec3 stageStartPos, Quat stageStartRot);
  Ref<IUnit> SpawnBotUnit(BotSlot& slot);
  SpawnPoint BotSpawnPoint(const IUnit& bot, const MpRoomState& room, int team, int rank) const;
  Task<> BotRespawnWatch();
  Task<> RespawnBot(std::size_t slotIndex);
  Task<> RespawnLocal();
  SpawnPoint ResolveRespawnPoint(IUnit& unit);

  // mp_match_manager_credit.cpp
  Task<> HostMirrorLoop();
  void TryMirror(IUnit& unit);
  void HostAddBotKill(int team);

  NetworkLobbyClient* _client = nullptr;
  std::set<Ref<IUnit>> _mirrored;
  std::vector<std::shared_ptr<MpNetworkObject>> _mirrorObjects;
  std::shared_ptr<MpNetworkObject> _avatarObject;
  std::set<Ref<IUnit>> _botUnits;
  std::vector<std::shared_ptr<MpNetworkObject>> _botAvatars;
  std::vector<BotSlot> _botSlots;
  std::optional<MpRoomState> _botRoom;
  Vec3 _botBasePos;
  Quat _botBaseRot;
  bool _watchingReturn = false;
  int _localTeam = 1;
  bool _respawnEnabled = false;
  int _targetKills = 0;
  int _pendingWinningTeam = 0;
  bool _respawning = false;
  bool _endedWhileLoading = false;
  Entry _entry = Entry::Join;
  bool _hostRoundSeenLive = false;  ///< since this match began
  bool _endedHostWon = false;
  int _endedWinningTeam = 0;
  int _savedSessionPlayCount = -1;
  MpBotCounts _teamKillsBuf;
  std::vector<Connection> _connections;
  Connection _shifted;
};

}  // namespace velkor
