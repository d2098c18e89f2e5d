#include "game/multiplayer/lobby/network_lobby_client.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <random>
#include <regex>
#include <utility>

#include <fmt/format.h>

#include "engine/audio/sound_input.h"
#include "engine/base/encoding.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "engine/net/codecs.h"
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

const RegisterTypes<NetworkLobbyClient> registered;

/// The wait after a settings call for the new properties, which may reach a peer later than the call.
constexpr float SETTINGS_SETTLE_SECONDS = 0.7f;
/// A lobby player's state goes out on the channel that may drop it, so the owner says it again this often.
constexpr float STATE_RESEND_SECONDS = 1.0f;
/// A member whose voice has not been heard for this long has stopped speaking.
constexpr float SPEAKING_SECONDS = 0.3f;

/// What the player reads of a refusal: the wire's own words stay in the log.
std::string RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::BadRequest: return MpTexts::Say("Room-Refusal-BadRequest");
    case Refusal::NotInLobby: return MpTexts::Say("Room-Refusal-NotInLobby");
    case Refusal::AlreadyInRoom: return MpTexts::Say("Room-Refusal-AlreadyInRoom");
    case Refusal::NotInRoom: return MpTexts::Say("Room-Refusal-NotInRoom");
    case Refusal::NameTaken: return MpTexts::Say("Room-Refusal-NameTaken");
    case Refusal::NoSuchRoom: return MpTexts::Say("Room-Refusal-NoSuchRoom");
    case Refusal::RoomFull: return MpTexts::Say("Room-Refusal-RoomFull");
    case Refusal::WrongPassword: return MpTexts::Say("Room-Refusal-WrongPassword");
    case Refusal::NotMaster: return MpTexts::Say("Room-Refusal-NotMaster");
    case Refusal::TooManyRooms: return MpTexts::Say("Room-Refusal-TooManyRooms");
    case Refusal::TooManyObjects: return MpTexts::Say("Room-Refusal-TooManyObjects");
    case Refusal::NoSuchMember: return MpTexts::Say("Room-Refusal-NoSuchMember");
    case Refusal::NotInvited: return MpTexts::Say("Room-Refusal-NotInvited");
  }
  return std::string(MessageOf(refusal));
}

float Now() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

std::string HostOf(std::string url) {
  if (const auto scheme = url.find("://"); scheme != std::string::npos) url = url.substr(scheme + 3);
  if (const auto slash = url.find('/'); slash != std::string::npos) url = url.substr(0, slash);
  if (const auto colon = url.rfind(':'); colon != std::string::npos) url = url.substr(0, colon);
  return url;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> BytesOf(const std::string& base64) {
  const auto bytes = DecodeBase64(base64);
  if (!bytes || bytes->size() != N) return std::nullopt;
  std::array<std::uint8_t, N> array{};
  std::memcpy(array.data(), bytes->data(), N);
  return array;
}

std::string PropertyOf(const RoomEntry& entry, const std::string& key) {
  const auto found = entry.properties.find(key);
  return found == entry.properties.end() ? std::string() : found->second;
}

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

void NetworkLobbyClient::Awake() {
  _micEnabled = Preferences::GetInt(MIC_PREF_KEY, 0) == 1;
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
  _connections.push_back(MpLobbyPlayer::PromotedToHostEvent.Connect([this] {
    if (HostMissionJs.empty() && !ReceivedMissionJs.empty()) HostMissionJs = ReceivedMissionJs;
  }));
  _connections.push_back(MpLobbyPlayer::RoomSettingsChangedEvent.Connect([this] {
    if (_inRoom) PushRoomNow();
    _settingsRebuildAt = Now() + SETTINGS_SETTLE_SECONDS;
  }));
}

void NetworkLobbyClient::OnDestroy() {
  _connections.clear();
  if (_runnerObject) Destroy(Ref<Object>(_runnerObject.Get()));
  if (_session) _session->Close();
  MpLobbyPlayer::All.clear();
}

// The lobby.

/// The networked session's object, which also carries the voice chat: a recorder that records when the player chose so,
/// and the client that plays the others.
void NetworkLobbyClient::MakeRunnerObject() {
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

void NetworkLobbyClient::EnterLobby() {
  if (_inLobby) return;
  _lobbyServer.clear();
  EnterLobbyAt(backend::BackendService::Instance().Server());
}

void NetworkLobbyClient::EnterLobbyAt(const std::string& server) {
  if (_inLobby) return;
  MakeRunnerObject();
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
        if (!self) return;
        // The result travels in the backend's compressed wrapper.
        const auto text =
            result.functionResult.IsString() ? protocol::Unwrap(result.functionResult.AsString()) : std::nullopt;
        const Json answer = text ? Json::TryParse(*text).value_or(Json()) : result.functionResult;
        const auto ticket = BytesOf<UdpSession::TICKET_BYTES>(answer["Ticket"].StringOr());
        const auto key = BytesOf<UdpSession::KEY_BYTES>(answer["Key"].StringOr());
        const int port = answer["Port"].IntOr(0);
        if (result.error || !ticket || !key || port <= 0) {
          return failed(answer["Error"]["Message"].StringOr(result.error ? result.error->message : "NoTicket"));
        }
        if (_inLobby) Connect(host, port, *ticket, *key);
      },
      [failed, self = Ref(this)](const protocol::CallError& error) {
        if (self) failed(error.message.empty() ? "ServiceUnavailable" : error.message);
      });
}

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
  if (region == _region) return;
  _region = region;
  if (_inLobby && !_inRoom)
    Send(protocol::rooms::EnterLobby{_region.substr(0, MAX_REGION_BYTES), std::string(GAME_VERSION), LocalName()});
}

