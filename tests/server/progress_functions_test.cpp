// The functions that the cloud save and the match reports call, in-process on the suite's database: currencies that
// exist at 0 and never go below it, amounts that must be whole and positive, and achievement tiers paid once.

#include <gtest/gtest.h>

#include "server/accounts/account_store.h"
#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

class ProgressFunctions : public test::FunctionTest {
 protected:
  int Balance(const Caller& caller, std::string_view code) {
    return Run(caller, "GetProfileVirtualCurrency")["Currencies"][code]["Value"].IntOr(-1);
  }

  Json Change(const Caller& caller, std::string function, std::string code, Json amount,
              const std::string& profile = {}) {
    return Run(caller, std::move(function),
               Json::Object({{"ProfileID", profile.empty() ? caller.profileId : profile},
                             {"Code", std::move(code)},
                             {"Amount", std::move(amount)}}));
  }

  Json Report(const Caller& caller, std::string id, Json stats) {
    return Run(caller, "GameAchievements",
               Json::Object({{"action", "report"}, {"reportId", std::move(id)}, {"stats", std::move(stats)}}));
  }
};

TEST_F(ProgressFunctions, EveryCurrencyExistsAtZeroAndNeverGoesBelowIt) {
  const auto fresh = Run(ace, "GetProfileVirtualCurrency");
  EXPECT_EQ(fresh["TargetID"].StringOr(), ace.profileId);
  EXPECT_EQ(fresh["Currencies"]["GD"]["Value"].IntOr(-1), 0) << "gold is there to mirror into from the start";
  EXPECT_EQ(fresh["Currencies"]["DM"]["Value"].IntOr(-1), 0);

  const auto added = Change(ace, "AddProfileVirtualCurrency", "GD", 1000);
  EXPECT_EQ(added["BalanceChange"].IntOr(0), 1000);
  EXPECT_EQ(added["UpdatedCurrency"]["Value"].IntOr(0), 1000);
  EXPECT_EQ(Change(ace, "SubtractProfileVirtualCurrency", "GD", 200)["UpdatedCurrency"]["Value"].IntOr(0), 800);
  EXPECT_EQ(Code(Change(ace, "SubtractProfileVirtualCurrency", "GD", 801)),
            static_cast<int>(ErrorCode::INSUFFICIENT_FUNDS));
  EXPECT_EQ(Change(ace, "SubtractProfileVirtualCurrency", "GD", 800)["UpdatedCurrency"]["Value"].IntOr(-1), 0);
  EXPECT_EQ(Balance(ace, "GD"), 0);
  EXPECT_EQ(Balance(bee, "GD"), 0) << "one player's gold is not another's";
}

TEST_F(ProgressFunctions, AmountsAreWholeAndPositiveAndIdentityIsTheSessions) {
  for (const Json& amount : {Json(0), Json(-5), Json(1.5), Json("10"), Json(), Json(4294967296.0), Json(1e300)}) {
    EXPECT_EQ(Code(Change(ace, "AddProfileVirtualCurrency", "GD", amount)), static_cast<int>(ErrorCode::INVALID_INPUT))
        << amount.Dump();
    EXPECT_EQ(Code(Change(ace, "SubtractProfileVirtualCurrency", "GD", amount)),
              static_cast<int>(ErrorCode::INVALID_INPUT))
        << amount.Dump();
  }
  EXPECT_EQ(Code(Change(ace, "AddProfileVirtualCurrency", "XX", 5)), static_cast<int>(ErrorCode::ITEM_NOT_FOUND));
  Change(op, "AddProfileVirtualCurrency", "GD", 2147483000, ace.profileId);
  EXPECT_EQ(Code(Change(ace, "AddProfileVirtualCurrency", "GD", 1000)), static_cast<int>(ErrorCode::INVALID_INPUT))
      << "a balance stays within 32 bits";
  EXPECT_EQ(Balance(ace, "GD"), 2147483000);

  // Diamonds live only on the server: a player's own game cannot add them, an operator can.
  EXPECT_EQ(Code(Change(ace, "AddProfileVirtualCurrency", "DM", 50)), static_cast<int>(ErrorCode::INVALID_INPUT));
  EXPECT_EQ(Balance(ace, "DM"), 0);
  Change(op, "AddProfileVirtualCurrency", "DM", 50, ace.profileId);
  EXPECT_EQ(Balance(ace, "DM"), 50);

  // A body that names another player still reaches only the caller's own balance.
  Change(bee, "AddProfileVirtualCurrency", "GD", 7, ace.profileId);
  EXPECT_EQ(Balance(bee, "GD"), 7);
  EXPECT_EQ(Balance(ace, "GD"), 2147483000);
  EXPECT_EQ(Code(Change(bee, "SubtractProfileVirtualCurrency", "DM", 50, ace.profileId)),
            static_cast<int>(ErrorCode::INSUFFICIENT_FUNDS));
  EXPECT_EQ(Balance(ace, "DM"), 50);
}

