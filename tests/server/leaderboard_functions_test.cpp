// The leaderboard functions in-process, on the suite's database: the server's sums of what matches send, zero-based
// places with the asking profile's own row, the weekly reset by the server's clock, and the updates it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <future>
#include <tuple>

#include "protocol/wrapper.h"
#include "server/accounts/account_store.h"
#include "server/accounts/login.h"
#include "server/calls/execute_function.h"
#include "server/functions/leaderboards/statistics_store.h"
#include "tests/server/support/test_store.h"

namespace velkor::server {
namespace {

// Sends kills for a handful of players and checks the sums, places and pages that come back.
// Update and Board build the requests, Run sends them and waits, and Names flattens a page into
// short strings that can be compared at once. Time matters throughout: ties go to whoever reached
// the value first, and a new week starts an empty board. Tests therefore move the board's clock
// through Shift, and TearDown moves it back by the total, since that clock lives outside the
// fixture.
constexpr std::int64_t WEEK_MS = 7LL * 24 * 60 * 60 * 1000;

class LeaderboardFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    test.store.Get().WriteNow([&](Transaction& db) {
      // The order fixes the indexes used below, from players[0] for Ace to players[4] for Eve.
      for (const char* name : {"Ace", "Bee", "Cat", "Dan", "Eve"}) {
        const auto row = CreateAccount(db, {fmt::format("{}@example.org", name), name, name, ""});
        players.push_back(Caller{row.profileId, row.entityId, name, false});
      }
    });
  }

  // Blocks on the promise until the callback has answered. A call turned down as a whole yields
  // "Refused" and not "Error", so a check for "Error" tells just of failures the function itself
  // reported.
  Json Run(const Caller& caller, std::string name, Json parameter = Json::Object()) {
    std::promise<protocol::ExecuteFunctionResult> result;
    RunCloudFunction(test.context, caller, {std::move(name), std::move(parameter)},
                     [&](protocol::ExecuteFunctionResult answer) { result.set_value(std::move(answer)); });
    const auto answer = result.get_future().get();
    if (answer.error) return Json::Object({{"Refused", answer.error->error}});
    return Json::TryParse(protocol::Unwrap(answer.functionResult.StringOr()).value_or("")).value_or(Json());
  }

  // The value is one match's kills, which the server adds to the week's sum. It is a Json so that
  // a test can send something other than a number.
  Json Update(const Caller& caller, Json value, std::string_view statistic = "WeeklyKillCount") {
    return Run(caller, "UpdateStatisticPoint",
               Json::Object({{"ProfileID", caller.profileId},
                             {"StatisticName", std::string(statistic)},
                             {"StatisticValue", std::move(value)}}));
  }

  // A null version asks for the running week. The start is a zero-based place, and LoadProfileData
  // brings the public profile data with each row.
  Json Board(const Caller& caller, std::string_view function, int maxCount, int start = 0, Json version = Json()) {
    return Run(caller, std::string(function),
               Json::Object({{"ProfileID", caller.profileId},
                             {"StatisticName", "WeeklyKillCount"},
                             {"Constraints", Json::Object({{"LoadProfileData", true}})},
                             {"MaxCount", maxCount},
                             {"Version", std::move(version)},
                             {"StartPostion", start}}));
  }

  // Writes each row as name, value and place, such as "Bee:9@0". A missing number turns into -1
  // and so fails the comparison.
  static std::vector<std::string> Names(const Json& board) {
    std::vector<std::string> names;
    for (const auto& row : board["Leaderboard"].Items())
      names.push_back(fmt::format("{}:{}@{}", row["DisplayName"].StringOr(), row["StatisticValue"].IntOr(-1),
                                  row["StatisticPosition"].IntOr(-1)));
    return names;
  }

  // Runs after a failed assertion too, so a shifted clock doesn't carry over into the next test.
  void TearDown() override { ShiftBoardClock(-shifted); }
  // Tests must move the clock through here: a direct call to ShiftBoardClock would be missing from
  // the total that TearDown takes back.
  void Shift(std::int64_t ms) {
    ShiftBoardClock(ms);
    shifted += ms;
  }

  test::TestContext test;
  std::vector<Caller> players;
  std::int64_t shifted = 0;
};

