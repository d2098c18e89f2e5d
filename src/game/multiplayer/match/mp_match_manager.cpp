/*
 * Takes this peer through a match and back to the room. BeginMatch marks the match as running and
 * starts RunMatch, which reads the room's rules, gets the mission script, loads the stage and then
 * publishes the avatar, the HUD and, on the host, the relay and the bots. The end arrives from the
 * local stage, from the relay's signals or with the loss of the room. The tasks share matchRunning
 * as their stop sign, so it is tested again after waits. WatchReturnToMenu does the clean-up once
 * the game is back in the main menu.
 */
#include "game/multiplayer/match/mp_match_manager.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/mission_script.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/loadout/vehicle_lineup.h"
#include "game/loadout/weapon_loadout.h"
#include "game/mission/tessarel_js_converter.h"
#include "game/multiplayer/lobby/mp_lobby_player.h"
#include "game/multiplayer/lobby/network_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_event_relay.h"
#include "game/multiplayer/match/mp_fire_sync.h"
#include "game/multiplayer/match/mp_match_hud.h"
#include "game/multiplayer/mp_texts.h"
#include "game/multiplayer/service/multiplayer_service.h"
#include "game/progress/item.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<MpMatchManager> registered;

bool InStageOrPause(const Velkor& game) {
  const auto state = game.GetGameState();
  return state == GameState::Stage || state == GameState::Pause;
}

std::string_view PlayerTypeName(UnitType type) {
  switch (type) {
    case UnitType::Navy: return "Ship";
    case UnitType::Air: return "Aircraft";
    case UnitType::Heli: return "Helicopter";
    // Also the answer for UnitType::Undefined, which SharedScript passes when no vehicle is
    // equipped.
    default: return "Ground";
  }
}

Ref<Item> EquippedVehicle() {
  return VehicleLineup::Instance ? VehicleLineup::Instance->GetEquippedVehicle() : nullptr;
}

}  // namespace

void MpMatchManager::Awake() {
  Instance = Ref(this);
  // MatchEndedEvent and HostGoneEvent are static and can outlive this object, while the callbacks
  // hold its address; OnDestroy therefore drops the connections.
  _connections.push_back(MpEventRelay::MatchEndedEvent.Connect(
      [this](bool hostWon, int winningTeam) { OnRemoteMatchEnded(hostWon, winningTeam); }));
  _connections.push_back(MpEventRelay::HostGoneEvent.Connect([this] { OnHostGone(); }));
  Listen(MatchEvents::Get().matchEnded, &MpMatchManager::OnLocalGameOver);
  Listen(MatchEvents::Get().unitDied, [](IUnit& victim, Ref<IUnit> killer) { CreditKill(victim, killer.Get()); });
  Listen(MatchEvents::Get().turretFired, [this](Turret& turret) {
    if (matchRunning) MpFireSync::NotifyTurretFired(turret);
  });
  // What this game shows of its own, the others are told, and the templates are remembered to read theirs by name.
  Listen(MatchEvents::Get().impact, [](const ImpactEvent& hit) {
    // Registered even when the hit is not relayed: another peer's record may name the same
    // template.
    MpFxRegistry::Register(hit.effect);
    MpFxRegistry::RegisterSound(hit.sounds);
    if (hit.relay) {
      MpEventRelay::RelayProjectileHit(hit.pose.position, hit.pose.rotation, hit.effect, hit.sounds, hit.isExplosion);
    }
  });
  Listen(MatchEvents::Get().blast, [](const BlastEvent& blast) {
    MpFxRegistry::Register(blast.explosionEffect);
    MpFxRegistry::Register(blast.lightningEffect);
    MpEventRelay::RelayBombExplode(blast.explosionEffect, blast.lightningEffect, blast.position);
  });
  Listen(MatchEvents::Get().flareReleased, [](const FlareEvent& flare) {
    MpFxRegistry::RegisterFlare(flare.flare);
    MpEventRelay::RelayFlare(flare.flare, flare.pose.position, flare.pose.rotation, flare.velocity);
  });
  Listen(MatchEvents::Get().killAnnounced, [](const KillNotice& kill) {
    if (kill.relay) MpEventRelay::RelayKillFeed(kill.killerName, kill.targetName, kill.distance);
  });
}

