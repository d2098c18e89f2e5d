// The level functions in-process, on the suite's database: grants that raise the level and pay its reward once,
// what a grant may carry, and whose experience it reaches; and how long ago a profile last reported online.

#include <gtest/gtest.h>

#include "server/accounts/account_store.h"
#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

class LevelFunctions : public test::FunctionTest {
 protected:
  Json Grant(const Caller& caller, Json amount, Json profileId = Json()) {
    auto body = Json::Object({{"ExpToAdd", std::move(amount)}});
    if (!profileId.IsNull()) body.Set("ProfileID", std::move(profileId));
    return Run(caller, "AddExperienceToPlayer", std::move(body));
  }

  std::int64_t Gold(const Caller& caller) {
    return Run(caller, "GetProfileVirtualCurrency")["Currencies"]["GD"]["Value"].Int64Or(-1);
  }
};

TEST_F(LevelFunctions, AGrantRaisesTheLevelAndPaysItsRewardOnce) {
  const auto fresh = Run(ace, "GetProfileExperienceData");
  EXPECT_EQ(fresh["CurrentLevel"], Json(1));
  EXPECT_EQ(fresh["CurrentExp"], Json(0));

  const auto up = Grant(ace, 150);
  EXPECT_EQ(up["CurrentLevel"], Json(2));
  EXPECT_EQ(up["PrevLevelExp"], Json(100));
  EXPECT_EQ(up["NextLevelExp"], Json(300));
  EXPECT_EQ(up["CurrentExp"], Json(150));
  EXPECT_EQ(up["TargetID"], Json(ace.profileId));
  EXPECT_TRUE(up["NewLevelReached"].BoolOr(false));
  EXPECT_EQ(up["NewLevelReward"]["GrantedCurrencies"]["GD"], Json(200));
  EXPECT_EQ(up["NextLevelReward"]["BundledVirtualCurrencies"]["GD"], Json(300)) << "what level 3 will give";
  EXPECT_EQ(Gold(ace), 200);

  const auto same = Grant(ace, 10);
  EXPECT_FALSE(same["NewLevelReached"].BoolOr(true));
  EXPECT_FALSE(same.Has("NewLevelReward"));
  EXPECT_EQ(Gold(ace), 200);

  // Two levels at once pay both; the level's receipt keeps a level from paying twice even if the total were lost.
  const auto twice = Grant(ace, 500);
  EXPECT_EQ(twice["CurrentLevel"], Json(4));
  EXPECT_EQ(twice["NewLevelReward"]["GrantedCurrencies"]["GD"], Json(700));
  EXPECT_EQ(twice["NewLevelReward"]["GrantedCurrencies"]["DM"], Json(5));
  test.store.Get().WriteNow([&](Transaction& db) {
    db.Execute("UPDATE profile_levels SET experience = 0 WHERE profile_id = ?", {ace.profileId});
  });
  EXPECT_TRUE(Grant(ace, 700)["NewLevelReached"].BoolOr(false));
  EXPECT_EQ(Gold(ace), 900) << "levels 2 to 4 were paid already";

  EXPECT_EQ(Run(bee, "GetProfileExperienceData", Json::Object({{"ProfileID", ace.profileId}}))["CurrentExp"], Json(700))
      << "a level is public";
  EXPECT_EQ(Run(bee, "GetProfileExperienceData")["CurrentExp"], Json(0));
}

TEST_F(LevelFunctions, AGrantIsAWholePositiveAmountOfTheCallersOwn) {
  for (const auto& amount : {Json(0), Json(-5), Json(1.5), Json("100"), Json(), Json(1e12)}) {
    EXPECT_EQ(Grant(ace, amount)["Error"]["QRVCode"], Json(static_cast<int>(ErrorCode::INVALID_INPUT)))
        << amount.Dump();
  }
  EXPECT_EQ(Run(ace, "GetProfileExperienceData")["CurrentExp"], Json(0));

  Grant(ace, 50, Json(bee.profileId));
  EXPECT_EQ(Run(ace, "GetProfileExperienceData")["CurrentExp"], Json(50));
  EXPECT_EQ(Run(bee, "GetProfileExperienceData")["CurrentExp"], Json(0)) << "the body names nobody else's";
}