void NetworkLobbyClient::RefreshSessionList() { PublishSessionList(); }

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
    info.isOpen = entry.isOpen && entry.playerCount < entry.maxPlayers;
    list.push_back(std::move(info));
  }
  _roomCount = static_cast<int>(list.size());
  SessionListUpdated(list);
}

// Rooms.

void NetworkLobbyClient::CreateRoom(const MpRoomConfig& config) { StartSession(config.name, &config); }

void NetworkLobbyClient::JoinRoom(const std::string& sessionName, const std::string& password) {
  if (_inRoom || _joining) return;
  if (std::ranges::none_of(_sessions, [&](const RoomEntry& entry) { return entry.name == sessionName; })) {
    return ErrorReceived(RefusalText(Refusal::NoSuchRoom));
  }
  if (!_session || !_session->Open()) return ErrorReceived(RefusalText(Refusal::NotInLobby));
  _joining = true;
  ConnectingChanged(true);
  HostMissionJs.clear();  // one kept from a room that could not be created is not this room's
  if (sessionName != _movedFor) _movedFor.clear();
  _joiningRoom = sessionName;
  _joiningPassword = password;
  // The password is checked by the server, which alone keeps it.
  Send(protocol::rooms::JoinRoom{sessionName.substr(0, MAX_NAME_BYTES), password.substr(0, MAX_PASSWORD_BYTES)});
}

void NetworkLobbyClient::QuickJoin() {
  std::vector<const RoomEntry*> open;
  for (const auto& entry : _sessions) {
    if (entry.isOpen && entry.playerCount < entry.maxPlayers && !entry.hasPassword) open.push_back(&entry);
  }
  if (open.empty()) return ErrorReceived(MpTexts::Say("Room-NoOpenRooms"));
  std::random_device seed;
  const auto* chosen = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(seed)];
  JoinRoom(chosen->name, "");
}

void NetworkLobbyClient::StartSession(const std::string& name, const MpRoomConfig* config) {
  if (_inRoom || _joining) return;
  if (!_session || !_session->Open()) return ErrorReceived(RefusalText(Refusal::NotInLobby));
  ConnectingChanged(true);
  protocol::rooms::CreateRoom create;
  create.room.name = name.substr(0, MAX_NAME_BYTES);
  create.room.maxPlayers = std::clamp(config->maxPlayers, 1, MAX_MEMBERS);
  create.password = config->password.substr(0, MAX_PASSWORD_BYTES);
  auto& properties = create.room.properties;
  HostMissionJs.clear();
  properties["map"] = config->map;
  properties["mode"] = config->mode;
  properties["rs"] = config->respawn ? "1" : "0";
  properties["tk"] = std::to_string(config->targetKills);
  properties["fm"] = config->realisticFlight ? "1" : "0";
  auto teams = MpModes::TeamsFor(config->mode);
  if (!config->missionName.empty()) {
    const auto js = Preferences::GetString(config->missionName);
    if (js.empty()) {
      ConnectingChanged(false);
      return ErrorReceived(MpTexts::Say("Room-MissionNotFound", {config->missionName}));
    }
    HostMissionJs = js;
    properties["mission"] = config->missionName;
    properties["jsh"] = MissionJsHash(js);
    if (const auto map = ExtractMapFromJs(js); !map.empty()) properties["map"] = map;
    teams = ExtractTeamsFromJs(js);
  }
  properties["teams"] = MpTeams::Csv(teams);
  for (auto& [key, value] : properties) value = value.substr(0, MAX_PROPERTY_VALUE_BYTES);
  _joining = true;
  Send(create);
}