void MpMatchManager::OnEnable() {
  // The bots' base is a scene position, which moves with the world.
  _shifted = FloatingOrigin::Shifted().Connect([this](Vec3 delta) { _botBasePos += delta; });
}

void MpMatchManager::OnDisable() { _shifted = {}; }

void MpMatchManager::OnDestroy() {
  _connections.clear();
  if (Instance.Get() == this) Instance = {};
}

void MpMatchManager::Setup(NetworkLobbyClient& client) {
  _client = &client;
  Listen(client.LeftRoom, &MpMatchManager::OnLeftRoom);
}

MpSessionRunner* MpMatchManager::Runner() const { return _client ? &_client->Runner() : nullptr; }

bool MpMatchManager::RunnerRuns() const { return _client && _client->Runner().IsRunning(); }

// The start.

void MpMatchManager::BeginMatch(Entry entry) {
  // Needs Setup and a room first. A second call during a match changes nothing.
  if (matchRunning || !_client || !_client->CurrentRoom()) return;
  matchRunning = true;
  _entry = entry;
  // Noting from here on whether the host's round is live lets HostRoundOver tell a round that has
  // ended from one that has not begun.
  _hostRoundSeenLive = HostRoundLive();
  if (auto* host = HostLobbyPlayer(); host && host->isLocal) {
    host->BotKillsCsv.clear();  // the tally of the last match
    _client->PublishLocalState();
  }
  _client->SetInMatch(true);
  // Two separate flags: the round stops being live at OnLocalGameOver, while the peer counts as in
  // the match until it is back in the menu.
  _client->SetRoundLive(true);
  if (MultiplayerService::Instance) MultiplayerService::Instance->HideScreenForMatch();
  StartTask(RunMatch(*_client->CurrentRoom()));
}

std::string_view MpMatchManager::MapFor(std::string_view roomMap) {
  return std::ranges::find(KNOWN_MAPS, roomMap) != KNOWN_MAPS.end() ? roomMap : FALLBACK_MAP;
}

std::string MpMatchManager::BuildMissionJs(std::string_view map, std::string_view playerType, int team) {
  // Doubled braces are fmt's escape for single ones. With the win condition Manual, the end comes
  // from calls such as GameOverManually, and the empty SpawnUnits adds no units of its own. For
  // "Ship" and team 2 the first call reads mission.setPlayerType("Ship", 2).
  return fmt::format(
      "async function Init() {{\n"
      "    mission.setPlayerType(\"{}\", {});\n"
      "    mission.setWinCondition(\"Manual\");\n"
      "    await mission.loadMap(\"{}\");\n"
      "}}\n"
      "function SpawnUnits() {{ }}\n",
      playerType, team, map);
}

