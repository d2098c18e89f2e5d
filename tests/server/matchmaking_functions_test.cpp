// Matchmaking against a real server: tickets that meet in their queue by its rules, teams dealt in turn, a lone ticket
// that gives up, the tickets and matches that a player may not touch, and the room that a match opens for its players
// alone.

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "protocol/rooms.h"
#include "protocol/wrapper.h"
#include "tests/server/support/room_client.h"
#include "tests/server/support/server_process.h"

namespace velkor::server::test {
namespace {

// Drives a server process over HTTP, as game clients do. Every player is registered first, and the
// tokens and ids kept from that reply sign the later calls and name the player in tickets. Tickets
// are written with one call and read back with another, and the match id in a matched ticket then
// leads to the match, its teams and its room. The server is a fixture member and GoogleTest builds
// a new fixture for each test, so tickets left waiting in one test do not reach the next. Within a
// test the order of tickets matters, because it decides who meets and who gets which team.
struct Player {
  std::string name, token, profileId, entityId;
};

class Matchmaking : public ::testing::Test {
 protected:
  // The email is built from the name, so players who join within one test are given different
  // names.
  Player Join(std::string_view name) {
    const auto data = server
                          .Call("RegisterUser", Json::Object({{"Email", fmt::format("{}@example.org", name)},
                                                              {"Password", "hunter22"},
                                                              {"DisplayName", name}}))
                          .Data();
    return {std::string(name), data["SessionToken"].StringOr(), data["ProfileId"].StringOr(),
            data["EntityId"].StringOr()};
  }

  // Static, so that the party lambda below, which captures nothing, can call it.
  static Json Entity(const Player& player) {
    return Json::Object({{"Id", player.entityId}, {"Type", "player_account"}});
  }

  // A wait or party left out is sent as a null member, not dropped from the body; for a null wait
  // the server sets 120 seconds. The attributes travel as JSON text inside a JSON string, hence
  // the Dump. The raw result is returned so that a test can check a refusal's status as well as
  // the ticket's id.
  HttpResult Ticket(const Player& player, std::string_view queue, const Json& attributes = Json::Object(),
                    Json giveUp = Json(), Json party = Json()) {
    return server.Call(
        "CreateMatchmakingTicket",
        Json::Object(
            {{"QueueName", queue},
             {"GiveUpAfterSeconds", std::move(giveUp)},
             {"MembersToMatchWith", std::move(party)},
             {"Creator", Json::Object({{"Entity", Entity(player)},
                                       {"Attributes", Json::Object({{"EscapedDataObject", attributes.Dump()}})}})}}),
        player.token);
  }

  // The id comes from the reply that created the ticket, while the token is the reader's. So one
  // player can try to read another's ticket, and a refused read shows as a null value.
  Json Read(const Player& player, std::string_view queue, const HttpResult& ticket) {
    return server
        .Call("GetMatchmakingTicket",
              Json::Object({{"QueueName", queue}, {"TicketId", ticket.Data()["TicketId"].StringOr()}}), player.token)
        .Data();
  }

  // The function's answer is a wrapped string inside the HTTP reply, so it is unwrapped first and
  // parsed second. Text that does not parse becomes a null Json instead of ending the test.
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
  // The tests name four queues: Skirmish, Squads, Duel and Even Duel.
  ASSERT_GE(queues.Size(), 4);

