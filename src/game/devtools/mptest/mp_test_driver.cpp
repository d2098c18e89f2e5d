/*
 * Runs one scripted multiplayer test inside a running game and leaves a log and a one-word verdict
 * in the test folder. Bootstrap makes the driver only when the folder holds a configuration; Start
 * then launches Run, which clears old output, parses the configuration, awaits RunAll and writes
 * the result last. RunAll goes from the main menu through login, vehicle and room to MatchFlow,
 * which looks up the scenario's row and calls its hooks around the wait for the other player's
 * ghost. The tasks return no value, so failure travels through the shared flag that Fail sets, and
 * a caller that must not go on tests it after the await.
 */
#include "game/devtools/mptest/mp_test_driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <numbers>

#include "engine/base/enum_names.h"
#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/mission/tessarel_js_converter.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/screens/multiplayer_screen.h"
#include "game/multiplayer/service/multiplayer_service.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<MpTestDriver> registered;

constexpr std::string_view OBJECT_NAME = "MpTestDriver";
// Left open because Log adds the role and the bracket, as in "[MPT-host] ". OnLogMessage searches
// for this prefix, so the two must keep using the same constant.
constexpr std::string_view OWN_TAG = "[MPT-";

// Set during static initialisation, so times count from about program start. The steady clock
// keeps deadlines right when the system time is changed.
const auto programStart = std::chrono::steady_clock::now();

}  // namespace

namespace mptest {

double RealSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - programStart).count();
}

// Brings each angle into one positive turn so that logs of two games can be compared: -30 becomes
// 330 and 725 becomes 5. fmod keeps the sign of its input, hence the added 360 for negative
// remainders.
std::string Angles(Vec3 degrees) {
  const auto wrap = [](float angle) {
    const float wrapped = std::fmod(angle, 360.0f);
    return wrapped < 0 ? wrapped + 360 : wrapped;
  };
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", wrap(degrees.x), wrap(degrees.y), wrap(degrees.z));
}

// The match is exact, case included. A new team has to be added to this list too, or its name
// reads as none.
std::optional<Team> TeamNamed(std::string_view name) {
  for (const Team team : {Team::None, Team::Ground, Team::Air, Team::Red, Team::Blue}) {
    if (EnumName(team) == name) return team;
  }
  return std::nullopt;
}

// Without a game instance this reads as the main state, whereas InState answers false for every
// state, Main included.
std::string_view GameStateName() {
  return EnumName(Velkor::Instance ? Velkor::Instance->GetGameState() : GameState::Main);
}

bool InState(GameState state) { return Velkor::Instance && Velkor::Instance->GetGameState() == state; }

}  // namespace mptest

using namespace mptest;

// ---- the configuration ----

std::optional<MpTestDriver::Config> MpTestDriver::Config::Parse(std::string_view text, std::string& error) {
  const std::optional<Json> json = Json::TryParse(text);
  if (!json || !json->IsObject()) {
    error = "config.json is not a JSON object";
    return std::nullopt;
  }
  Config config;
  try {
    // An absent or null key leaves the field's default, so {"bots": null} still means 0 bots. A
    // key that is not read below goes unreported.
    const auto text_ = [&](std::string_view key, std::string& field) {
      if (const Json* value = json->Find(key); value && !value->IsNull()) field = value->AsString();
    };
    const auto number = [&](std::string_view key, auto& field) {
      if (const Json* value = json->Find(key); value && !value->IsNull()) {
        // The choice is made at compile time from the field's type: modeIndex and bots are read as
        // integers, botWatch as a float.
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, int>)
          field = value->AsInt();
        else
          field = value->AsFloat();
      }
    };
    text_("scenario", config.scenario);
    text_("roomName", config.roomName);
    number("modeIndex", config.modeIndex);
    text_("missionSlot", config.missionSlot);
    text_("missionFile", config.missionFile);
    text_("hostVehicleType", config.hostVehicleType);
    text_("hostVehicleName", config.hostVehicleName);
    text_("vpVehicleType", config.vpVehicleType);
    text_("vpVehicleName", config.vpVehicleName);
    text_("vpTeam", config.vpTeam);
    number("bots", config.bots);
    number("botWatch", config.botWatch);
    if (const Json* value = json->Find("hostAI"); value && !value->IsNull()) config.hostAI = value->AsBool();
  } catch (const std::exception& wrong) {
    error = fmt::format("config.json holds a value of the wrong kind: {}", wrong.what());
    return std::nullopt;
  }
  return config;
}