// The room is taken by value: the client's own may change or go during the waits, and `local`
// points into this copy.
Task<> MpMatchManager::RunMatch(MpRoomState room) {
  const auto* local = room.GetLocal();
  IsMatchHost = local && local->isHost;
  // Comes before the first wait, since it clears _endedWhileLoading and stageReady: a result that
  // comes in during the load must survive until the check after it. SharedScript also needs the
  // team picked here.
  TakeRoomRules(room);
  const auto script = co_await SharedScript(room);
  if (!script) co_return;
  const auto equipped = EquippedVehicle();
  const std::string vehicleId = equipped ? std::string(equipped->ItemId()) : std::string();
  if (!co_await LoadStage(*script)) co_return;

  // From here OnRemoteMatchEnded acts on a result at once instead of storing it. No wait lies
  // between this and the check of the stored one, so a result cannot slip through between the two.
  stageReady = true;
  _hostRoundSeenLive = _hostRoundSeenLive || HostRoundLive();
  if (!IsMatchHost && combat && (_endedWhileLoading || HostRoundOver(_entry, _hostRoundSeenLive, HostRoundLive()))) {
    // The host's round ended while this peer loaded: straight to the result the host sent.
    Stage::Instance->GameOverManually(WonLocally(_localTeam, _endedWinningTeam, _endedHostWon, HostTeam()));
    co_return;
  }
  const auto unit = Player::CurrentUnit();
  if (local) unit->mpPlayerName = local->name;
  // Kept absolute because the world's origin may shift while the unit is placed, and taken before
  // PlaceLocalUnit so that the bots get the stage's own start.
  const Vec3 stageStartAbsolute = FloatingOrigin::ToAbsolute(unit->Node().Position());
  const Quat stageStartRotation = unit->Node().Rotation();

  if (!RunnerRuns()) co_return;  // the stage is played without an avatar
  co_await PlaceLocalUnit(unit, room);
  // The match can end and the unit can vanish during the wait.
  if (!matchRunning || !unit) co_return;
  PublishAvatar(*unit, vehicleId);
  MpMatchHud::Create(*_client, _localTeam, _targetKills);

  if (IsMatchHost) {
    if (!MpEventRelay::Instance) SpawnRelay();
    if (_targetKills > 0) StartTask(TeamWinWatch());
    if (room.missionName.empty() && combat && room.TotalBots() > 0)
      SpawnBots(room, FloatingOrigin::ToScene(stageStartAbsolute), stageStartRotation);
  }
  // Started on host and joiners alike, as the master may be another peer later.
  if (!combat) StartTask(RelayKeeper());
  StartTask(HostMirrorLoop());
  Log::Info("[MpMatchManager] match up: team {}, {}, target {}", _localTeam, IsMatchHost ? "host" : "joiner",
            _targetKills);
}

void MpMatchManager::TakeRoomRules(const MpRoomState& room) {
  const auto* local = room.GetLocal();
  const auto& teams = room.selectableTeams;
  // The local player's team counts only if the room offers it: with teams {1, 2} a player on team
  // 3 plays for 1, and without any teams the number is 1.
  _localTeam = teams.empty() ? 1 : teams.front();
  if (local && std::ranges::find(teams, local->team) != teams.end()) _localTeam = local->team;
  _pendingWinningTeam = 0;
  _respawning = false;
  respawnCount = 0;
  if (room.missionName.empty()) {
    combat = MpModes::IsCombat(room.mode);
    _targetKills = combat ? room.targetKills : 0;
    _respawnEnabled = room.respawn || !combat;  // a match that is no fight always brings the player back
    GameSettings::Instance().matchRealisticFlightOverride = room.realisticFlight;
  } else {
    // A shared mission has neither a kill target nor respawns, so RunMatch does not start
    // TeamWinWatch and the HUD hides its score line.
    combat = true;
    _respawnEnabled = false;
    _targetKills = 0;
  }
  stageReady = false;
  _endedWhileLoading = false;
}

Task<std::optional<MpMatchManager::MatchScript>> MpMatchManager::SharedScript(const MpRoomState& room) {
  if (room.missionName.empty()) {
    MatchScript script{.forcedMap = std::string(MapFor(room.map))};
    // Comes before the vehicle is read, so the script names the type of the one that is finally
    // equipped.
    MpModes::EnsureLocalVehicleFits(room.mode, _localTeam);
    const auto item = EquippedVehicle();
    const auto type = item ? SpawnManager::GetUnitTypeByItem(item) : UnitType::Undefined;
    script.js = BuildMissionJs(script.forcedMap, PlayerTypeName(type), _localTeam);
    TessarelJSConverter::PresentationMode() = false;
    co_return script;
  }
  auto shared = co_await ResolveSharedMissionJs(IsMatchHost);
  if (!shared) {
    // Nothing to play: this peer is back in the room, and says so.
    matchRunning = false;
    IsMatchHost = false;
    if (_client) {
      _client->SetInMatch(false);
      _client->SetRoundLive(false);
    }
    RestoreSinglePlayerState();
    if (_client && _client->CurrentRoom() && MultiplayerService::Instance)
      MultiplayerService::Instance->ShowScreenAfterMatch();
    co_return std::nullopt;
  }
  // Joiners play the mission for its map, settings and starts; the host alone runs its units.
  TessarelJSConverter::PresentationMode() = !IsMatchHost;
  // forcedMap stays empty, so no map is forced and the script decides.
  co_return MatchScript{.js = std::move(*shared)};
}