TEST_F(LeaderboardFunctions, MatchesAddUpAndEveryAnswerCarriesTheOwnRow) {
  // The names are references into the players vector, so it must not grow while they are in use.
  const auto& [ace, bee, cat, dan, eve] = std::tie(players[0], players[1], players[2], players[3], players[4]);
  const auto first = Update(ace, 3);
  EXPECT_EQ(first["StatisticValue"], Json(3));
  EXPECT_EQ(first["StatisticPosition"], Json(0));
  EXPECT_EQ(Update(ace, 4)["StatisticValue"], Json(7)) << "the week's sum, not the last match";
  Update(bee, 9);
  // Ties go by the millisecond each reached its value: Cat's 7 comes in a later one than Ace's.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Update(cat, 7);
  // The board now stands at Bee 9, Ace 7, Cat 7, Dan 1. Eve has no row.
  Update(dan, 1);

  const auto top = Board(ace, "GetLeaderboard", 2);
  EXPECT_EQ(Names(top), (std::vector<std::string>{"Bee:9@0", "Ace:7@1"}));
  EXPECT_EQ(top["ProfileEntry"]["StatisticPosition"], Json(1));
  EXPECT_EQ(top["Version"], Json(0));
  EXPECT_TRUE(top["NextReset"].IsString());

  // A profile outside the page still has its row, at its own place; one with no kills stands after the last.
  EXPECT_EQ(Board(dan, "GetLeaderboard", 2)["ProfileEntry"]["StatisticPosition"], Json(3));
  const auto none = Board(eve, "GetLeaderboard", 10);
  // Four rows fill places 0 to 3, so a profile without a row is given place 4, with value 0.
  EXPECT_EQ(none["ProfileEntry"]["StatisticPosition"], Json(4));
  EXPECT_EQ(none["ProfileEntry"]["StatisticValue"], Json(0));
  EXPECT_EQ(Names(Board(bee, "GetLeaderboard", 2, 2)), (std::vector<std::string>{"Cat:7@2", "Dan:1@3"}));

  // The stretch starts half the count above the player: Dan is at 3, so it runs from 3 - 2 = 1. It
  // ends with the board, giving three rows of the four asked for, and doesn't reach further up to
  // fill the gap.
  EXPECT_EQ(Names(Board(dan, "GetLeaderboardAroundPlayer", 4)),
            (std::vector<std::string>{"Ace:7@1", "Cat:7@2", "Dan:1@3"}));
  // With no friends added, this board can hold just the asker's own row, and Eve has none.
  EXPECT_EQ(Names(Board(eve, "GetFriendsLeaderboard", 4)), std::vector<std::string>{});
  EXPECT_EQ(Names(Board(bee, "GetFriendsLeaderboard", 4)), std::vector<std::string>{"Bee:9@0"});
}

