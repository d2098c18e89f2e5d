// What a member and the host do in a room: teams, bots, kicks, voice, chat and the match's start.

#include "game/multiplayer/lobby/network_lobby_client.h"

#include <algorithm>
#include <utility>

#include "engine/base/preferences.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/mp_texts.h"

namespace velkor {

using namespace protocol::rooms;

namespace {

/// A member whose voice has not been heard for this long has stopped speaking.
constexpr float SPEAKING_SECONDS = 0.3f;

}  // namespace

// The setters here share one order: change the local lobby player, publish it, then push the room,
// so both later calls find the new value. Without a local lobby player nothing happens.
void NetworkLobbyClient::SetInMatch(bool inMatch) {
  if (auto* local = LocalPlayer()) {
    local->InMatch = inMatch;
    PublishLocalState();
    PushRoomNow();
  }
}

void NetworkLobbyClient::SetRoundLive(bool live) {
  if (auto* local = LocalPlayer()) {
    local->RoundLive = live;
    PublishLocalState();
    PushRoomNow();
  }
}

void NetworkLobbyClient::SetTeam(int team) {
  auto* local = LocalPlayer();
  if (!local || team == local->Team) return;
  if (_currentRoom) {
    if (std::ranges::find(_currentRoom->selectableTeams, team) == _currentRoom->selectableTeams.end()) return;
    // Members and bots share a team's places: with a capacity of 4, 3 members and 1 bot make 4 >=
    // 4 and the pick is refused.
    if (_currentRoom->CountTeam(team) + _currentRoom->BotCount(team) >= _currentRoom->TeamCapacity()) {
      return ErrorReceived(MpTexts::Say("Room-TeamFull"));
    }
  }
  local->Team = team;
  // OnJoined clears this again, so a pick counts for one room.
  _teamPicked = true;
  PublishLocalState();
  PushRoomNow();
}

// Bots are kept as pairs of team and count in the master's own lobby player, so adding one means
// parsing that list, raising a count and writing it back. Of the refusals here, only a full team
// is told to the player.
void NetworkLobbyClient::AddBot(int team) {
  auto* local = LocalPlayer();
  if (!local || !_currentRoom || MasterId() != _localId) return;
  const auto& room = *_currentRoom;
  if (std::ranges::find(room.selectableTeams, team) == room.selectableTeams.end()) return;
  if (room.TotalBots() > MpModes::MaxBots - 1) return;
  if (room.CountTeam(team) + room.BotCount(team) >= room.TeamCapacity())
    return ErrorReceived(MpTexts::Say("Room-TeamFull"));
  auto bots = MpModes::ParseBotsCsv(local->BotsCsv);
  // Looked up by the first half of the pair, the team: a second bot raises the count and adds no
  // second pair.
  const auto found = std::ranges::find(bots, team, &std::pair<int, int>::first);
  if (found != bots.end()) {
    ++found->second;
  } else {
    bots.emplace_back(team, 1);
  }
  local->BotsCsv = MpModes::BotsCsv(bots);
  PublishLocalState();
  PushRoomNow();
}

void NetworkLobbyClient::RemoveBot(int team) {
  auto* local = LocalPlayer();
  if (!local || MasterId() != _localId) return;
  auto bots = MpModes::ParseBotsCsv(local->BotsCsv);
  const auto found = std::ranges::find(bots, team, &std::pair<int, int>::first);
  // A team without a pair, or already counted down to 0, is left alone, so a count does not become
  // negative.
  if (found == bots.end() || found->second < 1) return;
  --found->second;
  local->BotsCsv = MpModes::BotsCsv(bots);
  PublishLocalState();
  PushRoomNow();
}

// The properties go out ahead of the call that announces them. While objectId is 0 nothing is sent
// at all, because the call names the lobby player by that number and, unlike in SendCall, is not
// kept for later.
void NetworkLobbyClient::UpdateRoomSettings(const std::string& map, bool respawn, int targetKills,
                                            bool realisticFlight) {
  auto* local = LocalPlayer();
  if (!local || !local->objectId || !_room || MasterId() != _localId) return;
  Send(SetProperties{{{"map", map.substr(0, MAX_PROPERTY_VALUE_BYTES)},
                      {"rs", respawn ? "1" : "0"},
                      {"tk", std::to_string(targetKills)},
                      {"fm", realisticFlight ? "1" : "0"}}});
  Send(Call{local->objectId, MpLobbyPlayer::RpcRoomSettingsChanged, CallTarget::All, true, ""});
  // Raised directly, so this peer's listeners do not wait for the network.
  MpLobbyPlayer::RoomSettingsChangedEvent();
}

void NetworkLobbyClient::KickPlayer(int playerId) {
  if (!_inRoom || MasterId() != _localId || playerId == _localId) return;
  Send(Kick{playerId});  // the server checks that it comes from the master
}

// Works without a recorder too: the choice is then kept in the preferences and in _micEnabled.
void NetworkLobbyClient::SetMicEnabled(bool enabled) {
  Preferences::SetInt(MIC_PREF_KEY, enabled ? 1 : 0);
  _micEnabled = enabled;
  if (_recorder) _recorder->recordingEnabled = enabled;  // the microphone opens or closes with the next frame
}

// Muting works at the listening end: Hear drops the frames of the ids in this set. OnJoined
// empties it, so a mute does not outlast the room.
void NetworkLobbyClient::SetMuted(int playerId, bool muted) {
  if (muted) {
    _mutedIds.insert(playerId);
    SetSpeaking(playerId, false);  // a muted member is not heard, so neither is it shown speaking
  } else {
    _mutedIds.erase(playerId);
  }
  PushRoomNow();
}

// Voice.

void NetworkLobbyClient::UpdateVoice() {
  const float now = Now();
  if (_recorder) {
    for (auto& frame : _recorder->Take()) Send(protocol::rooms::Voice{std::move(frame)});
    SetSpeaking(_localId, _recorder->Speaking());
  }
  // Last heard at 10.0, a member still speaks at 10.2 and has stopped at 10.4. SetSpeaking looks
  // up an id that is already a key here, so that lookup inserts nothing while the loop runs.
  for (auto& [id, speaker] : _speakers) {
    if (id != _localId && speaker.speaking && now - speaker.lastHeard > SPEAKING_SECONDS) SetSpeaking(id, false);
  }
}

void NetworkLobbyClient::Hear(const VoiceReceived& voice) {
  if (!_inRoom || voice.sender == _localId || _mutedIds.contains(voice.sender) || !_voiceClient) return;
  // The time is stamped only for a frame the voice client took; a rejected one does not keep its
  // sender speaking.
  if (!_voiceClient->Hear(voice.sender, voice.frame)) return;
  _speakers[voice.sender].lastHeard = Now();
  SetSpeaking(voice.sender, true);
}

// Passes on changes only, so repeated frames from one speaker raise one event. The flag is also
// written straight into the current room's players.
void NetworkLobbyClient::SetSpeaking(int id, bool speaking) {
  auto& speaker = _speakers[id];
  if (speaker.speaking == speaking) return;
  speaker.speaking = speaking;
  SpeakingChanged(id, speaking);
  if (_currentRoom) {
    for (auto& player : _currentRoom->players) {
      if (player.id == id) player.isSpeaking = speaking;
    }
  }
}

void NetworkLobbyClient::ForgetVoices() {
  if (_voiceClient) _voiceClient->Forget();
  if (_recorder) _recorder->Close();  // out of a room the microphone is closed
  _speakers.clear();
}

void NetworkLobbyClient::SendChat(const std::string& message) {
  auto* local = LocalPlayer();
  if (message.empty() || !local) return;
  if (message.size() > MAX_CALL_BYTES - 16) return;  // over the call's limit: neither sent nor shown
  SendCall({local->objectId, MpLobbyPlayer::RpcChat, CallTarget::All, false, message});
}

// A call for a lobby player whose objectId is still 0 is queued. ForgetRoom drops the queue, so
// that no call meant for one room goes out in the next.
void NetworkLobbyClient::SendCall(Call call) {
  if (call.objectId) return Send(call);
  _waitingCalls.push_back(std::move(call));  // until the server has numbered the lobby player
}

// The checks run in a fixed order, and the player is told of the first that fails: being host,
// everyone back in the room, every team assigned.
void NetworkLobbyClient::StartMatch() {
  if (!_currentRoom) return;
  const auto* local = _currentRoom->GetLocal();
  if (!local || !local->isHost) return ErrorReceived(MpTexts::Say("Room-OnlyHostStarts"));
  if (!_currentRoom->AllInRoom()) return ErrorReceived(MpTexts::Say("Room-StillFinishing"));
  if (!_currentRoom->AllTeamsAssigned()) return ErrorReceived(MpTexts::Say("Room-StillJoining"));
  // Ahead of the start call, so that a member is sent the script before it is told to begin.
  SendMissionJsToAll();
  if (auto* player = LocalPlayer())
    SendCall({player->objectId, MpLobbyPlayer::RpcStartMatch, CallTarget::All, true, ""});
}

// No call to the other members is made from here: this peer alone enters a match that is already
// running.
void NetworkLobbyClient::JoinRunningMatch() {
  if (!_currentRoom) return;
  if (!_currentRoom->JoinableMatchRunning()) return ErrorReceived(MpTexts::Say("Room-MatchOver"));
  ChatReceived("", MpTexts::Say("Room-JoiningMatch"));
  if (MpMatchManager::Instance) MpMatchManager::Instance->BeginMatch();
}

}  // namespace velkor