// ---- start-up, log and verdict ----

bool MpTestDriver::ConfigExists(const std::filesystem::path& folder) {
  std::error_code error;
  // An empty folder would turn the path into a bare "config.json", looked up in the working
  // directory, so it is ruled out first. The error_code overload makes an unreadable path answer
  // false instead of throwing.
  return !folder.empty() && std::filesystem::is_regular_file(ConfigPathIn(folder), error);
}

std::string MpTestDriver::RoleText(std::string_view role) {
  if (role == "host") return "host";
  if (role == "virtual") return "vp";
  return "build";
}

void MpTestDriver::Bootstrap(const std::filesystem::path& folder, std::string_view role) {
  if (!ConfigExists(folder)) return;
  const Ref<SceneObject> object = SceneObject::Create(OBJECT_NAME);
  // The run starts in the menu and goes on into the stage, so its object has to outlive scene
  // changes.
  object->KeepAcrossScenes();
  const Ref<MpTestDriver> driver = object->AddComponent<MpTestDriver>();
  driver->_folder = folder;
  driver->role = RoleText(role);
  driver->isVP = driver->role != "host";  // a game without a role always joins, and never hosts
}

/// Only the start-up hook gives a driver its folder: one made otherwise has nowhere to write and stays idle.
void MpTestDriver::Start() {
  if (!_folder.empty()) StartTask(Run());
}

// The file is opened and closed for each line, so lines already written are not lost in a stream
// buffer if the game dies later.
void MpTestDriver::Append(std::string_view line) const {
  std::ofstream file(LogPath(), std::ios::app);
  file << line << '\n';  // a line that cannot be written is lost; the engine's log has it
}

void MpTestDriver::Log(std::string_view message) {
  Log::Info("{}{}] {}", OWN_TAG, role, message);
  Append(fmt::format("[{:.1f}] {}", RealSinceStart(), message));
}

// Only marks the run as failed and logs why; it stops nothing. Nothing here clears the flag, so
// one failure decides the verdict.
void MpTestDriver::Fail(std::string_view message) {
  failed = true;
  Log(fmt::format("FAIL: {}", message));
}

void MpTestDriver::OnLogMessage(LogLevel level, std::string_view message) {
  // The driver's own lines come back through the engine log's signal; Log has already appended
  // them, so they are neither counted nor written twice.
  if (level != LogLevel::Error || message.find(OWN_TAG) != std::string_view::npos) return;
  // The count goes on past the limit, so with 45 errors the log lists 30 and the END line still
  // says 45.
  if (++errorCount > MAX_ERROR_LINES) return;
  std::string line(message);
  // Keeps one error on one log line: "a\nb" becomes "a | b". The step of 3 skips the inserted
  // text.
  for (std::size_t at = 0; (at = line.find('\n', at)) != std::string::npos; at += 3) line.replace(at, 1, " | ");
  Append("ERR: " + line);
}