Task<bool> MpMatchManager::LoadStage(const MatchScript& script) {
  const auto game = Velkor::Instance;
  if (!game) co_return false;
  // A negative value means nothing is saved. A count of 7 is stored once and replaced by 1;
  // another load before the restore must not store that 1 over the 7.
  if (_savedSessionPlayCount < 0) _savedSessionPlayCount = game->sessionPlayCount;
  game->sessionPlayCount = 1;
  co_await MapLoader::Get().ClearLoadedMap();
  if (!matchRunning || !game) co_return false;
  // Map and script have to be in place before ModeStart, which begins the mission with them.
  MapLoader::Get().forceMapSceneName = script.forcedMap;
  if (MissionScript::Instance) MissionScript::Instance->ParseMapName(script.js);
  game->customMissionJS = script.js;
  game->ModeStart(GamePlayMode::CustomMission);
  const auto stageUp = [&] {
    // RunMatch uses the stage and the current unit straight after this, so the game state alone is
    // not enough.
    return game && game->GetGameState() == GameState::Stage && Stage::Instance && Player::CurrentUnit();
  };
  while (!stageUp()) {
    // A round seen live during the load and gone by its end is one that this peer has missed.
    _hostRoundSeenLive = _hostRoundSeenLive || HostRoundLive();
    co_await RealSeconds(STAGE_POLL_SECONDS);
    if (!matchRunning) co_return false;
  }
  co_return true;
}

void MpMatchManager::PublishAvatar(IUnit& unit, const std::string& vehicleId) {
  // What the others see is the vehicle that the player drives: a custom mission may give another than the equipped.
  const std::string driven = MirrorIdFor(unit);
  // The pending fields are static, so they keep what the last avatar left in them. They must be
  // set before FromPending, which builds the avatar from them; pendingIsBot left true would mark
  // the player as a bot.
  MpAvatar::pendingVehicleId = driven.empty() ? vehicleId : driven;
  const auto loadout = unit.GetComponent<WeaponLoadout>();
  MpAvatar::pendingLoadoutSpec = loadout ? loadout->EncodeAppliedSelections() : std::string();
  MpAvatar::pendingTeam = _localTeam;
  MpAvatar::pendingIsBot = false;
  _avatarObject = MpAvatar::FromPending();
  Runner()->Spawn(_avatarObject);
}

Task<std::optional<std::string>> MpMatchManager::ResolveSharedMissionJs(bool isHost) {
  if (isHost) {
    if (!_client->HostMissionJs.empty()) co_return _client->HostMissionJs;
    if (!_client->ReceivedMissionJs.empty()) co_return _client->ReceivedMissionJs;  // a host that took over
    _client->ReportError(MpTexts::Say("Room-MissionMissingOnHost"));
    co_return std::nullopt;
  }
  for (int waitedMs = 0;;) {
    // Looked at before the first wait, so a script that has already arrived costs no delay.
    // waitedMs adds up the planned waits, not the time that really passed.
    if (!_client->ReceivedMissionJs.empty()) co_return _client->ReceivedMissionJs;
    co_await RealSeconds(MISSION_POLL_SECONDS);
    waitedMs += static_cast<int>(MISSION_POLL_SECONDS * 1000);
    if (!matchRunning) co_return std::nullopt;
    if (waitedMs > MISSION_TIMEOUT_MS) {
      _client->ReportError(MpTexts::Say("Room-MissionDownloadTimedOut"));
      co_return std::nullopt;
    }
  }
}

void MpMatchManager::SpawnRelay() {
  if (RunnerRuns()) Runner()->Spawn(std::make_shared<MpEventRelay>());
}

/// Keeps a relay in a match without a fight: whoever is master brings one back after the host has gone.
Task<> MpMatchManager::RelayKeeper() {
  while (matchRunning && RunnerRuns()) {
    // Asked anew on each pass, because the master can change when a peer leaves.
    if (Runner()->IsMasterClient() && !MpEventRelay::Instance) SpawnRelay();
    co_await RealSeconds(WATCH_SECONDS);
  }
}