void NetworkLobbyClient::JoinMatchRoom(const std::string& name, const std::string& region, int team, int place) {
  if (name.empty()) return;
  _matchRoom = name;
  _matchTeam = team;
  _matchPlace = std::max(place, 0);
  if (_inRoom && _room && _room->entry.name == name) return;
  _pendingMatchRoom = name;
  if (_inRoom) LeaveRoom();  // the list that follows the leave lets the join go
  SetRegion(region);         // in the lobby, a new region's lobby is entered at once, before the join
  if (_inLobby) {
    JoinPendingMatchRoom();
  } else {
    EnterLobby();  // its first list lets the join go
  }
}

void NetworkLobbyClient::JoinPendingMatchRoom() {
  if (_pendingMatchRoom.empty() || _inRoom || _joining || _leaving || _connecting || !_session || !_session->Open())
    return;
  _joining = true;
  ConnectingChanged(true);
  HostMissionJs.clear();
  // A match's room is on no list: it is asked for by name, and the server lets in the match's players alone.
  _joiningRoom = std::exchange(_pendingMatchRoom, {});
  _joiningPassword = std::exchange(_pendingPassword, {});
  Send(protocol::rooms::JoinRoom{_joiningRoom.substr(0, MAX_NAME_BYTES),
                                 _joiningPassword.substr(0, MAX_PASSWORD_BYTES)});
}

std::optional<std::string> NetworkLobbyClient::ServerOfMove(std::string_view address, std::string_view home) {
  std::string_view scheme = home.starts_with("https://") ? "https://" : "http://";
  if (const auto end = address.find("://"); end != std::string_view::npos) {
    scheme = address.substr(0, end + 3);
    if (scheme != "http://" && scheme != "https://") return std::nullopt;
    address.remove_prefix(end + 3);
  }
  // HOST:PORT and nothing else: a name or an IPv4 address, or an IPv6 one in brackets.
  const auto colon = address.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const auto host = address.substr(0, colon);
  const auto port = ParseInt(std::string(address.substr(colon + 1)));
  if (!port || *port < 1 || *port > 65535 || address.substr(colon + 1).starts_with('+')) return std::nullopt;
  const bool bracketed = host.starts_with('[') && host.ends_with(']') && host.size() > 2;
  const auto inner = bracketed ? host.substr(1, host.size() - 2) : host;
  const auto fits = [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || (bracketed && c == ':');
  };
  if (inner.size() > 253 || !std::ranges::all_of(inner, fits) || inner.starts_with('-')) return std::nullopt;
  return fmt::format("{}{}:{}", scheme, host, *port);
}

void NetworkLobbyClient::OnRoomMoved(const Moved& moved) {
  if (!_joining || moved.name != _joiningRoom) return;  // an answer to no join of ours
  _joining = false;
  const auto server = ServerOfMove(moved.address, backend::BackendService::Instance().Server());
  if (!server || moved.name == _movedFor) {
    ConnectingChanged(false);
    Log::Warning("[NetworkLobbyClient] not following room \"{}\" to \"{}\"", moved.name, moved.address);
    return ErrorReceived(MpTexts::Say(server ? "Room-JoinFailedMovedAgain" : "Room-JoinFailedUnknownServer"));
  }
  Log::Info("[NetworkLobbyClient] room \"{}\" is on {}", moved.name, *server);
  // This server's lobby is left for the room's; its first list lets the join go.
  _movedFor = moved.name;
  _pendingMatchRoom = moved.name;
  _pendingPassword = _joiningPassword;
  if (_session) _session->Close();
  _session.reset();
  _inLobby = false;
  _lobbyServer = *server;
  EnterLobbyAt(*server);
}