Task<> MpTestDriver::Run() {
  std::error_code ignored;
  std::filesystem::remove(LogPath(), ignored);
  // A result left from an earlier run would look like this run's verdict to whoever waits for the
  // file, so it goes before anything else can take time.
  std::filesystem::remove(ResultPath(), ignored);
  const std::optional<std::string> text = Files::Read(ConfigPathIn(_folder));
  // This text stands when the file cannot be read; Parse replaces it when the content is at fault.
  std::string error = "config.json cannot be read";
  std::optional<Config> config = text ? Config::Parse(*text, error) : std::nullopt;
  if (config) {
    cfg = std::move(*config);
    _connections.push_back(
        Log::Written().Connect([this](LogLevel level, std::string_view line) { OnLogMessage(level, line); }));
    Log(fmt::format("START scenario={} role={}", cfg.scenario, role));
    co_await RunAll();
    // A failure parked in this string does not trip the checks of the flag during the run; it
    // counts only now, after RunAll has ended.
    if (!deferredFail.empty()) Fail(deferredFail);
    StopPhysicsDrive();
  } else {
    // A harness waits for the result file: a configuration it cannot use ends the run at once, and says why.
    Log(fmt::format("START scenario=? role={}", role));
    Fail(error);
  }
  // Engine errors are reported but do not change the verdict: a run can end with PASS and
  // errors=5.
  Log(fmt::format("END verdict={} errors={}", failed ? "FAIL" : "PASS", errorCount));
  // Written after the END line, so the log already holds its closing line when the result file
  // appears.
  std::ofstream(ResultPath(), std::ios::trunc) << (failed ? "FAIL" : "PASS") << '\n';
}

// ---- the run loop ----

Task<> MpTestDriver::WaitFor(std::function<bool()> condition, float seconds, std::string label) {
  // Measured in real time, like the pause between polls, so the limit does not depend on game
  // time.
  const double deadline = RealSinceStart() + seconds;
  while (true) {
    // The deadline is tested before the condition, so a limit of 0 fails without asking. With 1
    // second the condition is tried at about 0, 0.25, 0.5 and 0.75 seconds.
    if (RealSinceStart() >= deadline) {
      Fail("timeout waiting for " + label);
      co_return;
    }
    bool holds = false;
    try {
      holds = condition();
    } catch (const std::exception&) {
      holds = false;  // what it reads is not there yet
    }
    if (holds) co_return;
    co_await RealSeconds(POLL_SECONDS);
  }
}

Task<> MpTestDriver::RunAll() {
  co_await WaitFor(
      [] {
        return UIStateManager::Instance && Velkor::Instance && Velkor::Instance->IsLoaded() &&
               VehicleLineup::Instance && MultiplayerService::Instance &&
               Velkor::Instance->GetGameState() == GameState::Main;
      },
      180, "main menu ready");
  if (failed) co_return;
  co_await Seconds(3);
  Log("MENU_READY");
  AttachPlayerProbe();
  co_await LogIn();
  if (failed) co_return;
  // Only the host installs the mission, and it does so before the room is made.
  if (!isVP && !cfg.missionSlot.empty()) InstallCoopMission();
  if (failed) co_return;
  co_await EquipVehicle(isVP ? cfg.vpVehicleType : cfg.hostVehicleType, isVP ? cfg.vpVehicleName : cfg.hostVehicleName);
  if (failed) co_return;
  co_await OpenMultiplayer();
  if (failed) co_return;
  if (isVP)
    co_await VpJoinFlow();
  else
    co_await HostCreateFlow();
  if (failed) co_return;
  co_await MatchFlow();
}

