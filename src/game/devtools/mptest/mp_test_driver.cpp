#include "game/devtools/mptest/mp_test_driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numbers>
#include <ranges>

#include "engine/base/enum_names.h"
#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/render/graphics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/menus/modes/mode_select_ui.h"
#include "game/menus/navigation/ui_state_manager.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/multiplayer/screens/multiplayer_screen.h"
#include "game/multiplayer/service/multiplayer_service.h"
#include "game/progress/item.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/jets_moving_parts.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/projectile.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<MpTestDriver> registered;

constexpr std::string_view OBJECT_NAME = "MpTestDriver";
constexpr std::string_view OWN_TAG = "[MPT-";
constexpr float MOVE_SECONDS = 22;
constexpr float SHOT_AT_SECONDS = 12;
constexpr float GHOST_TRACKED_METRES = 50;

/// Seconds of the wall clock since the program started. The waits of two games meet on it: a headless game's own
/// clocks are virtual and run as fast as its frames do.
const auto programStart = std::chrono::steady_clock::now();

double RealSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - programStart).count();
}

std::string Whole(Vec3 v) { return fmt::format("({:.0f}, {:.0f}, {:.0f})", v.x, v.y, v.z); }

std::string_view TrueFalse(bool value) { return value ? "True" : "False"; }

std::optional<Team> TeamNamed(std::string_view name) {
  for (const Team team : {Team::None, Team::Ground, Team::Air, Team::Red, Team::Blue}) {
    if (EnumName(team) == name) return team;
  }
  return std::nullopt;
}

bool ActiveButton(const Ref<Button>& button) { return button && button->Node().IsActive() && button->IsInteractable(); }

/// Types into the field as a player does: the whole old text selected, then replaced.
void TypeInto(TextField& field, std::string_view text) {
  field.BeginEditing();
  field.Insert(text);
  field.EndEditing();
}

}  // namespace

// ---- the configuration ----

