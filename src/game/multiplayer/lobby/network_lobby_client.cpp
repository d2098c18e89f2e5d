// The lobby client over the room service: entering the lobby, the session's messages each frame and the room's state.

#include "game/multiplayer/lobby/network_lobby_client.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "engine/audio/sound_input.h"
#include "engine/base/encoding.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/service/backend_service.h"
#include "game/core/game_types.h"
#include "game/core/settings/game_settings.h"
#include "game/multiplayer/match/mp_match_manager.h"
#include "game/multiplayer/mp_texts.h"
#include "protocol/wrapper.h"

namespace velkor {

using namespace protocol::rooms;

namespace {

// Nothing in the code below reads this object: it is here for what constructing it does with the
// component's type, so it is not a leftover constant to be tidied away.
const RegisterTypes<NetworkLobbyClient> registered;

/// The wait after a settings call for the new properties, which may reach a peer later than the call.
constexpr float SETTINGS_SETTLE_SECONDS = 0.7f;
/// A lobby player's state goes out on the channel that may drop it, so the owner says it again this often.
constexpr float STATE_RESEND_SECONDS = 1.0f;
std::string HostOf(std::string url) {
  if (const auto scheme = url.find("://"); scheme != std::string::npos) url = url.substr(scheme + 3);
  if (const auto slash = url.find('/'); slash != std::string::npos) url = url.substr(0, slash);
  if (const auto colon = url.rfind(':'); colon != std::string::npos) url = url.substr(0, colon);
  return url;
}

// Decodes base64 into exactly N bytes. Text that does not decode, or decodes to any other length,
// gives nullopt, so the copy below can neither overrun the array nor leave part of it unset.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> BytesOf(const std::string& base64) {
  const auto bytes = DecodeBase64(base64);
  if (!bytes || bytes->size() != N) return std::nullopt;
  std::array<std::uint8_t, N> array{};
  std::memcpy(array.data(), bytes->data(), N);
  return array;
}

// An absent property and an empty one look the same to callers, who pick their own default for
// both.
std::string PropertyOf(const RoomEntry& entry, const std::string& key) {
  const auto found = entry.properties.find(key);
  return found == entry.properties.end() ? std::string() : found->second;
}

// Text that is no number, is out of range or is below 1 falls back to 5, the default that
// MpRoomState carries too. `stoi` reads a leading number and ignores the rest, so "12x" gives 12,
// while "", "abc" and "0" all give 5.
int TargetKillsOf(const std::string& text) {
  int value = 0;
  try {
    value = std::stoi(text);
  } catch (const std::exception&) {
    return 5;
  }
  return value < 1 ? 5 : value;
}

}  // namespace

// The first call fixes the start, so readings begin near 0 and never go backwards when the
// system's time is changed. They are never negative, which lets `_settingsRebuildAt` use -1 for
// "nothing due".
float NetworkLobbyClient::Now() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void NetworkLobbyClient::Awake() {
  _micEnabled = Preferences::GetInt(MIC_PREF_KEY, 0) == 1;
  // The events are static and shared, and their handlers capture `this`; the connections are kept
  // so that OnDestroy can drop them.
  _connections.push_back(MpLobbyPlayer::Changed.Connect([this] {
    if (_inRoom) PushRoomNow();
  }));
  _connections.push_back(MpLobbyPlayer::ChatEvent.Connect(
      [this](const std::string& sender, const std::string& message) { ChatReceived(sender, message); }));
  _connections.push_back(MpLobbyPlayer::KickedEvent.Connect([this] { OnLeft(MpTexts::Say("Room-Kicked")); }));
  _connections.push_back(MpLobbyPlayer::MatchStartedEvent.Connect([this] {
    ChatReceived("", MpTexts::Say("Room-MatchStarting"));
    if (MpMatchManager::Instance) MpMatchManager::Instance->BeginMatch(MpMatchManager::Entry::HostStart);
  }));
  // A member who becomes host must be able to hand the mission on, so it takes over the text it
  // received as a guest. A text it already holds as host is left alone.
  _connections.push_back(MpLobbyPlayer::PromotedToHostEvent.Connect([this] {
    if (HostMissionJs.empty() && !ReceivedMissionJs.empty()) HostMissionJs = ReceivedMissionJs;
  }));
  // Pushed twice: at once with the properties known now, and again after the settle time, when the
  // new ones should have come. A further change within that time moves the second push back
  // instead of adding a third.
  _connections.push_back(MpLobbyPlayer::RoomSettingsChangedEvent.Connect([this] {
    if (_inRoom) PushRoomNow();
    _settingsRebuildAt = Now() + SETTINGS_SETTLE_SECONDS;
  }));
}