Task<> MpTestDriver::MatchFlow() {
  co_await WaitFor([] { return InState(GameState::Stage) && Stage::Instance && Player::CurrentUnit(); }, 120,
                   "stage running");
  if (failed) co_return;
  myUnit = Player::CurrentUnit();
  const Ref<MapSceneConfig> config = MapLoader::Get().CurrentMapConfig();
  const std::string map = config ? config->sceneName : "unknown";
  Log(fmt::format("STAGE_READY map={} myUnit={} team={} hp={}", map, myUnit->Node().Name(), EnumName(myUnit->team),
                  myUnit->currentHp));
  // Started, not awaited: it runs beside the rest of the flow.
  StartTask(BotsAndLockProbe(myUnit));
  const Scenario& scenario = ScenarioNamed(cfg.scenario);
  if (scenario.beforeGhost) (this->*scenario.beforeGhost)();
  if (isVP) {
    Log(fmt::format("PRESENTATION_MODE {}", TrueFalse(TessarelJSConverter::PresentationMode())));
  } else {
    Log(fmt::format("IS_MATCH_HOST {}", TrueFalse(MpMatchManager::IsMatchHost)));
  }
  co_await Seconds(3);
  // Such a row ends the flow here, so a phase set in the same row would not run, nor would the
  // watchers below.
  if (scenario.withoutGhost) {
    co_await (this->*scenario.withoutGhost)();
    co_return;
  }
  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 90, "remote avatar ghost");
  if (failed) co_return;
  otherGhost = FindAvatarGhost();
  // The position is logged as absolute because the scene origin can shift. The distance needs no
  // conversion, as both points share the same scene origin.
  Log(fmt::format("GHOST_SEEN {} at {} dist={:.0f}", otherGhost->Node().Name(),
                  Whole(FloatingOrigin::ToAbsolute(otherGhost->Position())),
                  Distance(myUnit->Position(), otherGhost->Position())));
  if (scenario.afterGhost) {
    co_await (this->*scenario.afterGhost)();
    if (failed && !apActive) co_return;  // the drive could not start: there is nothing to watch
  } else {
    co_await MovementVerifyPhase();
  }
  // From here the phase runs whether or not the movement check failed, so that its own checks still log.
  StartTask(HpLogger(myUnit, 40));
  // The watchers have time limits of their own, and the flow awaits only the phase.
  StartTask(MatchHudProbe(50));
  StartTask(PoseProbe(myUnit, 40));
  if (scenario.phase) co_await (this->*scenario.phase)();
}

// ---- the scenarios' table ----

std::span<const MpTestDriver::Scenario> MpTestDriver::Scenarios() {
  // The last row, with the empty name, also plays every name outside the table.
  static const Scenario table[] = {
      {.name = "botrespawn",
       .beforeGhost = &MpTestDriver::BotRespawnBefore,
       .withoutGhost = &MpTestDriver::BotRespawnScenario},
      {.name = "freeflight", .withoutGhost = &MpTestDriver::FreeFlightScenario},
      {.name = "latejoin", .withoutGhost = &MpTestDriver::LateJoinScenario},
      {.name = "coop", .beforeGhost = &MpTestDriver::CoopBefore, .phase = &MpTestDriver::CoopScenario},
      {.name = "lethal", .afterGhost = &MpTestDriver::LethalSetUp, .phase = &MpTestDriver::LethalScenario},
      {.name = "pvprules", .phase = &MpTestDriver::PvpRulesScenario},
      {.name = "armor", .beforeGhost = &MpTestDriver::ArmorBefore, .phase = &MpTestDriver::ArmorScenario},
      {.name = "hostleave", .phase = &MpTestDriver::HostLeaveScenario},
      {.name = "", .phase = &MpTestDriver::DefaultPhase},
  };
  return table;
}

// An unknown name such as "pvp" is not found and gets the last row, so the row with the empty name
// must stay last when rows are added.
const MpTestDriver::Scenario& MpTestDriver::ScenarioNamed(std::string_view name) {
  const std::span<const Scenario> table = Scenarios();
  const auto found = std::ranges::find(table, name, &Scenario::name);
  return found != table.end() ? *found : table.back();
}

// The steps run in turn with no test of the failure flag between them, so a failed exchange still
// lets the ram and the rematch run. The drive is stopped only after the ram.
Task<> MpTestDriver::DefaultPhase() {
  co_await PvpPhase();
  co_await RamPhase();
  StopPhysicsDrive();
  co_await RematchProbe();
}

Task<> MpTestDriver::PvpRulesScenario() {
  co_await PvpRulesPhase();
  StopPhysicsDrive();
  co_await RematchProbe();
}

// The drive stops before the phase here, not after it as in the other two.
Task<> MpTestDriver::HostLeaveScenario() {
  StopPhysicsDrive();
  co_await HostLeavePhase();
}

// ---- the queries that the scenarios share ----

/// The other player's vehicle as this game shows it: the ghost of an avatar that another peer owns, no bot's.
IUnit* MpTestDriver::FindAvatarGhost() const {
  // The first match wins. A dead ghost reads as none, so a wait on this query lasts until a living
  // one is there.
  for (const auto& avatar : MpAvatar::All) {
    if (avatar && avatar->IsValid() && !avatar->hasStateAuthority && !avatar->IsBot && avatar->GhostUnit() &&
        avatar->GhostUnit()->IsAlive()) {
      return avatar->GhostUnit().Get();
    }
  }
  return nullptr;
}

