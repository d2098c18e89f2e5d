// The leaderboard and matchmaking modules against a real velkor-server on loopback: a match's kills on the week's
// board, and a duel found, a search cancelled and a search left at logout, followed through the module's events.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/social/leaderboard/qrv_leaderboard_module.h"
#include "game/backend/social/matchmaking/qrv_matchmaking_module.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

// Each test calls a module, pumps until the server's answers have come in, then reads what the two
// event handlers left in `statuses` and `started`. The connections are declared last, so they are
// destroyed before the list and the result that the handlers write to.
class CompetitionOnline : public test::OnlineTest {
 protected:
  CompetitionOnline() {
    // Keeps every change in order rather than the latest one, so that a test can compare the whole
    // path of a search, short-lived states included.
    watched = matchmaking.OnStatusChanged.Connect([this](MatchmakingStatus status) { statuses.push_back(status); });
    matched = matchmaking.OnMatchStart.Connect([this](const QRVStartMatchResult& start) { started = start; });
  }

  // Hides the base's method of the same name. A fatal assertion in here ends only this helper, not
  // the test that called it.
  void LogIn(const std::string& customId) {
    OnlineTest::LogIn(customId);
    ASSERT_TRUE(Pump([&] { return !profile.DisplayName().empty(); }));
  }

  /// A rival's ticket, made as another game would.
  void RivalTicket(std::string_view queue) {
    // Goes straight to the server with a session of its own. A login through the modules would
    // replace the player whose search is under test.
    const auto rival = server.Call("LoginWithCustomId", Json::Object({{"CustomId", "rival"}, {"CreateAccount", true}}));
    const auto data = rival.Data();
    // The ticket needs both halves of the login's answer: the entity id names its creator and the
    // session token authorises the call.
    const auto made = server.Call(
        "CreateMatchmakingTicket",
        Json::Object({{"QueueName", queue},
                      {"Creator", Json::Object({{"Entity", Json::Object({{"Id", data["EntityId"]}})},
                                                {"Attributes", Json::Object({{"EscapedDataObject", "{}"}})}})}}),
        data["SessionToken"].StringOr());
    ASSERT_EQ(made.status, 200) << made.body;
  }

  QRVProfileModule& profile = QRVModule::Get<QRVProfileModule>();
  QRVLeaderboardModule& leaderboard = QRVModule::Get<QRVLeaderboardModule>();
  QRVMatchmakingModule& matchmaking = QRVModule::Get<QRVMatchmakingModule>();
  std::vector<MatchmakingStatus> statuses;
  std::optional<QRVStartMatchResult> started;
  Connection watched, matched;
};

TEST_F(CompetitionOnline, TwoMatchesSumOnTheWeeksBoardWithTheOwnRow) {
  LogIn("device-ace");
  // The two updates must add up instead of replacing each other: 3 + 2 gives the 5 expected on the
  // board, where the latest or the best match alone would give 2 or 3.
  for (int kills : {3, 2}) {
    const auto sent = Await<QRVUpdateStatisticResult>(
        [&](const auto& done) { leaderboard.UpdateStatisticPoint("WeeklyKillCount", kills, done); });
    ASSERT_TRUE(sent.IsSuccess) << sent.Error.Message;
  }
  // A named, non-const variable, because the call fills in the constraints that are left empty
  // here and the test looks at them afterwards.
  QRVGetLeaderboardRequest request{"WeeklyKillCount", std::nullopt, 10, 0, std::nullopt};
  const auto board =
      Await<QRVGetLeaderboardResult>([&](const auto& done) { leaderboard.GetLeadearboard(request, done); });
  ASSERT_TRUE(board.IsSuccess) << board.Error.Message;
  ASSERT_TRUE(request.Constraints) << "the defaults were written into the request";
  EXPECT_TRUE(request.Constraints->LoadAvatar);
  // Only one player has logged in, so the board has one row, and its position is 0 because
  // positions count from 0.
  ASSERT_EQ(board.Leaderboard.size(), 1u);
  EXPECT_EQ(board.Leaderboard[0].StatisticValue, 5);
  EXPECT_EQ(board.Leaderboard[0].StatisticPosition, 0);
  // The caller's own entry comes beside the board and is optional, so it is asserted before it is
  // read.
  ASSERT_TRUE(board.ProfileEntry);
  EXPECT_EQ(board.ProfileEntry->ProfileID, profile.ProfileID());
  EXPECT_TRUE(board.NextReset);

  // The same call that took 3 and 2 is refused for 100000. The refusal arrives through the
  // ordinary callback, as a result without success and with a message.
  const auto refused = Await<QRVUpdateStatisticResult>(
      [&](const auto& done) { leaderboard.UpdateStatisticPoint("WeeklyKillCount", 100000, done); });
  EXPECT_FALSE(refused.IsSuccess);
  EXPECT_FALSE(refused.Error.Message.empty());
}

