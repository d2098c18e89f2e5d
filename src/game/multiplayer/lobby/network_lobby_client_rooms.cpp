// Joining, starting and leaving a room, and following one that moved to another server.

#include "game/multiplayer/lobby/network_lobby_client.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/base/text.h"
#include "game/backend/core/service/backend_service.h"
#include "game/core/settings/game_settings.h"
#include "game/multiplayer/mp_texts.h"

namespace velkor {

using namespace protocol::rooms;

namespace {

/// What the player reads of a refusal: the wire's own words stay in the log.
std::string RefusalText(Refusal refusal) {
  // There is no default case: a value not named here falls through to the protocol's own message.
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

}  // namespace

void NetworkLobbyClient::CreateRoom(const MpRoomConfig& config) { StartSession(config.name, &config); }

// Only a room on the current list can be joined this way; a match's room, which is on no list,
// goes through JoinPendingMatchRoom.
void NetworkLobbyClient::JoinRoom(const std::string& sessionName, const std::string& password) {
  if (_inRoom || _joining) return;
  if (std::ranges::none_of(_sessions, [&](const RoomEntry& entry) { return entry.name == sessionName; })) {
    return ErrorReceived(RefusalText(Refusal::NoSuchRoom));
  }
  if (!_session || !_session->Open()) return ErrorReceived(RefusalText(Refusal::NotInLobby));
  // Set before the request goes out, since OnRoomMoved and OnRefused use it to tell the answer to
  // a join from other messages.
  _joining = true;
  ConnectingChanged(true);
  HostMissionJs.clear();  // one kept from a room that could not be created is not this room's
  // Kept when the same room is tried again, so that OnRoomMoved can refuse a second move in a row.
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
  // This return also protects the draw below, where size() - 1 would wrap around on an empty list.
  if (open.empty()) return ErrorReceived(MpTexts::Say("Room-NoOpenRooms"));
  std::random_device seed;
  const auto* chosen = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(seed)];
  JoinRoom(chosen->name, "");
}

// The config must not be null. The room is put together completely before _joining is set, so the
// way out for a missing mission has only the connecting state to take back.
void NetworkLobbyClient::StartSession(const std::string& name, const MpRoomConfig* config) {
  if (_inRoom || _joining) return;
  if (!_session || !_session->Open()) return ErrorReceived(RefusalText(Refusal::NotInLobby));
  ConnectingChanged(true);
  protocol::rooms::CreateRoom create;
  create.room.name = name.substr(0, MAX_NAME_BYTES);
  // A request for 0 places becomes 1, and one above MAX_MEMBERS becomes MAX_MEMBERS.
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
    // The host keeps the script itself, while the room's properties carry its name and digest;
    // SendMissionJsTo hands the text to members.
    HostMissionJs = js;
    properties["mission"] = config->missionName;
    properties["jsh"] = MissionJsHash(js);
    // What the script says wins over the config: its map, when it names one, and its teams in
    // place of the mode's.
    if (const auto map = ExtractMapFromJs(js); !map.empty()) properties["map"] = map;
    teams = ExtractTeamsFromJs(js);
  }
  properties["teams"] = MpTeams::Csv(teams);
  // Runs after the last property is set, so the team list is held to the limit as well.
  for (auto& [key, value] : properties) value = value.substr(0, MAX_PROPERTY_VALUE_BYTES);
  _joining = true;
  Send(create);
}

