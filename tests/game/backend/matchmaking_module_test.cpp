// The matchmaking module over an adapter that holds every call until the test answers it: no ticket is left waiting
// unfollowed, and a reply that comes after its search ended changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "game/backend/core/format/compressor.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/social/matchmaking/qrv_matchmaking_module.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// Keeps each call and its handlers, in order, for the test to answer.
class HeldTickets final : public ISvcMatchmaking {
 public:
  struct Call {
    std::string what;
    ServiceHandlers service;
    FunctionHandlers function;
  };
  std::deque<Call> Waiting;
  std::vector<std::string> Asked;
  std::string Attributes;  ///< of the last ticket made

  /// Answers the oldest waiting call `what` with `data`, or fails it when `data` is null.
  void Answer(const std::string& what, const Json& data = Json::Object()) {
    const auto found = std::ranges::find(Waiting, what, &Call::what);
    ASSERT_NE(found, Waiting.end()) << "nothing waits for " << what;
    auto call = std::move(*found);
    Waiting.erase(found);
    if (call.function.onSuccess) {
      protocol::ExecuteFunctionResult reply;
      reply.functionName = call.what;
      reply.functionResult = Json(Compressor::Compress(data.Dump()));
      return call.function.onSuccess(reply);
    }
    if (data.IsNull()) return call.service.onFailure(QRVError{});
    call.service.onSuccess(data);
  }

  void GetMatchmakingList(FunctionHandlers handlers) override { Keep("List", {}, std::move(handlers)); }
  void CreateTicket(const std::string& queue, int, const std::string&, const std::vector<EntityKey>&,
                    const std::string& attributes, ServiceHandlers handlers) override {
    Attributes = attributes;
    Keep("Ticket " + queue, std::move(handlers));
  }
  void GetMatchmakingTicket(const std::string& queue, const std::string& ticket, ServiceHandlers handlers) override {
    Keep("Read " + queue + " " + ticket, std::move(handlers));
  }
  void GetQueue(const std::string& queue, FunctionHandlers handlers) override {
    Keep("Queue " + queue, {}, std::move(handlers));
  }
  void GetMatch(const std::string& queue, const std::string& match, ServiceHandlers handlers) override {
    Keep("Match " + queue + " " + match, std::move(handlers));
  }
  void CancelMatchForPlayer(const std::string& queue, const std::string&, ServiceHandlers handlers) override {
    Keep("Cancel " + queue, std::move(handlers));
  }
  void GetMatchFunction(const std::string& queue, const std::string& match, FunctionHandlers handlers) override {
    Keep("GetMatch " + queue + " " + match, {}, std::move(handlers));
  }

 private:
  void Keep(std::string what, ServiceHandlers service, FunctionHandlers function = {}) {
    Asked.push_back(what);
    Waiting.push_back({std::move(what), std::move(service), std::move(function)});
  }
};

Json QueueNamed(const std::string& name) {
  return Json::Object(
      {{"MatchmakingQueue",
        Json::Object({{"Name", name},
                      {"MaxMatchSize", 2},
                      {"StringEqualityRules", Json::Array({Json::Object({{"Name", "QRVLevelEquality"}})})},
                      {"DifferenceRules", Json::Array({Json::Object({{"Name", "QRVLevelDifference"}})})}})}});
}

class MatchmakingModule : public testing::Test {
 protected:
  MatchmakingModule() {
    module.SvcMatchmaking = &tickets;
    watched = module.OnStatusChanged.Connect([this](MatchmakingStatus status) { statuses.push_back(status); });
  }
  ~MatchmakingModule() override {
    QRVModule::LogoutProcces();
    module.SvcMatchmaking = &SvcExecuter::Get<SvcMatchmaking>();
  }

  /// Starts a search in `queue` and answers it up to the ticket `ticket` made; the first read is left to the test.
  std::optional<QRVFindMatchResult>& Search(const std::string& queue, const std::string& ticket) {
    found.reset();
    module.FindMatch({queue, std::nullopt, "val", 1, {}}, [this](const QRVFindMatchResult& result) { found = result; });
    tickets.Answer("Cancel " + queue);
    tickets.Answer("Queue " + queue, QueueNamed(queue));
    tickets.Answer("Ticket " + queue, Json::Object({{"TicketId", ticket}}));
    return found;
  }

