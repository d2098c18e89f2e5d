/*
 * Plays scripted sides of a multiplayer room through the lobby client, and shows the lobby screens
 * on a mock client. Run waits for the login, starts the multiplayer service and awaits the chosen
 * script, whose bool becomes the exit code. A script first connects Overhear to the client's
 * signals, then alternates between requests and waits that poll what the handlers stored. Host
 * pairs with Guest and HostMission with GuestMission: the two sides keep in step through chat
 * lines and membership, so a text changed on one side must change on the other.
 */
#include "game/devtools/backend/rooms_probe.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/render/graphics.h"
#include "engine/scene/register.h"
#include "engine/scene/world.h"
#include "game/backend/core/service/backend_service.h"
#include "game/multiplayer/lobby/mock_lobby_client.h"
#include "game/multiplayer/lobby/mp_lobby_client.h"
#include "game/multiplayer/lobby/network_lobby_client.h"
#include "game/multiplayer/service/multiplayer_service.h"

namespace velkor {
namespace {

const RegisterTypes<RoomsProbe, RoomsPreview> registered;

using Clock = std::chrono::steady_clock;
// The budget of a whole script, not of each wait: a script sets its deadline once and its waits
// share it. Run's wait for the login has a deadline of its own, so a slow login takes nothing from
// the script's 60 seconds.
constexpr auto PATIENCE = std::chrono::seconds(60);

template <class... Args>
void Print(fmt::format_string<Args...> format, Args&&... args) {
  // The finished text goes in as an argument, not as a format, so braces in a chat line or a
  // room's name are not parsed again.
  Log::Info("[RoomsProbe] {}", fmt::vformat(format, fmt::make_format_args(args...)));
}

/// What the lobby client said, kept for the script to wait on.
struct Heard {
  std::vector<MpSessionInfo> sessions;
  // Counts the updates, so that a script can tell an empty list that arrived from one that has
  // not.
  int lists = 0;
  std::vector<std::string> errors;
  std::vector<std::pair<std::string, std::string>> chat;
  bool joined = false;
  std::string leftReason;
  bool left = false;
  std::vector<Connection> connections;
};

std::shared_ptr<Heard> Overhear(IMpLobbyClient& client) {
  auto heard = std::make_shared<Heard>();
  // The handlers take the raw pointer. With the shared one, a connected handler would keep alive
  // the very object that holds its connection.
  Heard* h = heard.get();
  h->connections.push_back(client.SessionListUpdated.Connect([h](const std::vector<MpSessionInfo>& list) {
    h->sessions = list;
    ++h->lists;
    for (const auto& session : list) {
      Print("list: \"{}\" {} {} {}/{} {}", session.name, session.map, session.mode, session.playerCount,
            session.maxPlayers, session.hasPassword ? "locked" : "open");
    }
  }));
  h->connections.push_back(client.ErrorReceived.Connect([h](const std::string& message) {
    h->errors.push_back(message);
    Print("error: {}", message);
  }));
  h->connections.push_back(client.ChatReceived.Connect([h](const std::string& sender, const std::string& message) {
    h->chat.emplace_back(sender, message);
    Print("chat: {}: {}", sender.empty() ? "*" : sender, message);
  }));
  h->connections.push_back(client.JoinedRoom.Connect([h] { h->joined = true; }));
  h->connections.push_back(client.LeftRoom.Connect([h](const std::string& reason) {
    h->left = true;
    h->leftReason = reason;
  }));
  h->connections.push_back(client.RoomChanged.Connect([](const MpRoomState& room) {
    std::string members;
    for (const auto& player : room.players) {
      members +=
          fmt::format("{}{}{}[{}] ", player.name, player.isHost ? "*" : "", player.isLocal ? "(me)" : "", player.team);
    }
    Print("room: \"{}\" {}/{} {}", room.name, room.players.size(), room.maxPlayers, members);
  }));
  return heard;
}

// An empty sender matches anyone. The message must be equal to the last character, markup
// included, and the whole log is searched, so a line that came before the wait began still counts.
bool Said(const std::shared_ptr<Heard>& heard, std::string_view sender, std::string_view message) {
  for (const auto& [who, what] : heard->chat) {
    if ((sender.empty() || who == sender) && what == message) return true;
  }
  return false;
}

/// A picture of what the window shows now, in the data folder, once a few frames have drawn the last change.
Task<> Picture(std::string name) {
  co_await Frames(5);
  const auto file = Files::DataFolder() / (name + ".png");
  if (Files::Write(file, Graphics::Capture().EncodePng())) Print("picture {}", file.string());
}

}  // namespace

void RoomsProbe::Describe(Fields& fields) { VELKOR_FIELDS(fields, script, room, password, holdSeconds, talkSeconds); }

void RoomsProbe::Start() { StartTask(Run()); }

Task<> RoomsProbe::Run() {
  const auto giveUp = Clock::now() + PATIENCE;
  co_await Until([giveUp] { return backend::BackendService::Instance().IsLoggedIn() || Clock::now() > giveUp; });
  bool good = backend::BackendService::Instance().IsLoggedIn();
  if (!good) Print("not logged in: start the game with --server and a saved credential");
  if (good) {
    // The scripts use MultiplayerService::Instance without a null check, so the service is started
    // here, a frame ahead of them.
    MultiplayerService::Bootstrap();
    co_await Frames(1);
    if (script == "host") {
      good = co_await Host();
    } else if (script == "guest") {
      good = co_await Guest();
    } else if (script == "host-mission") {
      good = co_await HostMission();
    } else if (script == "guest-mission") {
      good = co_await GuestMission();
    } else {
      Print("no script is named \"{}\"", script);
      good = false;
    }
  }
  Print("{}", good ? "done" : "FAILED");
  World::RequestQuit(good ? 0 : 1);
}

Task<bool> RoomsProbe::Host() {
  auto& client = *MultiplayerService::Instance->Client();
  // Connected before ShowScreen enters the lobby, so that the first list is not missed.
  const auto heard = Overhear(client);
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();  // which enters the lobby
  co_await Until([&] { return heard->lists > 0 || !heard->errors.empty() || late(); });
  // An error that comes instead of a list ends the wait early, and the script then fails here
  // rather than at the deadline.
  if (heard->lists == 0) co_return false;
  MpRoomConfig config;
  config.name = room;
  config.map = "Seoul";
  config.mode = "Dogfight";
  config.maxPlayers = 8;
  config.password = password;
  client.CreateRoom(config);
  co_await Until([&] { return heard->joined || !heard->errors.empty() || late(); });
  if (!heard->joined) co_return false;
  co_await Until([&] { return (client.CurrentRoom() && client.CurrentRoom()->players.size() >= 2) || late(); });
  co_await Until([&] { return Said(heard, "", "hello from the guest") || late(); });
  // Covers both waits above: if the second member or its greeting did not come, the deadline has
  // passed.
  if (late()) co_return false;
  client.SendChat("<b>welcome</b> aboard");
  co_await Until([&] { return Said(heard, "", "<b>welcome</b> aboard") || late(); });
  co_await Picture("rooms-host");
  if (talkSeconds > 0) {
    client.SetMicEnabled(true);
    Print("talking");
    const auto talkUntil = Clock::now() + std::chrono::duration<float>(talkSeconds);
    co_await Until([&] { return Clock::now() > talkUntil; });
    client.SetMicEnabled(false);
    Print("muted");
    const auto settle = Clock::now() + std::chrono::seconds(1);
    co_await Until([&] { return Clock::now() > settle; });
  }
  const auto holdUntil = Clock::now() + std::chrono::duration<float>(holdSeconds);
  co_await Until([&] { return Clock::now() > holdUntil; });
  client.LeaveRoom();
  co_await Until([&] { return heard->left || late(); });
  Print("left the room: {}", heard->left ? "yes" : "no");
  co_return heard->left;
}

Task<bool> RoomsProbe::Guest() {
  auto& client = *MultiplayerService::Instance->Client();
  const auto heard = Overhear(client);
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();
  const auto listed = [&] {
    for (const auto& session : heard->sessions) {
      if (session.name == room) return true;
    }
    return false;
  };
  co_await Until([&] { return listed() || late(); });
  if (!listed()) co_return false;
  // One character longer than the right password, so it can't match a room that was opened with
  // that one.
  client.JoinRoom(room, password + "x");
  co_await Until([&] { return !heard->errors.empty() || heard->joined || late(); });
  Print("wrong password: {}", heard->errors.empty() ? "let in" : heard->errors.back());
  client.JoinRoom(room, password);
  co_await Until([&] { return heard->joined || late(); });
  if (!heard->joined) co_return false;
  co_await Until([&] { return (client.CurrentRoom() && client.CurrentRoom()->players.size() >= 2) || late(); });
  client.SendChat("hello from the guest");
  co_await Until([&] { return Said(heard, "", "<b>welcome</b> aboard") || late(); });
  co_await Picture("rooms-guest");
  if (talkSeconds > 0) {
    const auto& players = client.CurrentRoom()->players;
    // The projection finds the first player whose isLocal is false, which is the other member; an
    // id of 0 stands for nobody found.
    const auto other = std::ranges::find(players, false, &MpPlayer::isLocal);
    const int host = other == players.end() ? 0 : other->id;
    // Here heard hides the signal log of the same name until the block ends. It stays true once
    // the host has spoken, while speaking follows the present state: after the events true and
    // false, heard is true and speaking false, which ends the second wait.
    bool speaking = false, heard = false;
    // The handler refers to locals of this block, so the connection is declared after them and
    // destroyed first.
    Connection listening = client.SpeakingChanged.Connect([&](int id, bool now) {
      if (id != host) return;
      speaking = now;
      heard = heard || now;
      Print("host {} at {:.2f}", now ? "speaks" : "falls silent", Audio::Clock());
    });
    co_await Until([&] { return heard || late(); });
    co_await Until([&] { return (heard && !speaking) || late(); });
    if (!heard) co_return false;
  }
  // True only when the local player has the host's role and is alone, so a role that passes on
  // while the old host is still listed does not count yet.
  const auto isHost = [&] {
    const auto* local = client.CurrentRoom() ? client.CurrentRoom()->GetLocal() : nullptr;
    return local && local->isHost && client.CurrentRoom()->players.size() == 1;
  };
  co_await Until([&] { return isHost() || late(); });
  // Taken before the picture, so the frames that it needs count towards the half second. The role
  // must still be held at the end, since isHost() is asked afresh for the result.
  const auto since = Clock::now();
  Print("host now: {}", isHost() ? "yes" : "no");
  co_await Picture("rooms-guest-host");
  co_await Until([&] { return Clock::now() - since > std::chrono::milliseconds(500); });
  co_return isHost();
}

// A custom mission: the host's own script reaches the guest, and the guest's is refused.

constexpr std::string_view MISSION_KEY = "ProbeMission";
// The first line belongs to the script. Both sides print a hash of the text they hold, so equal
// hashes show that it arrived unchanged.
constexpr std::string_view MISSION_JS = R"(// Two teams over the river.
const RED = 3;
const BLUE = 4;
loadMap('Seoul');
setPlayerTeams(RED, BLUE);
)";

