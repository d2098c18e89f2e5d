/*
 * Plays the part of a lobby server on timers and random numbers. User operations mostly go through
 * Timed, which shows the connecting state, waits and then changes the session list or the current
 * room; the results go out as signals. Two loops run beside them: LobbySimulation drifts the
 * player counts in the list, and RoomSimulation lets invented members join, chat and speak. All of
 * them share _sessions and _currentRoom, which can change during any wait, so code that resumes
 * checks _inLobby, _currentRoom or _roomGeneration before it touches them. State is changed first
 * and signalled afterwards, so listeners see the new room.
 */
#include "game/multiplayer/lobby/mock_lobby_client.h"

#include <algorithm>
#include <chrono>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "game/core/settings/game_settings.h"
#include "game/multiplayer/mp_texts.h"

namespace velkor {
namespace {

const RegisterTypes<MockLobbyClient> registered;

constexpr float LOBBY_SIM_SECONDS = 6;

}  // namespace

// Seeded from the clock, so each run invents different sessions and members.
void MockLobbyClient::Awake() {
  _rng = RandomStream(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

std::string MockLobbyClient::LocalName() const {
  const auto& name = GameSettings::Instance().profilePlayerName.Get();
  return name.empty() ? "Player" : name;
}

std::string MockLobbyClient::LocalFlag() const { return GameSettings::Instance().profileFlagString.Get(); }

// The connecting state is cleared before the work runs, so whatever the work signals arrives after
// it. The work is taken by value because it has to outlive the caller across the wait. State may
// have changed by then, so work that depends on it must check again.
Task<> MockLobbyClient::Timed(float seconds, std::function<void()> work) {
  ConnectingChanged(true);
  co_await RealSeconds(seconds);
  ConnectingChanged(false);
  work();
}

void MockLobbyClient::SystemLine(const std::string& text) { ChatReceived("", text); }

void MockLobbyClient::PublishRoom() {
  if (_currentRoom) RoomChanged(*_currentRoom);
}

// The lobby.

void MockLobbyClient::EnterLobby() {
  if (_inLobby) return;
  _inLobby = true;
  StartTask(Timed(0.9f, [this] {
    InventSessions();
    PublishSessions();
    // Started only once the first list exists, about 0.9 seconds after entering.
    _lobbySim = StartTask(LobbySimulation());
  }));
}

void MockLobbyClient::ExitLobby() {
  if (!_inLobby) return;
  _inLobby = false;
  StopTasks();
  _currentRoom.reset();
  // A step that still holds the old number can tell that its room is gone. Unlike LeaveRoom, this
  // way out sends no LeftRoom.
  ++_roomGeneration;
}

// Replaces the whole list with newly invented sessions, so a room seen before may be gone
// afterwards.
void MockLobbyClient::RefreshSessionList() {
  if (!_inLobby) return;
  StartTask(Timed(0.4f, [this] {
    InventSessions();
    PublishSessions();
  }));
}

void MockLobbyClient::SetRegion(const std::string& region) {
  if (region == _region) return;
  _region = region;
  if (_inLobby) RefreshSessionList();
}

// Below excludes its upper bound, so "kr" gives 8 to 37 and "asia" 40 to 99. A region not named
// here, such as "eu", gives 180 to 299.
int MockLobbyClient::PingOf(std::string_view region) {
  if (region == "kr") return 8 + Below(30);
  if (region == "jp") return 25 + Below(30);
  if (region == "asia") return 40 + Below(60);
  if (region == "us") return 120 + Below(90);
  return 180 + Below(120);
}

// Makes 7 to 12 sessions, with 4, 6, 8 or 10 seats and at least one player each. About one in five
// has a password. An empty _region means any region, drawn per session; otherwise all of them lie
// in the chosen one.
void MockLobbyClient::InventSessions() {
  _sessions.clear();
  const int count = 7 + Below(6);
  std::vector<std::string> used;
  for (int i = 0; i < count; ++i) {
    MpSessionInfo session;
    session.name = std::string(ROOM_NAMES[Below(std::size(ROOM_NAMES))]);
    if (std::ranges::find(used, session.name) != used.end()) {
      // A name already drawn gets a number from 2 to 9, as in "Seoul Defense 4".
      session.name += " " + std::to_string(2 + Below(8));
    } else {
      used.push_back(session.name);
    }
    session.region = _region.empty() ? std::string(REGIONS[Below(std::size(REGIONS))]) : _region;
    session.map = std::string(MAPS[Below(std::size(MAPS))]);
    session.mode = std::string(MpModes::All[Below(std::size(MpModes::All))]);
    session.maxPlayers = 4 + 2 * Below(4);
    session.playerCount = 1 + Below(session.maxPlayers);
    session.hasPassword = Below(100) < 20;
    session.ping = PingOf(session.region);
    session.isOpen = session.playerCount < session.maxPlayers;
    _sessions.push_back(std::move(session));
  }
  // Nearest first; sessions with equal ping keep the order in which they were invented.
  std::ranges::stable_sort(_sessions, {}, &MpSessionInfo::ping);
  _roomCount = static_cast<int>(_sessions.size());
  _onlinePlayerCount = 700 + Below(900);
}

void MockLobbyClient::PublishSessions() {
  // Listeners get a copy, so one that causes _sessions to change does not alter the list it is
  // reading.
  const auto copy = _sessions;
  SessionListUpdated(copy);
}

Task<> MockLobbyClient::LobbySimulation() {
  while (_inLobby) {
    co_await RealSeconds(LOBBY_SIM_SECONDS);
    // The lobby may have been left during the wait.
    if (!_inLobby) break;
    // The list stands still while the player is in a room; LeaveRoom asks for a new one.
    if (_currentRoom) continue;
    for (auto& session : _sessions) {
      // Passes 0 to 29, so about 30% of the sessions change in each round. The count moves by -1,
      // 0 or +1 within 1 and maxPlayers: a full 8 of 8 can only stay or fall to 7, and isOpen is
      // worked out again to match.
      if (Below(100) > 29) continue;
      session.playerCount = std::clamp(session.playerCount + Below(3) - 1, 1, session.maxPlayers);
      session.isOpen = session.playerCount < session.maxPlayers;
    }
    _onlinePlayerCount += Below(41) - 20;
    PublishSessions();
  }
}

// Rooms.

MpPlayer MockLobbyClient::MakeMember() {
  MpPlayer member;
  member.id = _nextPlayerId++;
  member.name = std::string(BOT_NAMES[Below(std::size(BOT_NAMES))]) + std::to_string(10 + Below(89));
  member.flagCode = std::string(BOT_FLAGS[Below(std::size(BOT_FLAGS))]);
  member.team = _currentRoom ? BalancedTeam() : 1;
  return member;
}

// Picks the selectable team with the fewest players. The comparison is strict, so the earlier team
// wins a tie: with teams 1 and 2, counts of 3 and 2 give team 2, and 3 and 3 give team 1. Bots are
// not counted.
int MockLobbyClient::BalancedTeam() const {
  if (!_currentRoom) return 1;
  const auto& room = *_currentRoom;
  int best = room.selectableTeams.empty() ? 1 : room.selectableTeams.front();
  int fewest = INT32_MAX;
  for (const int team : room.selectableTeams) {
    if (room.CountTeam(team) < fewest) {
      fewest = room.CountTeam(team);
      best = team;
    }
  }
  return best;
}

// The pointer leads into the players vector. Adding or removing a player, or leaving the room, can
// invalidate it, so look the member up again after a wait instead of keeping it.
MpPlayer* MockLobbyClient::Member(int id) {
  if (!_currentRoom) return nullptr;
  const auto found = std::ranges::find(_currentRoom->players, id, &MpPlayer::id);
  return found == _currentRoom->players.end() ? nullptr : &*found;
}

void MockLobbyClient::CreateRoom(const MpRoomConfig& config) {
  if (_currentRoom) return;
  StartTask(Timed(1.1f, [this, config] {
    // Checked again because another create or join may have finished during the delay.
    if (_currentRoom) return;
    MpRoomState room;
    room.name = config.name;
    room.map = config.map;
    room.mode = config.mode;
    room.missionName = config.missionName;
    room.maxPlayers = config.maxPlayers;
    room.hasPassword = !config.password.empty();
    room.region = _region.empty() ? "kr" : _region;
    room.selectableTeams = MpModes::TeamsFor(config.mode);
    MpPlayer local;
    local.id = _nextPlayerId++;
    local.name = LocalName();
    local.flagCode = LocalFlag();
    local.team = room.selectableTeams.front();
    local.isHost = local.isLocal = true;
    room.players.push_back(std::move(local));
    _currentRoom = std::move(room);
    // Must rise before RoomSimulation starts, since that loop remembers the number it finds and
    // ends as soon as it differs.
    ++_roomGeneration;
    JoinedRoom();
    PublishRoom();
    SystemLine(MpTexts::Say("Room-Created"));
    _roomSim = StartTask(RoomSimulation());
  }));
}

void MockLobbyClient::JoinRoom(const std::string& sessionName, const std::string&) {
  if (_currentRoom) return;
  // Searches from the back, so of several sessions with one name the last is taken, which after
  // sorting is the one with the highest ping.
  const auto found = std::ranges::find(_sessions.rbegin(), _sessions.rend(), sessionName, &MpSessionInfo::name);
  if (found == _sessions.rend()) return ErrorReceived(MpTexts::Say("Room-Refusal-NoSuchRoom"));
  if (!found->isOpen) return ErrorReceived(MpTexts::Say("Room-Refusal-RoomFull"));
  // The entry is copied because a refresh during the wait may rebuild _sessions.
  StartTask(Timed(1.2f, [this, entry = *found] {
    if (!_currentRoom) Join(entry);
  }));
}

// Chooses evenly among the open sessions without a password. The pointers into _sessions are used
// only within this call.
void MockLobbyClient::QuickJoin() {
  if (_currentRoom) return;
  std::vector<const MpSessionInfo*> open;
  for (const auto& session : _sessions) {
    if (session.isOpen && !session.hasPassword) open.push_back(&session);
  }
  if (open.empty()) return ErrorReceived(MpTexts::Say("Room-NoOpenRooms"));
  JoinRoom(open[Below(static_cast<int>(open.size()))]->name, "");
}

void MockLobbyClient::Join(const MpSessionInfo& entry) {
  MpRoomState room;
  room.name = entry.name;
  room.map = entry.map;
  room.mode = entry.mode;
  room.region = entry.region;
  room.missionName = entry.missionName;
  room.maxPlayers = entry.maxPlayers;
  room.hasPassword = entry.hasPassword;
  // Keeps one seat for the local player and at least one member to be host: 3 of 8 gives 3
  // members, while 6 of 6 would give 5.
  const int present = std::clamp(entry.playerCount, 1, std::max(1, entry.maxPlayers - 1));
  for (int i = 0; i < present; ++i) {
    auto member = MakeMember();  // before the room exists, so on team 1
    member.isHost = i == 0;
    room.players.push_back(std::move(member));
  }
  // The room has to be in place before the local player's team is chosen, because BalancedTeam
  // reads _currentRoom. With the invented members all on team 1, another selectable team will be
  // the emptier one.
  _currentRoom = std::move(room);
  MpPlayer local;
  local.id = _nextPlayerId++;
  local.name = LocalName();
  local.flagCode = LocalFlag();
  local.isLocal = true;
  local.team = BalancedTeam();
  _currentRoom->players.push_back(std::move(local));
  ++_roomGeneration;
  JoinedRoom();
  PublishRoom();
  SystemLine(MpTexts::Say("Room-Joined", {entry.name}));
  _roomSim = StartTask(RoomSimulation());
}

// The loop is cancelled, and the new generation stops a Speak that is still waiting. The empty
// reason tells listeners that the leave was asked for.
void MockLobbyClient::LeaveRoom() {
  if (!_currentRoom) return;
  _roomSim.Cancel();
  _currentRoom.reset();
  ++_roomGeneration;
  LeftRoom("");
  RefreshSessionList();
}

// Each round makes one draw from 0 to 99. Up to 34 a member joins, as long as fewer than
// maxPlayers and fewer than 8 are present; from 35 to 69 somebody chats; from 70 somebody speaks.
// Once the room is at its limit, the low draws fall through to chat, which then takes 0 to 69.
Task<> MockLobbyClient::RoomSimulation() {
  const int generation = _roomGeneration;
  while (_currentRoom && generation == _roomGeneration) {
    co_await RealSeconds(2 + 3 * _rng.Value());
    if (!_currentRoom || generation != _roomGeneration) break;
    const int r = Below(100);
    auto& room = *_currentRoom;
    if (r <= 34 && std::ssize(room.players) < std::min(room.maxPlayers, 8)) {
      auto member = MakeMember();
      // Taken before the member is moved into the room, as the system line still needs it.
      const auto name = member.name;
      room.players.push_back(std::move(member));
      SystemLine(MpTexts::Say("Room-PlayerJoined", {name}));
      PublishRoom();
      continue;
    }
    std::vector<int> others;
    for (const auto& player : room.players) {
      if (!player.isLocal) others.push_back(player.id);
    }
    if (others.empty()) continue;
    // The ids were gathered from this same room just above, with no wait between, so the member is
    // found.
    auto* member = Member(others[Below(static_cast<int>(others.size()))]);
    if (r < 70) {
      ChatReceived(member->name, std::string(BOT_CHAT[Below(std::size(BOT_CHAT))]));
    } else if (!member->isMuted && !member->isSpeaking) {
      StartTask(Speak(member->id));
    }
  }
}

// Marks the member as speaking, waits and ends it. The member is looked up again after the wait
// because joins and kicks may have moved or removed it, and the generation is compared so that an
// old room's speech does not touch a new room.
Task<> MockLobbyClient::Speak(int id) {
  const int generation = _roomGeneration;
  if (auto* member = Member(id)) {
    member->isSpeaking = true;
    SpeakingChanged(id, true);
  }
  co_await RealSeconds(1 + 2 * _rng.Value());
  if (generation != _roomGeneration) co_return;
  auto* member = Member(id);
  if (!member || !member->isSpeaking) co_return;  // muted meanwhile: told already
  member->isSpeaking = false;
  SpeakingChanged(id, false);
}

// Member and host operations, none of them checked against the host.

void MockLobbyClient::SetInMatch(bool inMatch) {
  if (!_currentRoom) return;
  for (auto& player : _currentRoom->players) {
    if (player.isLocal) player.inMatch = inMatch;
  }
  PublishRoom();
}

void MockLobbyClient::SetRoundLive(bool live) {
  if (!_currentRoom) return;
  for (auto& player : _currentRoom->players) {
    if (player.isLocal) player.roundLive = live;
  }
  PublishRoom();
}

// Picking the present team or one that the room does not offer does nothing, without a message;
// only a full team is reported.
void MockLobbyClient::SetTeam(int team) {
  if (!_currentRoom) return;
  auto& room = *_currentRoom;
  auto local = std::ranges::find(room.players, true, &MpPlayer::isLocal);
  if (local == room.players.end() || local->team == team) return;
  if (std::ranges::find(room.selectableTeams, team) == room.selectableTeams.end()) return;
  if (room.CountTeam(team) >= room.TeamCapacity()) return ErrorReceived(MpTexts::Say("Room-TeamFull"));
  local->team = team;
  PublishRoom();
}

// Players and bots share a team's capacity. With a capacity of 4, a team of 2 players and 1 bot
// takes one more bot and then no further one. A refusal is silent.
void MockLobbyClient::AddBot(int team) {
  if (!_currentRoom) return;
  auto& room = *_currentRoom;
  if (std::ranges::find(room.selectableTeams, team) == room.selectableTeams.end()) return;
  if (room.TotalBots() > MpModes::MaxBots - 1) return;
  if (room.CountTeam(team) + room.BotCount(team) >= room.TeamCapacity()) return;
  const auto found = std::ranges::find(room.botsPerTeam, team, &std::pair<int, int>::first);
  if (found != room.botsPerTeam.end()) {
    ++found->second;
  } else {
    room.botsPerTeam.emplace_back(team, 1);
  }
  PublishRoom();
}

void MockLobbyClient::RemoveBot(int team) {
  if (!_currentRoom) return;
  auto& bots = _currentRoom->botsPerTeam;
  const auto found = std::ranges::find(bots, team, &std::pair<int, int>::first);
  if (found == bots.end() || found->second <= 0) return;
  // The entry goes when its last bot does, so botsPerTeam keeps no zero counts.
  if (--found->second == 0) bots.erase(found);
  PublishRoom();
}

void MockLobbyClient::UpdateRoomSettings(const std::string& map, bool respawn, int targetKills, bool realisticFlight) {
  if (!_currentRoom) return;
  _currentRoom->map = map;
  _currentRoom->respawn = respawn;
  _currentRoom->targetKills = targetKills;
  _currentRoom->realisticFlight = realisticFlight;
  PublishRoom();
}

void MockLobbyClient::KickPlayer(int playerId) {
  if (!_currentRoom) return;
  auto& players = _currentRoom->players;
  const auto found = std::ranges::find(players, playerId, &MpPlayer::id);
  if (found == players.end() || found->isLocal) return;
  // Copied before the erase, which makes the iterator invalid. The local player cannot be kicked.
  const auto name = found->name;
  players.erase(found);
  SystemLine(MpTexts::Say("Room-PlayerKicked", {name}));
  PublishRoom();
}

void MockLobbyClient::SetMuted(int playerId, bool muted) {
  if (!_currentRoom) return;
  if (auto* member = Member(playerId)) {
    member->isMuted = muted;
    if (muted && member->isSpeaking) {
      // Ends the speech here and signals it once. The waiting Speak then finds the flag cleared
      // and says nothing more.
      member->isSpeaking = false;
      SpeakingChanged(playerId, false);
    }
  }
  PublishRoom();
}

// There is nobody to send to, so the message comes straight back as a received one under the local
// name.
void MockLobbyClient::SendChat(const std::string& message) {
  if (_currentRoom && !message.empty()) ChatReceived(LocalName(), message);
}

void MockLobbyClient::StartMatch() {
  if (!_currentRoom) return;
  const auto* local = _currentRoom->GetLocal();
  // Only CreateRoom makes the local player host, so in a room that was joined this refuses.
  if (!local || !local->isHost) return ErrorReceived(MpTexts::Say("Room-OnlyHostStarts"));
  if (!_currentRoom->AllInRoom()) return ErrorReceived(MpTexts::Say("Room-StillFinishing"));
  StartTask(Timed(2, [this] { SystemLine(MpTexts::Say("Room-MockStart")); }));
}

}  // namespace velkor