void NetworkLobbyClient::OnJoined(const RoomInfo& room) {
  _joining = false;
  _movedFor.clear();
  ConnectingChanged(false);
  _inRoom = true;
  _room = room;
  _mutedIds.clear();
  ReceivedMissionJs.clear();
  _teamPicked = false;
  _teamPickGiveUp = Now() + MpLobbyPlayer::TEAM_PICK_MAX_WAIT;
  MpLobbyPlayer::All.clear();
  auto local = std::make_shared<MpLobbyPlayer>();
  local->isLocal = true;
  local->owner = _localId;
  local->PName = LocalName();
  local->Flag = GameSettings::Instance().profileFlagString.Get();
  local->IsHost = room.master == _localId;
  MpLobbyPlayer::All.push_back(local);
  _runner.Start(_localId);
  UpdateRunnerMembers();
  Send(Spawn{++_nextTag, MpLobbyPlayer::OBJECT_KIND, local->Encode()});
  BuildRoomState();
  JoinedRoom();
  if (_currentRoom) RoomChanged(*_currentRoom);
  ChatReceived("", MpTexts::Say("Room-Joined", {room.entry.name}));
}

void NetworkLobbyClient::OnRoomInfo(const RoomInfo& room) {
  if (!_inRoom) return;
  const auto joinedNow = [&] {
    std::vector<int> fresh;
    for (const auto& member : room.members) {
      if (!_room || std::ranges::none_of(_room->members, [&](const Member& m) { return m.id == member.id; })) {
        fresh.push_back(member.id);
      }
    }
    return fresh;
  }();
  _room = room;
  UpdateRunnerMembers();
  for (const int id : joinedNow) SendMissionJsTo(id);
  if (auto* local = LocalPlayer(); local && !local->IsHost && room.master == _localId) {
    local->IsHost = true;
    PublishLocalState();
    MpLobbyPlayer::ChatEvent("", MpTexts::Say("Room-NowHost", {local->PName}));
    MpLobbyPlayer::PromotedToHostEvent();
  }
  PushRoomNow();
}

void NetworkLobbyClient::OnRefused(Refusal refusal) {
  if (_joining) {
    _joining = false;
    ConnectingChanged(false);
    switch (refusal) {
      case Refusal::WrongPassword:
      case Refusal::NoSuchRoom:
      case Refusal::NotInLobby: return ErrorReceived(RefusalText(refusal));
      default: return ErrorReceived(MpTexts::Say("Room-JoinFailed", {RefusalText(refusal)}));
    }
  }
  if (refusal == Refusal::NotMaster) return ErrorReceived(RefusalText(refusal));
  Log::Info("[NetworkLobbyClient] refused: {}", MessageOf(refusal));
}

void NetworkLobbyClient::LeaveRoom() {
  if (!_inRoom) return;
  ForgetRoom();
  _leaving = true;
  ConnectingChanged(true);
  Send(protocol::rooms::LeaveRoom{});
}

void NetworkLobbyClient::OnLeft(const std::string& reason) {
  const bool wasLeaving = _leaving;
  _leaving = false;
  if (!_inRoom && !wasLeaving) return;
  ForgetRoom();
  if (wasLeaving) ConnectingChanged(false);
  LeftRoom(reason);
  // Back in the lobby: the server pushes its list to a member outside a room.
}

void NetworkLobbyClient::ForgetRoom() {
  ForgetVoices();
  // A script kept from this room would otherwise reach whoever joins the next one.
  HostMissionJs.clear();
  _currentRoom.reset();
  _room.reset();
  _inRoom = false;
  _runner.Stop();
  MpLobbyPlayer::All.clear();
  _waitingCalls.clear();
  _settingsRebuildAt = -1;
}

// The frame.

void NetworkLobbyClient::Update() {
  if (!_session) return;
  for (auto& event : _session->Poll()) {
    switch (event.kind) {
      case UdpSession::Event::Kind::Connected: break;
      case UdpSession::Event::Kind::Received:
        if (auto message = Decode(event.bytes)) Receive(*message);
        break;
      case UdpSession::Event::Kind::Closed: OnClosed(event.reason); return;
    }
  }
  if (!_inRoom) return;
  const float now = Now();
  if (!_teamPicked) {
    const int members = _room ? static_cast<int>(_room->members.size()) : 0;
    if (MayPickTeam(MpLobbyPlayer::All, members, now >= _teamPickGiveUp)) PickTeam();
  }
  if (now >= _stateResend) PublishLocalState();
  // The game's own clock, which a headless game runs as fast as it can: ticks and poses keep pace with its frames.
  _runner.Update(Time::RealNow(), Time::Delta());
  UpdateVoice();
  if (_settingsRebuildAt >= 0 && now >= _settingsRebuildAt) {
    _settingsRebuildAt = -1;
    PushRoomNow();
  }
}

