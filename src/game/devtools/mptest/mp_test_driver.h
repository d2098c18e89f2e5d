#pragma once

// The multiplayer test driver: two games, each with the same configuration file in one shared test folder, play host
// and joiner. Each clicks through the real menus into one room, plays one scripted scenario and writes what it did to
// "<role>.log" and its verdict, "PASS" or "FAIL", to "<role>.done". Without the configuration file none of it exists.
//
// The driver's code lies in several files, by concern: this class's start-up, log, run loop and scenario table
// (mp_test_driver.cpp), the menus and the room (mp_test_menus.cpp), the physics drive and the movement check
// (mp_test_drive.cpp), the scenarios (mp_test_scenarios.cpp, and one file each for free flight, late join, co-op,
// armour, lethal and bot respawn), and the watchers that run beside them (mp_test_watchers.cpp). The probe components
// that it hangs on units are in mp_test_probes.h.

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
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
class Airplane;
class FlightAIController;
class GearedVehiclePhysics;
class IUnit;
class Item;
class Json;
class MpAvatar;
struct MpPlayer;
struct MpRoomState;
class MultiplayerScreen;
class Button;
class SceneObject;
class Turret;

class MpTestDriver final : public Component {
 public:
  class PlayerDeathProbe;
  class UnitCollisionProbe;
  class BotCollisionProbe;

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

  /// One row of the scenario table: what runs from the other player's ghost on. A name outside the table plays the
  /// row whose name is empty, the fire exchange.
  struct Scenario {
    std::string_view name;
    /// Run before the wait for the other player's ghost, beside the match flow; none for most.
    void (MpTestDriver::*beforeGhost)() = nullptr;
    /// Run instead of the ghost wait, the movement check and the watchers, when the scenario needs none of them.
    Task<> (MpTestDriver::*withoutGhost)() = nullptr;
    /// Run once the ghost is seen, in place of the movement check (`MovementVerifyPhase`) when set.
    Task<> (MpTestDriver::*afterGhost)() = nullptr;
    /// The phase and its closing steps, after the movement check.
    Task<> (MpTestDriver::*phase)() = nullptr;
  };
  static std::span<const Scenario> Scenarios();
  static const Scenario& ScenarioNamed(std::string_view name);

  /// The most engine errors that the log lists; more are only counted.
  static constexpr int MAX_ERROR_LINES = 30;
  static constexpr float POLL_SECONDS = 0.25f;
  /// Where the test missions lie among the game's content; the configuration names the file.
  static constexpr std::string_view MISSION_FOLDER = "missions/custom/";
  static constexpr std::string_view DEFAULT_MISSION_FILE = "MPT_MissileDefense.js";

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

  // The physics drive: what it drives, through which of the three controls, and where it flies.
  Ref<IUnit> apUnit;
  Ref<FlightAIController> apCtrl;
  Ref<GearedVehiclePhysics> apVehicle;
  Ref<Airplane> apArcade;
  bool apSavedCursorSteering = false;
  std::function<Vec3()> apTarget;  ///< a scene point to steer at; with none it flies the pattern, or holds
  float apChaseMinThrottle = 0.4f;
  bool apActive = false;
  bool apPattern = false;
  float apBaseHeading = 0;  ///< degrees, from the world's forward axis towards its right
  float apBaseAlt = 0;      ///< scene height
  Vec3 apBasePos;           ///< scene position
  float apLastThrottle = 0;
  float apLastSteer = 0;
  float apLastBrake = 0;
  float apStartTime = 0;

  // What the unit contact probe saw.
  int collisionCount = 0;
  std::string lastCollisionRoot;

  /// Ends every survival clamp that runs.
  bool survivalClampStop = false;

  // The lethal scenario's count of gunfire hits on the local unit, and the real time until which changes of its hit
  // points are not judged.
  int lethalGunHits = 0;
  double lethalIgnoreDropsUntil = 0;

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

  // The queries that the scenarios share. None of them fails: what is missing reads as none, -1 or "room=null".
  IUnit* FindAvatarGhost() const;
  static Ref<SceneObject> GhostChildOf(const SceneObject& object);
  /// The hit points of the unit of that ghost, or -1 without one.
  static float GhostPoolHp(const IUnit* ghost);
  /// The networked kills of the player's own avatar on this peer, never a bot's; -1 without one.
  static int LocalAvatarKills(std::span<const std::shared_ptr<MpAvatar>> avatars);
  int LocalAvatarKills() const;
  std::string RoomLiveState() const;
  const MpPlayer* OtherPlayer() const;
  bool OtherBackInRoom() const;
  bool LocalRoundRunning() const;
  int AvatarGhostCount() const;
  int OwnAvatarCount() const;
  Ref<Button> JoinMatchButton() const;
  Ref<Button> StartMatchButton() const;
  void LogMatchEndRpc(bool hostWon, int winningTeam);