void NetworkLobbyClient::OnDestroy() {
  // The subscriptions go first, so that nothing raised during the rest of the teardown calls into
  // this object.
  _connections.clear();
  if (_runnerObject) Destroy(Ref<Object>(_runnerObject.Get()));
  if (_session) _session->Close();
  MpLobbyPlayer::All.clear();
}

// The lobby.

/// The networked session's object, which also carries the voice chat: a recorder that records when the player chose so,
/// and the client that plays the others.
void NetworkLobbyClient::MakeRunnerObject() {
  // Each entry into a lobby comes through here, but the object outlives the single session, so it
  // is made once and then reused.
  if (_runnerObject) return;
  _runnerObject = SceneObject::Create("MpNetworkRunner");
  _runnerObject->KeepAcrossScenes();
  _recorder = _runnerObject->AddComponent<VoiceRecorder>();
  _recorder->recordingEnabled = _micEnabled;
  _recorder->transmitEnabled = true;
  _recorder->voiceDetection = true;
  _voiceClient = _runnerObject->AddComponent<VoiceClient>();
  _voiceClient->primaryRecorder = _recorder;
  _voiceClient->usePrimaryRecorder = true;
}

// Clearing `_lobbyServer` marks the lobby as the backend's own. EnterLobbyAt reads it on failure
// to tell a move to another server from an ordinary entry.
void NetworkLobbyClient::EnterLobby() {
  if (_inLobby) return;
  _lobbyServer.clear();
  EnterLobbyAt(backend::BackendService::Instance().Server());
}

// Entry runs in stages: a ticket is asked for over the backend, the answer opens the UDP session
// in Connect, and the first RoomList in Receive ends the connecting state. A failure of the ticket
// call ends in `failed`, which undoes the flags so that the lobby can be entered again.
void NetworkLobbyClient::EnterLobbyAt(const std::string& server) {
  if (_inLobby) return;
  MakeRunnerObject();
  // Set before the answer comes, so that a second call in the meantime returns early and ExitLobby
  // can cancel the wait by clearing it.
  _inLobby = true;
  _connecting = true;
  ConnectingChanged(true);
  auto& service = backend::BackendService::Instance();
  const auto failed = [this](const std::string& reason) {
    _inLobby = false;
    _connecting = false;
    if (!_lobbyServer.empty()) {
      // The room's server is out of reach: the join it was entered for is given up, not tried again at home.
      _pendingMatchRoom.clear();
      _movedFor.clear();
      _lobbyServer.clear();
    }
    ConnectingChanged(false);
    ErrorReceived(MpTexts::Say("Room-LobbyConnectFailed", {reason}));
  };
  if (!service.HasServer() || !service.IsLoggedIn()) return failed("NotLoggedIn");
  const std::string host = HostOf(server);
  service.ExecuteFunctionAt(
      server, {std::string(ROOM_TICKET_FUNCTION), Json::Object()},
      [this, host, failed, self = Ref(this)](const protocol::ExecuteFunctionResult& result) {
        // The answer may come after this component is gone; `self` is tested before any member is
        // touched.
        if (!self) return;
        // The result travels in the backend's compressed wrapper.
        const auto text =
            result.functionResult.IsString() ? protocol::Unwrap(result.functionResult.AsString()) : std::nullopt;
        // A string that unwraps but is no valid JSON becomes an empty value, which then fails the
        // ticket check below. A result that is not a wrapped string is read as it stands.
        const Json answer = text ? Json::TryParse(*text).value_or(Json()) : result.functionResult;
        const auto ticket = BytesOf<UdpSession::TICKET_BYTES>(answer["Ticket"].StringOr());
        const auto key = BytesOf<UdpSession::KEY_BYTES>(answer["Key"].StringOr());
        const int port = answer["Port"].IntOr(0);
        if (result.error || !ticket || !key || port <= 0) {
          // The service's own message is preferred, then the call's error, and "NoTicket" when
          // neither says anything.
          return failed(answer["Error"]["Message"].StringOr(result.error ? result.error->message : "NoTicket"));
        }
        // ExitLobby may have run while the ticket was on its way; the ticket is then dropped.
        if (_inLobby) Connect(host, port, *ticket, *key);
      },
      [failed, self = Ref(this)](const protocol::CallError& error) {
        if (self) failed(error.message.empty() ? "ServiceUnavailable" : error.message);
      });
}