// Looks at direct children only, and returns an empty reference when none has the prefix.
Ref<SceneObject> MpTestDriver::GhostChildOf(const SceneObject& object) {
  for (const Ref<SceneObject>& child : object.Children()) {
    if (child && child->Name().starts_with("MPGHOST_")) return child;
  }
  return {};
}

// The -1 keeps a missing ghost apart from one whose hit points are 0.
float MpTestDriver::GhostPoolHp(const IUnit* ghost) { return ghost ? ghost->currentHp : -1; }

/// Another avatar that this peer holds may be one of its bots: the tally is the player's own.
int MpTestDriver::LocalAvatarKills(std::span<const std::shared_ptr<MpAvatar>> avatars) {
  for (const auto& avatar : avatars) {
    if (avatar && avatar->IsValid() && avatar->hasStateAuthority && !avatar->IsBot) return avatar->Kills;
  }
  return -1;
}

int MpTestDriver::LocalAvatarKills() const { return LocalAvatarKills(MpAvatar::All); }

std::string MpTestDriver::RoomLiveState() const {
  const MpRoomState* room = client ? client->CurrentRoom() : nullptr;
  if (!room) return "room=null";
  std::string state = fmt::format("joinable={}", TrueFalse(room->JoinableMatchRunning()));
  for (const MpPlayer& player : room->players) {
    state += fmt::format(" [{} host={} inMatch={} live={} local={}]", player.name, TrueFalse(player.isHost),
                         TrueFalse(player.inMatch), TrueFalse(player.roundLive), TrueFalse(player.isLocal));
  }
  return state;
}

// Takes the first player who is not local, so with more than two in the room the list's order
// decides. The pointer leads into the room's own list; ask again after an await instead of keeping
// it.
const MpPlayer* MpTestDriver::OtherPlayer() const {
  const MpRoomState* room = client ? client->CurrentRoom() : nullptr;
  if (!room) return nullptr;
  const auto other = std::ranges::find_if(room->players, [](const MpPlayer& player) { return !player.isLocal; });
  return other != room->players.end() ? &*other : nullptr;
}

// False also when there is no other player: someone who left the room altogether does not count as
// back.
bool MpTestDriver::OtherBackInRoom() const {
  const MpPlayer* other = OtherPlayer();
  return other && !other->inMatch;
}

bool MpTestDriver::LocalRoundRunning() const {
  return InState(GameState::Stage) && MpMatchManager::Instance && MpMatchManager::Instance->matchRunning &&
         Player::CurrentUnit();
}

// Counts the ghosts of bots and of dead units too, unlike FindAvatarGhost.
int MpTestDriver::AvatarGhostCount() const {
  return static_cast<int>(std::ranges::count_if(MpAvatar::All, [](const auto& a) { return a && a->Ghost(); }));
}

// Includes bots whose avatars this peer has authority over, so a host with bots can count more
// than 1.
int MpTestDriver::OwnAvatarCount() const {
  return static_cast<int>(
      std::ranges::count_if(MpAvatar::All, [](const auto& a) { return a && a->IsValid() && a->hasStateAuthority; }));
}

// Empty until the screen and its room panel exist, so callers have to test the result, as with
// StartMatchButton.
Ref<Button> MpTestDriver::JoinMatchButton() const {
  return screen && screen->roomPanel ? screen->roomPanel->readyButton : Ref<Button>();
}

Ref<Button> MpTestDriver::StartMatchButton() const {
  return screen && screen->roomPanel ? screen->roomPanel->startButton : Ref<Button>();
}

void MpTestDriver::LogMatchEndRpc(bool hostWon, int winningTeam) {
  Log(fmt::format("MATCH_END_RPC hostWon={} winningTeam={}", TrueFalse(hostWon), winningTeam));
}

}  // namespace velkor
