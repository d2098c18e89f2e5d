// The profile's levels and online reports against a real velkor-server on loopback, and the level records and
// last-seen texts on their own.

#include <gtest/gtest.h>

#include <chrono>

#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/profile/level_records.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

using namespace std::chrono_literals;

// The profile module outlives each test, so the fixture lends it a config of its own and gives the
// shipped one back at the end. The online reports are noted with the virtual time at which they
// start, which lets tests check their rhythm without waiting in real time.
class ProfileLevels : public test::OnlineTest {
 protected:
  ProfileLevels() {
    shipped = profile.ProfileData;
    // The module reads the config through this pointer, so a test can change `config` after the
    // fixture is built. The shipped pointer has to be saved before this line.
    profile.ProfileData = &config;
    // The notice comes for requests of every kind, and `function` is null for those that are not
    // function calls, so it is tested before the name is read.
    reports = BackendService::Instance().ApiRequestProcessing().Connect([this](const ApiRequestNotice& notice) {
      if (notice.function && notice.function->functionName == "UpdateProfileOnlineState") sent.push_back(seconds);
    });
  }
  ~ProfileLevels() override { profile.ProfileData = shipped; }

  /// A frame, on the virtual clock that the online reports are timed by.
  void Step() override {
    world.Step();
    // Added after the world's step, so a report begun during a frame carries the time at which
    // that frame started. Sixty steps make one second.
    seconds += 1.0 / 60;
  }

  void LogIn(const std::string& customId) {
    OnlineTest::LogIn(customId);
    // When this returns, the login's own report is already in `sent`, if reports are on. Several
    // tests read or count it straight away.
    ASSERT_TRUE(Pump([&] { return !profile.DisplayName().empty(); }));
  }

  QRVProfileModule& profile = QRVModule::Get<QRVProfileModule>();
  // Not owned; kept only to be handed back.
  const ProfileConfigData* shipped = nullptr;
  ProfileConfigData config;
  double seconds = 0;        ///< of the virtual clock since the test began
  std::vector<double> sent;  ///< when each online report started
  Connection reports;
};