// The hello travels with the connection attempt, so the server learns region, game version and
// name without a separate message. Success here only means the attempt has begun: `_connecting`
// stays set until the room list arrives.
void NetworkLobbyClient::Connect(const std::string& host, int port, const UdpSession::Ticket& ticket,
                                 const UdpSession::Key& key) {
  _session = std::make_unique<UdpSession>();
  const protocol::rooms::EnterLobby hello{_region.substr(0, MAX_REGION_BYTES), std::string(GAME_VERSION), LocalName()};
  if (!_session->Connect(host, port, ticket, key, Encode(hello))) {
    _session.reset();
    _inLobby = false;
    _connecting = false;
    ConnectingChanged(false);
    ErrorReceived(MpTexts::Say("Room-LobbyConnectFailed", {"ConnectFailed"}));
  }
}

// Also cancels an entry still under way: with `_inLobby` cleared, a late ticket answer opens no
// session. Listeners hear of the end of connecting only if it was still going on.
void NetworkLobbyClient::ExitLobby() {
  ForgetRoom();
  _pendingMatchRoom.clear();
  _movedFor.clear();
  _lobbyServer.clear();
  _inLobby = false;
  _joining = _leaving = false;
  if (_session) _session->Close();
  _session.reset();
  if (_connecting) {
    _connecting = false;
    ConnectingChanged(false);
  }
}

void NetworkLobbyClient::SetRegion(const std::string& region) {
  // An unchanged region sends nothing. In a room, or before the lobby is entered, the new one is
  // just stored and goes out with the next hello.
  if (region == _region) return;
  _region = region;
  if (_inLobby && !_inRoom)
    Send(protocol::rooms::EnterLobby{_region.substr(0, MAX_REGION_BYTES), std::string(GAME_VERSION), LocalName()});
}

void NetworkLobbyClient::RefreshSessionList() { PublishSessionList(); }

// Turns the rooms last received into the list for the UI. It asks the server for nothing, so a
// refresh repeats what is already known.
void NetworkLobbyClient::PublishSessionList() {
  std::vector<MpSessionInfo> list;
  for (const auto& entry : _sessions) {
    MpSessionInfo info;
    info.name = entry.name;
    info.map = PropertyOf(entry, "map");
    info.mode = PropertyOf(entry, "mode");
    if (info.map.empty()) info.map = "?";
    if (info.mode.empty()) info.mode = "?";
    info.region = entry.region;
    info.missionName = PropertyOf(entry, "mission");
    info.playerCount = entry.playerCount;
    info.maxPlayers = entry.maxPlayers;
    info.hasPassword = entry.hasPassword;
    info.ping = -1;  // not measured per room: every room of a server is as far away as the server
    // A full room is shown as closed even if the server lists it as open: with 8 of 8 players, 8 <
    // 8 is false.
    info.isOpen = entry.isOpen && entry.playerCount < entry.maxPlayers;
    list.push_back(std::move(info));
  }
  _roomCount = static_cast<int>(list.size());
  SessionListUpdated(list);
}