Task<> MpMatchManager::TeamWinWatch() {
  while (matchRunning && IsMatchHost) {
    if (EndOnTeamTarget()) co_return;
    co_await RealSeconds(WATCH_SECONDS);
  }
}

// Kills of a team's avatars and of its bots count together: with a target of 10, avatars with 4
// and 3 and a bot tally of 3 reach it. Only the first team found at the target is considered; team
// 0 cannot win, as 0 stands for no winning team in the result.
bool MpMatchManager::EndOnTeamTarget() {
  _teamKillsBuf.clear();
  const auto add = [&](int team, int kills) {
    const auto found = std::ranges::find(_teamKillsBuf, team, &std::pair<int, int>::first);
    if (found != _teamKillsBuf.end()) {
      found->second += kills;
    } else {
      _teamKillsBuf.emplace_back(team, kills);
    }
  };
  for (const auto& avatar : MpAvatar::All) {
    if (avatar->IsValid()) add(avatar->TeamNumber, avatar->Kills);
  }
  for (const auto& [team, kills] : BotKillsPerTeam()) add(team, kills);
  for (const auto& [team, kills] : _teamKillsBuf) {
    if (kills < _targetKills) continue;
    if (team != 0 && Stage::Instance && !Stage::Instance->isGameOver) {
      // Set before the stage ends, since OnLocalGameOver reads it for the result it sends.
      _pendingWinningTeam = team;
      Log::Info("[MpMatchManager] team {} reached {} kills", team, kills);
      Stage::Instance->GameOverManually(team == _localTeam);
      return true;
    }
    break;
  }
  return false;
}

// The end.

bool MpMatchManager::WonLocally(int localTeam, int winningTeam, bool hostWon, int hostTeam) {
  // A result without a winning team is the host's, which holds for the host's team-mates alone.
  return winningTeam != 0 ? winningTeam == localTeam : hostWon && hostTeam == localTeam;
}

bool MpMatchManager::HostRoundOver(Entry entry, bool seenLive, bool liveNow) {
  // A live round is not over. One that is not live is over if it was seen live before or if this
  // peer entered by Join; otherwise it has yet to begin.
  return !liveNow && (seenLive || entry == Entry::Join);
}

int MpMatchManager::HostTeam() {
  const auto* host = HostLobbyPlayer();
  return host ? host->Team : 0;
}

void MpMatchManager::OnLocalGameOver(bool playerWon) {
  if (!matchRunning) return;
  if (const auto unit = Player::CurrentUnit()) unit->killCount = std::max(unit->killCount, MpAvatar::LocalKills());
  if (_client) _client->SetRoundLive(false);
  if (IsMatchHost && combat) {
    // The result travels per team: a stage that ended without a winner by kills still has one, the host's own team
    // when it won and, when it lost to a single other team, that team.
    int winningTeam = _pendingWinningTeam;
    // With teams {1, 2} and the host on 1, a stage won gives 1 and a stage lost gives 2. A loss
    // among three teams leaves 0, which WonLocally, with hostWon false, reads as a defeat for
    // everyone.
    if (winningTeam == 0 && _client && _client->CurrentRoom()) {
      const auto& teams = _client->CurrentRoom()->selectableTeams;
      if (playerWon) {
        winningTeam = _localTeam;
      } else if (teams.size() == 2) {
        winningTeam = teams[0] == _localTeam ? teams[1] : teams[0];
      }
    }
    MpEventRelay::RelayMatchEnd(playerWon, winningTeam);
  }
  // A second game-over signal must not start a second watcher.
  if (!_watchingReturn) {
    _watchingReturn = true;
    StartTask(WatchReturnToMenu());
  }
}

Task<> MpMatchManager::WatchReturnToMenu() {
  for (;;) {
    // The match was ended by another path, such as OnLeftRoom, which does its own clean-up.
    if (!matchRunning) {
      _watchingReturn = false;
      co_return;
    }
    if (Velkor::Instance && Velkor::Instance->GetGameState() == GameState::Main) break;
    co_await RealSeconds(RETURN_POLL_SECONDS);
  }
  _watchingReturn = false;
  EndMatchCleanup();
  if (_client) _client->SetInMatch(false);
  if (MultiplayerService::Instance) MultiplayerService::Instance->ShowScreenAfterMatch();
  if (_client) _client->PushRoomNow();
}

