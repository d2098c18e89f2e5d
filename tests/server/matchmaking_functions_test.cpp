// Matchmaking against a real server: tickets that meet in their queue by its rules, teams dealt in turn, a lone ticket
// that gives up, and the tickets and matches that a player may not touch.

#include <gtest/gtest.h>

#include <thread>

#include "protocol/wrapper.h"
#include "tests/server/support/server_process.h"

namespace velkor::server::test {
namespace {

struct Player {
  std::string token, profileId, entityId;
};

class Matchmaking : public ::testing::Test {
 protected:
  Player Join(std::string_view name) {
    const auto data = server
                          .Call("RegisterUser", Json::Object({{"Email", fmt::format("{}@example.org", name)},
                                                              {"Password", "hunter22"},
                                                              {"DisplayName", name}}))
                          .Data();
    return {data["SessionToken"].StringOr(), data["ProfileId"].StringOr(), data["EntityId"].StringOr()};
  }

  static Json Entity(const Player& player) {
    return Json::Object({{"Id", player.entityId}, {"Type", "player_account"}});
  }

  HttpResult Ticket(const Player& player, std::string_view queue, const Json& attributes = Json::Object(),
                    Json giveUp = Json()) {
    return server.Call(
        "CreateMatchmakingTicket",
        Json::Object(
            {{"QueueName", queue},
             {"GiveUpAfterSeconds", std::move(giveUp)},
             {"Creator", Json::Object({{"Entity", Entity(player)},
                                       {"Attributes", Json::Object({{"EscapedDataObject", attributes.Dump()}})}})}}),
        player.token);
  }

  Json Read(const Player& player, std::string_view queue, const HttpResult& ticket) {
    return server
        .Call("GetMatchmakingTicket",
              Json::Object({{"QueueName", queue}, {"TicketId", ticket.Data()["TicketId"].StringOr()}}), player.token)
        .Data();
  }

  Json Function(const Player& player, std::string_view name, Json parameter) {
    const auto reply =
        server.Call("ExecuteFunction",
                    Json::Object({{"FunctionName", name}, {"FunctionParameter", std::move(parameter)}}), player.token);
    return Json::TryParse(protocol::Unwrap(reply.Data()["FunctionResult"].StringOr()).value_or("")).value_or(Json());
  }