// The frame.

void NetworkLobbyClient::Update() {
  // Drives the client once a frame: first the session's events, then, in a room, the team pick,
  // the state resend, the match's objects, voice and the delayed room push. Messages come first so
  // that the later steps work on the newest room state.
  if (!_session) return;
  for (auto& event : _session->Poll()) {
    switch (event.kind) {
      case UdpSession::Event::Kind::Connected: break;
      case UdpSession::Event::Kind::Received:
        // Bytes that do not decode to a message are skipped and the session goes on.
        if (auto message = Decode(event.bytes)) Receive(*message);
        break;
      // OnClosed lets go of the session and may already have begun a new entry, so nothing more of
      // this frame may run.
      case UdpSession::Event::Kind::Closed: OnClosed(event.reason); return;
    }
  }
  if (!_inRoom) return;
  const float now = Now();
  // Tried again each frame until the others' teams are known or the wait has run out; PickTeam
  // sets the flag, so it happens once per room.
  if (!_teamPicked) {
    const int members = _room ? static_cast<int>(_room->members.size()) : 0;
    if (MayPickTeam(MpLobbyPlayer::All, members, now >= _teamPickGiveUp)) PickTeam();
  }
  if (now >= _stateResend) PublishLocalState();
  // The game's own clock, which a headless game runs as fast as it can: ticks and poses keep pace with its frames.
  _runner.Update(Time::RealNow(), Time::Delta());
  UpdateVoice();
  // A negative value means no push is due. It is reset before the push so that the push happens
  // once.
  if (_settingsRebuildAt >= 0 && now >= _settingsRebuildAt) {
    _settingsRebuildAt = -1;
    PushRoomNow();
  }
}

void NetworkLobbyClient::OnClosed(const std::string& reason) {
  // Both flags are read before the cleanup below, since they decide what the player is told.
  const bool inRoom = _inRoom;
  const bool connecting = _connecting;
  ForgetRoom();
  // Must be cleared before EnterLobby further down, which returns at once while it is set.
  _inLobby = false;
  _joining = _leaving = false;
  _pendingMatchRoom.clear();
  _session.reset();
  if (connecting) {
    _connecting = false;
    ConnectingChanged(false);
    return ErrorReceived(MpTexts::Say("Room-ConnectFailed", {reason}));
  }
  // A player thrown out of a room is put back into a lobby, the backend's own, even if the room
  // was on another server. One who was only in the lobby just gets the error and is not
  // reconnected.
  if (inRoom) {
    LeftRoom(MpTexts::Say("Room-Disconnected", {reason}));
    EnterLobby();
  } else {
    ErrorReceived(MpTexts::Say("Room-Disconnected", {reason}));
  }
}

// Without an open session the message is dropped, not queued. The match runner sends through here
// as well, so callers need not check the session first.
void NetworkLobbyClient::Send(const Message& message) {
  if (_session && _session->Open()) _session->Send(ChannelOf(message), Encode(message));
}