// The places are kept by counts of values and of ties by the hour: every page, every place and every stretch around a
// player must still be what ranking all the rows gives, as rows move, tie across hours and go.
TEST_F(LeaderboardFunctions, PagesAndPlacesAgreeWithTheWholeBoardRanked) {
  constexpr std::int64_t HOUR_MS = 60LL * 60 * 1000;
  // Makes nine players. Matches are sent for the first eight, so Ivy covers the case of a profile
  // without a row.
  test.store.Get().WriteNow([&](Transaction& db) {
    for (const char* name : {"Fay", "Gus", "Hal", "Ivy"}) {
      const auto row = CreateAccount(db, {fmt::format("{}@example.org", name), name, name, ""});
      players.push_back(Caller{row.profileId, row.entityId, name, false});
    }
  });
  // A day into a week, so that the hours the updates are spread over stay in it.
  Shift(WeekStartMs(WeekOf(BoardNowMs())) + 24 * HOUR_MS - BoardNowMs());

  // One row of a plain model of the board, kept beside the server's and ranked by sorting, to
  // compare the two.
  struct Standing {
    std::string name;
    int value = 0;
    int reached = 0;  ///< when the row reached its value, in order of updates
  };
  std::vector<Standing> board;
  int updates = 0;
  // Plays one match on the server and in the model. The clock moves before the update, so each
  // update has its own time and ties have a clear order. The ten sends make four jumps of two
  // hours, about 8 hours in all, which stays well inside the week.
  const auto send = [&](int player, int kills) {
    // Some ties come within an hour, some hours apart.
    Shift(updates % 3 == 0 ? 2 * HOUR_MS : 7);
    Update(players[player], kills);
    const auto& name = players[player].displayName;
    auto found = std::ranges::find(board, name, &Standing::name);
    if (found == board.end()) found = board.insert(board.end(), {name, 0, 0});
    found->value += kills;
    // Set on each update, so a row that climbs to a value others already hold ranks behind them.
    found->reached = updates++;
  };
  // Sorts a copy of the model and asks the server for every page and every player's surroundings.
  // Called after each round of changes, it would show counts that had drifted from the rows.
  const auto expectRanked = [&](std::string_view when) {
    auto ranked = board;
    std::ranges::sort(ranked, [](const Standing& a, const Standing& b) {
      return a.value != b.value ? a.value > b.value : a.reached < b.reached;
    });
    std::vector<std::string> all;
    all.reserve(ranked.size());
    for (std::size_t i = 0; i < ranked.size(); ++i)
      all.push_back(fmt::format("{}:{}@{}", ranked[i].name, ranked[i].value, i));
    // Cuts the expected page out of the full ranking. A start above the board is moved to 0 and
    // the count stays whole: the leader at place 0 asks from -2 and still gets 4 rows. At the end
    // the page is cut short.
    const auto slice = [&](std::int64_t from, std::int64_t count) {
      from = std::clamp<std::int64_t>(from, 0, std::ssize(all));
      return std::vector<std::string>(all.begin() + from, all.begin() + std::min(from + count, std::ssize(all)));
    };
    // The last start equals the number of rows, so the empty page past the end is checked too.
    for (int start = 0; start <= std::ssize(all); ++start)
      EXPECT_EQ(Names(Board(players[0], "GetLeaderboard", 3, start)), slice(start, 3)) << when << ", from " << start;
    for (const auto& player : players) {
      // For a player without a row the search returns the end, which makes the place equal to the
      // number of rows, just what the server should report.
      const auto place = std::ranges::find(ranked, player.displayName, &Standing::name) - ranked.begin();
      const auto around = Board(player, "GetLeaderboardAroundPlayer", 4);
      EXPECT_EQ(around["ProfileEntry"]["StatisticPosition"], Json(place)) << when << ", " << player.displayName;
      // With 8 rows, the player at place 7 expects places 5 to 7, and a player without a row
      // expects the last two, 6 and 7.
      EXPECT_EQ(Names(around), slice(place - 2, place < std::ssize(all) ? 4 : 2)) << when << ", " << player.displayName;
    }
  };

  // Gives the fives to Ace, Cat and Fay and the threes to Bee, Eve and Hal, then Gus with 2 and
  // Dan with 1. Ace and Cat tie milliseconds apart, Fay joins them two hours later.
  for (const auto& [player, kills] : {std::pair{0, 5}, {1, 3}, {2, 5}, {3, 1}, {4, 3}, {5, 5}, {6, 2}, {7, 3}}) {
    send(player, kills);
  }
  expectRanked("as sent");
  send(3, 4);  // Dan's 1 becomes a 5, last among the fives
  send(6, 1);  // Gus's 2 becomes a 3
  // Now the fives are Ace, Cat, Fay, Dan and the threes Bee, Eve, Hal, Gus: both moved rows stand
  // last in their tie.
  expectRanked("after rows moved");
  // Without a ProfileID the reset applies to the caller. Cat leaves the middle of a tie, so Fay
  // and everyone after must move up by one.
  EXPECT_FALSE(Run(players[2], "ResetPlayerStatistics").Has("Error"));
  std::erase_if(board, [&](const Standing& each) { return each.name == players[2].displayName; });
  expectRanked("after a reset of Cat's");
}

TEST_F(LeaderboardFunctions, AProfileTellsItsStatisticsAndADeletedOneLeavesTheBoard) {
  const auto& [ace, bee, cat] = std::tie(players[0], players[1], players[2]);
  Update(ace, 4);
  Update(bee, 9);
  Update(cat, 2);
  // Bee asks about Ace, so the position has to be that of the profile named, 1 behind Bee's 9, and
  // not the caller's own.
  const auto detail =
      Run(bee, "GetProfileDetail",
          Json::Object({{"ProfileID", ace.profileId}, {"Constraints", Json::Object({{"LoadStatistics", true}})}}));
  EXPECT_EQ(detail["Statistics"]["WeeklyKillCount"]["Value"], Json(4));
  EXPECT_EQ(detail["Statistics"]["WeeklyKillCount"]["Position"], Json(1));
  test.store.Get().Read([&](Transaction& db) {
    const auto account = FindAccount(db, cat.profileId);
    ASSERT_TRUE(account);
    const auto login = InfoPayloadOf(db, test.content, *account, {.getStatistics = true});
    // At login the statistics are an array of rows carrying their names, unlike the profile detail
    // above, which is keyed by name.
    EXPECT_EQ(login["Statistics"],
              Json::Array({Json::Object({{"StatisticName", "WeeklyKillCount"}, {"Value", 2}, {"Version", 0}})}));
  });

  EXPECT_FALSE(Run(bee, "DeleteMasterPlayerAccount").Has("Error"));
  // With Bee's row gone the places close up: Ace moves from 1 to 0 and Cat from 2 to 1. The next
  // line checks Cat's place through another function.
  EXPECT_EQ(Names(Board(ace, "GetLeaderboard", 10)), (std::vector<std::string>{"Ace:4@0", "Cat:2@1"}));
  EXPECT_EQ(Board(cat, "GetLeaderboardAroundPlayer", 1)["ProfileEntry"]["StatisticPosition"], Json(1));
}