void MpMatchManager::OnRemoteMatchEnded(bool hostWon, int winningTeam) {
  const auto game = Velkor::Instance;
  if (!matchRunning || IsMatchHost || !game) return;
  if (!stageReady) {
    // Stored for RunMatch, which shows this result once the stage is up.
    _endedWinningTeam = winningTeam;
    _endedHostWon = hostWon;
    _endedWhileLoading = true;
    return;
  }
  const bool won = WonLocally(_localTeam, winningTeam, hostWon, HostTeam());
  if (!InStageOrPause(*game)) return;
  if (Stage::Instance) Stage::Instance->isGameOver = true;
  game->OnGameOver(won, false);
}

void MpMatchManager::OnHostGone() {
  // When this peer's own session has stopped, the relay's end says nothing about the host. A match
  // without combat goes on without the host, and RelayKeeper brings a new relay.
  if (IsMatchHost || !matchRunning || !RunnerRuns() || !combat) return;
  if (_client) _client->ReportError(MpTexts::Say("Room-HostLeft"));
  // Neither a winning team nor a win of the host: WonLocally gives false whatever the local team
  // is.
  OnRemoteMatchEnded(false, 0);
}

void MpMatchManager::OnLeftRoom(const std::string& reason) {
  // Read before the flags are cleared; the return to the menu and the notice at the end depend on
  // it.
  const bool wasRunning = matchRunning;
  matchRunning = stageReady = IsMatchHost = false;
  TessarelJSConverter::PresentationMode() = false;
  RestoreSinglePlayerState();
  if (MpMatchHud::Instance) Destroy(Ref<Object>(&MpMatchHud::Instance->Node()));
  ForgetMatchObjects();  // they went with the session
  _watchingReturn = false;
  if (wasRunning && Velkor::Instance && InStageOrPause(*Velkor::Instance)) Velkor::Instance->ToMain();
  // A room lost in the middle of a match (its server gone or shutting down) leaves the player in the main menu, where
  // the multiplayer screen's notice is not seen: he is told why there. A leave of his own has no reason.
  if (wasRunning && !reason.empty()) backend::PopupViewer::ShowSimplePopup({.Title = "Multiplayer", .Body = reason});
}

void MpMatchManager::RestoreSinglePlayerState() {
  MapLoader::Get().forceMapSceneName.clear();
  // The saved count is written back once: after that it is -1, and a second call leaves the game's
  // count alone.
  if (_savedSessionPlayCount >= 0 && Velkor::Instance) Velkor::Instance->sessionPlayCount = _savedSessionPlayCount;
  _savedSessionPlayCount = -1;
  GameSettings::Instance().matchRealisticFlightOverride.reset();
}

void MpMatchManager::EndMatchCleanup() {
  matchRunning = stageReady = IsMatchHost = false;
  RestoreSinglePlayerState();
  _pendingWinningTeam = 0;
  if (MpMatchHud::Instance) Destroy(Ref<Object>(&MpMatchHud::Instance->Node()));
  _respawning = false;
  combat = true;
  _respawnEnabled = false;
  _targetKills = 0;
  _endedWhileLoading = false;
  TessarelJSConverter::PresentationMode() = false;
  // Despawning goes through the held pointers, so it has to come before ForgetMatchObjects empties
  // them. OnLeftRoom skips this step, because its session is already gone.
  if (RunnerRuns()) {
    auto& runner = *Runner();
    for (const auto& mirror : _mirrorObjects) runner.Despawn(*mirror);
    for (const auto& avatar : _botAvatars) runner.Despawn(*avatar);
    if (_avatarObject) runner.Despawn(*_avatarObject);
  }
  ForgetMatchObjects();
}

void MpMatchManager::ForgetMatchObjects() {
  _mirrorObjects.clear();
  _mirrored.clear();
  _botAvatars.clear();
  _botUnits.clear();
  _botSlots.clear();
  _botRoom.reset();
  _avatarObject.reset();
}

}  // namespace velkor