TEST_F(ProfileLevels, ExperienceRaisesTheLevelAndDeliversItsReward) {
  LogIn("device-ace");
  // The event and the callback write into one list, because their order is what is tested:
  // listeners hear of the new level before the caller does.
  std::vector<std::string> order;
  std::vector<QRVCurrency> balances;
  const auto experience =
      profile.OnPlayerExperienceUpdated.Connect([&](const QRVLevelDataResult&) { order.push_back("event"); });
  const auto currencies = QRVModule::Get<QRVCurrencyModule>().OnCurrencyUpdated.Connect(
      [&](const QRVCurrency& currency) { balances.push_back(currency); });

  const auto up = Await<QRVLevelDataResult>([&](const auto& done) {
    // `done` is captured by value because this callback runs after the outer lambda has returned.
    // What is captured by reference belongs to the test, which waits in Await meanwhile.
    profile.AddExpirienceToProfile(150, [&, done](const QRVLevelDataResult& result) {
      order.push_back("callback");
      done(result);
    });
  });
  ASSERT_TRUE(up.IsSuccess) << up.Error.Message;
  EXPECT_EQ(order, (std::vector<std::string>{"event", "callback"}));
  EXPECT_TRUE(up.IsNewLevel);
  EXPECT_EQ(profile.CachedLevelInfo(), up.LevelInfo);
  // The new player's 150 lies between 100, where level 2 begins, and 300, where level 3 does.
  EXPECT_EQ(up.LevelInfo.CurrentLevel, 2);
  EXPECT_EQ(up.LevelInfo.PrevLevelExp, 100);
  EXPECT_EQ(up.LevelInfo.NextLevelExp, 300);
  ASSERT_TRUE(up.NewLevelReward);
  EXPECT_EQ(up.NewLevelReward->GrantedCurrencies.Get("GD"), 200u);
  // The reward changes the balance on the server, and the client learns the new amount by a
  // separate read. That read may end after the level result, hence the pump.
  ASSERT_TRUE(Pump([&] { return balances.size() == 1; }));
  EXPECT_EQ(balances[0].Code, "GD");
  EXPECT_EQ(balances[0].Value, 200);

  // Two levels at once, whose rewards hold two currencies: one re-read for each.
  const auto two = Await<QRVLevelDataResult>([&](const auto& done) { profile.AddExpirienceToProfile(500, done); });
  // 150 + 500 = 650, which passes the threshold at 300 and one more.
  EXPECT_EQ(two.LevelInfo.CurrentLevel, 4);
  ASSERT_TRUE(Pump([&] { return balances.size() == 3; }));
  std::map<std::string, int> told;
  // Entry 0 is the read from the first level and is skipped. A map is used because the two reads
  // may finish in either order. GD went from 200 to 900, so the two rewards held 700 of it
  // together.
  for (std::size_t i = 1; i < balances.size(); ++i) told[balances[i].Code] = balances[i].Value;
  EXPECT_EQ(told, (std::map<std::string, int>{{"DM", 5}, {"GD", 900}}));

  const auto same = Await<QRVLevelDataResult>([&](const auto& done) { profile.AddExpirienceToProfile(10, done); });
  EXPECT_TRUE(same.IsSuccess);
  EXPECT_FALSE(same.IsNewLevel);
  // 650 + 10: the cache follows every gain, also one that brings no level.
  EXPECT_EQ(profile.CachedLevelInfo().CurrentExp, 660);
  // Half a second of frames, so that a re-read sent by mistake would have time to arrive.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(balances.size(), 3u) << "no level, no re-read";

  const auto before = order.size();
  // A negative amount is refused by way of the result, and the cache and the event list must look
  // as if the call had never been made.
  const auto refused = Await<QRVLevelDataResult>([&](const auto& done) { profile.AddExpirienceToProfile(-5, done); });
  EXPECT_FALSE(refused.IsSuccess);
  EXPECT_FALSE(refused.Error.Message.empty());
  EXPECT_EQ(profile.CachedLevelInfo().CurrentExp, 660) << "a refusal leaves the cache";
  EXPECT_EQ(order.size(), before) << "and raises no event";

  const auto table = Await<QRVGetLevelTableResult>([&](const auto& done) { profile.GetLevelTable(done); });
  ASSERT_TRUE(table.IsSuccess) << table.Error.Message;
  EXPECT_FLOAT_EQ(table.Table.GetExpMultiply(), 1.0f);
  ASSERT_TRUE(table.Table.Table);
  // The table counts from 0 and the levels from 1, so index 1 is level 2. Its 100 is the same
  // threshold that PrevLevelExp gave above.
  EXPECT_EQ((*table.Table.Table)[1].Expirience, 100);
  EXPECT_FALSE(profile.CachedLevelInfo().ReachMaxLevel());

  QRVModule::Get<QRVAuthModule>().Logout(nullptr);
  // After a logout the cache equals a default record, so the next player cannot start with this
  // one's level.
  EXPECT_EQ(profile.CachedLevelInfo(), LevelInfo{});
}

TEST_F(ProfileLevels, AnotherProfilesLevelIsReadButNotCached) {
  LogIn("device-bee");
  // A copy, since the logout below clears the module's own id.
  const auto bee = profile.ProfileID();
  Await<QRVLevelDataResult>([&](const auto& done) { profile.AddExpirienceToProfile(350, done); });
  QRVModule::Get<QRVAuthModule>().Logout(nullptr);

  LogIn("device-ace");
  // Copied before the other profile is read, so the comparison afterwards shows whether that
  // answer found its way into the cache.
  const auto mine = profile.CachedLevelInfo();
  const auto other = Await<QRVLevelDataResult>([&](const auto& done) { profile.GetProfileLevelDetail(bee, done); });
  ASSERT_TRUE(other.IsSuccess);
  EXPECT_EQ(other.LevelInfo.CurrentLevel, 3);
  EXPECT_EQ(other.LevelInfo.TargetID, bee);
  EXPECT_EQ(profile.CachedLevelInfo(), mine);

  Await<QRVLevelDataResult>([&](const auto& done) { profile.AddExpirienceToProfile(120, done); });
  // The overload without an id asks for the player's own level, and this is the one that updates
  // the cache.
  const auto own = Await<QRVLevelDataResult>([&](const auto& done) { profile.GetProfileLevelDetail(done); });
  EXPECT_EQ(own.LevelInfo.CurrentExp, 120);
  EXPECT_EQ(profile.CachedLevelInfo(), own.LevelInfo);
}