std::optional<MpTestDriver::Config> MpTestDriver::Config::Parse(std::string_view text, std::string& error) {
  const std::optional<Json> json = Json::TryParse(text);
  if (!json || !json->IsObject()) {
    error = "config.json is not a JSON object";
    return std::nullopt;
  }
  Config config;
  try {
    const auto text_ = [&](std::string_view key, std::string& field) {
      if (const Json* value = json->Find(key); value && !value->IsNull()) field = value->AsString();
    };
    const auto number = [&](std::string_view key, auto& field) {
      if (const Json* value = json->Find(key); value && !value->IsNull()) {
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
  object->KeepAcrossScenes();
  const Ref<MpTestDriver> driver = object->AddComponent<MpTestDriver>();
  driver->_folder = folder;
  driver->role = RoleText(role);
  driver->isVP = driver->role != "host";  // a game without a role always joins, and never hosts
}

void MpTestDriver::Start() {
  // The drive's start pose stays where it was in the world when the world shifts under it.
  _connections.push_back(FloatingOrigin::Shifted().Connect([this](Vec3 delta) {
    _drive.basePosition += delta;
    _drive.baseAltitude += delta.y;
  }));
  StartTask(Run());
}

void MpTestDriver::Append(std::string_view line) const {
  std::ofstream file(LogPath(), std::ios::app);
  file << line << '\n';  // a line that cannot be written is lost; the engine's log has it
}

void MpTestDriver::Log(std::string_view message) {
  Log::Info("{}{}] {}", OWN_TAG, role, message);
  Append(fmt::format("[{:.1f}] {}", RealSinceStart(), message));
}

void MpTestDriver::Fail(std::string_view message) {
  failed = true;
  Log(fmt::format("FAIL: {}", message));
}

void MpTestDriver::OnLogMessage(LogLevel level, std::string_view message) {
  if (level != LogLevel::Error || message.find(OWN_TAG) != std::string_view::npos) return;
  if (++errorCount > MAX_ERROR_LINES) return;
  std::string line(message);
  for (std::size_t at = 0; (at = line.find('\n', at)) != std::string::npos; at += 3) line.replace(at, 1, " | ");
  Append("ERR: " + line);
}

Task<> MpTestDriver::Run() {
  std::error_code ignored;
  std::filesystem::remove(LogPath(), ignored);
  std::filesystem::remove(ResultPath(), ignored);
  const std::optional<std::string> text = Files::Read(ConfigPathIn(_folder));
  std::string error = "config.json cannot be read";
  std::optional<Config> config = text ? Config::Parse(*text, error) : std::nullopt;
  if (config) {
    cfg = std::move(*config);
    _connections.push_back(
        Log::Written().Connect([this](LogLevel level, std::string_view line) { OnLogMessage(level, line); }));
    Log(fmt::format("START scenario={} role={}", cfg.scenario, role));
    co_await RunAll();
    if (!deferredFail.empty()) Fail(deferredFail);
    StopPhysicsDrive();
  } else {
    // A harness waits for the result file: a configuration it cannot use ends the run at once, and says why.
    Log(fmt::format("START scenario=? role={}", role));
    Fail(error);
  }
  Log(fmt::format("END verdict={} errors={}", failed ? "FAIL" : "PASS", errorCount));
  std::ofstream(ResultPath(), std::ios::trunc) << (failed ? "FAIL" : "PASS") << '\n';
}

// ---- the run loop ----

Task<> MpTestDriver::WaitFor(std::function<bool()> condition, float seconds, std::string label) {
  const double deadline = RealSinceStart() + seconds;
  while (true) {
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
  co_await LogIn();
  if (failed) co_return;
  if (!isVP && !cfg.missionSlot.empty()) InstallCoopMission();
  if (failed) co_return;
  co_await EquipVehicle(isVP ? cfg.vpVehicleType : cfg.hostVehicleType);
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
  co_await WaitFor(
      [] {
        return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Stage && Stage::Instance &&
               Player::CurrentUnit();
      },
      120, "stage running");
  if (failed) co_return;
  myUnit = Player::CurrentUnit();
  Log(fmt::format("STAGE_READY myUnit={} team={} hp={}", myUnit->Node().Name(), EnumName(myUnit->team),
                  myUnit->currentHp));
  if (Solo()) StartTask(BotTrackProbe(cfg.botWatch > 0 ? cfg.botWatch : 60));
  if (cfg.scenario == "coop" || (cfg.scenario == "armor" && !cfg.missionSlot.empty()))
    StartTask(SurvivalClamp(myUnit, 220));
  if (!isVP) Log(fmt::format("IS_MATCH_HOST {}", TrueFalse(MpMatchManager::Instance && !isVP)));
  co_await Seconds(3);
  // The scenarios that wait for the other player themselves, or play without one.
  if (Solo()) {
    co_await BotRespawnPhase(myUnit);
    co_return;
  }
  if (LateEntry()) {
    if (cfg.scenario == "freeflight")
      co_await FreeFlightPhase();
    else
      co_await LateJoinPhase();
    StopPhysicsDrive();
    co_return;
  }
  co_await WaitFor([this] { return FindAvatarGhost() != nullptr; }, 90, "remote avatar ghost");
  if (failed) co_return;
  otherGhost = FindAvatarGhost();
  Log(fmt::format("GHOST_SEEN {} at {} dist={:.0f}", otherGhost->Node().Name(),
                  Whole(FloatingOrigin::ToAbsolute(otherGhost->Position())),
                  Distance(myUnit->Position(), otherGhost->Position())));
  if (cfg.scenario == "lethal") {
    // The joiner and the host each hold their unit where it started, watched for the gunfire that ends it.
    StartPhysicsDrive();
    if (failed || !_drive.active) co_return;
    _drive.pattern = false;
    StartTask(LethalHitWatch(myUnit));
  } else {
    co_await MovementVerifyPhase();
  }
  // TODO(mptest): the hit-point logger, the match HUD probe and the pose probe beside the phase.
  // From here the phase runs whether or not the movement check failed, so its own checks still log.
  if (cfg.scenario == "coop") {
    co_await CoopPhase(myUnit);
    StopPhysicsDrive();
    co_await RematchProbe();
  } else if (cfg.scenario == "lethal") {
    co_await LethalPhase(myUnit);
    StopPhysicsDrive();
  } else if (cfg.scenario == "armor") {
    co_await ArmorPhase(otherGhost);
    StopPhysicsDrive();
  } else if (cfg.scenario == "pvprules") {
    co_await PvpRulesPhase();
    StopPhysicsDrive();
    co_await RematchProbe();
  } else if (cfg.scenario == "hostleave") {
    StopPhysicsDrive();
    co_await HostLeavePhase();
  } else {
    co_await PvpPhase();
    // TODO(mptest): the ramming run between the fire exchange and the rematch.
    StopPhysicsDrive();
    co_await RematchProbe();
  }
}

// ---- the menus and the room ----

/// A throw-away profile has no account yet: it makes one of its own, named by the role and the test folder's run.
Task<> MpTestDriver::LogIn() {
  auto& backend = backend::BackendService::Instance();
  if (!backend.IsLoggedIn()) {
    const std::string id = fmt::format("mpt-{}-{}", role, std::hash<std::string>()(_folder.string()));
    bool answered = false;
    backend::QRVModule::Get<backend::QRVAuthModule>().LoginWithCustomID(
        id, [&answered](const backend::QRVLoginResult&) { answered = true; });
    co_await WaitFor([&] { return answered && backend.IsLoggedIn(); }, 30, "login of the test account");
    if (failed) co_return;
  }
  Log("LOGGED_IN");
}

Task<> MpTestDriver::EquipVehicle(std::string_view type) {
  const UnitType wanted = type == "Air" ? UnitType::Air : UnitType::Ground;
  VehicleLineup& lineup = *VehicleLineup::Instance;
  if (!lineup.TryEquipOwnedUnitType(wanted)) lineup.EquipDefaultUnitType(wanted);
  const Ref<Item> equipped = lineup.GetEquippedVehicle();
  if (!equipped) {
    Fail(fmt::format("no owned {} vehicle found", type.empty() ? "Ground" : type));
    co_return;
  }
  Log(fmt::format("EQUIPPED {}", equipped->ItemId()));
  UIStateManager::Instance->OpenPanel("Main");
  co_await Seconds(1);
}

Task<> MpTestDriver::OpenMultiplayer() {
  UIStateManager::Instance->OpenPanel("Extra Modes");
  co_await Seconds(1);
  // The player's way in is the modes panel's multiplayer tile; a menu may also carry an entry button of its own.
  Ref<Button> entry;
  if (const Ref<ModeSelectUI> modes = FindComponent<ModeSelectUI>(Search::IncludeInactive))
    entry = modes->multiplayerItem;
  if (!entry) {
    if (const Ref<MultiplayerEntryButton> button = FindComponent<MultiplayerEntryButton>(Search::IncludeInactive))
      entry = button->panelButton;
  }
  if (!entry) {
    Fail("MultiplayerEntryButton not found");
    co_return;
  }
  co_await WaitFor([&] { return entry && entry->Node().IsActive(); }, 10, "multiplayer entry button visible");
  if (failed) co_return;
  entry->Click();
  Log("CLICKED multiplayer entry button");
  co_await WaitFor(
      [this] {
        screen = FindComponent<MultiplayerScreen>(Search::IncludeInactive);
        return screen && screen->client;
      },
      15, "multiplayer screen");
  if (failed) co_return;
  client = screen->client;
  _connections.push_back(client->ChatReceived.Connect([this](const std::string& sender, const std::string& message) {
    Log(fmt::format("CHAT <{}> {}", sender, message));
  }));
  _connections.push_back(
      client->ErrorReceived.Connect([this](const std::string& message) { Log("CLIENT_ERROR " + message); }));
  _connections.push_back(
      client->SessionListUpdated.Connect([this](const std::vector<MpSessionInfo>&) { lobbyListSeen = true; }));
  co_await WaitFor([this] { return lobbyListSeen; }, 60, "lobby connect (first session list)");
  if (failed) co_return;
  Log(fmt::format("IN_LOBBY online={} rooms={}", client->OnlinePlayerCount(), client->RoomCount()));
}

Task<> MpTestDriver::HostCreateFlow() {
  const int modes = static_cast<int>(std::size(MpModes::All));
  if (cfg.modeIndex < 0 || cfg.modeIndex >= modes) {
    Fail(fmt::format("modeIndex {} names no mode (0 to {})", cfg.modeIndex, modes - 1));
    co_return;
  }
  if (!cfg.missionSlot.empty()) {
    CreateMissionRoom();
  } else {
    co_await CreateRoomThroughPopup();
    if (failed) co_return;
  }
  co_await WaitFor([this] { return client->CurrentRoom() != nullptr; }, 40, "room created");
  if (failed) co_return;
  const MpRoomState& room = *client->CurrentRoom();
  Log(fmt::format("ROOM_CREATED {} mode={} map={} mission={}", room.name, room.mode, room.map, room.missionName));
  AddBots();
  if (failed) co_return;
  VoiceProbe();
  if (Solo() || LateEntry()) {
    co_await Seconds(2);
  } else {
    co_await WaitFor(
        [this] {
          const MpRoomState* now = client->CurrentRoom();
          return now && now->players.size() > 1 && now->AllInRoom();
        },
        420, "vp joined");
    if (failed) co_return;
    co_await WaitForJoinerTeam();
  }
  if (failed) co_return;
  co_await WaitFor([this] { return screen->roomPanel && ActiveButton(screen->roomPanel->startButton); }, 10,
                   "start button interactable");
  if (failed) co_return;
  const std::optional<Team> expected = cfg.vpTeam.empty() ? std::nullopt : TeamNamed(cfg.vpTeam);
  if (!cfg.vpTeam.empty() && !expected) {
    Fail(fmt::format("vpTeam '{}' names no team", cfg.vpTeam));
    co_return;
  }
  for (const MpPlayer& player : client->CurrentRoom()->players) {
    Log(fmt::format("PLAYER {} team={} inMatch={} host={} local={}", player.name, player.team,
                    TrueFalse(player.inMatch), TrueFalse(player.isHost), TrueFalse(player.isLocal)));
    if (!player.isLocal && expected && static_cast<Team>(player.team) != *expected) {
      deferredFail = fmt::format("TEAM_AT_START participant on {}, expected {}",
                                 EnumName(static_cast<Team>(player.team)), cfg.vpTeam);
      Log(deferredFail);
    }
  }
  screen->roomPanel->startButton->Click();
  Log("CLICKED start match");
}

/// The room as a player makes one: the create-room popup, its name, its mode chip and its create button.
Task<> MpTestDriver::CreateRoomThroughPopup() {
  if (!screen->browserPanel || !ActiveButton(screen->browserPanel->createRoomButton)) {
    Fail("create room button is not there");
    co_return;
  }
  screen->browserPanel->createRoomButton->Click();
  co_await Seconds(0.5f);
  const Ref<MultiplayerCreateRoomPopup> popup = screen->createRoomPopup;
  if (!popup || !popup->Node().IsActive()) {
    Fail("create room popup did not open");
    co_return;
  }
  Log("CREATE_ROOM popup open");
  if (popup->nameInput) TypeInto(*popup->nameInput, cfg.roomName);
  if (cfg.modeIndex < static_cast<int>(popup->modeChips.size()) && popup->modeChips[cfg.modeIndex] &&
      popup->modeChips[cfg.modeIndex]->button) {
    popup->modeChips[cfg.modeIndex]->button->Click();
  }
  co_await Seconds(0.2f);
  if (!ActiveButton(popup->createButton)) {
    Fail("create button is not there");
    co_return;
  }
  popup->createButton->Click();
  Log("CLICKED create");
}

/// The joiner changes to its configured team a few seconds after it joined: a start before that would take it into
/// the round on the team it joined. A joiner that never changes is left to the team check at the start.
Task<> MpTestDriver::WaitForJoinerTeam() {
  constexpr float TEAM_SWITCH_SECONDS = 15;
  const std::optional<Team> expected = TeamNamed(cfg.vpTeam);
  if (!expected) co_return;
  const double until = RealSinceStart() + TEAM_SWITCH_SECONDS;
  while (RealSinceStart() < until) {
    const MpRoomState* room = client->CurrentRoom();
    if (!room) co_return;
    const bool onTeam = std::ranges::all_of(room->players, [&](const MpPlayer& player) {
      return player.isLocal || static_cast<Team>(player.team) == *expected;
    });
    if (onTeam) co_return;
    co_await RealSeconds(POLL_SECONDS);
  }
}

/// The room's bots, dealt out over its teams in turn; playing alone, all of them face the host.
void MpTestDriver::AddBots() {
  if (cfg.bots <= 0) return;
  const MpRoomState& room = *client->CurrentRoom();
  std::vector<int> teams = room.selectableTeams;
  const MpPlayer* local = room.GetLocal();
  if (Solo() && !teams.empty()) {
    int other = teams.front();
    for (const int team : teams) {
      if (!local || team != local->team) other = team;
    }
    teams = {other};
  }
  if (teams.empty()) {
    Fail("the room has no team to add bots to");
    return;
  }
  for (int i = 0; i < cfg.bots; ++i) client->AddBot(teams[i % teams.size()]);
  Log(fmt::format("BOTS requested {}", cfg.bots));
}

Task<> MpTestDriver::VpJoinFlow() {
  Ref<Button> join;
  co_await WaitFor(
      [&] {
        if (!screen->browserPanel) return false;
        for (const Ref<MultiplayerRoomRow>& row : screen->browserPanel->Rows()) {
          if (row && row->nameLabel && row->nameLabel->GetText() == cfg.roomName && ActiveButton(row->joinButton)) {
            join = row->joinButton;
            return true;
          }
        }
        return false;
      },
      300, fmt::format("session row '{}'", cfg.roomName));
  if (failed) co_return;
  join->Click();
  Log("CLICKED join on row " + cfg.roomName);
  co_await WaitFor([this] { return client->CurrentRoom() != nullptr; }, 40, "joined room");
  if (failed) co_return;
  Log("JOINED " + client->CurrentRoom()->name);
  co_await Seconds(3.5f);
  if (!cfg.vpTeam.empty()) {
    const std::optional<Team> desired = TeamNamed(cfg.vpTeam);
    if (!desired) {
      Fail(fmt::format("vpTeam '{}' names no team", cfg.vpTeam));
      co_return;
    }
    const int team = static_cast<int>(*desired);
    const MpRoomState* room = client->CurrentRoom();
    const MpPlayer* local = room ? room->GetLocal() : nullptr;
    if (room && local && local->team != team &&
        std::ranges::find(room->selectableTeams, team) != room->selectableTeams.end()) {
      Ref<MpTeamColumn> column;
      for (const Ref<MpTeamColumn>& each : screen->roomPanel->Columns()) {
        if (each && each->team == team) column = each;
      }
      if (!column || !column->joinButton) {
        Fail(fmt::format("the room shows no column of team {}", cfg.vpTeam));
        co_return;
      }
      column->joinButton->Click();
      Log("CLICKED join team " + cfg.vpTeam);
      co_await WaitFor(
          [this, team] {
            const MpRoomState* now = client->CurrentRoom();
            return now && now->GetLocal() && now->GetLocal()->team == team;
          },
          10, "team switch");
      if (failed) co_return;
    }
  }
  const MpRoomState* room = client->CurrentRoom();
  if (!room || !room->GetLocal()) {
    Fail("the joined room was left");
    co_return;
  }
  Log(fmt::format("TEAM {} columns={}", EnumName(static_cast<Team>(room->GetLocal()->team)),
                  room->selectableTeams.size()));
  if (screen->roomPanel && screen->roomPanel->chatInput) {
    TypeInto(*screen->roomPanel->chatInput, "MPT vp online");
    screen->roomPanel->chatInput->submitted("MPT vp online");
  }
  co_await Seconds(1);
  Log("VP waiting for host start (no ready system)");
}

void MpTestDriver::VoiceProbe() {
  const Ref<SceneObject> runner = SceneObject::Find("MpNetworkRunner");
  if (!runner) {
    Log("VOICE FAIL no MpNetworkRunner object");
    return;
  }
  // TODO(voice): the voice recorder and client components of the runner, and the microphone switch of the check.
  Log("VOICE recorder=False voiceClient=False micDefault=False");
}

Task<> MpTestDriver::ReturnToRoomAfterResult() {
  co_await WaitFor([] { return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Result; }, 60,
                   "result screen");
  if (failed) co_return;
  const Ref<IUnit> unit = Player::CurrentUnit();
  Log(fmt::format("RESULT_KILLS unitKillCount={} avatarKills={}", unit ? unit->killCount : -1, LocalAvatarKills()));
  co_await Seconds(1.5f);
  Velkor::Instance->ToMain();
  co_await WaitFor([] { return Velkor::Instance->GetGameState() == GameState::Main; }, 30, "back on menu");
  if (failed) co_return;
  std::string state;
  bool right = false;
  const double until = RealSinceStart() + 8;
  while (!right && RealSinceStart() < until) {
    const MpRoomState* room = client->CurrentRoom();
    const bool running = MpMatchManager::Instance && MpMatchManager::Instance->matchRunning;
    const bool visible = screen && screen->Node().IsActiveSelf();
    state = fmt::format("roomAlive={} players={} matchRunning={} mpScreenVisible={}", TrueFalse(room),
                        room ? room->players.size() : 0, TrueFalse(running), TrueFalse(visible));
    right = room && ((visible && !running) || (running && !visible));
    if (room && running && !visible) state += " (next round already starting)";
    if (!right) co_await RealSeconds(POLL_SECONDS);
  }
  Log("REMATCH afterToMain " + state);
  if (!right) Fail("rematch return-to-room state wrong");
}

// ---- the match ----

/// The other player's vehicle as this game shows it: the ghost of an avatar that another peer owns, no bot's.
IUnit* MpTestDriver::FindAvatarGhost() const {
  for (const auto& avatar : MpAvatar::All) {
    if (avatar && avatar->IsValid() && !avatar->hasStateAuthority && !avatar->IsBot && avatar->GhostUnit() &&
        avatar->GhostUnit()->IsAlive()) {
      return avatar->GhostUnit().Get();
    }
  }
  return nullptr;
}

/// The kills of this player's own avatar: another avatar that this peer owns may be a bot's.
int MpTestDriver::LocalAvatarKills() const {
  for (const auto& avatar : MpAvatar::All) {
    if (avatar && avatar->IsValid() && avatar->hasStateAuthority && !avatar->IsBot) return avatar->Kills;
  }
  return 0;
}

// ---- the physics drive ----

/// Flies the local aircraft by its stick as a player would: a pattern flight that climbs a little above where it
/// started and turns once, 100 degrees, after 11 s, so that its inputs and surfaces change on the other peer's ghost.
void MpTestDriver::StartPhysicsDrive() {
  StopPhysicsDrive();
  const Ref<AircraftKel> aircraft = myUnit.As<AircraftKel>();
  if (!aircraft) {
    // TODO(mptest): the ground vehicle's steer, throttle and brake drive.
    Log("DRIVE none: the unit is no aircraft");
    return;
  }
  const Vec3 forward = aircraft->Forward();
  _drive = {.active = true,
            .pattern = true,
            .baseHeading = std::atan2(forward.x, forward.z),
            .basePosition = aircraft->Position(),
            .baseAltitude = aircraft->Position().y,
            .startTime = Time::Now()};
  _driveTask = StartTask(PhysicsDriveRoutine(aircraft));
  Log("DRIVE arcade pattern flight");
}

void MpTestDriver::StopPhysicsDrive() {
  _drive.active = false;
  _driveTask.Cancel();
}

Task<> MpTestDriver::PhysicsDriveRoutine(Ref<AircraftKel> aircraft) {
  constexpr float TURN_AFTER_SECONDS = 11;
  constexpr float TURN_DEGREES = 100;
  constexpr float AHEAD_METRES = 2000;
  constexpr float CLIMB_METRES = 150;
  constexpr float GAIN = 6;
  while (_drive.active && aircraft && aircraft->IsAlive()) {
    const Vec3 at = aircraft->Position();
    Vec3 target = mptest::LoiterPoint(_drive.basePosition, at, aircraft->Forward(), _drive.baseAltitude + CLIMB_METRES);
    if (_drive.target) {
      target = _drive.target();
    } else if (_drive.pattern) {
      float heading = _drive.baseHeading;
      if (Time::Now() - _drive.startTime > TURN_AFTER_SECONDS)
        heading += TURN_DEGREES * std::numbers::pi_v<float> / 180;
      target = {at.x + std::sin(heading) * AHEAD_METRES, _drive.baseAltitude + CLIMB_METRES,
                at.z + std::cos(heading) * AHEAD_METRES};
    }
    Vec3 local = aircraft->Node().InverseTransformDirection(target - at);
    if (local.LengthSquared() < 1e-10f) local = {};
    // The pilot's stick, within ±1: the arcade model scales it to its cursor's range by itself.
    const float yaw = std::clamp(std::atan2(local.x, local.z) * GAIN, -1.0f, 1.0f);
    const float pitch = std::clamp(std::atan2(local.y, std::hypot(local.x, local.z)) * -GAIN, -1.0f, 1.0f);
    aircraft->SetPitchRoll({yaw, pitch});
    aircraft->SetThrottle(1);
    co_await Frames(1);
  }
}

Task<> MpTestDriver::MovementVerifyPhase() {
  StartPhysicsDrive();
  const Vec3 spawn = FloatingOrigin::ToAbsolute(myUnit->Position());
  const Vec3 ghostStart = FloatingOrigin::ToAbsolute(otherGhost->Position());
  float ghostMax = 0;
  float myMax = 0;
  Log(fmt::format("MOVE_START myUnit={} spawn={} ghostStart={}", myUnit->Node().Name(), Whole(spawn),
                  Whole(ghostStart)));
  const float t0 = Time::Now();
  float nextLog = 0;
  bool shotTaken = false;
  while (Time::Now() - t0 < MOVE_SECONDS && myUnit && myUnit->IsAlive() && otherGhost) {
    const float t = Time::Now() - t0;
    if (!shotTaken && t >= SHOT_AT_SECONDS) {
      shotTaken = true;
      co_await CaptureBothUnitsShot();
      if (!myUnit || !otherGhost) break;
    }
    const Vec3 ghostAt = FloatingOrigin::ToAbsolute(otherGhost->Position());
    const Vec3 myAt = FloatingOrigin::ToAbsolute(myUnit->Position());
    const float ghostDisp = Distance(ghostAt, ghostStart);
    ghostMax = std::max(ghostMax, ghostDisp);
    myMax = std::max(myMax, Distance(myAt, spawn));
    if (t >= nextLog) {
      nextLog += 2;
      Log(fmt::format("MOVE t={:.0f} myPos={} ghostDisp={:.0f}", t, Whole(myAt), ghostDisp));
    }
    co_await Frames(1);
  }
  const bool aircraft = myUnit && myUnit->GetUnitType() == UnitType::Air;
  const float least = aircraft ? 80 : 30;
  Log(fmt::format("MOVE_SELF myMaxDisplacement={:.0f} (physics drive, min {})", myMax, least));
  if (myMax < least) {
    if (aircraft || !myUnit) {
      Fail("physics drive did not move the unit");
      co_return;
    }
    // A ground drive that did not move is a fault of the run, not a note: the check's verdict rests on it.
    Log("GROUND_DRIVE_BROKEN - the driven ground vehicle did not move");
    Fail("ground drive did not move the unit");
  }
  const bool tracked = ghostMax > GHOST_TRACKED_METRES;
  _drive.pattern = false;  // from here the drive loiters about where it started
  Log(fmt::format("MOVE_END ghostMaxDisplacement={:.0f} => {}", ghostMax,
                  tracked ? "GHOST TRACKED — movement sync OK" : "GHOST STATIC — movement sync BROKEN"));
  if (!tracked) Fail("movement sync BROKEN: the other player's ghost did not move");
}

Task<> MpTestDriver::CaptureBothUnitsShot() {
  co_await Frames(1);
  const bool written = Files::Write(ShotPath(), Graphics::Capture().EncodePng());
  Log(fmt::format("SCREENSHOT {}{} myPos={} ghostPos={}", ShotPath().string(), written ? "" : " (not written)",
                  myUnit ? Whole(FloatingOrigin::ToAbsolute(myUnit->Position())) : "none",
                  otherGhost ? Whole(FloatingOrigin::ToAbsolute(otherGhost->Position())) : "none"));
}

// ---- the scenarios ----

/// The hit points of the ghost's unit, or -1 when it has none.
float MpTestDriver::GhostPoolHp() const { return otherGhost ? otherGhost->currentHp : -1; }

std::vector<Ref<Turret>> MpTestDriver::CollectTurrets(const IUnit& unit) {
  std::vector<Ref<Turret>> turrets;
  if (!unit.seatSystem) return turrets;
  const auto add = [&](const Ref<Turret>& turret) {
    if (turret && std::ranges::find(turrets, turret) == turrets.end()) turrets.push_back(turret);
  };
  for (const Ref<VehicleSeat>& seat : unit.seatSystem->vehicleSeats) {
    if (!seat || !seat->argumentedWeaponSystem) continue;
    for (const Ref<Turret>& turret : seat->argumentedWeaponSystem->alwaysReadyTurrets) add(turret);
    for (const Ref<WeaponSystem>& weapon : seat->argumentedWeaponSystem->weaponSystems) add(weapon.As<Turret>());
  }
  return turrets;
}

Task<> MpTestDriver::FireAt(float seconds, std::function<Vec3()> aim) {
  const bool aimGiven = static_cast<bool>(aim);
  if (!aim)
    aim = [this] {
      return otherGhost ? otherGhost->Position() + Vec3(0, 1.5f, 0) : myUnit->Position() + myUnit->Forward() * 500;
    };
  const std::vector<Ref<Turret>> turrets = myUnit ? CollectTurrets(*myUnit) : std::vector<Ref<Turret>>();
  Log(fmt::format("FIRE_START turrets={} for {}s", turrets.size(), seconds));
  const float start = Time::Now();
  bool liveLogged = false;
  if (_drive.active) {
    // The drive flies at the target, kept above the floor of the flight.
    _drive.target = [this, aim] {
      Vec3 at = aim();
      at.y = std::max(at.y, _drive.baseAltitude - 200);
      return at;
    };
  }
  while (Time::Now() - start < seconds && myUnit && myUnit->IsAlive()) {
    if (aimGiven || otherGhost) {
      const Vec3 at = aim();
      for (const Ref<Turret>& turret : turrets) {
        if (turret) turret->TurretLookAt(at, false, true);
      }
    }
    if (Player::Instance) Player::Instance->Fire();
    if (!liveLogged && Time::Now() - start > 3) {
      liveLogged = true;
      Log(fmt::format("FIRE_LIVE projectiles={}", FindComponents<Projectile>().size()));
    }
    co_await Frames(1);
  }
  _drive.target = nullptr;
  for (const Ref<Turret>& turret : turrets) {
    if (turret) turret->ReleaseTrigger();
  }
  Log("FIRE_END");
}

Task<> MpTestDriver::FireRelayProbe(float seconds, std::string tag) {
  int samples = 0;
  int firingSamples = 0;
  int inputChanges = 0;
  int surfaceMoves = 0;
  float throttle = -1;
  std::optional<Vec2> lastPitchRoll;
  std::string gear = "n/a";
  Ref<SceneObject> surface;
  if (otherGhost) {
    const Ref<JetsMovingParts> parts =
        otherGhost->Node().GetComponentInChildren<JetsMovingParts>(Search::IncludeInactive);
    if (parts && !parts->elevators.empty()) surface = parts->elevators.front().partTransform;
  }
  Quat lastSurface = surface ? surface->LocalRotation() : Quat();
  const float start = Time::Now();
  while (Time::Now() - start < seconds) {
    ++samples;
    if (otherGhost) {
      if (otherGhost->seatSystem) {
        bool firing = false;
        for (const Ref<VehicleSeat>& seat : otherGhost->seatSystem->vehicleSeats) {
          if (!seat || !seat->argumentedWeaponSystem) continue;
          for (const Ref<Turret>& turret : seat->argumentedWeaponSystem->alwaysReadyTurrets)
            firing = firing || (turret && turret->IsFiring());
        }
        firingSamples += firing ? 1 : 0;
      }
      if (const Ref<AircraftKel> aircraft = otherGhost.As<AircraftKel>()) {
        throttle = aircraft->Throttle();
        const Vec2 pitchRoll = aircraft->PitchRoll();
        if (lastPitchRoll && (pitchRoll - *lastPitchRoll).LengthSquared() > 0.0001f) ++inputChanges;
        lastPitchRoll = pitchRoll;
        if (aircraft->aircraft) gear = aircraft->aircraft->isGearDown ? "down" : "up";
      }
    }
    if (surface) {
      const Quat now = surface->LocalRotation();
      const float dot = std::min(1.0f, std::abs(Dot(lastSurface, now)));
      const float degrees = dot > 0.999999f ? 0 : 2 * std::acos(dot) * 180 / std::numbers::pi_v<float>;
      if (degrees > 0.05f) ++surfaceMoves;
      lastSurface = now;
    }
    co_await Seconds(POLL_SECONDS);
  }
  Log(fmt::format("FIRE_RELAY[{}] firingSamples={}/{} ghostEngine throttle={:.2f}", tag, firingSamples, samples,
                  throttle));
  Log(fmt::format("FLIGHT_SYNC[{}] inputChanges={}/{} surfaceMoves={}{} gear={}", tag, inputChanges, samples,
                  surfaceMoves, surface ? "" : " (no elevator)", gear));
}

bool MpTestDriver::ChaseGhost() {
  if (!_drive.active || !otherGhost) return false;
  _drive.target = [this] { return otherGhost ? otherGhost->Position() : myUnit->Position() + myUnit->Forward() * 500; };
  return true;
}

/// The fire exchange: the host fires on the joiner's ghost, the joiner watches the host's ghost and fires back. Each
/// side logs what the other's ghost showed of its firing, its inputs and its control surfaces; the reader of the log
/// judges those lines, and the exchange fails nothing by itself.
Task<> MpTestDriver::PvpPhase() {
  if (!isVP) {
    co_await Seconds(2);
    const float before = GhostPoolHp();
    co_await FireAt(15);
    const float now = GhostPoolHp();
    Log(fmt::format("HOST_FIRE ghostPool {:.1f} -> {:.1f} (drop={:.1f})", before, now, before - now));
    if (before - now <= 0 && otherGhost) {
      otherGhost->currentHp -= 3;
      Log("SYNTHETIC ghost pool -3 (all real shots missed)");
    }
    // A ghost's surfaces move only where the camera sees it: the host keeps the joiner's ahead.
    ChaseGhost();
    co_await FireRelayProbe(25, "HOST_SEES_VP");
    _drive.target = nullptr;
    Log(fmt::format("HOST_FINAL_HP {:.2f} alive={}", myUnit ? myUnit->currentHp : 0,
                    TrueFalse(myUnit && myUnit->IsAlive())));
  } else {
    if (ChaseGhost()) Log("VP_CLOSING on host ghost under autopilot");
    co_await FireRelayProbe(20, "VP_SEES_HOST");
    _drive.target = nullptr;
    if (myUnit && myUnit->IsAlive()) {
      const float before = GhostPoolHp();
      co_await FireAt(12);
      const float now = GhostPoolHp();
      Log(fmt::format("VP_FIRE hostGhostPool {:.1f} -> {:.1f} (drop={:.1f})", before, now, before - now));
      if (before - now <= 0 && otherGhost) {
        otherGhost->currentHp -= 2;
        Log("SYNTHETIC host ghost pool -2 (all real shots missed)");
      }
    } else {
      Log("VP skipping return fire: already dead");
    }
    co_await Seconds(5);
  }
  Log("SCENARIO_DONE " + cfg.scenario);
}

/// The match's rules: the host's hits end the joiner four times and more, each kill counts, the joiner comes back
/// each time, and the kill target ends the match by itself.
Task<> MpTestDriver::PvpRulesPhase() {
  const double deadline = RealSinceStart() + 180;
  const auto onStage = [] { return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Stage; };
  if (!isVP) {
    int lethals = 0;
    while (RealSinceStart() < deadline && onStage()) {
      if (IUnit* ghost = FindAvatarGhost()) {
        ghost->currentHp -= 60;
        Log(fmt::format("RULES lethal #{} myKills={}", ++lethals, LocalAvatarKills()));
      }
      co_await Seconds(9);
    }
    const int kills = LocalAvatarKills();
    const GameState state = Velkor::Instance ? Velkor::Instance->GetGameState() : GameState::Main;
    Log(fmt::format("RULES host end: kills={} state={}", kills, EnumName(state)));
    if (kills <= 4) Fail(fmt::format("kill tally did not reach target ({})", kills));
    if (state == GameState::Stage) Fail("team win never ended the match");
  } else {
    int lethals = -1;
    while (RealSinceStart() < deadline && onStage()) {
      const int respawns = MpMatchManager::Instance ? MpMatchManager::Instance->respawnCount : 0;
      if (respawns != lethals) {
        lethals = respawns;
        const Ref<IUnit> unit = Player::CurrentUnit();
        Log(fmt::format("RULES respawns={} alive={} pos={}", respawns, TrueFalse(unit && unit->IsAlive()),
                        unit ? Whole(FloatingOrigin::ToAbsolute(unit->Position())) : "?"));
      }
      co_await Seconds(1);
    }
    const int respawns = MpMatchManager::Instance ? MpMatchManager::Instance->respawnCount : 0;
    Log(fmt::format("RULES vp end: respawns={} state={}", respawns,
                    EnumName(Velkor::Instance ? Velkor::Instance->GetGameState() : GameState::Main)));
    if (respawns <= 2) Fail(fmt::format("expected at least 3 respawns, got {}", respawns));
  }
  Log("SCENARIO_DONE " + cfg.scenario);
}

/// The host leaves in the middle of the round: the joiner's round ends, and the room's crown passes to it.
Task<> MpTestDriver::HostLeavePhase() {
  if (!isVP) {
    co_await Seconds(10);
    Log("HOSTLEAVE leaving room mid-match");
    client->LeaveRoom();
    co_await WaitFor([] { return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Main; }, 40,
                     "host back on menu");
    if (failed) co_return;
    Log(fmt::format("HOSTLEAVE host on menu, roomAlive={}", TrueFalse(client->CurrentRoom())));
  } else {
    const double start = RealSinceStart();
    co_await WaitFor([] { return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Result; }, 60,
                     "host-gone round end");
    if (failed) co_return;
    Log(fmt::format("HOSTLEAVE round ended {:.1f}s after phase start", RealSinceStart() - start));
    co_await ReturnToRoomAfterResult();
    if (failed) co_return;
    co_await WaitFor(
        [this] {
          const MpRoomState* room = client->CurrentRoom();
          return room && room->GetLocal() && room->GetLocal()->isHost;
        },
        20, "crown transferred to participant");
    if (failed) co_return;
    Log(fmt::format("HOSTLEAVE crown claimed, players={}", client->CurrentRoom()->players.size()));
  }
  Log("SCENARIO_DONE " + cfg.scenario);
}

/// A second round in the same room: the host ends the first, both come back to the room, the host starts again.
Task<> MpTestDriver::RematchProbe() {
  const auto onStage = [] { return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Stage; };
  if (!isVP) {
    if (onStage() && Stage::Instance) {
      Stage::Instance->GameOverManually(true);
      Log("REMATCH forced game over");
    }
    co_await ReturnToRoomAfterResult();
    if (failed) co_return;
    co_await WaitFor(
        [this] {
          const MpRoomState* room = client->CurrentRoom();
          return room && room->players.size() > 1 && room->AllInRoom();
        },
        90, "participant back in room for rematch");
    if (failed) co_return;
    Log("REMATCH everyone back in room");
    co_await WaitFor([this] { return screen->roomPanel && ActiveButton(screen->roomPanel->startButton); }, 10,
                     "rematch start button");
    if (failed) co_return;
    screen->roomPanel->startButton->Click();
    Log("REMATCH clicked second START MATCH");
  } else {
    co_await WaitFor([] { return Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Result; }, 240,
                     "match end relayed to participant");
    if (failed) co_return;
    Log("REMATCH match end received (Result shown)");
    co_await ReturnToRoomAfterResult();
    if (failed) co_return;
    Log(fmt::format("REMATCH stale mirrors after cleanup: {}", FindComponents<MpUnitMirror>().size()));
    Log("REMATCH back in room (or next round underway)");
  }
  co_await WaitFor(
      [] {
        return MpMatchManager::Instance && MpMatchManager::Instance->matchRunning && Velkor::Instance &&
               Velkor::Instance->GetGameState() == GameState::Stage;
      },
      150, "second match running");
  if (failed) co_return;
  Log(fmt::format("REMATCH_RESULT secondMatchStarted=True matchRunning={}",
                  TrueFalse(MpMatchManager::Instance && MpMatchManager::Instance->matchRunning)));
  co_await Seconds(8);
  if (!isVP && onStage() && Stage::Instance) {
    Stage::Instance->GameOverManually(true);
    Log("REMATCH ended second round");
  }
  co_await ReturnToRoomAfterResult();
  if (!failed) Log("SECOND_CYCLE complete: back in room after two full matches");
}

}  // namespace velkor