  ServerProcess server;
};

TEST_F(Matchmaking, TicketsAlikeByTheRulesMeetAndTeamsAreDealtInTurn) {
  const auto queues = Function(Join("lister"), "GetMatchmakingList", Json::Object())["MatchMakingQueues"];
  ASSERT_GE(queues.Size(), 4);

  // The skirmish takes four who ask with the same text and values at most 4 apart.
  std::vector<Player> players;
  std::vector<HttpResult> tickets;
  players.reserve(5);
  for (int i = 0; i < 5; ++i) players.push_back(Join(fmt::format("pilot{}", i)));
  const double values[] = {0, 4, 9, 2, 1};
  const char* texts[] = {"val", "val", "val", "other", "val"};
  tickets.reserve(5);
  for (int i = 0; i < 5; ++i) {
    tickets.push_back(Ticket(players[i], "Skirmish",
                             Json::Object({{"MatchmakingStringEquality", texts[i]}, {"ValueDifference", values[i]}})));
    ASSERT_EQ(tickets.back().status, 200) << tickets.back().body;
  }
  EXPECT_EQ(Read(players[0], "Skirmish", tickets[0])["Status"], Json("WaitingForMatch"))
      << "p2 is too far and p3 asks otherwise: only three are alike";
  const auto fifth =
      Ticket(Join("pilot5"), "Skirmish", Json::Object({{"MatchmakingStringEquality", "val"}, {"ValueDifference", 3}}));
  const auto matched = Read(players[0], "Skirmish", tickets[0]);
  ASSERT_EQ(matched["Status"], Json("Matched"));
  EXPECT_EQ(Read(players[2], "Skirmish", tickets[2])["Status"], Json("WaitingForMatch"));

  const auto match = server.Call(
      "GetMatch",
      Json::Object({{"QueueName", "Skirmish"}, {"MatchId", matched["MatchId"]}, {"ReturnMemberAttributes", true}}),
      players[0].token);
  ASSERT_EQ(match.Data()["Members"].Size(), 4);
  const auto first = Json::Parse(match.Data()["Members"][0]["Attributes"]["EscapedDataObject"].StringOr());
  EXPECT_EQ(first["ProfileID"], Json(players[0].profileId));
  EXPECT_EQ(server
                .Call("GetMatch", Json::Object({{"QueueName", "Skirmish"}, {"MatchId", matched["MatchId"]}}),
                      players[2].token)
                .status,
            404)
      << "an outsider does not read the match";

  // Squads deal red, blue, red, blue, through the cloud function's read.
  std::vector<Player> squad;
  std::vector<HttpResult> squadTickets;
  squad.reserve(4);
  squadTickets.reserve(4);
  for (int i = 0; i < 4; ++i) {
    squad.push_back(Join(fmt::format("squad{}", i)));
    squadTickets.push_back(Ticket(squad.back(), "Squads"));
  }
  const auto squadMatch =
      Function(squad[3], "GetMatch",
               Json::Object({{"Queue", "Squads"}, {"MatchID", Read(squad[0], "Squads", squadTickets[0])["MatchId"]}}));
  std::vector<std::string> teams;
  for (const auto& member : squadMatch["Members"].Items()) teams.push_back(member["TeamId"].StringOr());
  EXPECT_EQ(teams, (std::vector<std::string>{"red", "blue", "red", "blue"}));
}

TEST_F(Matchmaking, ALoneTicketGivesUpAndOthersTicketsAreRefused) {
  const auto ace = Join("ace");
  const auto bee = Join("bee");
  const auto lone = Ticket(ace, "Duel", Json::Object(), 1);
  ASSERT_EQ(lone.status, 200);
  EXPECT_EQ(Read(ace, "Duel", lone)["Status"], Json("WaitingForMatch"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(Read(ace, "Duel", lone)["Status"], Json("Canceled"));
  EXPECT_EQ(Read(ace, "Duel", Ticket(ace, "Duel"))["GiveUpAfterSeconds"], Json(120));

  // Somebody else's entity, ticket or cancel is refused; so is a queue that does not exist or a wait out of range.
  const auto stolen = server.Call(
      "CreateMatchmakingTicket",
      Json::Object({{"QueueName", "Duel"}, {"Creator", Json::Object({{"Entity", Entity(ace)}})}}), bee.token);
  EXPECT_EQ(stolen.status, 403);
  EXPECT_EQ(Read(bee, "Duel", lone).IsNull(), true);
  EXPECT_EQ(server
                .Call("CancelAllMatchmakingTicketsForPlayer",
                      Json::Object({{"QueueName", "Duel"}, {"Entity", Entity(ace)}}), bee.token)
                .status,
            403);
  EXPECT_EQ(Ticket(ace, "Nowhere").status, 404);
  EXPECT_EQ(Ticket(ace, "Duel", Json::Object(), 0).status, 400);

  // A cancelled ticket reads "Canceled" and meets nobody.
  const auto waiting = Ticket(bee, "Even Duel");
  ASSERT_EQ(server
                .Call("CancelAllMatchmakingTicketsForPlayer",
                      Json::Object({{"QueueName", "Even Duel"}, {"Entity", Entity(bee)}}), bee.token)
                .status,
            200);
  EXPECT_EQ(Read(bee, "Even Duel", waiting)["Status"], Json("Canceled"));
  const auto other = Ticket(ace, "Even Duel");
  EXPECT_EQ(Read(ace, "Even Duel", other)["Status"], Json("WaitingForMatch"));

  // A player waits in a queue once: his new ticket replaces the last, which a rival then does not meet.
  const auto again = Ticket(ace, "Even Duel");
  EXPECT_EQ(Read(ace, "Even Duel", other)["Status"], Json("Canceled"));
  Ticket(bee, "Even Duel");
  EXPECT_EQ(Read(ace, "Even Duel", again)["Status"], Json("Matched"));
}

}  // namespace
}  // namespace velkor::server::test