  TestWorld world;
  HeldTickets tickets;
  QRVMatchmakingModule& module = QRVModule::Get<QRVMatchmakingModule>();
  std::vector<MatchmakingStatus> statuses;
  std::optional<QRVFindMatchResult> found;
  Connection watched;
};

TEST_F(MatchmakingModule, NoTicketIsLeftWaitingUnfollowed) {
  // A ticket whose first read fails is cancelled, not left in the queue.
  Search("Duel", "t1");
  tickets.Answer("Read Duel t1", Json());
  ASSERT_FALSE(tickets.Waiting.empty());
  EXPECT_EQ(tickets.Waiting.front().what, "Cancel Duel");
  tickets.Answer("Cancel Duel");
  ASSERT_TRUE(found);
  EXPECT_FALSE(found->IsSuccess);
  EXPECT_TRUE(module.ActiveTicketID().empty());
  EXPECT_EQ(module.Status(), MatchmakingStatus::None);
  // With no level read yet, the level rules compare level 0.
  EXPECT_EQ(Json::TryParse(tickets.Attributes).value_or(Json())["LevelEquality"], Json("0"));
  EXPECT_EQ(Json::TryParse(tickets.Attributes).value_or(Json())["LevelDifference"], Json(0));

  // A search in another queue gives up the ticket followed in the first.
  Search("Duel", "t2");
  tickets.Answer("Read Duel t2", Json::Object({{"Status", "WaitingForMatch"}}));
  ASSERT_TRUE(found && found->IsSuccess);
  EXPECT_EQ(module.ActiveTicketID(), "t2");
  tickets.Asked.clear();
  module.FindMatch({"Squads", std::nullopt, "", 0, {}}, {});
  tickets.Answer("Cancel Duel");
  tickets.Answer("Cancel Squads");
  EXPECT_EQ(tickets.Asked, (std::vector<std::string>{"Cancel Duel", "Cancel Squads", "Queue Squads"}));
}

TEST_F(MatchmakingModule, ASearchCancelledWhileItsTicketIsMadeGivesTheTicketUp) {
  module.FindMatch({"Duel", std::nullopt, "val", 1, {}}, [this](const QRVFindMatchResult& result) { found = result; });
  tickets.Answer("Cancel Duel");
  tickets.Answer("Queue Duel", QueueNamed("Duel"));
  // The player cancels before the ticket is made.
  module.CancelMatch("Duel", {});
  tickets.Answer("Cancel Duel");
  tickets.Answer("Ticket Duel", Json::Object({{"TicketId", "t1"}}));
  ASSERT_EQ(tickets.Waiting.size(), 1u);
  tickets.Answer("Cancel Duel");
  ASSERT_TRUE(found);
  EXPECT_FALSE(found->IsSuccess);
  EXPECT_TRUE(module.ActiveTicketID().empty());
  tickets.Asked.clear();
  world.Run(13);
  EXPECT_TRUE(tickets.Asked.empty()) << "the given-up ticket is not followed";
  EXPECT_TRUE(statuses.empty());
}

TEST_F(MatchmakingModule, AReplyAfterTheSearchEndedChangesNothing) {
  Search("Duel", "t1");
  tickets.Answer("Read Duel t1", Json::Object({{"Status", "WaitingForMatch"}}));
  EXPECT_EQ(module.Status(), MatchmakingStatus::CreateTicket);
  world.Run(6.5f);
  ASSERT_FALSE(tickets.Waiting.empty()) << "the poll read the ticket";
  EXPECT_EQ(tickets.Waiting.front().what, "Read Duel t1");
  auto poll = std::move(tickets.Waiting.front());
  tickets.Waiting.pop_front();

  bool cancelled = false;
  module.CancelMatch("Duel", [&](const QRVBaseResult& result) { cancelled = result.IsSuccess; });
  tickets.Answer("Cancel Duel");
  EXPECT_TRUE(cancelled);
  const std::vector expected{MatchmakingStatus::CreateTicket, MatchmakingStatus::Canceled, MatchmakingStatus::None};
  EXPECT_EQ(statuses, expected);

  // The poll that was on its way answers now: the ended search stays ended and is not polled again.
  poll.service.onSuccess(Json::Object({{"Status", "WaitingForMatch"}}));
  EXPECT_EQ(module.Status(), MatchmakingStatus::None);
  EXPECT_EQ(statuses, expected);
  tickets.Asked.clear();
  world.Run(13);
  EXPECT_TRUE(tickets.Asked.empty());
}

}  // namespace
}  // namespace velkor::backend