TEST_F(ProfileLevels, TheLoopReportsEveryTenSecondsUntilLogout) {
  // The config has to be set before the login, because the login is what starts the reporter.
  config.EnableOnlineStatus = true;
  config.OnlineUpdateBehavior = OnlineStatusBehavior::LOOP_UPDATE;
  config.UpdateInterval = 10;
  LogIn("device-ace");
  ASSERT_TRUE(profile.OnlineProcessor && profile.OnlineProcessor->IsStarted());
  // Times are measured from the login's report, since the number of frames that a login takes is
  // not fixed.
  const double start = sent.at(0);
  while (seconds < start + 35) Step();
  // Within 35 seconds the reports fall at 0, 10, 20 and 30. The margin of five seconds on either
  // side keeps the count clear of the next report.
  ASSERT_EQ(sent.size(), 4u);
  // The loop can only act on a frame, so the times are compared within 0.1 seconds, which is six
  // frames. Each is measured from the start and not from the one before, so a growing delay would
  // show.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(sent[i] - start, 10.0 * i, 0.1) << i;

  // Another player sees the reporter online.
  const auto ace = profile.ProfileID();
  QRVModule::Get<QRVAuthModule>().Logout(nullptr);
  EXPECT_FALSE(profile.OnlineProcessor);
  // From second 35 to second 60 a loop still running would add reports at 40 and 50.
  const auto after = sent.size();
  while (seconds < start + 60) Step();
  EXPECT_EQ(sent.size(), after) << "no report after logout";

  // Turned off so that the second player's login sends nothing, which leaves `sent` comparable
  // with the count taken above.
  config.EnableOnlineStatus = false;
  LogIn("device-bee");
  QRVGetProfileRequest request;
  request.ProfileID = ace;
  request.Constraints = QRVProfileConstraints::Full();
  const auto detail = Await<QRVGetProfileResult>([&](const auto& done) { profile.GetProfileDetail(request, done); });
  ASSERT_TRUE(detail.OnlineStatus);
  EXPECT_TRUE(detail.OnlineStatus->IsOnline) << "within the threshold of the last report";
  // While a player counts as online, the time since they were last seen is given as zero, however
  // long ago the last report was.
  EXPECT_EQ(detail.OnlineStatus->LastSeenOnline(), 0ms);
  EXPECT_EQ(sent.size(), after) << "online status off: no report at login";
  EXPECT_FALSE(profile.OnlineProcessor);
}

TEST_F(ProfileLevels, ASecondLoginReplacesTheReporter) {
  config.EnableOnlineStatus = true;
  config.OnlineUpdateBehavior = OnlineStatusBehavior::LOOP_UPDATE;
  LogIn("device-ace");
  // There is no logout in between, so the second login finds the first one's reporter still
  // running and has to replace it.
  LogIn("device-ace");
  // The last entry is the second login's report. The list is cleared after taking its time, so
  // that only the loop's reports are counted.
  const double start = sent.back();
  sent.clear();
  while (seconds < start + 25) Step();
  // The interval is the config's default here. At ten seconds, one loop reports 10 and 20 seconds
  // after the login, while two loops would make about four reports.
  EXPECT_EQ(sent.size(), 2u) << "one loop, not two";
}

TEST_F(ProfileLevels, ReportsFollowTheConfiguredTriggers) {
  config.EnableOnlineStatus = true;
  config.OnlineUpdateBehavior = OnlineStatusBehavior::CUSTOM;
  LogIn("device-ace");
  while (seconds < 30) Step();
  EXPECT_EQ(sent.size(), 1u) << "custom: the login's report alone";
  QRVModule::Get<QRVAuthModule>().Logout(nullptr);

  config.OnlineUpdateBehavior = OnlineStatusBehavior::WHEN_SPECIFIC_CALLS;
  // The report's own name is in the list, so each report would set off the next without end if
  // nothing stopped it.
  config.TriggerMethods = {"GetProfileAvatarTable", "UpdateProfileOnlineState"};
  // Cleared while logged out, so the count starts with the coming login.
  sent.clear();
  LogIn("device-ace");
  ASSERT_EQ(sent.size(), 2u) << "the login's report lists itself: it sends one more, and that one no third";
  // A listed function that the player calls adds exactly one report, from 2 to 3.
  Await<QRVGetProfileAvatarTableResult>([&](const auto& done) { profile.GetProfileAvatarTable(done); });
  EXPECT_EQ(sent.size(), 3u);
  Await<QRVGetProfileAvatarIDResult>([&](const auto& done) { profile.GetProfileAvatarID(done); });
  Await<QRVGetAccountInfoResult>([&](const auto& done) { profile.GetAccountInfo(done); });
  EXPECT_EQ(sent.size(), 3u) << "neither another function nor an account-info request";
}

