#pragma once

// The multiplayer test driver: two games, each with the same configuration file in one shared test folder, play host
// and joiner. Each clicks through the real menus into one room, plays one scripted scenario and writes what it did to
// "<role>.log" and its verdict, "PASS" or "FAIL", to "<role>.done". Without the configuration file none of it exists.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"
#include "game/core/game_types.h"
#include "game/devtools/mptest/mp_test_kit.h"

namespace velkor {

class IMpLobbyClient;
class AircraftKel;
class Button;
class IUnit;
class Json;
class MultiplayerScreen;
class TankDamageModel;
class Turret;
struct MpPlayer;

class MpTestDriver final : public Component {
 public:
  /// What the harness asks for, read once from "config.json": one flat object of these keys, each optional.
  struct Config {
    std::string scenario;
    std::string roomName;
    int modeIndex = 0;
    std::string missionSlot;
    std::string missionFile;
    std::string hostVehicleType;
    std::string hostVehicleName;
    std::string vpVehicleType;
    std::string vpVehicleName;
    std::string vpTeam;
    int bots = 0;
    float botWatch = 0;
    bool hostAI = false;

    /// Nothing when the text is no JSON object, or a key holds a value of the wrong kind; `error` then says why.
    static std::optional<Config> Parse(std::string_view text, std::string& error);
  };

  /// The most engine errors that the log lists; more are only counted.
  static constexpr int MAX_ERROR_LINES = 30;
  static constexpr float POLL_SECONDS = 0.25f;

  /// The start-up hook: makes the driver when `folder` holds a configuration, and nothing otherwise. The role is
  /// "host" or "virtual" (the joiner); with none the game plays the joiner under the role text "build".
  static void Bootstrap(const std::filesystem::path& folder, std::string_view role);

  static std::filesystem::path ConfigPathIn(const std::filesystem::path& folder) { return folder / "config.json"; }
  static bool ConfigExists(const std::filesystem::path& folder);
  /// "host", "vp" or "build", which names the files of a role.
  static std::string RoleText(std::string_view role);

  void Log(std::string_view message);
  void Fail(std::string_view message);

  // The run's state, by the names the scenarios share.
  Config cfg;
  bool isVP = true;
  std::string role = "build";
  bool failed = false;
  std::string deferredFail;
  int errorCount = 0;
  IMpLobbyClient* client = nullptr;
  Ref<MultiplayerScreen> screen;
  bool lobbyListSeen = false;
  Ref<IUnit> myUnit;
  Ref<IUnit> otherGhost;

  // The lethal scenario's count of gunfire hits on the local unit, and the real time until which changes of its hit
  // points are not judged.
  int lethalGunHits = 0;
  double lethalIgnoreDropsUntil = 0;
  bool survivalClampStop = false;

  // The lethal scenario's watch, bait and judge, which its tests drive as the scenario does (mp_test_lethal.cpp).
  /// Counts the drops of the unit's hit points until it dies, the drop that kills it too.
  Task<> LethalHitWatch(Ref<IUnit> unit);
  /// Steers the unit into the enemy's fire until it dies or the time is out; only hits from here on count.
  Task<> BaitUntilDead(Ref<IUnit> unit, float seconds);
  /// What follows a bait: a FAIL line unless the unit died of gunfire, else the defeat's way back to the room.
  Task<> JudgeLethalDeath(Ref<IUnit> unit, std::string_view who, std::string_view resultLabel);

  const Config& GetConfig() const { return cfg; }
  bool Failed() const { return failed; }
  int ErrorCount() const { return errorCount; }

 private:
  void Start() override;

  std::filesystem::path LogPath() const { return _folder / (role + ".log"); }
  std::filesystem::path ResultPath() const { return _folder / (role + ".done"); }
  std::filesystem::path ShotPath() const { return _folder / (role + "_shot.png"); }
  void Append(std::string_view line) const;
  void OnLogMessage(LogLevel level, std::string_view message);

  // The run.
  Task<> Run();
  Task<> WaitFor(std::function<bool()> condition, float seconds, std::string label);
  Task<> RunAll();
  Task<> MatchFlow();
  bool Solo() const { return cfg.scenario == "botrespawn"; }
  bool LateEntry() const { return cfg.scenario == "freeflight" || cfg.scenario == "latejoin"; }

  // The menus and the room.
  Task<> LogIn();
  Task<> EquipVehicle(std::string_view type);
  Task<> OpenMultiplayer();
  Task<> HostCreateFlow();
  Task<> CreateRoomThroughPopup();
  Task<> WaitForJoinerTeam();
  void AddBots();
  Task<> VpJoinFlow();
  Task<> ReturnToRoomAfterResult();
  void VoiceProbe();

