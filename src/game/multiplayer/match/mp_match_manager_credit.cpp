// Mirrors of what this peer runs beside the players' vehicles, and who scores when a unit dies.

#include <algorithm>

#include "engine/scene/scene_object.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/multiplayer/lobby/mp_lobby_player.h"
#include "game/multiplayer/lobby/network_lobby_client.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/multiplayer/mp_ghost.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

constexpr std::string_view CLONE_SUFFIX = "(Clone)";

}  // namespace

// The host's tally.

MpLobbyPlayer* MpMatchManager::HostLobbyPlayer() {
  // The host is the member the server chose, whatever a peer writes of itself.
  const int master = Instance && Instance->_client ? Instance->_client->MasterId() : 0;
  if (master == 0) return nullptr;
  const auto found = std::ranges::find_if(
      MpLobbyPlayer::All, [&](const auto& p) { return (p->objectId != 0 || p->isLocal) && p->owner == master; });
  return found == MpLobbyPlayer::All.end() ? nullptr : found->get();
}

bool MpMatchManager::HostRoundLive() {
  const auto* host = HostLobbyPlayer();
  return host && host->RoundLive;
}

MpBotCounts MpMatchManager::BotKillsPerTeam() {
  const auto* host = HostLobbyPlayer();
  return host ? MpModes::ParseBotsCsv(host->BotKillsCsv) : MpBotCounts{};
}

void MpMatchManager::HostAddBotKill(int team) {
  auto* host = HostLobbyPlayer();
  if (!host || !host->isLocal || !host->objectId || !_client) return;
  auto kills = MpModes::ParseBotsCsv(host->BotKillsCsv);
  const auto found = std::ranges::find(kills, team, &std::pair<int, int>::first);
  if (found != kills.end()) {
    ++found->second;
  } else {
    kills.emplace_back(team, 1);
  }
  host->BotKillsCsv = MpModes::BotsCsv(kills);
  _client->PublishLocalState();
  _client->PushRoomNow();
}

void MpMatchManager::CreditKill(IUnit& victim, IUnit* killer) {
  auto* self = Instance.Get();
  if (!self || !self->matchRunning || !IsMatchHost || !killer || killer == &victim) return;
  if (killer->team == victim.team) return;  // a team kill scores for nobody
  // The first team to the target wins: the host's own credits are weighed as they come, not a second later, and
  // nothing scores once the round is over.
  if (!Stage::Instance || Stage::Instance->isGameOver) return;
  self->CreditKillBy(victim, *killer);
  if (self->_targetKills > 0) self->EndOnTeamTarget();
}

void MpMatchManager::CreditKillBy(IUnit& victim, IUnit& killer) {
  auto* killerAvatar = MpAvatar::FindByGhostUnit(&killer);
  const auto player = Player::CurrentUnit();
  const bool killerIsLocal = player && player.Get() == &killer;
  const int killerTeam = static_cast<int>(killer.team);
  if (!victim.mpPlayerName.empty()) {
    if (killerIsLocal && IsBotUnit(&victim)) {
      MpAvatar::CreditLocalKill();
    } else if (!killerIsLocal && !killerAvatar && _targetKills > 0) {
      HostAddBotKill(killerTeam);
    }
    // A player's vehicle that another peer's ghost killed reports its death itself, to that killer (`RpcDied`).
    return;
  }
  if (killerAvatar) {
    killerAvatar->CreditKill();
  } else if (killerIsLocal) {
    MpAvatar::CreditLocalKill();
  } else if (_targetKills > 0) {
    HostAddBotKill(killerTeam);
  }
}

void MpMatchManager::CreditBotKillOfPlayer(int botTeam) {
  auto* self = Instance.Get();
  if (!self || !self->matchRunning || !IsMatchHost || self->_targetKills <= 0) return;
  if (!Stage::Instance || Stage::Instance->isGameOver) return;
  self->HostAddBotKill(botTeam);
  self->EndOnTeamTarget();
}

// Mirrors.

std::string MpMatchManager::MirrorIdFor(const IUnit& unit) {
  if (unit.sourcePrefab) return unit.sourcePrefab->Name();
  std::string name = unit.Node().Name();
  while (name.ends_with(CLONE_SUFFIX)) name.erase(name.size() - CLONE_SUFFIX.size());
  // A round that came inside its store's template, or its carrier's, goes by both names: alone it is one "Missile"
  // of many.
  const auto source = unit.Node().SourceTemplate();
  if (source && source->Name() != name && unit.GetComponent<DropBomb>())
    return MpGhost::MunitionId(source->Name(), name);
  return name;
}

Task<> MpMatchManager::HostMirrorLoop() {
  _mirrored.clear();
  while (matchRunning && RunnerRuns()) {
    if (const auto stage = Stage::Instance; stage && Player::Instance) {
      std::set<Ref<IUnit>> present;
      const auto player = Player::CurrentUnit();
      for (const auto& unit : stage->AllUnits()) {
        if (!unit) continue;
        present.insert(unit);
        if (unit != player && !_botUnits.contains(unit)) TryMirror(*unit);
      }
      for (const auto& bomb : stage->bombs) {
        if (!bomb) continue;
        present.insert(bomb);
        TryMirror(*bomb);
      }
      std::erase_if(_mirrored, [&](const Ref<IUnit>& unit) { return !unit || !present.contains(unit); });
    }
    co_await RealSeconds(MIRROR_POLL_SECONDS);
  }
}

void MpMatchManager::TryMirror(IUnit& unit) {
  const Ref<IUnit> ref(&unit);
  if (!unit.IsAlive() || !unit.Node().IsActive() || unit.isNetworkGhost || _mirrored.contains(ref)) return;
  _mirrored.insert(ref);
  MpUnitMirror::pendingUnitId = MirrorIdFor(unit);
  MpUnitMirror::pendingTarget = ref;
  MpUnitMirror::pendingTeam = static_cast<int>(unit.team);
  auto mirror = MpUnitMirror::FromPending();
  Runner()->Spawn(mirror);
  _mirrorObjects.push_back(std::move(mirror));
}

}  // namespace velkor