TEST(LevelRecords, TheEdgesOfTheRecords) {
  LevelInfo fresh;
  // With everything at 0 the experience equals the next threshold, just as it does at the top
  // level, so that case has to be told apart. In the second record all three values are 500 and
  // the level is the top.
  fresh.NextLevelExp = 0;
  EXPECT_FALSE(fresh.ReachMaxLevel()) << "no experience is no top level";
  LevelInfo top;
  top.CurrentExp = top.NextLevelExp = top.PrevLevelExp = 500;
  EXPECT_TRUE(top.ReachMaxLevel());

  LevelTable plain;
  // Parsed from JSON without the key, as an older or hand-written table might be. A factor of 1
  // leaves the experience unchanged.
  JsonPlugin::FromJsonValue(Json::Parse(R"({"Table": []})"), plain);
  EXPECT_FLOAT_EQ(plain.GetExpMultiply(), 1.0f) << "a table without a multiplier";

  ProfileLevelTable table;
  // AddLevelDetail extends the table and the events together. The two lists belong together by
  // index, so they must keep the same length.
  for (int exp : {0, 100, 300}) table.AddLevelDetail({exp, {}});
  ASSERT_EQ(table.LevelEvents->size(), 3u);
  // Three entries have the indexes 0 to 2, so 3 is the first one outside.
  table.RemoveLevelDetailAt(3);
  EXPECT_EQ(table.Table->size(), 3u) << "an index equal to the count changes nothing";
  // Takes the entry for 300 out of both lists, which leaves 0 and 100.
  table.RemoveLevelDetailAt(2);
  EXPECT_EQ(table.Table->size(), 2u);
  EXPECT_EQ(table.LevelEvents->size(), 2u);
  EXPECT_EQ(table.Table->back().Expirience, 100);

  LevelRewardObject reward;
  EXPECT_TRUE(reward.IsEmpty());
  // The flag alone does not make a reward: the amount has to be at least 1 as well.
  reward.AddExpirience = true;
  EXPECT_TRUE(reward.IsEmpty()) << "experience below 1";
  reward.ExpirienceValue = 1;
  EXPECT_FALSE(reward.IsEmpty());
  reward.BundledVirtualCurrencies = {{"GD"}, {"DM"}};
  reward.Lootboxes = {{"box"}};
  // Two currencies and one lootbox make 3. The experience set above is not counted as a position.
  EXPECT_EQ(reward.GetPositionCount(), 3);
}

TEST(LastSeenText, TheLargestWholeUnit) {
  // Units are rounded down, never up: 90 minutes is 1h, 23 hours and 59 minutes stays at 23h, and
  // 53 hours is 2d. Below one minute there is no text at all.
  const std::pair<std::chrono::milliseconds, std::string_view> cases[] = {
      {0ms, ""},
      {59s, ""},
      {60s, "Last seen 1m ago"},
      {90min, "Last seen 1h ago"},
      {23h + 59min, "Last seen 23h ago"},
      {48h + 5h, "Last seen 2d ago"},
  };
  for (const auto& [duration, text] : cases)
    EXPECT_EQ(ProfileTXTHandler::GetLastOnlineNotification(duration), text) << duration.count();
  OnlineStatusData online;
  online.IsOnline = true;
  // Two minutes would give a text if the timestamp counted, but being online takes precedence and
  // yields a duration of zero.
  online.LastSeenOnlineTimeStamp = 120000;
  EXPECT_EQ(ProfileTXTHandler::GetLastOnlineNotification(online.LastSeenOnline()), "");
}

}  // namespace
}  // namespace velkor::backend