TEST_F(ProgressFunctions, TheGamesOwnGoldIsBoundedByWhatItsPlayCouldHaveEarned) {
  // The content's bound: 8,400 a minute, an hour of it banked at most, and an account opens with one minute's worth.
  constexpr std::int64_t PER_MINUTE = 8400, BANKED = 60 * PER_MINUTE, DAY_MS = 24 * 3600 * 1000;
  constexpr std::int64_t SLACK = PER_MINUTE / 6;  // what ten seconds of the test's own time may add
  std::int64_t reported = 0;
  const auto add = [&](std::int64_t amount) {
    const auto answer = Change(ace, "AddProfileVirtualCurrency", "GD", amount);
    reported += answer["BalanceChange"].Int64Or(0);
    return answer;
  };
  const auto taken = [&](std::int64_t amount) { return add(amount)["BalanceChange"].Int64Or(0); };
  // The credit as it stood `msAgo` before now: a time ahead of now holds it still.
  const auto setCredit = [&](std::int64_t credit, std::int64_t msAgo) {
    test.store.Get().WriteNow([&](Transaction& db) {
      db.Execute("UPDATE currency_mirror_credit SET credit = ?, credited_ms = ? WHERE profile_id = ?",
                 {credit, NowMs() - msAgo, ace.profileId});
    });
  };

  const auto first = taken(2'000'000'000);
  EXPECT_GE(first, PER_MINUTE) << "what a new account may have earned before it existed";
  EXPECT_LE(first, PER_MINUTE + SLACK);
  setCredit(0, -DAY_MS);
  const auto refused = add(1);
  EXPECT_EQ(Code(refused), static_cast<int>(ErrorCode::INVALID_INPUT)) << "nothing is left to report";
  EXPECT_EQ(refused["Error"]["SvcCode"].IntOr(0), static_cast<int>(protocol::ServiceError::NotAuthorized));

  // Gold that the game's own mirror gave back may come back, and no more.
  Change(ace, "SubtractProfileVirtualCurrency", "GD", 5000);
  reported -= 5000;
  const auto back = taken(6000);
  EXPECT_GE(back, 5000);
  EXPECT_LE(back, 5000 + SLACK);

  // Real time fills the credit up to its bank, however long the game kept away.
  setCredit(0, 3 * 60'000);
  const auto later = taken(1'000'000);
  EXPECT_GE(later, 3 * PER_MINUTE);
  EXPECT_LE(later, 3 * PER_MINUTE + SLACK);
  setCredit(0, DAY_MS);
  EXPECT_EQ(taken(2'000'000'000), BANKED);

  // A reward that the server told the game to add is the game's to report, beyond the rate.
  setCredit(0, -DAY_MS);
  const auto tiers = Report(ace, std::string(32, 'e'), Json::Object({{"kills", 12}}))["newTiers"];
  ASSERT_EQ(tiers.Items().size(), 1U) << tiers.Dump();
  std::int64_t credit = 0;
  test.store.Get().WriteNow([&](Transaction& db) {
    credit = db.QueryOne("SELECT credit FROM currency_mirror_credit WHERE profile_id = ?", {ace.profileId})->Int(0);
  });
  EXPECT_EQ(credit, tiers.Items()[0]["reward"].Int64Or(-1));

  // An operator's grant does not go through the bound, nor spend the game's credit.
  EXPECT_EQ(Change(op, "AddProfileVirtualCurrency", "GD", 100'000, ace.profileId)["BalanceChange"].IntOr(0), 100'000);
  EXPECT_EQ(Balance(ace, "GD"), reported + 100'000) << "the balance holds what was taken, and nothing refused";
}

TEST_F(ProgressFunctions, AchievementTiersArePaidOnceAndReportsCountOnce) {
  const std::string first(32, 'a'), second(32, 'b'), third(32, 'c');
  const auto reached = Report(ace, first, Json::Object({{"kills", 12}, {"won", true}, {"intercepts", 3}}));
  ASSERT_TRUE(reached["ok"].BoolOr(false)) << reached.Dump();
  std::map<std::string, std::pair<int, int>> tiers;  // id to threshold and reward
  for (const Json& tier : reached["newTiers"].Items())
    tiers[tier["id"].StringOr()] = {tier["threshold"].IntOr(0), tier["reward"].IntOr(0)};
  EXPECT_EQ(tiers, (std::map<std::string, std::pair<int, int>>{{"kills", {10, 100}}, {"wins", {1, 100}}}));

  const auto repeated = Report(ace, first, Json::Object({{"kills", 500}}));
  EXPECT_TRUE(repeated["ok"].BoolOr(false));
  EXPECT_TRUE(repeated["duplicate"].BoolOr(false));
  EXPECT_TRUE(repeated["newTiers"].Items().empty()) << "a report sent again counts nothing";

  const auto more = Report(ace, second, Json::Object({{"kills", 5}, {"won", true}}));
  EXPECT_TRUE(more["newTiers"].Items().empty()) << "17 kills and 2 wins reach no further tier: " << more.Dump();
  const auto hundred = Report(ace, third, Json::Object({{"kills", 83}}));
  ASSERT_EQ(hundred["newTiers"].Items().size(), 1u) << hundred.Dump();
  EXPECT_EQ(hundred["newTiers"][0]["threshold"].IntOr(0), 100);
  EXPECT_EQ(hundred["newTiers"][0]["reward"].IntOr(0), 500);

  EXPECT_EQ(Report(bee, first, Json::Object({{"kills", 10}}))["newTiers"].Items().size(), 1u)
      << "another player's report of the same id is a report of its own";

  for (const auto& [id, stats] :
       std::vector<std::pair<std::string, Json>>{{std::string(32, 'd'), Json::Object({{"kills", 100000}})},
                                                 {std::string(32, 'e'), Json::Object({{"kills", -1}})},
                                                 {std::string(32, 'f'), Json::Object({{"kills", 2.5}})},
                                                 {"not-an-id", Json::Object({{"kills", 1}})},
                                                 {std::string(32, '1'), Json("kills")}}) {
    const auto refused = Report(bee, id, stats);
    EXPECT_FALSE(refused["ok"].BoolOr(true)) << stats.Dump();
    EXPECT_FALSE(refused["rejected"].StringOr().empty()) << stats.Dump();
  }
  EXPECT_FALSE(Run(ace, "GameAchievements", Json::Object({{"action", "steal"}}))["error"].StringOr().empty());
}

}  // namespace
}  // namespace velkor::server
