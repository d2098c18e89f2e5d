// The battle passes on the suite's database: experience that makes levels, each level's side paid once, the daily
// limit, tickets bought through the catalogue purchase between the two checks, and the pass's tasks.

#include <gtest/gtest.h>

#include <future>

#include "protocol/functions.h"
#include "protocol/wrapper.h"
#include "server/calls/native_call.h"
#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// 24 * 60 * 60 * 1000. The 64-bit type also makes days * DAY_MS a 64-bit product, since 25 days of
// milliseconds no longer fit a 32-bit int.
constexpr std::int64_t DAY_MS = 86'400'000;

// The tests work on one pass, S1, and on numbers from the suite's content: 100 experience a level,
// 200 gold on level 0, a ticket at 300 DM. A change to that content changes what they expect.
class BattlePassFunctions : public test::FunctionTest {
 protected:
  Json Pass(const Caller& caller, std::string function, Json body = Json::Object()) {
    body.Set("BattlePassID", "S1");
    return Run(caller, std::move(function), std::move(body));
  }

  // More than a read: asking for the pass can also pay out what the previous run's bank still
  // owes, which the last test relies on.
  Json State(const Caller& caller) { return Pass(caller, "GetBattlePassFullInformation")["ProfileState"]; }

  // The operator makes the call and names the player, so a test can jump to a level. The player's
  // own calls go without a ProfileID and are bounded by the hour.
  void AddExperience(const Caller& caller, int amount) {
    const auto added =
        Pass(op, "AddBattlePassExpirience", Json::Object({{"ProfileID", caller.profileId}, {"ExpToAdd", amount}}));
    ASSERT_FALSE(added.Has("Error")) << added.Dump();
  }

  Json Claim(const Caller& caller, int level, bool premium) {
    return Pass(caller, "GetRewardFromBattlePassInstance",
                Json::Object({{"LevelIndex", level}, {"IsPremium", premium}}));
  }

  void Give(const Caller& caller, std::string code, int amount) {
    Run(op, "AddProfileVirtualCurrency",
        Json::Object({{"ProfileID", caller.profileId}, {"Code", std::move(code)}, {"Amount", amount}}));
  }

  // Gives -1 when the wallet does not list the currency, so that a balance that could not be read
  // is not taken for 0.
  int Balance(const Caller& caller, std::string_view code) {
    return Run(caller, "GetProfileVirtualCurrency")["Currencies"][code]["Value"].IntOr(-1);
  }

  // Goes through the native purchase call, as the client's shop does, and not through a cloud
  // function. The price and currency are what the client claims; the server must hold them against
  // its catalogue.
  ServiceError Buy(const Caller& caller, std::string catalog, std::string item, std::string code, std::int64_t price) {
    const auto body = protocol::ToJson(
        protocol::PurchaseItemRequest{std::move(catalog), std::move(item), price, "", std::move(code), 0});
    // The handler answers through a callback, perhaps later. The promise is captured by reference,
    // so this function must not return before the answer has come; get() below waits for it.
    std::promise<Reply> reply;
    (*FindNativeHandler(protocol::NativeCall::PurchaseItem))(
        NativeRequest{protocol::NativeCall::PurchaseItem, body, caller, "", "", test.context},
        [&](Reply answer) { reply.set_value(std::move(answer)); });
    const auto answer = reply.get_future().get();
    const auto envelope = protocol::ReadEnvelope(answer.body, answer.httpCode);
    return envelope.error ? envelope.error->error : ServiceError::Success;
  }

  /// Moves the player's start in the run back by `days`, as if it had joined then.
  void JoinedDaysAgo(const Caller& caller, int days) {
    test.store.Get().WriteNow([&](Transaction& db) {
      // Moves a stored start and creates none: a player without a progress row stays as it was.
      // One day takes 86,400,000 from joined_ms.
      db.Execute("UPDATE battle_pass_progress SET joined_ms = joined_ms - ? WHERE profile_id = ?",
                 {days * DAY_MS, caller.profileId});
    });
  }
};