TEST_F(LevelFunctions, APlayersOwnGameEarnsABoundedAmountAnHour) {
  // Else one call would climb the whole table and take the currencies that only the server grants.
  EXPECT_EQ(Grant(ace, 1'000'000)["Error"]["QRVCode"], Json(static_cast<int>(ErrorCode::INVALID_INPUT)));
  EXPECT_EQ(Grant(ace, 1500)["CurrentExp"], Json(1500));
  EXPECT_EQ(Grant(ace, 501)["Error"]["QRVCode"], Json(static_cast<int>(ErrorCode::INVALID_INPUT)));
  EXPECT_EQ(Grant(ace, 500)["CurrentExp"], Json(2000));
  EXPECT_EQ(Grant(ace, 1)["Error"]["QRVCode"], Json(static_cast<int>(ErrorCode::INVALID_INPUT)));
  EXPECT_EQ(Grant(bee, 2000)["CurrentExp"], Json(2000)) << "each player's hour is his own";

  // An hour on, the game may add again.
  test.store.Get().WriteNow([&](Transaction& db) {
    db.Execute("UPDATE profile_experience_grants SET granted_ms = granted_ms - 3600000 WHERE profile_id = ?",
               {ace.profileId});
  });
  EXPECT_EQ(Grant(ace, 2000)["CurrentExp"], Json(4000));
}

TEST_F(LevelFunctions, TheTopLevelHoldsAFullBarAndTheDetailsCarryTheLevel) {
  const auto table = Run(ace, "GetProfileLevelTable");
  const int rows = table["Table"].Size();
  ASSERT_GT(rows, 2);
  // An operator's grants have no hourly bound.
  const auto top = Grant(op, 1'000'000);
  EXPECT_EQ(top["CurrentLevel"], Json(rows));
  EXPECT_EQ(top["NextLevelExp"], top["PrevLevelExp"]);
  EXPECT_EQ(Grant(op, 1'000'000)["CurrentLevel"], Json(rows)) << "no level past the last row";

  const auto detail =
      Run(bee, "GetProfileDetail",
          Json::Object({{"ProfileID", op.profileId}, {"Constraints", Json::Object({{"LoadLevel", true}})}}));
  EXPECT_EQ(detail["Level"]["Level"], Json(rows));
  EXPECT_EQ(detail["Level"]["Expirience"], Json(2'000'000));
}

/// The online reports, on the same two players.
using OnlineFunctions = LevelFunctions;

TEST_F(OnlineFunctions, AReportKeepsAProfileOnlineAndItsAbsenceIsTimedFromTheLast) {
  const auto onlineOf = [&](const Caller& viewer, const Caller& seen) {
    return Run(viewer, "GetProfileDetail",
               Json::Object({{"ProfileID", seen.profileId},
                             {"Constraints", Json::Object({{"LoadOnlineStatus", true}})}}))["OnlineStatus"];
  };
  EXPECT_FALSE(onlineOf(bee, ace)["IsOnline"].BoolOr(true)) << "never reported";
  EXPECT_EQ(onlineOf(bee, ace)["LastSeenOnlineTimeStamp"], Json(0));
  Run(ace, "UpdateProfileOnlineState", Json::Object({{"OnlineThreshold", 60000}}));
  EXPECT_TRUE(onlineOf(bee, ace)["IsOnline"].BoolOr(false));

  // A report 61 seconds old is past the threshold, and the absence counts from it.
  test.store.Get().WriteNow([&](Transaction& db) {
    db.Execute("UPDATE profile_online SET last_seen_ms = last_seen_ms - 61000 WHERE profile_id = ?", {ace.profileId});
  });
  const auto away = onlineOf(bee, ace);
  EXPECT_FALSE(away["IsOnline"].BoolOr(true));
  EXPECT_GE(away["LastSeenOnlineTimeStamp"].Int64Or(0), 61000);
  EXPECT_LT(away["LastSeenOnlineTimeStamp"].Int64Or(0), 120000);
}

}  // namespace
}  // namespace velkor::server