// Handles the messages about lobby and membership itself and passes all others to ReceiveInRoom.
void NetworkLobbyClient::Receive(const Message& message) {
  if (const auto* m = std::get_if<Welcome>(&message)) {
    _localId = m->memberId;
    _accountName = m->displayName;
  } else if (const auto* m = std::get_if<RoomList>(&message)) {
    // The first room list is the sign that the lobby is really entered. A match room waiting to be
    // joined is tried after it, once connecting is over.
    if (_connecting) {
      _connecting = false;
      ConnectingChanged(false);
    }
    _sessions = m->rooms;
    _onlinePlayerCount = m->onlinePlayers;
    PublishSessionList();
    JoinPendingMatchRoom();
  } else if (const auto* m = std::get_if<Joined>(&message)) {
    OnJoined(m->room);
  } else if (const auto* m = std::get_if<protocol::rooms::RoomChanged>(&message)) {
    OnRoomInfo(m->room);
  } else if (const auto* m = std::get_if<Left>(&message)) {
    // A departure without a reason that the player did not ask for just drops the room's state;
    // one that was asked for or has a reason goes through OnLeft.
    if (m->reason.empty() && !_leaving) {
      ForgetRoom();
    } else {
      OnLeft(m->reason);
    }
  } else if (const auto* m = std::get_if<Refused>(&message)) {
    OnRefused(m->refusal);
  } else if (const auto* m = std::get_if<Moved>(&message)) {
    OnRoomMoved(*m);
  } else if (std::holds_alternative<Closing>(message)) {
    OnClosed("ServerClosing");
  } else {
    ReceiveInRoom(message);
  }
}

/// What comes of the room's objects: the lobby players, their calls, and the mission handed over.
void NetworkLobbyClient::ReceiveInRoom(const Message& message) {
  if (_inRoom && _runner.Receive(message)) return;  // one of the match's objects
  if (const auto* m = std::get_if<ObjectSpawned>(&message)) {
    if (!_inRoom || m->kind != MpLobbyPlayer::OBJECT_KIND) return;
    // The local player is already in the list and only learns its object id here. Until then its
    // state could not be sent and its calls had no target, so both go out now, the state first, so
    // that peers are sent the player's fields ahead of its calls.
    if (m->owner == _localId) {
      auto* local = LocalPlayer();
      if (!local) return;
      local->objectId = m->objectId;
      PublishLocalState();
      for (auto& call : _waitingCalls) {
        call.objectId = m->objectId;
        Send(call);
      }
      _waitingCalls.clear();
      return;
    }
    auto player = std::make_shared<MpLobbyPlayer>();
    player->objectId = m->objectId;
    player->owner = m->owner;
    // The state is decoded before the player joins the list, so the chat line and the listeners of
    // Changed see its name and team.
    player->Decode(m->state);
    MpLobbyPlayer::All.push_back(player);
    MpLobbyPlayer::ChatEvent("", MpTexts::Say("Room-PlayerJoined", {player->PName}));
    MpLobbyPlayer::Changed();
  } else if (const auto* m = std::get_if<ObjectState>(&message)) {
    for (const auto& player : MpLobbyPlayer::All) {
      if (player->objectId == m->objectId && !player->isLocal) {
        // Owners repeat their state about once a second even when nothing changed. Comparing the
        // encoded forms before and after keeps those repeats from rebuilding the room each time.
        const auto before = player->Encode();
        if (player->Decode(m->state) && player->Encode() != before) MpLobbyPlayer::Changed();
      }
    }
  } else if (const auto* m = std::get_if<ObjectDespawned>(&message)) {
    const auto found = std::ranges::find(MpLobbyPlayer::All, m->objectId, [](const auto& p) { return p->objectId; });
    // The local player is never removed by a despawn message, and an unknown id is ignored.
    if (found == MpLobbyPlayer::All.end() || (*found)->isLocal) return;
    // Copied because the erase may destroy the player that holds the name.
    const auto name = (*found)->PName;
    MpLobbyPlayer::All.erase(found);
    MpLobbyPlayer::ChatEvent("", MpTexts::Say("Room-PlayerLeft", {name}));
    MpLobbyPlayer::Changed();
  } else if (const auto* m = std::get_if<CallReceived>(&message)) {
    ReceiveCall(*m);
  } else if (const auto* m = std::get_if<VoiceReceived>(&message)) {
    Hear(*m);
  } else if (const auto* m = std::get_if<TransferReceived>(&message)) {
    if (m->key != MISSION_JS_KEY) return;
    const auto expected = Property("jsh");
    // Only the host hands a mission out, and only the one it published.
    if (m->sender != MasterId() || expected.empty() || MissionJsHash(m->payload) != expected) {
      return ErrorReceived(MpTexts::Say("Room-MissionHashMismatch"));
    }
    ReceivedMissionJs = m->payload;
  }
}