TEST_F(BattlePassFunctions, ExperienceMakesLevelsOfTheStep) {
  const auto states = Run(ace, "GetPlayerBattlePassStates", Json::Object({{"BattlePassID", ""}}));
  ASSERT_EQ(states["ProfileStates"].Size(), 1) << states.Dump();
  EXPECT_EQ(states["ProfileStates"][0]["PlayerLevel"].IntOr(-1), 0);
  EXPECT_EQ(states["ProfileStates"][0]["RewardBadgeCount"].IntOr(-1), 1) << "level 0's default reward, at once";

  // At 100 a level, 150 makes level 1 with 50 towards the next.
  AddExperience(ace, 150);
  const auto state = State(ace);
  EXPECT_EQ(state["PlayerLevel"].IntOr(-1), 1);
  EXPECT_EQ(state["ExpOfCurrentLevel"].IntOr(-1), 50);
  EXPECT_EQ(state["ExpStep"].IntOr(-1), 100);
  EXPECT_EQ(state["PlayerExp"].IntOr(-1), 150);

  // A player's own game adds a bounded amount an hour.
  EXPECT_FALSE(Pass(ace, "AddBattlePassExpirience", Json::Object({{"ExpToAdd", 10}})).Has("Error"));
  // 10 were added already, so 1,000 more would make 1,010 in the hour. The call is refused as a
  // whole and not cut to fit, so the total stays at 150 + 10 = 160.
  const auto flood = Pass(ace, "AddBattlePassExpirience", Json::Object({{"ExpToAdd", 1000}}));
  EXPECT_EQ(Code(flood), static_cast<int>(ErrorCode::INVALID_INPUT)) << flood.Dump();
  EXPECT_EQ(State(ace)["PlayerExp"].IntOr(-1), 160);
}

TEST_F(BattlePassFunctions, AFinishedMatchBringsExperienceOnceWithinTheHoursBound) {
  // The report id is what makes a match count once, so a test that means a new match must pass a
  // new id.
  auto report = [&](std::string id, Json stats) {
    return Run(ace, "GameAchievements",
               Json::Object({{"action", "report"}, {"reportId", std::move(id)}, {"stats", std::move(stats)}}));
  };
  // A match 20, a kill 10 each, a win 50.
  ASSERT_TRUE(report(std::string(32, 'a'), Json::Object({{"kills", 3}, {"won", true}}))["ok"].BoolOr(false));
  // 20 for the match, 3 * 10 for the kills and 50 for the win make 100.
  EXPECT_EQ(State(ace)["PlayerExp"].IntOr(-1), 100);
  EXPECT_TRUE(report(std::string(32, 'a'), Json::Object({{"kills", 3}, {"won", true}}))["duplicate"].BoolOr(false));
  EXPECT_EQ(State(ace)["PlayerExp"].IntOr(-1), 100) << "a report sent again counts once";
  ASSERT_TRUE(report(std::string(32, 'b'), Json::Object({{"kills", 0}, {"won", false}}))["ok"].BoolOr(false));
  EXPECT_EQ(State(ace)["PlayerExp"].IntOr(-1), 120) << "a match lost without a kill still counts";

  // The matches and the game's own additions share the hour's 1,000.
  EXPECT_FALSE(Pass(ace, "AddBattlePassExpirience", Json::Object({{"ExpToAdd", 800}})).Has("Error"));
  // 120 + 800 = 920 are used, so 80 are left in the hour. A thousand kills are worth far more, and
  // the report is still accepted with its experience cut to those 80.
  ASSERT_TRUE(report(std::string(32, 'c'), Json::Object({{"kills", 1000}, {"won", true}}))["ok"].BoolOr(false));
  EXPECT_EQ(State(ace)["PlayerExp"].IntOr(-1), 1000) << "what is left of the hour, 80, though the pass holds 1,200";
  // The game's own addition is refused rather than cut, even for a single point, once the hour is
  // used up.
  const auto more = Pass(ace, "AddBattlePassExpirience", Json::Object({{"ExpToAdd", 1}}));
  EXPECT_EQ(Code(more), static_cast<int>(ErrorCode::INVALID_INPUT)) << more.Dump();
  EXPECT_EQ(State(bee)["PlayerExp"].IntOr(-1), 0) << "another's matches are his own";
}