  // The match.
  void StartPhysicsDrive();
  void StopPhysicsDrive();
  Task<> PhysicsDriveRoutine(Ref<AircraftKel> aircraft);
  bool ChaseGhost();
  Task<> MovementVerifyPhase();
  Task<> CaptureBothUnitsShot();
  float GhostPoolHp() const;
  static std::vector<Ref<Turret>> CollectTurrets(const IUnit& unit);
  /// Fires every gun at `aim`, or at the other player's ghost without one.
  Task<> FireAt(float seconds, std::function<Vec3()> aim = {});
  Task<> FireRelayProbe(float seconds, std::string tag);
  Task<> PvpPhase();
  Task<> RematchProbe();
  Task<> PvpRulesPhase();
  Task<> HostLeavePhase();
  IUnit* FindAvatarGhost() const;
  int LocalAvatarKills() const;

  // The test mission of the host's AI units (mp_test_mission.cpp).
  void InstallCoopMission();
  void CreateMissionRoom();

  // Rounds that a player leaves and enters while they run (mp_test_rounds.cpp).
  Ref<Button> JoinMatchButton() const;
  Ref<Button> StartMatchButton() const;
  std::string RoomLiveState() const;
  const MpPlayer* OtherPlayer() const;
  /// No avatar ghost is here, and the other player is in the room, not in the round.
  bool OtherLeftRound() const;
  bool LocalRoundRunning() const;
  int AvatarGhostCount() const;
  int OwnAvatarCount() const;
  void Loiter(Ref<IUnit> unit);
  Task<> ClickJoinMatch(std::string tag);
  Task<> WaitLocalStage(std::string label);
  Task<> QuitRoundToRoom();
  Task<> ReturnToRoom();

  // The late-entry scenarios (mp_test_free_flight.cpp, mp_test_late_join.cpp).
  Task<> FreeFlightPhase();
  Task<> FreeFlightHost();
  Task<> FreeFlightJoiner();
  Task<> LateJoinPhase();
  Task<> LateJoinHost();
  Task<> LateJoinJoiner();
  std::string HudScoreShown() const;

  // The solo scenario against bots (mp_test_bot_respawn.cpp).
  Task<> BotRespawnPhase(Ref<IUnit> hostUnit);
  Task<> KillAllBots(const std::vector<Ref<IUnit>>& bots, int round);
  Task<> BotTrackProbe(float seconds);
  Task<> BotPathProbe(std::vector<Ref<IUnit>> bots, float seconds);
  Task<> DeadGlideProbe(Ref<IUnit> wreck, float seconds);
  void KeepHostFlying();

  // The armour scenario (mp_test_armor.cpp).
  Task<> ArmorPhase(Ref<IUnit> ghost);
  Task<> ArmorShooter(Ref<IUnit> ghost);
  Task<> ArmorOwnerWatch(float seconds);

  /// Gives the unit 300 hit points more and tops them up while it must live (mp_test_survival_clamp.cpp).
  Task<> SurvivalClamp(Ref<IUnit> unit, float seconds);

  // The lethal scenario (mp_test_lethal.cpp).
  Task<> LethalPhase(Ref<IUnit> unit);
  Task<> EnemyAiProbe(float seconds);
  Task<> NpcFireProbe(float seconds);

  // The co-op scenario (mp_test_coop.cpp).
  Task<> CoopPhase(Ref<IUnit> unit);
  Task<> CoopHost(Ref<IUnit> unit);
  Task<> CoopJoiner(Ref<IUnit> unit);
  Task<> A2GWeaponPhase(Ref<IUnit> unit, std::function<Ref<IUnit>()> targetUnit);
  void MountStandoffBomb(IUnit& unit);

  struct Drive {
    bool active = false;
    bool pattern = false;  ///< the movement check's flight; otherwise it loiters, or chases `target`
    std::function<Vec3()> target;
    float baseHeading = 0;  ///< radians, from the world's forward axis towards its right
    Vec3 basePosition;
    float baseAltitude = 0;
    float startTime = 0;
  };
  Drive _drive;
  TaskHandle _driveTask;

  std::filesystem::path _folder;
  std::vector<Connection> _connections;

  bool lethalWatching = false;
  bool lethalWatchDone = false;
  mptest::GunHitTally _lethalTally;  ///< the running watch's, which the bait restarts
};

}  // namespace velkor