// Calls from peers are matched to a lobby player by object id; one for an unknown object is
// ignored, as is an unknown kind of call.
void NetworkLobbyClient::ReceiveCall(const CallReceived& call) {
  const auto* m = &call;
  const auto found = std::ranges::find(MpLobbyPlayer::All, m->objectId, [](const auto& p) { return p->objectId; });
  if (found == MpLobbyPlayer::All.end()) return;
  const auto& player = **found;
  if (m->sender != player.owner) return;  // a call rides only on its sender's own object
  switch (m->call) {
    case MpLobbyPlayer::RpcChat: MpLobbyPlayer::ChatEvent(player.PName, m->payload); break;
    case MpLobbyPlayer::RpcRoomSettingsChanged: MpLobbyPlayer::RoomSettingsChangedEvent(); break;
    case MpLobbyPlayer::RpcStartMatch:
      // Any member can send this call, so the sender is checked against the master the server
      // named.
      if (m->sender == MasterId()) MpLobbyPlayer::MatchStartedEvent();
      break;
    default: break;
  }
}

// The room state.

std::string NetworkLobbyClient::Property(const std::string& key) const {
  return _room ? PropertyOf(_room->entry, key) : std::string();
}

std::string NetworkLobbyClient::LocalName() const {
  if (!_accountName.empty()) return _accountName;  // the name the server gives the member, which every peer sees
  const auto& name = GameSettings::Instance().profilePlayerName.Get();
  // Used until the server has given a name. The cut counts bytes, not characters, to meet the
  // protocol's limit.
  return name.empty() ? "Player" : name.substr(0, MAX_NAME_BYTES);
}

// Null while the list holds no local player; callers test for it.
MpLobbyPlayer* NetworkLobbyClient::LocalPlayer() const {
  const auto found = std::ranges::find_if(MpLobbyPlayer::All, [](const auto& p) { return p->isLocal; });
  return found == MpLobbyPlayer::All.end() ? nullptr : found->get();
}

// Rebuilds the whole snapshot from three sources: the server's room entry and properties, the
// lobby players, and what only this client knows, such as mutes, voice activity and ping. Outside
// a room it clears the snapshot, so CurrentRoom returns null.
void NetworkLobbyClient::BuildRoomState() {
  if (!_session || !_inRoom || !_room) {
    _currentRoom.reset();
    return;
  }
  MpRoomState state;
  state.name = _room->entry.name;
  state.maxPlayers = _room->entry.maxPlayers;
  state.localPingMs = _session->RoundTripMs();
  state.map = Property("map");
  state.mode = Property("mode");
  state.missionName = Property("mission");
  state.hasPassword = _room->entry.hasPassword;
  // Only an explicit "0" turns respawn off; a room that publishes nothing keeps it on. Realistic
  // flight below follows the same rule.
  state.respawn = Property("rs") != "0";
  state.targetKills = TargetKillsOf(Property("tk"));
  state.realisticFlight = Property("fm") != "0";
  state.selectableTeams = MpTeams::ParseCsv(Property("teams"));
  state.region = _room->entry.region;
  for (const auto& player : MpLobbyPlayer::All) {
    MpPlayer member;
    member.id = player->owner;
    member.name = player->PName;
    member.flagCode = player->Flag;
    member.team = player->Team;
    member.inMatch = player->InMatch;
    member.roundLive = player->RoundLive;
    // The host is whom the server chose, whatever a peer writes of itself.
    member.isHost = player->owner == _room->master;
    member.isLocal = player->isLocal;
    member.isMuted = _mutedIds.contains(member.id);
    const auto speaker = _speakers.find(member.id);
    member.isSpeaking = speaker != _speakers.end() && speaker->second.speaking;
    // Bots belong to the host, so only its list counts; the same field on another member is
    // ignored.
    if (member.isHost) state.botsPerTeam = MpModes::ParseBotsCsv(player->BotsCsv);
    state.players.push_back(std::move(member));
  }
  _currentRoom = std::move(state);
}

