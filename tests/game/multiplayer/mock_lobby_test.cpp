#include <gtest/gtest.h>

#include "game/multiplayer/lobby/mock_lobby_client.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

class MockLobby : public testing::Test {
 protected:
  MockLobby() {
    client = world.Add<MockLobbyClient>();
    // A session list replaces the one before it, while errors, chat and speaking changes are added
    // up in order of arrival.
    connections.push_back(client->SessionListUpdated.Connect([this](const auto& list) { sessions = list; }));
    connections.push_back(client->ErrorReceived.Connect([this](const std::string& error) { errors.push_back(error); }));
    connections.push_back(client->ChatReceived.Connect(
        [this](const std::string& sender, const std::string& line) { chat.push_back(sender + ":" + line); }));
    connections.push_back(
        client->SpeakingChanged.Connect([this](int id, bool speaking) { speakers.emplace_back(id, speaking); }));
  }

  TestWorld world;
  Ref<MockLobbyClient> client;
  std::vector<MpSessionInfo> sessions;
  std::vector<std::string> errors;
  std::vector<std::string> chat;
  std::vector<std::pair<int, bool>> speakers;
  // Declared last and so destroyed first, which ends the subscriptions before the vectors their
  // callbacks write to are gone.
  std::vector<Connection> connections;
};

TEST_F(MockLobby, InventsASortedListOfPlausibleSessionsInTheRegion) {
  client->SetRegion("jp");
  client->EnterLobby();
  ASSERT_TRUE(world.RunUntil([&] { return !sessions.empty(); }, 2));
  EXPECT_GE(sessions.size(), 7u);
  EXPECT_LE(sessions.size(), 12u);
  EXPECT_TRUE(std::ranges::is_sorted(sessions, {}, &MpSessionInfo::ping));
  for (const auto& session : sessions) {
    EXPECT_EQ(session.region, "jp");
    EXPECT_GE(session.ping, 25);
    EXPECT_LE(session.ping, 54);
    EXPECT_TRUE(session.maxPlayers == 4 || session.maxPlayers == 6 || session.maxPlayers == 8 ||
                session.maxPlayers == 10);
    EXPECT_GE(session.playerCount, 1);
    EXPECT_EQ(session.isOpen, session.playerCount < session.maxPlayers);
  }
  // The refusal is expected at once, without running the world.
  client->JoinRoom("no such room", "");
  EXPECT_EQ(errors, (std::vector<std::string>{"Room no longer exists"}));
}

TEST_F(MockLobby, ARoomCreatedWithoutARegionIsInKoreaAndItsMutedSpeakerFallsSilent) {
  client->EnterLobby();
  ASSERT_TRUE(world.RunUntil([&] { return !sessions.empty(); }, 2));
  client->CreateRoom({.name = "Ace's Room", .map = "Seoul", .mode = "Dogfight", .maxPlayers = 8});
  // Creating a room takes time, so the room is awaited before it is read.
  ASSERT_TRUE(world.RunUntil([&] { return client->CurrentRoom() != nullptr; }, 2));
  EXPECT_EQ(client->CurrentRoom()->region, "kr");
  // Nothing stands before the colon because the notice has no sender.
  EXPECT_EQ(chat.back(), ":Room created. Waiting for players...");
  EXPECT_TRUE(client->CurrentRoom()->GetLocal()->isHost);

  ASSERT_TRUE(world.RunUntil([&] { return !speakers.empty(); }, 120)) << "someone speaks sooner or later";
  const int speaker = speakers.back().first;
  client->SetMuted(speaker, true);
  EXPECT_EQ(speakers.back(), std::make_pair(speaker, false)) << "muting a speaker silences it at once";
  // Marks where the log stands after muting, so that the loop looks at later changes alone.
  const auto before = speakers.size();
  world.Run(60);
  for (std::size_t i = before; i < speakers.size(); ++i) EXPECT_NE(speakers[i].first, speaker) << "muted for good";

  // Ten tries are more than a room of eight could hold, so the team is sure to fill and some bots
  // are refused.
  for (int i = 0; i < 10; ++i) client->AddBot(3);
  const auto& room = *client->CurrentRoom();
  EXPECT_LE(room.CountTeam(3) + room.BotCount(3), room.TeamCapacity()) << "a full team takes no bot";
  EXPECT_TRUE(errors.empty()) << "a refused bot is not reported";
}

}  // namespace
}  // namespace velkor