Task<bool> RoomsProbe::HostMission() {
  auto& network = *MultiplayerService::Instance->Network();
  IMpLobbyClient& client = network;
  const auto heard = Overhear(client);
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  // Stored before the room is created, because the config names the mission by this key and does
  // not carry the script.
  Preferences::SetString(MISSION_KEY, MISSION_JS);
  MultiplayerService::Instance->ShowScreen();
  co_await Until([&] { return heard->lists > 0 || late(); });
  // The config asks for Bakhmut while the script loads Seoul, so the map printed below tells which
  // of the two the room goes by.
  client.CreateRoom(
      {.name = room, .map = "Bakhmut", .mode = "Dogfight", .maxPlayers = 8, .missionName = std::string(MISSION_KEY)});
  co_await Until([&] { return heard->joined || !heard->errors.empty() || late(); });
  if (!heard->joined) co_return false;
  Print("mission room on {} with hash {}", client.CurrentRoom()->map, NetworkLobbyClient::MissionJsHash(MISSION_JS));
  co_await Until([&] { return Said(heard, "", "mission received") || late(); });
  // The refusal of the guest's script is expected to show up as an error, so here, unlike in Host,
  // the script needs an error to pass.
  co_await Until([&] { return !heard->errors.empty() || late(); });
  if (heard->errors.empty()) co_return false;
  Print("the guest's script: {}", heard->errors.back());
  client.LeaveRoom();
  co_await Until([&] { return heard->left || late(); });
  co_return heard->left && !late();
}