// Gives the match runner the server's member list, not the lobby players, whose objects may arrive
// later. Without a room it gets no members and master 0.
void NetworkLobbyClient::UpdateRunnerMembers() {
  std::vector<int> ids;
  if (_room) {
    for (const auto& member : _room->members) ids.push_back(member.id);
  }
  _runner.SetMembers(std::move(ids), MasterId());
}

void NetworkLobbyClient::PushRoomNow() {
  BuildRoomState();
  PushRoom();
}

// Sends out the snapshot as last built, without rebuilding it; use PushRoomNow after a change.
// Outside a room it does nothing.
void NetworkLobbyClient::PushRoom() {
  if (_currentRoom) RoomChanged(*_currentRoom);
}

void NetworkLobbyClient::ReportError(const std::string& message) { ErrorReceived(message); }

void NetworkLobbyClient::PublishLocalState() {
  // The deadline moves on even if nothing can be sent, so any publish, including one after a
  // change, restarts the one-second wait.
  _stateResend = Now() + STATE_RESEND_SECONDS;
  const auto* local = LocalPlayer();
  // An object id of 0 means the server has not spawned the player yet; the state is sent when the
  // spawn arrives.
  if (local && local->objectId) Send(SetState{local->objectId, local->Encode()});
}

// With 3 members and 2 players in the list the answer is no, as it is with all 3 present but
// another one still on team 0. The local player is left out of the team test because its own team
// is what is being chosen. `waitOver` overrides both.
bool NetworkLobbyClient::MayPickTeam(const std::vector<std::shared_ptr<MpLobbyPlayer>>& players, int members,
                                     bool waitOver) {
  const bool allKnown = std::ranges::all_of(players, [](const auto& p) { return !p || p->isLocal || p->Team != 0; });
  return waitOver || (std::ssize(players) >= members && allKnown);
}

void NetworkLobbyClient::PickTeam() {
  // Set even when there is no local player, so the pick is not tried again every frame.
  _teamPicked = true;
  if (auto* local = LocalPlayer()) {
    local->Team = BalancedTeam();
    PublishLocalState();
    MpLobbyPlayer::Changed();
  }
}

// Chooses from the room's teams in this order: the team dealt by matchmaking, then the turn by
// place, and in other rooms the team with the fewest other players.
int NetworkLobbyClient::BalancedTeam() const {
  auto teams = MpTeams::ParseCsv(Property("teams"));
  if (_room && _room->entry.name == _matchRoom) {
    // The match deals the teams, not who came first: every player knows its own place in it.
    if (std::ranges::find(teams, _matchTeam) != teams.end()) return _matchTeam;
    // With teams 3 and 4, place 0 gets 3, place 1 gets 4 and place 2 gets 3 again.
    return teams[static_cast<std::size_t>(_matchPlace) % teams.size()];
  }
  // Without a custom mission, teams that could not use the player's current vehicle are left out.
  // If that would leave none, all of the room's teams stay in play.
  if (Property("mission").empty()) {
    std::vector<int> fitting;
    for (const int team : teams) {
      if (MpModes::VehicleAllowed(Property("mode"), team, MpModes::LocalVehicleType())) fitting.push_back(team);
    }
    if (!fitting.empty()) teams = fitting;
  }
  int best = teams.front(), fewest = INT32_MAX;
  for (const int team : teams) {
    // The local player is not counted, so a team it already holds does not weigh against itself.
    const auto count =
        std::ranges::count_if(MpLobbyPlayer::All, [&](const auto& p) { return !p->isLocal && p->Team == team; });
    // The strict comparison gives a tie to the team listed first: for teams 3 and 4, counts of 1
    // and 1 choose 3, while 2 and 1 choose 4.
    if (count < fewest) {
      fewest = static_cast<int>(count);
      best = team;
    }
  }
  return best;
}

}  // namespace velkor
