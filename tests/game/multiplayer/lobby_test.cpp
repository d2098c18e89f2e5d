/*
 * Checks lobby rules that work on plain values: the texts for teams and bots, queries of a room,
 * what a mission script tells about itself, the wait before a team pick, the encoding of a
 * player's state and the address a room may move to. The functions are called directly, without a
 * connection or a running game, and one test reads a mission from disk. Teams are numbers
 * throughout: 1 is the ground side, 2 the air side, 3 red, 4 blue, and 0 means that none is chosen
 * yet.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "engine/base/files.h"
#include "engine/net/codecs.h"
#include "game/multiplayer/lobby/mp_lobby_player.h"
#include "game/multiplayer/lobby/mp_room.h"
#include "game/multiplayer/lobby/network_lobby_client.h"

namespace velkor {
namespace {

TEST(MpRoom, TeamAndBotTextsSkipWhatDoesNotParse) {
  // The second 4 is a duplicate, 9 is out of range and x is no number; what is left keeps its
  // order and is not sorted.
  EXPECT_EQ(MpTeams::ParseCsv("4,4,9,x,1"), (std::vector{4, 1}));
  // When no valid team remains, the result is the default pair instead of an empty list, so a room
  // has teams to choose from.
  EXPECT_EQ(MpTeams::ParseCsv(""), (std::vector{3, 4}));
  EXPECT_EQ(MpTeams::ParseCsv("0,7"), (std::vector{3, 4}));
  EXPECT_EQ(MpTeams::ParseCsv(" 2 , 1"), (std::vector{2, 1}));
  EXPECT_EQ(MpTeams::Csv({3, 4}), "3,4");
  // The later 3:1 replaces 3:2, a count of 0 drops team 4, and 5 is skipped for want of a count.
  const auto bots = MpModes::ParseBotsCsv("3:2,4:0,5,3:1");
  EXPECT_EQ(bots, (MpBotCounts{{3, 1}}));
  EXPECT_EQ(MpModes::BotsCsv(bots), "3:1");
  EXPECT_EQ(MpModes::BotsCsv({{3, 2}, {4, 1}}), "3:2,4:1");
  EXPECT_TRUE(MpModes::ParseBotsCsv("").empty());
}

TEST(MpRoom, QueriesOfTheRoomState) {
  MpRoomState room;
  room.maxPlayers = 8;
  // The seats are split over the selectable teams: 8 over the default two gives 4, 1 over two is
  // raised to 1 instead of rounding down to 0, and 6 over a single team stays 6.
  EXPECT_EQ(room.TeamCapacity(), 4);
  room.maxPlayers = 1;
  EXPECT_EQ(room.TeamCapacity(), 1);
  room.maxPlayers = 6;
  room.selectableTeams = {4};
  EXPECT_EQ(room.TeamCapacity(), 6);
  EXPECT_TRUE(room.AllInRoom()) << "an empty room";

  room.mode = "Dogfight";
  // The checks below change this room step by step, so their order matters. The first player's
  // live round is what makes the match joinable, and the second one's team 0 is what later fails
  // AllTeamsAssigned.
  room.players = {{.id = 1, .team = 3, .roundLive = true, .isHost = true}, {.id = 2, .team = 0, .isLocal = true}};
  room.respawn = false;
  EXPECT_FALSE(room.JoinableMatchRunning()) << "no respawn: the running round takes nobody";
  room.respawn = true;
  EXPECT_TRUE(room.JoinableMatchRunning());
  room.missionName = "custom";
  EXPECT_FALSE(room.JoinableMatchRunning()) << "a custom mission takes nobody late";
  room.missionName.clear();
  room.mode = "Free Flight";
  // Nobody is host now, so the live round that counts here belongs to an ordinary player.
  room.players[0].isHost = false;
  EXPECT_TRUE(room.JoinableMatchRunning()) << "free flight: any live round";
  EXPECT_FALSE(room.AllTeamsAssigned());
  EXPECT_EQ(room.GetLocal()->id, 2);
  EXPECT_EQ(room.GetById(3), nullptr);
  room.botsPerTeam = {{3, 2}, {4, 1}};
  EXPECT_EQ(room.TotalBots(), 3);
  EXPECT_EQ(room.BotCount(4), 1);
  EXPECT_EQ(room.BotCount(1), 0);
}

TEST(MpRoom, ModeRules) {
  EXPECT_EQ(MpModes::TeamsFor("Air vs Ground"), (std::vector{1, 2}));
  EXPECT_EQ(MpModes::TeamsFor("Free Flight"), (std::vector{4}));
  EXPECT_EQ(MpModes::TeamsFor("anything"), (std::vector{3, 4}));
  // Team 3 is not one of this mode's two sides, so neither side's rule holds it back. Team 2
  // insists on an aircraft and refuses an undefined type, which team 1 lets through.
  EXPECT_TRUE(MpModes::VehicleAllowed("Air vs Ground", 3, UnitType::Air));
  EXPECT_FALSE(MpModes::VehicleAllowed("Air vs Ground", 2, UnitType::Undefined));
  EXPECT_TRUE(MpModes::VehicleAllowed("Air vs Ground", 1, UnitType::Undefined));
  EXPECT_FALSE(MpModes::VehicleAllowed("Dogfight", 3, UnitType::Ground));
  EXPECT_EQ(MpModes::BotUnitFor("Air vs Ground", 1, 7), "Pantsir");
  EXPECT_EQ(MpModes::BotUnitFor("Dogfight", 1, 7), "Su-27");
  EXPECT_EQ(MpModes::VehicleRuleKey("Air vs Ground", 1), "Room-GroundTeamGroundOnly");
  EXPECT_EQ(MpModes::VehicleRuleKey("Air vs Ground", 2), "Room-AirTeamAircraftOnly");
}

TEST(MissionHandOver, HashMapAndTeamsOfAScript) {
  constexpr std::string_view DIGITS = "0123456789abcdef";
  // Builds the expected text apart from MissionJsHash: the first six bytes of the digest as two
  // lower-case hex digits each, high half first, hence 12 characters. The cast to unsigned char
  // matters, since a negative char would index outside DIGITS.
  std::string empty;
  for (const auto byte : Md5("").substr(0, 6)) {
    empty += DIGITS[static_cast<unsigned char>(byte) >> 4];
    empty += DIGITS[static_cast<unsigned char>(byte) & 15];
  }
  EXPECT_EQ(NetworkLobbyClient::MissionJsHash(""), empty);
  EXPECT_EQ(NetworkLobbyClient::MissionJsHash("").size(), 12u);

  EXPECT_EQ(NetworkLobbyClient::ExtractMapFromJs("loadMap(  'Seoul' );"), "Seoul");
  // A script without a loadMap call gives an empty name, not an error.
  EXPECT_EQ(NetworkLobbyClient::ExtractMapFromJs("spawnUnit('a');"), "");

  struct Case {
    const char* script;
    std::vector<int> teams;
  };
  // Teams come out in ascending order whatever order the script names them in. In spawnUnit the
  // team is the argument before the closing true. Numbers outside 1 to 4 are skipped, and so is
  // one too large for an int; if nothing remains, the default {3, 4} stands. Names of the TEAM
  // table must match whole, so REDDISH is not RED.
  const Case cases[] = {
      {"const RED = 3; const BLUE = 4; setPlayerTeams(BLUE, RED);", {3, 4}},
      {"setPlayerTeams(7); spawnUnit('F-16', 10, 20, 2, true);", {2}},
      {"let A = 1; setPlayerType('jet', A); setTeamStartPosition(4, 0, 0);", {1, 4}},
      {"var X = 99999999999; setPlayerTeams(X);", {3, 4}},
      {"nothing here", {3, 4}},
      // By the names of the scripts' TEAM table, straight or through a constant; the editor writes numbers.
      {"const PLAYERS = TEAM.RED; setPlayerTeams(PLAYERS);", {3}},
      {"setPlayerType('Aircraft', TEAM.BLUE); spawnUnit('t-72', 0, 0, 9, 0, TEAM.BLUE, true);", {4}},
      {"setPlayerTeams(TEAM.NONE, TEAM.PURPLE, TEAM.AIR);", {2}},
      {"const X = TEAM.REDDISH; setPlayerTeams(X);", {3, 4}},
  };
  for (const auto& [script, teams] : cases) EXPECT_EQ(NetworkLobbyClient::ExtractTeamsFromJs(script), teams) << script;
}

/// A mission of tests/game/multiplayer/missions, from the checkout that the link to content/ beside this program
/// leads to (the compiler cache may hand this object over from a checkout that is gone, so __FILE__ is no guide).
std::string FixtureMission(std::string_view name) {
  // canonical resolves the link, so the parent is the checkout's root and not the program's
  // folder; it throws if the link leads nowhere.
  const auto checkout = std::filesystem::canonical(Files::ProgramFolder() / "content").parent_path();
  const auto path = checkout / "tests/game/multiplayer/missions" / name;
  std::ifstream file(path);
  // Without the throw an unreadable file would pass for an empty script, and the test would report
  // the default teams instead of the real cause.
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(MissionHandOver, TheRoomTakesTheTeamsAHandWrittenMissionNames) {
  // The expected teams differ from the default {3, 4}, so the test passes only if they were found
  // in the script.
  EXPECT_EQ(NetworkLobbyClient::ExtractTeamsFromJs(FixtureMission("ground-against-air.js")), (std::vector{1, 2}));
}

TEST(MpLobbyPlayer, TheTeamPickWaitsForEveryOtherMembersTeamUntilTheWaitRunsOut) {
  const auto player = [](int team, bool local = false) {
    auto p = std::make_shared<MpLobbyPlayer>();
    p->Team = team;
    p->isLocal = local;
    return p;
  };
  // A pick is allowed once the wait is over, or once as many players as members are here and all
  // but the local one have a team. The local player's own 0 does not count, or nobody could make a
  // first pick.
  struct Case {
    std::vector<std::shared_ptr<MpLobbyPlayer>> players;
    int members;
    bool waitOver, picks;
  };
  const Case cases[] = {
      {{player(1), player(0, true)}, 2, false, true},   // the host's team is known
      {{player(0), player(0, true)}, 2, false, false},  // its state, with the team, is still on its way
      {{player(0), player(0, true)}, 2, true, true},    // but not for ever
      {{player(0, true)}, 2, false, false},             // a member not here yet
      {{player(2), player(1), player(0, true)}, 3, false, true},
      {{player(0, true)}, 1, false, true},  // the first in the room
  };
  for (const auto& [players, members, waitOver, picks] : cases)
    EXPECT_EQ(NetworkLobbyClient::MayPickTeam(players, members, waitOver), picks) << players.size() << " " << waitOver;
}

TEST(MpLobbyPlayer, StateRoundTripsAndTextsAreCutToTheirCapacity) {
  MpLobbyPlayer player;
  player.PName = std::string(40, 'n');
  player.Flag = "kr";
  player.Team = 4;
  player.RoundLive = true;
  player.IsHost = true;
  player.BotsCsv = "3:1";
  MpLobbyPlayer read;
  ASSERT_TRUE(read.Decode(player.Encode()));
  EXPECT_EQ(read.PName, std::string(32, 'n'));
  EXPECT_EQ(read.Flag, "kr");
  EXPECT_EQ(read.Team, 4);
  // InMatch was left unset while RoundLive and IsHost were set, so a mix-up of the flags would
  // show here.
  EXPECT_FALSE(read.InMatch);
  EXPECT_TRUE(read.RoundLive);
  EXPECT_TRUE(read.IsHost);
  EXPECT_EQ(read.BotsCsv, "3:1");
  EXPECT_FALSE(read.Decode("garbage")) << "bytes that are no lobby player's leave it as it was";
  EXPECT_EQ(read.Team, 4);
}

TEST(RoomMove, OnlyAServersAddressIsFollowed) {
  struct Case {
    const char* address;
    const char* home;
    std::optional<std::string> server;
  };
  // An address without a scheme takes that of the home server; one that brings https keeps it. The
  // brackets keep the colons of an IPv6 host apart from the port. Other schemes, a path, a user
  // name, an empty host, and a port that is missing, 0 or above 65535 all give nullopt.
  const Case cases[] = {
      {"game-2.example.org:7150", "http://game-1.example.org:7150", "http://game-2.example.org:7150"},
      {"game-2.example.org:7150", "https://play.example.org", "https://game-2.example.org:7150"},
      {"https://10.0.0.2:443", "http://a:1", "https://10.0.0.2:443"},
      {"[::1]:7150", "http://a:1", "http://[::1]:7150"},
      {"ftp://game-2:21", "http://a:1", std::nullopt},
      {"file:///etc/passwd", "http://a:1", std::nullopt},
      {"game-2:7150/evil", "http://a:1", std::nullopt},
      {"user@game-2:7150", "http://a:1", std::nullopt},
      {"game-2", "http://a:1", std::nullopt},
      {"game-2:0", "http://a:1", std::nullopt},
      {"game-2:70000", "http://a:1", std::nullopt},
      {":7150", "http://a:1", std::nullopt},
      {"", "http://a:1", std::nullopt},
  };
  for (const auto& [address, home, server] : cases) {
    EXPECT_EQ(NetworkLobbyClient::ServerOfMove(address, home), server) << address;
  }
}

}  // namespace
}  // namespace velkor