Task<bool> RoomsProbe::GuestMission() {
  auto& network = *MultiplayerService::Instance->Network();
  IMpLobbyClient& client = network;
  const auto heard = Overhear(client);
  const auto giveUp = Clock::now() + PATIENCE;
  const auto late = [giveUp] { return Clock::now() > giveUp; };
  MultiplayerService::Instance->ShowScreen();
  const auto listed = [&] {
    return std::ranges::any_of(heard->sessions, [&](const MpSessionInfo& session) { return session.name == room; });
  };
  co_await Until([&] { return listed() || late(); });
  if (!listed()) co_return false;
  // For the output only: the run goes on in the same way when the script is already in this game's
  // preferences.
  Print("lacks the mission: {}", Preferences::GetString(MISSION_KEY).empty() ? "yes" : "no");
  // No password, since HostMission sets none.
  client.JoinRoom(room, "");
  co_await Until([&] { return heard->joined || late(); });
  co_await Until([&] { return !network.ReceivedMissionJs.empty() || late(); });
  if (network.ReceivedMissionJs.empty()) co_return false;
  Print("mission received: {} bytes, hash {}", network.ReceivedMissionJs.size(),
        NetworkLobbyClient::MissionJsHash(network.ReceivedMissionJs));
  client.SendChat("mission received");
  // A member that is not the host hands out a script of its own.
  const int host = network.MasterId();
  network.HostMissionJs = "loadMap('Mostar');";
  network.SendMissionJsTo(host);
  const auto isHost = [&] {
    const auto* local = client.CurrentRoom() ? client.CurrentRoom()->GetLocal() : nullptr;
    return local && local->isHost;
  };
  co_await Until([&] { return isHost() || late(); });
  Print("host now: {}", isHost() ? "yes" : "no");
  co_return isHost();
}

void RoomsPreview::Describe(Fields& fields) { VELKOR_FIELDS(fields, joinRoom, createRoom); }

void RoomsPreview::Start() { StartTask(Run()); }

Task<> RoomsPreview::Run() {
  // Set before Bootstrap, so that the service starts with the mock. With another client the cast
  // below yields null, and the preview stops at the opened screen.
  MultiplayerService::USE_MOCK = true;
  MultiplayerService::Bootstrap();
  co_await Frames(1);
  auto& service = *MultiplayerService::Instance;
  service.ShowScreen();
  auto* mock = dynamic_cast<MockLobbyClient*>(service.Client());
  if (!mock) co_return;
  co_await Until([mock] { return !mock->Sessions().empty(); });
  // createRoom wins when both flags are set; with neither, no room is entered.
  if (createRoom) {
    mock->CreateRoom({.name = "Ace's Room", .map = "Seoul", .mode = "Dogfight", .maxPlayers = 8, .password = "x"});
  } else if (joinRoom) {
    for (const auto& session : mock->Sessions()) {
      if (session.isOpen) {
        mock->JoinRoom(session.name, "");
        break;
      }
    }
  }
}

}  // namespace velkor