void NetworkLobbyClient::OnClosed(const std::string& reason) {
  const bool inRoom = _inRoom;
  const bool connecting = _connecting;
  ForgetRoom();
  _inLobby = false;
  _joining = _leaving = false;
  _pendingMatchRoom.clear();
  _session.reset();
  if (connecting) {
    _connecting = false;
    ConnectingChanged(false);
    return ErrorReceived(MpTexts::Say("Room-ConnectFailed", {reason}));
  }
  if (inRoom) {
    LeftRoom(MpTexts::Say("Room-Disconnected", {reason}));
    EnterLobby();
  } else {
    ErrorReceived(MpTexts::Say("Room-Disconnected", {reason}));
  }
}

void NetworkLobbyClient::Send(const Message& message) {
  if (_session && _session->Open()) _session->Send(ChannelOf(message), Encode(message));
}

void NetworkLobbyClient::Receive(const Message& message) {
  if (const auto* m = std::get_if<Welcome>(&message)) {
    _localId = m->memberId;
    _accountName = m->displayName;
  } else if (const auto* m = std::get_if<RoomList>(&message)) {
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
    player->Decode(m->state);
    MpLobbyPlayer::All.push_back(player);
    MpLobbyPlayer::ChatEvent("", MpTexts::Say("Room-PlayerJoined", {player->PName}));
    MpLobbyPlayer::Changed();
  } else if (const auto* m = std::get_if<ObjectState>(&message)) {
    for (const auto& player : MpLobbyPlayer::All) {
      if (player->objectId == m->objectId && !player->isLocal) {
        const auto before = player->Encode();
        if (player->Decode(m->state) && player->Encode() != before) MpLobbyPlayer::Changed();
      }
    }
  } else if (const auto* m = std::get_if<ObjectDespawned>(&message)) {
    const auto found = std::ranges::find(MpLobbyPlayer::All, m->objectId, [](const auto& p) { return p->objectId; });
    if (found == MpLobbyPlayer::All.end() || (*found)->isLocal) return;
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
  return name.empty() ? "Player" : name.substr(0, MAX_NAME_BYTES);
}

MpLobbyPlayer* NetworkLobbyClient::LocalPlayer() const {
  const auto found = std::ranges::find_if(MpLobbyPlayer::All, [](const auto& p) { return p->isLocal; });
  return found == MpLobbyPlayer::All.end() ? nullptr : found->get();
}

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
    if (member.isHost) state.botsPerTeam = MpModes::ParseBotsCsv(player->BotsCsv);
    state.players.push_back(std::move(member));
  }
  _currentRoom = std::move(state);
}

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

void NetworkLobbyClient::PushRoom() {
  if (_currentRoom) RoomChanged(*_currentRoom);
}

void NetworkLobbyClient::ReportError(const std::string& message) { ErrorReceived(message); }

void NetworkLobbyClient::PublishLocalState() {
  _stateResend = Now() + STATE_RESEND_SECONDS;
  const auto* local = LocalPlayer();
  if (local && local->objectId) Send(SetState{local->objectId, local->Encode()});
}

bool NetworkLobbyClient::MayPickTeam(const std::vector<std::shared_ptr<MpLobbyPlayer>>& players, int members,
                                     bool waitOver) {
  const bool allKnown = std::ranges::all_of(players, [](const auto& p) { return !p || p->isLocal || p->Team != 0; });
  return waitOver || (std::ssize(players) >= members && allKnown);
}

void NetworkLobbyClient::PickTeam() {
  _teamPicked = true;
  if (auto* local = LocalPlayer()) {
    local->Team = BalancedTeam();
    PublishLocalState();
    MpLobbyPlayer::Changed();
  }
}