// Remembers the match's room and goes there from wherever the client is: in another room, in a
// lobby or in neither. The join itself is left to JoinPendingMatchRoom, which waits until the way
// is clear.
void NetworkLobbyClient::JoinMatchRoom(const std::string& name, const std::string& region, int team, int place) {
  if (name.empty()) return;
  _matchRoom = name;
  _matchTeam = team;
  _matchPlace = std::max(place, 0);
  // Already there: the new team and place are kept, and no join is needed.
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

// May be called at any time: until the client is in an open session, outside a room and with
// nothing under way, it leaves the pending room for a later call.
void NetworkLobbyClient::JoinPendingMatchRoom() {
  if (_pendingMatchRoom.empty() || _inRoom || _joining || _leaving || _connecting || !_session || !_session->Open())
    return;
  _joining = true;
  ConnectingChanged(true);
  HostMissionJs.clear();
  // A match's room is on no list: it is asked for by name, and the server lets in the match's players alone.
  _joiningRoom = std::exchange(_pendingMatchRoom, {});
  // Both pending values are taken out as they are used, so a password carried over from a move is
  // not sent with a later room.
  _joiningPassword = std::exchange(_pendingPassword, {});
  Send(protocol::rooms::JoinRoom{_joiningRoom.substr(0, MAX_NAME_BYTES),
                                 _joiningPassword.substr(0, MAX_PASSWORD_BYTES)});
}

// Turns the address a server gave for a moved room into a full server address, or into nothing if
// its form is not accepted. An address without a scheme takes that of the home server:
// "host-a:7000" gets https in front when home uses https, and http otherwise.
std::optional<std::string> NetworkLobbyClient::ServerOfMove(std::string_view address, std::string_view home) {
  std::string_view scheme = home.starts_with("https://") ? "https://" : "http://";
  if (const auto end = address.find("://"); end != std::string_view::npos) {
    scheme = address.substr(0, end + 3);
    if (scheme != "http://" && scheme != "https://") return std::nullopt;
    address.remove_prefix(end + 3);
  }
  // HOST:PORT and nothing else: a name or an IPv4 address, or an IPv6 one in brackets.
  const auto colon = address.rfind(':');
  // Split at the last colon, so that the colons inside a bracketed address stay with the host. A
  // colon at position 0 would mean no host at all.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const auto host = address.substr(0, colon);
  const auto port = ParseInt(std::string(address.substr(colon + 1)));
  // Ports run from 1 to 65535. A leading plus is refused separately, for a number parser may take
  // it as a sign.
  if (!port || *port < 1 || *port > 65535 || address.substr(colon + 1).starts_with('+')) return std::nullopt;
  const bool bracketed = host.starts_with('[') && host.ends_with(']') && host.size() > 2;
  const auto inner = bracketed ? host.substr(1, host.size() - 2) : host;
  // Letters, digits, dots and hyphens pass, and colons only within brackets. A slash or an @
  // therefore fails, which keeps paths and user names out of the result.
  const auto fits = [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || (bracketed && c == ':');
  };
  if (inner.size() > 253 || !std::ranges::all_of(inner, fits) || inner.starts_with('-')) return std::nullopt;
  return fmt::format("{}{}:{}", scheme, host, *port);
}

// Follows a room to its new server by making it the pending room and entering the lobby there. The
// follow is made once per join: a second move of the same room ends in an error, so two servers
// cannot send the client back and forth.
void NetworkLobbyClient::OnRoomMoved(const Moved& moved) {
  if (!_joining || moved.name != _joiningRoom) return;  // an answer to no join of ours
  _joining = false;
  const auto server = ServerOfMove(moved.address, backend::BackendService::Instance().Server());
  if (!server || moved.name == _movedFor) {
    ConnectingChanged(false);
    Log::Warning("[NetworkLobbyClient] not following room \"{}\" to \"{}\"", moved.name, moved.address);
    // With a usable address the cause must be the repeated move; otherwise it is the address.
    return ErrorReceived(MpTexts::Say(server ? "Room-JoinFailedMovedAgain" : "Room-JoinFailedUnknownServer"));
  }
  Log::Info("[NetworkLobbyClient] room \"{}\" is on {}", moved.name, *server);
  // This server's lobby is left for the room's; its first list lets the join go.
  _movedFor = moved.name;
  _pendingMatchRoom = moved.name;
  // The password is carried along because the new server has to be asked with it again.
  _pendingPassword = _joiningPassword;
  // The old session has to be gone, and _inLobby false, before the new lobby is entered; the join
  // would otherwise see the old server's state.
  if (_session) _session->Close();
  _session.reset();
  _inLobby = false;
  _lobbyServer = *server;
  EnterLobbyAt(*server);
}

// Resets what belonged to the last room, creates this peer's lobby player and starts the runner
// before any listener hears of the room, so that listeners find the state complete.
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
  // The lobby player is in the list before the server has numbered it; SendCall holds its calls
  // until then.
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
  // Tested after JoinedRoom, since a listener that leaves the room there empties _currentRoom
  // through ForgetRoom.
  if (_currentRoom) RoomChanged(*_currentRoom);
  ChatReceived("", MpTexts::Say("Room-Joined", {room.entry.name}));
}

void NetworkLobbyClient::OnRoomInfo(const RoomInfo& room) {
  if (!_inRoom) return;
  // Worked out before _room is replaced, because the comparison needs the old list: going from
  // members 1 and 2 to 1, 2 and 5 gives 5. Without an old room everybody counts as new.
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
  // A newcomer gets the script on arrival, without waiting for StartMatch.
  for (const int id : joinedNow) SendMissionJsTo(id);
  // The test of the old IsHost makes this a single event: later room updates with the same master
  // do not announce the promotion again.
  if (auto* local = LocalPlayer(); local && !local->IsHost && room.master == _localId) {
    local->IsHost = true;
    PublishLocalState();
    MpLobbyPlayer::ChatEvent("", MpTexts::Say("Room-NowHost", {local->PName}));
    MpLobbyPlayer::PromotedToHostEvent();
  }
  PushRoomNow();
}

// A refusal during a join ends that join and is shown to the player. At other times only NotMaster
// is shown, and the rest go to the log.
void NetworkLobbyClient::OnRefused(Refusal refusal) {
  if (_joining) {
    _joining = false;
    ConnectingChanged(false);
    // These three say enough by themselves; the others are wrapped in a message that the join
    // failed.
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

// The room is forgotten at once, without waiting for the server. _leaving stays set until OnLeft
// and holds back a pending join meanwhile.
void NetworkLobbyClient::LeaveRoom() {
  if (!_inRoom) return;
  ForgetRoom();
  _leaving = true;
  ConnectingChanged(true);
  Send(protocol::rooms::LeaveRoom{});
}

// Handles both the answer to LeaveRoom and a removal that was not asked for. After LeaveRoom
// _inRoom is already false, so _leaving is what shows that the message is expected; with neither
// set it is ignored.
void NetworkLobbyClient::OnLeft(const std::string& reason) {
  const bool wasLeaving = _leaving;
  _leaving = false;
  if (!_inRoom && !wasLeaving) return;
  ForgetRoom();
  // Only LeaveRoom raised the connecting state, so only its answer lowers it.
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

}  // namespace velkor