  // The skirmish takes four who ask with the same text and values at most 4 apart.
  std::vector<Player> players;
  std::vector<HttpResult> tickets;
  players.reserve(5);
  for (int i = 0; i < 5; ++i) players.push_back(Join(fmt::format("pilot{}", i)));
  // Pilots 0, 1 and 4 share a text and have the values 0, 4 and 1. Pilot 2's 9 is at least 5 from
  // each of them, and pilot 3's value would fit but his text does not. The 0 and the 4 are exactly
  // 4 apart, so the match below also shows that the limit itself is allowed.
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
  // The value 3 lies within 4 of 0, 4 and 1, so this ticket makes the fourth of the group and the
  // match forms without pilots 2 and 3.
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
  // The first member is the earliest ticket's player. His ticket sent only a text and a value, so
  // the ProfileID among his attributes was added by the server.
  const auto first = Json::Parse(match.Data()["Members"][0]["Attributes"]["EscapedDataObject"].StringOr());
  EXPECT_EQ(first["ProfileID"], Json(players[0].profileId));
  // Pilot 2 waits in the same queue but is not in the match. He gets 404, the same status as for a
  // queue that does not exist, and not the 403 that meets a player who acts for another.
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
  // The id is read from the first player's ticket and the match is asked for by the last, so both
  // must have been led to the same match.
  const auto squadMatch =
      Function(squad[3], "GetMatch",
               Json::Object({{"Queue", "Squads"}, {"MatchID", Read(squad[0], "Squads", squadTickets[0])["MatchId"]}}));
  std::vector<std::string> teams;
  // The teams are compared as a list, so the order of the members counts: it must be the order in
  // which the tickets came.
  for (const auto& member : squadMatch["Members"].Items()) teams.push_back(member["TeamId"].StringOr());
  EXPECT_EQ(teams, (std::vector<std::string>{"red", "blue", "red", "blue"}));
  EXPECT_EQ(squadMatch["ServerDetails"]["Teams"], Json::Object({{"red", 3}, {"blue", 4}}))
      << "the room's team of each of the queue's";
}

TEST_F(Matchmaking, ADuelOpensARoomThatItsPlayersAloneMayJoin) {
  using namespace protocol::rooms;
  const auto ace = Join("Ace"), bee = Join("Bee"), cat = Join("Cat");
  const auto first = Ticket(ace, "Duel");
  Ticket(bee, "Duel");
  // Bee's ticket completes the pair, so Ace's ticket carries the match id at the first read, with
  // no polling.
  const auto matchId = Read(ace, "Duel", first)["MatchId"];
  const auto match = Function(bee, "GetMatch", Json::Object({{"Queue", "Duel"}, {"MatchID", matchId}}));
  const auto& details = match["ServerDetails"];
  const auto name = details["RoomName"].StringOr();
  ASSERT_FALSE(name.empty()) << match.Dump();
  EXPECT_EQ(details["TicketFunction"], Json(ROOM_TICKET_FUNCTION));
  EXPECT_GT(details["Port"].IntOr(0), 0);
  const auto region = details["Region"].StringOr();

  // Cat's client uses the match's own region too, so her refusals below come from the invitation
  // and not from looking in another place.
  RoomClient aceRoom(server, ace.token, ace.name, region), beeRoom(server, bee.token, bee.name, region),
      catRoom(server, cat.token, cat.name, region);
  // Before the room opens, and after: the third player is refused, and cannot take its name either.
  catRoom.Send(JoinRoom{name, ""});
  auto refused = catRoom.Await<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->refusal, Refusal::NotInvited);
  // Nobody has opened the room yet, but its name is already held for the match. Cat asks for 8
  // places, so the 2 found later shows that nothing of her request was kept.
  CreateRoom squat;
  squat.room.name = name;
  squat.room.maxPlayers = 8;
  catRoom.Send(squat);
  refused = catRoom.Await<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->refusal, Refusal::NameTaken);

  // Ace sends a join and not a create: the first invited player's join opens the room, with the
  // settings that the match's queue gives it.
  aceRoom.Send(JoinRoom{name, ""});
  const auto opened = aceRoom.Await<Joined>();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->room.master, aceRoom.id) << "the first to come is the master, as in any room";
  EXPECT_EQ(opened->room.entry.maxPlayers, 2);
  EXPECT_FALSE(opened->room.entry.isVisible);
  EXPECT_EQ(opened->room.entry.properties.at("queue"), "Duel");
  EXPECT_EQ(opened->room.entry.properties.at("mode"), "Dogfight");

  catRoom.Drain();
  // The room now exists and has one of its two places free, so this refusal rests on the
  // invitation alone and not on a missing or full room.
  catRoom.Send(JoinRoom{name, ""});
  refused = catRoom.Await<Refused>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->refusal, Refusal::NotInvited);

  beeRoom.Send(JoinRoom{name, ""});
  const auto joined = beeRoom.Await<Joined>();
  ASSERT_TRUE(joined);
  // Checked with ASSERT because the next lines index both members, who stand in the order they
  // joined.
  ASSERT_EQ(joined->room.members.size(), 2U);
  EXPECT_EQ(joined->room.members[0].name, "Ace");
  EXPECT_EQ(joined->room.members[1].name, "Bee");
  const auto seen = aceRoom.Await<RoomChanged>();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->room.members.size(), 2U);

  // The room is the match's: it is listed to no one.
  std::optional<RoomList> list;
  // A list may have been sent before both players were counted, and its lack of rooms would then
  // prove nothing. Lists are passed over until one counts at least 2 players online; if none
  // comes, the loop ends with an empty value and the assertion after it fails.
  while ((list = catRoom.Await<RoomList>(1.0)) && list->onlinePlayers < 2) {
  }
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->rooms.empty());
}