int NetworkLobbyClient::BalancedTeam() const {
  auto teams = MpTeams::ParseCsv(Property("teams"));
  if (_room && _room->entry.name == _matchRoom) {
    // The match deals the teams, not who came first: every player knows its own place in it.
    if (std::ranges::find(teams, _matchTeam) != teams.end()) return _matchTeam;
    return teams[static_cast<std::size_t>(_matchPlace) % teams.size()];
  }
  if (Property("mission").empty()) {
    std::vector<int> fitting;
    for (const int team : teams) {
      if (MpModes::VehicleAllowed(Property("mode"), team, MpModes::LocalVehicleType())) fitting.push_back(team);
    }
    if (!fitting.empty()) teams = fitting;
  }
  int best = teams.front(), fewest = INT32_MAX;
  for (const int team : teams) {
    const auto count =
        std::ranges::count_if(MpLobbyPlayer::All, [&](const auto& p) { return !p->isLocal && p->Team == team; });
    if (count < fewest) {
      fewest = static_cast<int>(count);
      best = team;
    }
  }
  return best;
}

// Member and host operations.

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
    if (_currentRoom->CountTeam(team) + _currentRoom->BotCount(team) >= _currentRoom->TeamCapacity()) {
      return ErrorReceived(MpTexts::Say("Room-TeamFull"));
    }
  }
  local->Team = team;
  _teamPicked = true;
  PublishLocalState();
  PushRoomNow();
}

void NetworkLobbyClient::AddBot(int team) {
  auto* local = LocalPlayer();
  if (!local || !_currentRoom || MasterId() != _localId) return;
  const auto& room = *_currentRoom;
  if (std::ranges::find(room.selectableTeams, team) == room.selectableTeams.end()) return;
  if (room.TotalBots() > MpModes::MaxBots - 1) return;
  if (room.CountTeam(team) + room.BotCount(team) >= room.TeamCapacity())
    return ErrorReceived(MpTexts::Say("Room-TeamFull"));
  auto bots = MpModes::ParseBotsCsv(local->BotsCsv);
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
  if (found == bots.end() || found->second < 1) return;
  --found->second;
  local->BotsCsv = MpModes::BotsCsv(bots);
  PublishLocalState();
  PushRoomNow();
}

void NetworkLobbyClient::UpdateRoomSettings(const std::string& map, bool respawn, int targetKills,
                                            bool realisticFlight) {
  auto* local = LocalPlayer();
  if (!local || !local->objectId || !_room || MasterId() != _localId) return;
  Send(SetProperties{{{"map", map.substr(0, MAX_PROPERTY_VALUE_BYTES)},
                      {"rs", respawn ? "1" : "0"},
                      {"tk", std::to_string(targetKills)},
                      {"fm", realisticFlight ? "1" : "0"}}});
  Send(Call{local->objectId, MpLobbyPlayer::RpcRoomSettingsChanged, CallTarget::All, true, ""});
  MpLobbyPlayer::RoomSettingsChangedEvent();
}

void NetworkLobbyClient::KickPlayer(int playerId) {
  if (!_inRoom || MasterId() != _localId || playerId == _localId) return;
  Send(Kick{playerId});  // the server checks that it comes from the master
}

void NetworkLobbyClient::SetMicEnabled(bool enabled) {
  Preferences::SetInt(MIC_PREF_KEY, enabled ? 1 : 0);
  _micEnabled = enabled;
  if (_recorder) _recorder->recordingEnabled = enabled;  // the microphone opens or closes with the next frame
}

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
  for (auto& [id, speaker] : _speakers) {
    if (id != _localId && speaker.speaking && now - speaker.lastHeard > SPEAKING_SECONDS) SetSpeaking(id, false);
  }
}

void NetworkLobbyClient::Hear(const VoiceReceived& voice) {
  if (!_inRoom || voice.sender == _localId || _mutedIds.contains(voice.sender) || !_voiceClient) return;
  if (!_voiceClient->Hear(voice.sender, voice.frame)) return;
  _speakers[voice.sender].lastHeard = Now();
  SetSpeaking(voice.sender, true);
}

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

void NetworkLobbyClient::SendCall(Call call) {
  if (call.objectId) return Send(call);
  _waitingCalls.push_back(std::move(call));  // until the server has numbered the lobby player
}