TEST_F(LeaderboardFunctions, AnotherPlayersPublicDataOnlyIsShown) {
  auto& ace = players[0];
  auto& bee = players[1];
  test.store.Get().WriteNow([&](Transaction& db) {
    // The rows go straight into the table, so the test can also hold a key that others must not
    // see.
    for (const auto& [key, value] : {std::pair{"level", "12"}, {"flag", "de"}, {"secret", "x"}})
      db.Execute("INSERT INTO profile_data (profile_id, data_key, value, updated_ms) VALUES (?, ?, ?, 0)",
                 {bee.profileId, key, value});
  });
  // Bee needs a value first, or there would be no row to carry the data.
  Update(bee, 2);
  const auto data = Board(ace, "GetLeaderboard", 1)["Leaderboard"][0]["ProfileData"]["Data"];
  EXPECT_EQ(data["level"], Json("12"));
  EXPECT_EQ(data["flag"], Json("de"));
  EXPECT_FALSE(data.Has("secret"));
}

TEST_F(LeaderboardFunctions, AWeekLaterTheBoardBeginsAgainAndThePastStaysReadable) {
  auto& ace = players[0];
  Update(ace, 5);
  // Exactly one week on is a new version whatever the weekday the test runs on.
  Shift(WEEK_MS);
  const auto fresh = Board(ace, "GetLeaderboard", 10);
  EXPECT_EQ(fresh["Leaderboard"].Size(), 0);
  EXPECT_EQ(fresh["Version"], Json(1));
  // The sum starts over: 2 and not 5 + 2 = 7, while version 0 still shows the 5.
  EXPECT_EQ(Update(ace, 2)["StatisticValue"], Json(2));
  EXPECT_EQ(Names(Board(ace, "GetLeaderboard", 10, 0, Json(0))), std::vector<std::string>{"Ace:5@0"});
  EXPECT_TRUE(Board(ace, "GetLeaderboard", 10, 0, Json(2)).Has("Error")) << "a version yet to come";
}

TEST_F(LeaderboardFunctions, UpdatesNoMatchCouldSendAreRefused) {
  auto& ace = players[0];
  auto& bee = players[1];
  // Bodies without a ProfileID speak for the caller, so each one is wrong in just the way its text
  // says.
  const struct {
    Json body;
    std::string why;
  } refused[] = {
      {Json::Object({{"StatisticName", "WeeklyKillCount"}, {"StatisticValue", -1}}), "negative"},
      {Json::Object({{"StatisticName", "WeeklyKillCount"}, {"StatisticValue", 501}}), "more than a match gives"},
      {Json::Object({{"StatisticName", "WeeklyKillCount"}, {"StatisticValue", 2.5}}), "not whole"},
      {Json::Object({{"StatisticName", "WeeklyKillCount"}, {"StatisticValue", "3"}}), "not a number"},
      {Json::Object({{"StatisticName", "PlayerExp"}, {"StatisticValue", 3}}), "the server's own"},
      {Json::Object({{"StatisticName", "Gold"}, {"StatisticValue", 3}}), "unknown"},
      {Json::Object({{"ProfileID", bee.profileId}, {"StatisticName", "WeeklyKillCount"}, {"StatisticValue", 3}}),
       "another player's"},
  };
  for (const auto& [body, why] : refused) {
    // Both functions must refuse each body, as either could otherwise put a value on the board.
    for (const char* function : {"UpdateStatisticPoint", "AddStatisticPoint"})
      EXPECT_TRUE(Run(ace, function, body).Has("Error")) << function << ": " << why;
  }
  EXPECT_TRUE(Run(ace, "ResetPlayerStatistics", Json::Object({{"ProfileID", bee.profileId}})).Has("Error"));
  // A page size of 0 and one of 101 both lie outside what may be asked for.
  EXPECT_TRUE(Board(ace, "GetLeaderboard", 0).Has("Error"));
  EXPECT_TRUE(Board(ace, "GetLeaderboard", 101).Has("Error"));
  EXPECT_EQ(Board(ace, "GetLeaderboard", 10)["Leaderboard"].Size(), 0) << "nothing refused was stored";

  Update(ace, 4);
  EXPECT_FALSE(Run(ace, "ResetPlayerStatistics").Has("Error"));
  // A reset removes the row itself; a row left at 0 would still be counted here.
  EXPECT_EQ(Board(ace, "GetLeaderboard", 10)["Leaderboard"].Size(), 0);
}

}  // namespace
}  // namespace velkor::server