  /// The wait that every routine uses: fails the run with "timeout waiting for " and the label when the condition
  /// does not hold within that many seconds of real time. A condition that throws reads as false.
  Task<> WaitFor(std::function<bool()> condition, float seconds, std::string label);

  // The physics drive.
  void StartPhysicsDrive(Ref<IUnit> unit);
  void StopPhysicsDrive();
  void Loiter(Ref<IUnit> unit);
  std::string_view DriveModeName() const;
  /// One step's steer for a ground vehicle: the bearing less the heading, in degrees, over 40 and within ±1.
  static float GroundSteer(float bearingDegrees, float headingDegrees);
  /// The pattern flight's point: 2 km ahead along the start heading, turned by 100 degrees after 11 s of driving,
  /// 150 m above the start height.
  static Vec3 PatternTarget(Vec3 from, float baseHeadingDegrees, float baseAlt, float secondsDriven);

  // The movement check's verdict from what it measured; the failure it reports, or none.
  struct MoveVerdict {
    std::string selfLine;
    std::optional<std::string> selfFailure;    ///< the run cannot go on
    std::optional<std::string> groundFailure;  ///< a driven ground vehicle stood: the check still writes its verdict
    std::string endLine;
    std::optional<std::string> syncFailure;
  };
  static MoveVerdict JudgeMovement(bool aircraft, bool drivenGround, float myMax, float ghostMax);

  /// The vehicle that the driver equips, from the hangar's vehicles of the wanted type in their order, and whether it
  /// must be granted first.
  struct VehicleChoice {
    Ref<Item> item;
    enum class Grant { None, Named, OfType } grant = Grant::None;
  };
  static VehicleChoice ChooseVehicle(std::span<const Ref<Item>> candidates, std::string_view filter,
                                     const std::function<bool(const Ref<Item>&)>& owned);

  /// One sample of the room after a round: right when it is back in the room, or when its next round is already under
  /// way, and the text that says so.
  struct RoomReturn {
    bool right = false;
    std::string text;
  };
  static RoomReturn JudgeRoomReturn(const MpRoomState* room, bool matchRunning, bool screenVisible);

  // The survival clamp's step: the hit points it sets, or none to leave them.
  static std::optional<float> ClampedHp(float current, float buffered) {
    return current < buffered - 150 ? std::optional(buffered) : std::nullopt;
  }

 private:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  std::filesystem::path LogPath() const { return _folder / (role + ".log"); }
  std::filesystem::path ResultPath() const { return _folder / (role + ".done"); }
  std::filesystem::path ShotPath() const { return _folder / (role + "_shot.png"); }
  void Append(std::string_view line) const;
  void OnLogMessage(LogLevel level, std::string_view message);

  // The run.
  Task<> Run();
  Task<> RunAll();
  Task<> MatchFlow();
  bool Solo() const { return cfg.scenario == "botrespawn"; }
  bool LateEntry() const { return cfg.scenario == "freeflight" || cfg.scenario == "latejoin"; }

  // The menus and the room.
  Task<> LogIn();
  void InstallCoopMission();
  Task<> EquipVehicle(std::string type, std::string filter);
  Task<> OpenMultiplayer();
  Task<> HostCreateFlow();
  Task<> CreateRoomThroughPopup();
  void AddBots();
  Task<> WaitForJoinerTeam();
  Task<> VpJoinFlow();
  Task<> ClickJoinMatch(std::string tag);
  Task<> WaitLocalStage(std::string label);
  /// Joins the running round again by its button, loiters in the new jet and waits for the other player's ghost:
  /// `tag` names the click, `stageLabel` and `ghostLabel` the two waits.
  Task<> RejoinRound(std::string tag, std::string stageLabel, std::string ghostLabel);
  Task<> QuitRoundToRoom();
  Task<> ReturnToRoom();
  Task<> ReturnToRoomAfterResult();
  void VoiceProbe();
  void AttachPlayerProbe();

  // The drive and the movement check.
  Task<> PhysicsDriveRoutine();
  Task<> MovementVerifyPhase();
  void LogGroundDriveDiagnostics();
  Task<> CaptureBothUnitsShot();
  void OnOriginShifted(Vec3 delta);

  // The scenarios.
  static std::vector<Ref<Turret>> CollectTurrets(const IUnit& unit);
  static Vec3 GhostAimPoint(const IUnit* ghost);
  Task<> FireAt(Ref<IUnit> shooter, std::function<Vec3()> targetPos, float seconds);
  Task<> FireRelayProbe(float seconds, std::string tag);
  bool ChaseGhost();
  Task<> DefaultPhase();
  Task<> PvpPhase();
  /// Fires on the other player's ghost for `seconds` and logs what its pool lost, as "`tag` before -> now"; when no
  /// shot landed, takes `standIn` off the pool itself so that the exchange still has a loss to relay, and says so
  /// of the `pool`.
  Task<> FireOnGhost(float seconds, std::string_view tag, float standIn, std::string_view pool);
  Task<> RamPhase();
  Vec3 RamTarget();
  Task<> PvpRulesScenario();
  Task<> PvpRulesPhase();
  Task<> HostLeaveScenario();
  Task<> HostLeavePhase();
  Task<> RematchProbe();
  Task<> TeardownRefWatch(float seconds);