TEST_F(CompetitionOnline, ADuelIsFoundThroughThePoll) {
  LogIn("device-ace");
  // This callback answers for the ticket alone. It comes before there is an opponent, which is why
  // the status is still CreateTicket below.
  const auto found = Await<QRVFindMatchResult>(
      [&](const auto& done) { matchmaking.FindMatch({"Duel", std::nullopt, "val", 1, {}}, done); });
  ASSERT_TRUE(found.IsSuccess) << found.Error.Message;
  EXPECT_TRUE(found.Queue.IsDuel());
  EXPECT_EQ(matchmaking.Status(), MatchmakingStatus::CreateTicket);
  // Has to follow the player's own ticket, since the order of the players checked below depends on
  // which ticket is older.
  RivalTicket("Duel");
  // The match is told through OnMatchStart and not through FindMatch's callback, so the test pumps
  // until the handler has filled `started`.
  ASSERT_TRUE(Pump([&] { return started.has_value(); }));
  EXPECT_EQ(matchmaking.Status(), MatchmakingStatus::Matched);
  // Ties the match to the ticket from the callback, so a match for some other search would not
  // pass.
  EXPECT_EQ(started->TicketID, found.TicketID);
  ASSERT_EQ(started->Players.size(), 2u);
  EXPECT_EQ(started->Players[0].ProfileID, profile.ProfileID()) << "the older ticket first";
  EXPECT_FALSE(started->Players[1].ProfileID.empty());
}

TEST_F(CompetitionOnline, ACancelledSearchEndsAndStaysEndedAndLogoutClearsOne) {
  LogIn("device-ace");
  ASSERT_TRUE(Await<QRVBaseResult>([&](const auto& done) { matchmaking.CancelMatch("Duel", done); }).IsSuccess)
      << "cancelling with no ticket succeeds";
  // The cancel without a ticket must also be silent. This makes sure that the sequence compared
  // further down starts with the search itself.
  EXPECT_TRUE(statuses.empty());

  ASSERT_TRUE(Await<QRVFindMatchResult>([&](const auto& done) {
                matchmaking.FindMatch({"Even Duel", std::nullopt, "", 0, {}}, done);
              }).IsSuccess);
  ASSERT_TRUE(Await<QRVBaseResult>([&](const auto& done) { matchmaking.CancelMatch("Even Duel", done); }).IsSuccess);
  // One cancel raises two events: Canceled, which listeners can react to, and then None, the
  // resting state. The first entry belongs to FindMatch.
  EXPECT_EQ(statuses,
            (std::vector{MatchmakingStatus::CreateTicket, MatchmakingStatus::Canceled, MatchmakingStatus::None}));
  // Past a poll's wait nothing comes back to life.
  Pump([] { return false; }, std::chrono::seconds(8));
  // The condition above is never true, so the pump ran for its full eight seconds. An answer to a
  // poll that was still under way would show here as another status or a ticket id.
  EXPECT_EQ(matchmaking.Status(), MatchmakingStatus::None);
  EXPECT_TRUE(matchmaking.ActiveTicketID().empty());

  // This search is left open on purpose: the logout has to end it without a cancel before it.
  ASSERT_TRUE(Await<QRVFindMatchResult>([&](const auto& done) {
                matchmaking.FindMatch({"Even Duel", std::nullopt, "", 0, {}}, done);
              }).IsSuccess);
  // Called on the module base and not on the matchmaking module. The status is read straight
  // afterwards, so the reset has to be done when the call returns.
  QRVModule::LogoutProcces();
  EXPECT_EQ(matchmaking.Status(), MatchmakingStatus::None);
  // Only the last event is compared, so the test does not fix which states the logout passes
  // through on its way to None.
  EXPECT_EQ(statuses.back(), MatchmakingStatus::None);
}

}  // namespace
}  // namespace velkor::backend