void NetworkLobbyClient::StartMatch() {
  if (!_currentRoom) return;
  const auto* local = _currentRoom->GetLocal();
  if (!local || !local->isHost) return ErrorReceived(MpTexts::Say("Room-OnlyHostStarts"));
  if (!_currentRoom->AllInRoom()) return ErrorReceived(MpTexts::Say("Room-StillFinishing"));
  if (!_currentRoom->AllTeamsAssigned()) return ErrorReceived(MpTexts::Say("Room-StillJoining"));
  SendMissionJsToAll();
  if (auto* player = LocalPlayer())
    SendCall({player->objectId, MpLobbyPlayer::RpcStartMatch, CallTarget::All, true, ""});
}

void NetworkLobbyClient::JoinRunningMatch() {
  if (!_currentRoom) return;
  if (!_currentRoom->JoinableMatchRunning()) return ErrorReceived(MpTexts::Say("Room-MatchOver"));
  ChatReceived("", MpTexts::Say("Room-JoiningMatch"));
  if (MpMatchManager::Instance) MpMatchManager::Instance->BeginMatch();
}

// The mission hand-over.

std::string NetworkLobbyClient::MissionJsHash(std::string_view js) {
  const auto digest = Md5(js);
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string hash;
  for (int i = 0; i < 6; ++i) {
    const auto byte = static_cast<unsigned char>(digest[i]);
    hash += DIGITS[byte >> 4];
    hash += DIGITS[byte & 15];
  }
  return hash;
}

std::string NetworkLobbyClient::ExtractMapFromJs(const std::string& js) {
  static const std::regex pattern(R"(loadMap\(\s*["']([^"']+)["'])");
  std::smatch match;
  return std::regex_search(js, match, pattern) ? match[1].str() : std::string();
}

std::vector<int> NetworkLobbyClient::ExtractTeamsFromJs(const std::string& js) {
  std::map<std::string, int> constants;
  static const std::regex constant(R"((?:const|let|var)\s+(\w+)\s*=\s*(\d+))");
  for (auto it = std::sregex_iterator(js.begin(), js.end(), constant); it != std::sregex_iterator(); ++it) {
    if (const auto value = ParseInt((*it)[2].str())) constants[(*it)[1].str()] = *value;  // past 32 bits: skipped
  }
  std::vector<int> teams;
  const auto add = [&](std::string token) {
    token.erase(0, token.find_first_not_of(" \t\r\n"));
    token.erase(token.find_last_not_of(" \t\r\n") + 1);
    std::optional<int> number;
    if (!token.empty() && std::ranges::all_of(token, [](char c) { return c >= '0' && c <= '9'; })) {
      number = ParseInt(token);
    } else if (const auto found = constants.find(token); found != constants.end()) {
      number = found->second;
    }
    if (number && *number >= 1 && *number <= 4 && std::ranges::find(teams, *number) == teams.end()) {
      teams.push_back(*number);
    }
  };
  static const std::regex playerTeams(R"(setPlayerTeams\(([^)]*)\))");
  std::smatch match;
  if (std::regex_search(js, match, playerTeams)) {
    std::string list = match[1].str();
    for (std::size_t start = 0;;) {
      const auto comma = list.find(',', start);
      add(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (!teams.empty()) {
      std::ranges::sort(teams);
      return teams;
    }
  }
  static const std::regex patterns[] = {std::regex(R"(spawnUnit\([^)]*?,\s*(\w+)\s*,\s*(?:true|false))"),
                                        std::regex(R"(setPlayerType\(\s*["'][^"']*["']\s*,\s*(\w+))"),
                                        std::regex(R"(setTeamStartPosition\(\s*(\w+))")};
  for (const auto& pattern : patterns) {
    for (auto it = std::sregex_iterator(js.begin(), js.end(), pattern); it != std::sregex_iterator(); ++it) {
      add((*it)[1].str());
    }
  }
  if (teams.empty()) teams = MpTeams::StandardTeams;
  std::ranges::sort(teams);
  return teams;
}

void NetworkLobbyClient::SendMissionJsTo(int playerId) {
  if (HostMissionJs.empty() || !_session || playerId == _localId) return;
  Send(Transfer{playerId, MISSION_JS_KEY, HostMissionJs});
}

void NetworkLobbyClient::SendMissionJsToAll() {
  if (!_room) return;
  for (const auto& member : _room->members) SendMissionJsTo(member.id);
}

}  // namespace velkor