TEST_F(BattlePassFunctions, EachSideOfALevelIsPaidOnce) {
  // Read first, so the checks compare differences and do not depend on what a new player starts
  // with.
  const auto gold = Balance(ace, "GD");
  const auto paid = Claim(ace, 0, false);
  ASSERT_FALSE(paid.Has("Error")) << paid.Dump();
  EXPECT_EQ(paid["RewardResult"]["GrantedCurrencies"]["GD"].IntOr(-1), 200);
  EXPECT_EQ(Balance(ace, "GD"), gold + 200);
  EXPECT_EQ(Code(Claim(ace, 0, false)), static_cast<int>(ErrorCode::ALREADY_REWARDED));
  EXPECT_EQ(Balance(ace, "GD"), gold + 200);
  // The list holds level indexes, so level 0 appears as 0, and the refused second claim did not
  // add it again.
  EXPECT_EQ(State(ace)["CollectedSimpleReward"], Json::Array({Json(0)}));

  // Ace has no experience here and stands on level 0. A level that exists but is closed and an
  // index outside the pass are told apart by their codes.
  const struct {
    int level;
    bool premium;
    ErrorCode refusal;
  } refused[] = {
      {0, true, ErrorCode::REWARD_NOT_AVAILAVLE},   // premium without a ticket
      {2, false, ErrorCode::REWARD_NOT_AVAILAVLE},  // not reached
      {40, false, ErrorCode::INVALID_INDEX},
      {-1, false, ErrorCode::INVALID_INDEX},
  };
  for (const auto& [level, premium, refusal] : refused) {
    EXPECT_EQ(Code(Claim(ace, level, premium)), static_cast<int>(refusal)) << level << (premium ? " premium" : "");
  }
  // Checked once after the loop: none of the four refusals may have paid something before it said
  // no.
  EXPECT_EQ(Balance(ace, "GD"), gold + 200);
}

TEST_F(BattlePassFunctions, TheDailyLimitOpensThreeLevelsADayFromTheStart) {
  AddExperience(ace, 450);  // level 4
  // The first day opens levels 0, 1 and 2, so 2 is the last that can be claimed, although the
  // experience reaches level 4.
  EXPECT_FALSE(Claim(ace, 2, false).Has("Error"));
  const auto held = Claim(ace, 3, false);
  EXPECT_EQ(Code(held), static_cast<int>(ErrorCode::REWARD_NOT_AVAILAVLE)) << held.Dump();
  EXPECT_EQ(State(ace)["RewardBadgeCount"].IntOr(-1), 2) << "levels 0 and 1 wait; 3 and 4 are held back";

  // With the start one day back, the second day opens levels 3 to 5, and both held levels can be
  // claimed without new experience.
  JoinedDaysAgo(ace, 1);
  EXPECT_FALSE(Claim(ace, 3, false).Has("Error"));
  EXPECT_FALSE(Claim(ace, 4, false).Has("Error"));
}

