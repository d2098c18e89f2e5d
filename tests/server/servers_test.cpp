// Several real servers on one PostgreSQL database, as a host runs them behind a load balancer: each serves the same
// accounts, wallets, clans, chats and hub; each lobby lists the rooms of all of them, and a member is sent to the
// server that holds the room it asks for. A server killed outright loses only its live rooms.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/base/encoding.h"
#include "protocol/wrapper.h"
#include "server/rooms/room_directory.h"
#include "tests/server/support/room_client.h"

namespace velkor::server::test {
namespace {

using namespace protocol::rooms;

/// A signed-in player: its session works on every server.
struct Player {
  std::string token;
  std::string profileId;
};

Player Register(ServerProcess& server, std::string_view name) {
  const auto reply = server.Call("RegisterUser", Json::Object({{"Email", fmt::format("{}@example.org", name)},
                                                               {"Password", "hunter2222"},
                                                               {"DisplayName", name}}));
  return {reply.Data()["SessionToken"].StringOr(), reply.Data()["ProfileId"].StringOr()};
}

/// A cloud function's own answer, unwrapped.
Json Function(ServerProcess& server, const Player& player, std::string_view name, Json parameter = Json::Object()) {
  const auto reply =
      server.Call("ExecuteFunction",
                  Json::Object({{"FunctionName", name}, {"FunctionParameter", std::move(parameter)}}), player.token);
  return Json::TryParse(protocol::Unwrap(reply.Data()["FunctionResult"].StringOr()).value_or("")).value_or(Json());
}

Json Hub(ServerProcess& server, std::string_view action, Json body, const Player* player = nullptr) {
  if (player) body.Set("ticket", player->token);
  return server.Client().Request("POST", fmt::format("/api/ugc/{}", action), body.Dump()).Parsed();
}

/// Waits for a room list that satisfies `wanted`, past the lists that come before it.
std::optional<RoomList> AwaitList(RoomClient& client, const std::function<bool(const RoomList&)>& wanted,
                                  double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (auto list = client.Await<RoomList>(0.5); list && wanted(*list)) return list;
  }
  return std::nullopt;
}

bool Lists(const RoomList& list, std::string_view name) {
  return std::ranges::any_of(list.rooms, [&](const RoomEntry& room) { return room.name == name; });
}

TEST(Servers, ThreeOnOneDatabaseServeOneGameAndOutliveEachOther) {
  if (!TestDatabase::OnPostgresql()) GTEST_SKIP() << "servers share only a PostgreSQL database";
  std::optional<ServerProcess> first(std::in_place);
  ServerOptions shared;
  shared.database = first->Database();
  ServerProcess second(shared), third(shared);

  // Accounts and sessions: made on one server, used on the others.
  const auto ace = Register(*first, "Ace");
  const auto bee = Register(second, "Bee");
  ASSERT_FALSE(ace.token.empty());
  ASSERT_FALSE(bee.token.empty());
  EXPECT_EQ(Function(third, bee, "GetProfileDetail", Json::Object({{"ProfileID", ace.profileId}}))["DisplayName"],
            Json("Ace"));
  EXPECT_EQ(Function(third, ace, "GetProfileVirtualCurrency")["Currencies"],
            Function(*first, ace, "GetProfileVirtualCurrency")["Currencies"]);

  // A clan founded on one server is found, joined and talked in on the others.
  const auto clanId = Function(*first, ace, "CreateClan",
                               Json::Object({{"DisplayName", "Iron Wolves"},
                                             {"Description", "Tanks at dawn"},
                                             {"Visibility", 0},
                                             {"AvatarInfo", Json::Object({{"SimpleIconID", "wolf"}})}}))["ClanID"]
                          .StringOr();
  ASSERT_FALSE(clanId.empty());
  EXPECT_EQ(Function(third, bee, "FindClan", Json::Object({{"ID", "Iron Wolves"}}))["ClanEntity"]["ClanID"],
            Json(clanId));
  EXPECT_FALSE(Function(second, bee, "JoinToClan", Json::Object({{"ClanID", clanId}})).Has("Error"));
  EXPECT_FALSE(Function(third, bee, "SendMessageToChat",
                        Json::Object({{"ChatID", clanId}, {"ContentType", 0}, {"MessageBody", "Rolling out"}}))
                   .Has("Error"));
  const auto messages =
      Function(*first, ace, "GetMessagesFromChat", Json::Object({{"ChatID", clanId}, {"Count", 100}}));
  EXPECT_TRUE(std::ranges::any_of(messages["Messages"].Items(), [](const Json& m) {
    return m["ContentRawData"] == Json("Rolling out");
  })) << messages.Dump();

  // The hub: an upload on one server is listed and liked on the others.
  const auto uploaded = Hub(second, "upload",
                            Json::Object({{"type", "Mission"},
                                          {"name", "Bridge at dawn"},
                                          {"summary", "Hold the bridge"},
                                          {"fileName", "bridge.js"},
                                          {"file", EncodeBase64("mission();")},
                                          {"tags", Json::Array()},
                                          {"props", Json::Object({{"format_version", 1}})}}),
                            &bee);
  const auto itemId = uploaded["item"]["id"].StringOr();
  ASSERT_FALSE(itemId.empty()) << uploaded.Dump();
  EXPECT_EQ(Hub(third, "items", Json::Object({{"ids", Json::Array({itemId})}}))["items"].Size(), 1);
  EXPECT_EQ(Hub(*first, "like", Json::Object({{"id", itemId}, {"like", true}}), &ace)["likes"].IntOr(-1), 1);
  EXPECT_EQ(Hub(third, "like", Json::Object({{"id", itemId}, {"like", true}}), &ace)["likes"].IntOr(-1), 1)
      << "one like a player on every server";

  // Rooms: one made on the first server is listed on the second, and a member asking there is sent to the first.
  RoomClient host(*first, ace.token, "Ace", "eu");
  CreateRoom create;
  create.room.name = "Bridge Fight";
  create.room.maxPlayers = 8;
  create.room.properties = {{"map", "Seoul"}};
  host.Send(create);
  ASSERT_TRUE(host.Await<Joined>());
  std::optional<RoomClient> guest(std::in_place, second, bee.token, "Bee", "eu");
  const auto listed = AwaitList(*guest, [](const RoomList& list) { return Lists(list, "Bridge Fight"); }, 5);
  ASSERT_TRUE(listed) << "another server's room reaches the lobby";
  EXPECT_EQ(listed->onlinePlayers, 1);
  EXPECT_EQ(listed->rooms[0].properties, (Properties{{"map", "Seoul"}}));
  guest->Send(CreateRoom{{.name = "Bridge Fight", .maxPlayers = 4}, ""});
  const auto taken = guest->Await<Refused>();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->refusal, Refusal::NameTaken) << "a room's name is one in its lobby across the servers";
  guest->Send(JoinRoom{"Bridge Fight", ""});
  const auto moved = guest->Await<Moved>();
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->name, "Bridge Fight");
  EXPECT_EQ(moved->address, fmt::format("127.0.0.1:{}", first->Port()));

  // The guest follows, with a ticket from the server it was sent to, and meets the host in the room.
  guest.emplace(*first, bee.token, "Bee", "eu");
  guest->Send(JoinRoom{"Bridge Fight", ""});
  const auto joined = guest->Await<Joined>();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->room.members.size(), 2u);
  EXPECT_EQ(joined->room.master, host.id);

  // The first server is killed: its room leaves the other lobbies, and the others serve on with all that was
  // committed.
  RoomClient watcher(third, ace.token, "Ace", "eu");
  ASSERT_TRUE(AwaitList(watcher, [](const RoomList& list) { return Lists(list, "Bridge Fight"); }, 5));
  EXPECT_EQ(first->Stop(9), 128 + 9);
  const auto after = AwaitList(
      watcher, [](const RoomList& list) { return !Lists(list, "Bridge Fight"); },
      (RoomDirectory::STALE_MS + 3 * RoomDirectory::HEARTBEAT_MS) / 1000.0);
  ASSERT_TRUE(after) << "a dead server's rooms leave the lists";
  EXPECT_EQ(after->onlinePlayers, 0);
  EXPECT_EQ(Function(second, ace, "FindClan", Json::Object({{"ID", "Iron Wolves"}}))["ClanEntity"]["ClanID"],
            Json(clanId));
  EXPECT_EQ(Hub(third, "items", Json::Object({{"ids", Json::Array({itemId})}}))["items"][0]["likes"].IntOr(-1), 1);
  watcher.Send(JoinRoom{"Bridge Fight", ""});
  const auto gone = watcher.Await<Refused>();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->refusal, Refusal::NoSuchRoom);
}

TEST(Servers, StartedTogetherOnAFreshDatabaseTheyOfferTheHubsOwnMissionsOnce) {
  if (!TestDatabase::OnPostgresql()) GTEST_SKIP() << "servers share only a PostgreSQL database";
  TestDatabase database;
  std::optional<ServerProcess> servers[3];
  {
    std::vector<std::jthread> starts;
    for (auto& server : servers) {
      starts.emplace_back([&] { server.emplace(ServerOptions{.database = database.Url()}); });
    }
  }
  std::map<std::string, int> copies;
  for (std::string after;;) {
    auto body = Json::Object({{"type", "Mission"}, {"sort", "newest"}, {"count", 50}});
    if (!after.empty()) body.Set("offset", after);
    const auto page = Hub(*servers[2], "list", body);
    const Json& items = page["items"];
    for (int i = 0; i < items.Size(); ++i) ++copies[items[i]["name"].StringOr()];
    after = page["next"].StringOr();
    if (after.empty() || items.Size() == 0) break;
  }
  EXPECT_GT(copies.size(), 10u);
  for (const auto& [name, count] : copies) EXPECT_EQ(count, 1) << name;
}

}  // namespace
}  // namespace velkor::server::test