  // The watchers beside the scenarios; they log and fail nothing, but for the HUD probe's first wait.
  Task<> BotsAndLockProbe(Ref<IUnit> unit);
  Task<> PlayerDeathWatchdog();
  void WdSceneLoaded(std::string_view scene);
  void WdSceneUnloaded(std::string_view scene);
  Task<> HpLogger(Ref<IUnit> unit, float seconds);
  Task<> PoseProbe(Ref<IUnit> unit, float seconds);
  Task<> MatchHudProbe(float seconds);
  Task<> KillFeedProbe(float seconds);
  Task<> MissileGhostWatch(float seconds);
  Task<> SurvivalClamp(Ref<IUnit> unit, float seconds);
  Task<> VaporProbe(float seconds);
  Task<> SelfGProbe(float seconds);
  Task<> VpMissileShot();
  Task<> HostUnitRoster(Ref<IUnit> unit, float seconds);
  Task<> MirrorLogger(float seconds);
  Task<> BoostMirrorWatch(float seconds);
  Task<> OrdnanceWatch(float seconds);
  void LogOrdnanceStates(std::string_view tag);
  Task<> MainGunProbe(Ref<IUnit> unit);
  Task<> WreckWatcher(float seconds);
  Task<> GhostTypeProbe(float seconds);
  Task<> GhostTypeReport(Ref<IUnit> unit);

  // Free flight and late join (mp_test_free_flight.cpp, mp_test_late_join.cpp).
  Task<> FreeFlightScenario();
  Task<> FreeFlightPhase();
  Task<> FreeFlightHost();
  Task<> FreeFlightJoiner();
  Task<> FreeFlightOwnerWatch();
  Task<> LateJoinScenario();
  Task<> LateJoinPhase();
  Task<> LateJoinHost();
  Task<> LateJoinJoiner();
  /// Every member of the room is out of the match.
  bool EveryoneInRoom() const;
  /// No avatar ghost is here, and the other player is in the room, not in the round.
  bool OtherLeftRound() const;
  std::string HudScoreShown() const;

  // Bot respawn (mp_test_bot_respawn.cpp).
  void BotRespawnBefore();
  Task<> BotRespawnScenario();
  Task<> BotRespawnPhase(Ref<IUnit> hostUnit);
  Task<> KillAllBots(const std::vector<Ref<IUnit>>& bots, int round);
  Task<> BotTrackProbe(float seconds);
  Task<> BotPathProbe(std::vector<Ref<IUnit>> bots, float seconds);
  Task<> DeadGlideProbe(Ref<IUnit> wreck, float seconds);
  void KeepHostFlying();

  // Armour (mp_test_armor.cpp).
  void ArmorBefore();
  Task<> ArmorScenario();
  Task<> ArmorPhase(Ref<IUnit> ghost);
  Task<> ArmorShooter(Ref<IUnit> ghost);
  Task<> ArmorOwnerWatch(float seconds);

  // Lethal (mp_test_lethal.cpp).
  Task<> LethalSetUp();
  Task<> LethalScenario();
  Task<> LethalPhase(Ref<IUnit> unit);
  Task<> EnemyAiProbe(float seconds);
  Task<> NpcFireProbe(float seconds);

  // Co-op (mp_test_coop.cpp).
  void CoopBefore();
  Task<> CoopScenario();
  Task<> CoopPhase(Ref<IUnit> unit);
  Task<> CoopHost(Ref<IUnit> unit);
  Task<> CoopJoiner(Ref<IUnit> unit);
  Task<> A2GWeaponPhase(Ref<IUnit> unit, std::function<Ref<IUnit>()> targetUnit);
  void MountStandoffBomb(IUnit& unit);

  bool _lethalWatching = false;
  bool _lethalWatchDone = false;
  mptest::GunHitTally _lethalTally;  ///< the running watch's, which the bait restarts

  // The ram chase's estimate of the ghost's flight.
  struct RamChase {
    Vec3 ghostPrev;  ///< absolute
    float ghostPrevTime = 0;
    Vec3 ghostVel;
    float floorAltAbs = 0;
  };
  RamChase _ram;
  TaskHandle _driveTask;

  std::filesystem::path _folder;
  std::vector<Connection> _connections;
  Connection _originShift;
};

}  // namespace velkor