TEST_F(BattlePassFunctions, ATicketIsBoughtBetweenItsTwoChecksAndHeldOnce) {
  // The second check runs first here on purpose: it must look for a real purchase and not take the
  // client's word that one was made.
  const auto before = Pass(ace, "PostTicketPurchaseProccess", Json::Object({{"TicketID", "officer"}}));
  EXPECT_EQ(Code(before), static_cast<int>(ErrorCode::TICKET_NOT_FOUND)) << "nothing was bought yet";
  const auto unknown = Pass(ace, "PreTicketPurchaseProccess", Json::Object({{"TicketID", "general"}}));
  EXPECT_EQ(Code(unknown), static_cast<int>(ErrorCode::TICKET_NOT_FOUND));

  const auto instance = Pass(ace, "PreTicketPurchaseProccess", Json::Object({{"TicketID", "officer"}}));
  ASSERT_EQ(instance["ID"].StringOr(), "S1") << instance.Dump();
  EXPECT_EQ(instance["PaidTickets"][0]["Price"]["CurrencyValue"].IntOr(-1), 300);

  Give(ace, "DM", 400);
  // Both bad offers come while ace can pay, so the refusals are about the offer: 30 is not the
  // price of 300, and the ticket is not sold for GD. The balance of 400 shows that neither took a
  // part payment.
  EXPECT_EQ(Buy(ace, "QRVBattlePass", "qrvbp.S1.officer", "DM", 30), ServiceError::WrongPrice);
  EXPECT_EQ(Buy(ace, "QRVBattlePass", "qrvbp.S1.officer", "GD", 300), ServiceError::ItemNotForSale);
  EXPECT_EQ(Balance(ace, "DM"), 400);
  // 400 - 300 leaves 100.
  EXPECT_EQ(Buy(ace, "QRVBattlePass", "qrvbp.S1.officer", "DM", 300), ServiceError::Success);
  EXPECT_EQ(Balance(ace, "DM"), 100);

  const auto after = Pass(ace, "PostTicketPurchaseProccess", Json::Object({{"TicketID", "officer"}}));
  EXPECT_EQ(after["TicketCatalogID"].StringOr(), "qrvbp.S1.officer") << after.Dump();
  const auto state = State(ace);
  EXPECT_TRUE(state["PremiumAccess"].BoolOr(false));
  EXPECT_TRUE(state["TasksAccess"].BoolOr(false));
  EXPECT_EQ(state["PurchasedTickets"], Json::Array({Json("qrvbp.S1.officer")}));
  EXPECT_FALSE(Claim(ace, 0, true).Has("Error")) << "the premium side opens";

  // The first check now stops an honest client. The purchase below is sent without it and must be
  // refused by the purchase call itself.
  EXPECT_EQ(Code(Pass(ace, "PreTicketPurchaseProccess", Json::Object({{"TicketID", "officer"}}))),
            static_cast<int>(ErrorCode::ALREADY_PURCHASED));
  Give(ace, "DM", 300);
  // 100 left, 10 from level 0's premium side and 300 more.
  EXPECT_EQ(Buy(ace, "QRVBattlePass", "qrvbp.S1.officer", "DM", 300), ServiceError::ItemNotForSale);
  EXPECT_EQ(Balance(ace, "DM"), 410) << "a second purchase charges nothing";
  // The default is true, so an answer without the field fails the check instead of passing for "no
  // access".
  EXPECT_FALSE(State(bee)["PremiumAccess"].BoolOr(true)) << "the ticket is the buyer's alone";
}