TEST_F(Matchmaking, APartyMeetsOthersOnlyWholeAndOnOneTeam) {
  const auto ace = Join("Ace"), bee = Join("Bee"), cat = Join("Cat"), dan = Join("Dan"), eve = Join("Eve");
  const auto party = [](std::initializer_list<const Player*> members) {
    auto list = Json::Array();
    for (const auto* member : members) list.Push(Entity(*member));
    return list;
  };
  // Ace names Bee: the party waits for Bee, and two players alone do not make a match of four meanwhile.
  const auto aceTicket = Ticket(ace, "Squads", Json::Object(), Json(), party({&bee}));
  ASSERT_EQ(aceTicket.status, 200) << aceTicket.body;
  Ticket(cat, "Squads");
  Ticket(dan, "Squads");
  // Ace, Cat and Dan have tickets by now, and Ace's has its own status for a party that is not
  // whole, apart from WaitingForMatch. Its Members name the player still awaited, not Ace himself.
  const auto waiting = Read(ace, "Squads", aceTicket);
  EXPECT_EQ(waiting["Status"], Json("WaitingForPlayers"));
  EXPECT_EQ(waiting["Members"], Json::Array({Json::Object({{"Entity", Entity(bee)}})}));
  EXPECT_EQ(Read(bee, "Squads", aceTicket)["Status"], Json("WaitingForPlayers")) << "a member reads the party's ticket";
  EXPECT_TRUE(Read(cat, "Squads", aceTicket).IsNull()) << "another player does not";
  // Eve names Ace too, but Ace never named Eve: no match comes of her word.
  Ticket(eve, "Squads", Json::Object(), Json(), party({&ace}));

  // Bee names Ace: the party is whole and meets the two, on one team.
  const auto beeTicket = Ticket(bee, "Squads", Json::Object(), Json(), party({&ace}));
  // The party of two with Cat and Dan makes the four. Eve's ticket is older than Bee's but stays
  // out.
  const auto matched = Read(bee, "Squads", beeTicket);
  ASSERT_EQ(matched["Status"], Json("Matched")) << matched.Dump();
  const auto match = Function(ace, "GetMatch", Json::Object({{"Queue", "Squads"}, {"MatchID", matched["MatchId"]}}));
  std::map<std::string, std::string> teamOf;
  for (const auto& member : match["Members"].Items()) {
    teamOf[member["Entity"]["Id"].StringOr()] = member["TeamId"].StringOr();
  }
  // The size is checked before the lookups, since indexing a map adds a missing id with an empty
  // team. Eve is looked up with contains for the same reason.
  ASSERT_EQ(teamOf.size(), 4U) << match.Dump();
  // Dealt in turn, as single tickets are, a party could be split; here it fills one team and the
  // two single players get the other.
  EXPECT_EQ(teamOf[ace.entityId], teamOf[bee.entityId]);
  EXPECT_EQ(teamOf[cat.entityId], teamOf[dan.entityId]);
  EXPECT_NE(teamOf[ace.entityId], teamOf[cat.entityId]);
  EXPECT_FALSE(teamOf.contains(eve.entityId));
  EXPECT_EQ(Read(eve, "Squads", Ticket(eve, "Squads", Json::Object(), Json(), party({&ace})))["Status"],
            Json("WaitingForPlayers"));

  // A party larger than a team, or one that names a player twice, is refused.
  EXPECT_EQ(Ticket(cat, "Squads", Json::Object(), Json(), party({&dan, &eve})).status, 400);
  EXPECT_EQ(Ticket(cat, "Duel", Json::Object(), Json(), party({&dan, &dan})).status, 400);
}

TEST_F(Matchmaking, ALoneTicketGivesUpAndOthersTicketsAreRefused) {
  const auto ace = Join("ace");
  const auto bee = Join("bee");
  const auto lone = Ticket(ace, "Duel", Json::Object(), 1);
  ASSERT_EQ(lone.status, 200);
  EXPECT_EQ(Read(ace, "Duel", lone)["Status"], Json("WaitingForMatch"));
  // The wait was one second, so 1.2 seconds is past it with a little to spare.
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
  // Zero seconds is out of range and refused; it does not stand for the default wait.
  EXPECT_EQ(Ticket(ace, "Duel", Json::Object(), 0).status, 400);

  // A cancelled ticket reads "Canceled" and meets nobody.
  const auto waiting = Ticket(bee, "Even Duel");
  ASSERT_EQ(server
                .Call("CancelAllMatchmakingTicketsForPlayer",
                      Json::Object({{"QueueName", "Even Duel"}, {"Entity", Entity(bee)}}), bee.token)
                .status,
            200);
  EXPECT_EQ(Read(bee, "Even Duel", waiting)["Status"], Json("Canceled"));
  // Had Bee's cancelled ticket still been in the queue, the two would have matched at once, so
  // Ace's waiting shows that it is gone.
  const auto other = Ticket(ace, "Even Duel");
  EXPECT_EQ(Read(ace, "Even Duel", other)["Status"], Json("WaitingForMatch"));

  // A player waits in a queue once: his new ticket replaces the last, which a rival then does not meet.
  const auto again = Ticket(ace, "Even Duel");
  // Ace's second ticket cancels his first and does not pair with it, so a player cannot meet
  // himself.
  EXPECT_EQ(Read(ace, "Even Duel", other)["Status"], Json("Canceled"));
  Ticket(bee, "Even Duel");
  EXPECT_EQ(Read(ace, "Even Duel", again)["Status"], Json("Matched"));
}

}  // namespace
}  // namespace velkor::server::test