TEST_F(BattlePassFunctions, TasksNeedTheirTicketAndPayOnceWhenDone) {
  const auto closed = Pass(ace, "GetBattlePassTasks");
  EXPECT_EQ(Code(closed), static_cast<int>(ErrorCode::TASKS_NOT_AVAILABLE)) << closed.Dump();
  // The operator's grant opens the tasks without a purchase, so no wallet is involved before the
  // reward is paid.
  EXPECT_FALSE(
      Pass(op, "GrantTicket", Json::Object({{"ProfileID", ace.profileId}, {"TicketID", "officer"}})).Has("Error"));
  EXPECT_EQ(Code(Pass(ace, "GrantTicket", Json::Object({{"TicketID", "officer"}}))), -1)
      << "a player cannot grant itself a ticket";

  const auto tasks = Pass(ace, "GetBattlePassTasks");
  ASSERT_EQ(tasks["Tasks"].Size(), 3) << tasks.Dump();
  EXPECT_TRUE(tasks.Has("NextResetDate"));

  // The hunter counts kills: the matches played move it, not the game's own points.
  const auto own = Pass(ace, "AddBattlePassTasksPoints", Json::Object({{"TaskID", "bp_hunter"}, {"Points", 10}}));
  EXPECT_EQ(Code(own), static_cast<int>(ErrorCode::ACTION_BLOCKED)) << own.Dump();
  EXPECT_EQ(tasks["Tasks"][0]["CustomDataClassName"], Json("MatchFeed")) << "so its row offers no point";
  // One counter serves both players, so no id repeats and no report is dropped as a duplicate. The
  // format gives 32 hex digits: the first report is 31 zeros and a 1.
  int reports = 0;
  auto report = [&](const Caller& who, int kills) {
    const auto id = fmt::format("{:032x}", ++reports);
    return Run(who, "GameAchievements",
               Json::Object({{"action", "report"}, {"reportId", id}, {"stats", Json::Object({{"kills", kills}})}}));
  };
  auto hunter = [&](const Caller& who) -> Json {
    // Kept in a variable so that the tasks stay alive while the loop walks them. When the task is
    // not shown the result is null, which equals no step count.
    const auto shown = Pass(who, "GetBattlePassTasks");
    for (const Json& task : shown["Tasks"].Items()) {
      if (task["ID"] == Json("bp_hunter")) return task["TaskState"]["CurrentStep"];
    }
    return Json();
  };
  ASSERT_TRUE(report(ace, 3)["ok"].BoolOr(false));
  EXPECT_EQ(hunter(ace), Json(3));
  ASSERT_TRUE(report(bee, 3)["ok"].BoolOr(false));
  EXPECT_EQ(Code(Pass(bee, "GetBattlePassTasks")), static_cast<int>(ErrorCode::TASKS_NOT_AVAILABLE))
      << "without the ticket, the kills count for nothing here";
  // At 3 of 10 steps the reward must still be refused.
  EXPECT_EQ(Code(Pass(ace, "PickupBattlePassTaskReward", Json::Object({{"TaskID", "bp_hunter"}}))),
            static_cast<int>(ErrorCode::TASK_NOT_COMPLETE));
  // 3 + 20 would be 23, but the task ends at 10 steps, and that is where the count stays.
  ASSERT_TRUE(report(ace, 20)["ok"].BoolOr(false));
  EXPECT_EQ(hunter(ace), Json(10)) << "kept within its steps";

  // Taken after the reports, so that the difference of 600 is the task's reward alone.
  const auto gold = Balance(ace, "GD");
  const auto paid = Pass(ace, "PickupBattlePassTaskReward", Json::Object({{"TaskID", "bp_hunter"}}));
  EXPECT_TRUE(paid["Task"]["TaskState"]["Rewarded"].BoolOr(false)) << paid.Dump();
  EXPECT_EQ(Balance(ace, "GD"), gold + 600);
  EXPECT_EQ(Code(Pass(ace, "PickupBattlePassTaskReward", Json::Object({{"TaskID", "bp_hunter"}}))),
            static_cast<int>(ErrorCode::TASK_ALREADY_REWARDED));
  EXPECT_EQ(Balance(ace, "GD"), gold + 600);
}

TEST_F(BattlePassFunctions, TheLastRunsBankIsPaidOnceToThoseWhoseTicketOpenedIt) {
  // Read before the rows of the earlier run exist, so this call has no old bank to pay. The run's
  // number follows the dash: "S1-5" gives 5, and the run before it is "S1-4".
  const auto current = State(ace)["InstanceID"].StringOr();
  const auto run = std::stoi(current.substr(current.find('-') + 1));
  ASSERT_GE(run, 2) << "the content's pass has run before";
  const auto last = fmt::format("S1-{}", run - 1);
  // Written straight into the tables, because the functions used here act on the current run. Both
  // players get the same 450 experience, level 4, so the ticket added for ace is the only
  // difference between them.
  test.store.Get().WriteNow([&](Transaction& db) {
    for (const auto* who : {&ace, &bee}) {
      db.Execute(
          "INSERT INTO battle_pass_progress (profile_id, pass_id, instance_id, experience, joined_ms) "
          "VALUES (?, 'S1', ?, 450, 0)",
          {who->profileId, last});
    }
    db.Execute(
        "INSERT INTO battle_pass_tickets (profile_id, pass_id, instance_id, ticket_id, granted_ms) "
        "VALUES (?, 'S1', ?, 'officer', 0)",
        {ace.profileId, last});
  });
  // Level 4 of the last run reached level 3's bank of 30 diamonds; Bee had no ticket that opens the bank.
  Run(ace, "GetPlayerBattlePassStates", Json::Object({{"BattlePassID", ""}}));
  EXPECT_EQ(Balance(ace, "DM"), 30);
  // A second read must find the bank already paid; without that record each look at the pass would
  // add another 30.
  State(ace);
  EXPECT_EQ(Balance(ace, "DM"), 30) << "paid once";
  // Bee has to ask for the pass as well, since the asking is what pays. Without this call a
  // balance of 0 would prove nothing.
  State(bee);
  EXPECT_EQ(Balance(bee, "DM"), 0);
}

}  // namespace
}  // namespace velkor::server
