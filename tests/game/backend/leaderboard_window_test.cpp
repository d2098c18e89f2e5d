// The leaderboard window in a headless world, over an adapter that answers each board call when the test lets it:
// the tabs' choice of board, the player's own row, the places, the version and the countdown, and replies that come
// too late.

#include <gtest/gtest.h>

#include <deque>

#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/format/compressor.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/leaderboard/qrv_leaderboard_module.h"
#include "game/backend/social/leaderboard/tournament_records.h"
#include "game/backend/ui/leaderboard/leaderboard_window.h"
#include "game/backend/ui/message_popup.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

using namespace std::chrono_literals;

/// Keeps each board call and the reply the test gives it, and answers when told.
class FakeBoards final : public ISvcLeaderboard {
 public:
  struct Call {
    std::string Function, Subject, StatisticName;
    int MaxCount = 0, StartPosition = -1;
    FunctionHandlers Handlers;
  };
  // Grows but never shrinks, so the indexes in Unanswered stay valid and a test can still inspect
  // a call after it was answered.
  std::vector<Call> Calls;
  // Indexes into Calls of the requests that still wait, oldest first.
  std::deque<std::size_t> Unanswered;

  /// Answers the oldest call that waits with `body`.
  void Answer(const Json& body) {
    // Fails the test when the window sent no request, so answering also proves that one was made.
    ASSERT_FALSE(Unanswered.empty());
    const auto& call = Calls[Unanswered.front()];
    Unanswered.pop_front();
    protocol::ExecuteFunctionResult reply;
    reply.functionName = call.Function;
    // The body travels as compressed text inside the result, so the code under test has to unpack
    // it before it can read the board.
    reply.functionResult = Json(Compressor::Compress(body.Dump()));
    // Bodies that carry an "Error" take this path too; the fake never reports a failure through
    // the handlers themselves.
    call.Handlers.onSuccess(reply);
  }
  /// Answers the newest call first, as a slow server might.
  void AnswerNewest(const Json& body) {
    // Moves the last index to the front and keeps the rest in order: with calls 0, 1 and 2
    // waiting, the queue becomes 2, 0, 1, Answer takes 2, and 0, 1 remain.
    std::rotate(Unanswered.begin(), Unanswered.end() - 1, Unanswered.end());
    Answer(body);
  }

  // The board requests differ in the name they pass to Keep, which is how a test tells which one a
  // tab chose.
  void GetLeaderboard(const std::string& id, const QRVGetLeaderboardRequest& r, FunctionHandlers h) override {
    Keep("GetLeaderboard", id, r.StatisticName, r.MaxCount, r.StartPosition, std::move(h));
  }
  void GetLeaderboardAroundProfile(const std::string& id, const QRVGetLeaderboardRequest& r,
                                   FunctionHandlers h) override {
    Keep("GetLeaderboardAroundProfile", id, r.StatisticName, r.MaxCount, r.StartPosition, std::move(h));
  }
  void GetFriendsLeaderboard(const std::string& id, const QRVGetLeaderboardRequest& r, FunctionHandlers h) override {
    Keep("GetFriendsLeaderboard", id, r.StatisticName, r.MaxCount, r.StartPosition, std::move(h));
  }
  void GetClanLeaderboard(const std::string& id, const QRVGetClanLeaderboardRequest& r, FunctionHandlers h) override {
    Keep("GetClanLeaderboard", id, r.StatisticName, r.MaxCount, r.StartPosition, std::move(h));
  }
  void GetLeaderboardAroundClan(const std::string& id, const QRVGetClanLeaderboardRequest& r,
                                FunctionHandlers h) override {
    Keep("GetLeaderboardAroundClan", id, r.StatisticName, r.MaxCount, r.StartPosition, std::move(h));
  }
  // Changes of points are neither recorded nor answered, so their handlers never run and they
  // cannot disturb the count of calls.
  void UpdateStatisticPoint(const std::string&, const std::string&, int, FunctionHandlers) override {}
  void AddStatisticPoint(const std::string&, const std::string&, int, FunctionHandlers) override {}
  void ResetProfileLeaderboards(const std::string&, FunctionHandlers) override {}
  void AddClanStatisticPoint(const std::string&, const std::string&, const std::string&, int,
                             FunctionHandlers) override {}
  void UpdateClanStatisticPoint(const std::string&, const std::string&, const std::string&, int,
                                FunctionHandlers) override {}

 private:
  void Keep(std::string function, const std::string& subject, const std::string& statistic, int maxCount, int start,
            FunctionHandlers handlers) {
    // Must come before the push to Calls: the size at this moment is the index the new call is
    // about to get.
    Unanswered.push_back(Calls.size());
    Calls.push_back({std::move(function), subject, statistic, maxCount, start, std::move(handlers)});
  }
};

// Positions count from zero, and the name is derived from the id: Row("a", 0, 40) is "Name a" in
// first place with 40 points.
Json Row(const std::string& id, int position, int value) {
  return Json::Object(
      {{"ProfileID", id}, {"DisplayName", "Name " + id}, {"StatisticPosition", position}, {"StatisticValue", value}});
}

// An absent own entry or reset date leaves its key out of the body altogether, rather than writing
// a null.
Json Board(std::vector<Json> rows, std::optional<Json> own, int version, std::optional<DateTime> reset) {
  auto body = Json::Object({{"Leaderboard", Json::Array(std::move(rows))}, {"Version", version}});
  if (own) body.Set("ProfileEntry", *own);
  if (reset) body.Set("NextReset", ToIsoText(*reset));
  return body;
}

// Cuts the clock's reading to whole milliseconds.
DateTime Now() { return std::chrono::time_point_cast<std::chrono::milliseconds>(Time::UtcNow()); }

TEST(LeaderboardEntries, TakeEveryFieldOfTheirEntityAndThePlaceAndValue) {
  // Without an entity the identity stays empty, but the place and value passed in are still taken.
  const auto none = ProfileLeaderboardEntry::FromProfileEntity(nullptr, 4, 7);
  EXPECT_TRUE(none.ProfileID.empty());
  EXPECT_EQ(std::pair(none.StatisticPosition, none.StatisticValue), std::pair(4, 7));
  ProfileEntity profile;
  profile.ProfileID = "p1";
  profile.DisplayName = "Ace";
  profile.ClanID = "c1";
  const auto entry = ProfileLeaderboardEntry::FromProfileEntity(&profile, 0, 3);
  EXPECT_EQ(std::tie(entry.ProfileID, entry.DisplayName, entry.ClanID),
            std::tie(profile.ProfileID, profile.DisplayName, profile.ClanID));
  // The entity holds a value of its own, 99, to show that the entry takes the 5 passed as an
  // argument instead.
  const auto clan = Json::Object({{"ClanID", "c1"}, {"DisplayName", "Wolves"}, {"StatisticValue", 99}});
  const auto row = ClanLeaderboardEntry::FromClanEntity(&clan, 2, 5);
  EXPECT_EQ(row.ClanID, "c1");
  EXPECT_EQ(row.DisplayName, "Wolves");
  EXPECT_EQ(std::pair(row.StatisticPosition, row.StatisticValue), std::pair(2, 5));
  EXPECT_TRUE(ClanLeaderboardEntry::FromClanEntity(nullptr, 1, 1).ClanID.empty());

  // A tournament's end reads in the backend's format, its promotion by number.
  TournamentFinishCallback finish;
  JsonPlugin::FromJsonValue(Json::Object({{"Position", 2},
                                          {"NewMigration", 1},
                                          {"Prize", Json::Object({{"AddExpirience", true}, {"ExpirienceValue", 50}})},
                                          {"NewTournamentID", "gold"}}),
                            finish);
  EXPECT_EQ(finish.NewMigration, TournamentMigration::UP);
  EXPECT_EQ(finish.Prize.ExpirienceValue, 50);
  EXPECT_EQ(finish.NewTournamentID, "gold");
}

TEST(LeaderboardTexts, VersionAndCountdown) {
  EXPECT_EQ(LeaderboardTXTHandler::GetVersionText(3), "Version : 3");
  // The current time is passed in, so the expected texts do not depend on the real clock.
  const DateTime now = FromIsoText("2026-12-30T21:00:00Z");
  const struct {
    std::chrono::milliseconds left;
    const char* text;
  } cases[] = {
      {1ms * 0, "00:00:00"},
      {-1h, "00:00:00"},
      {5h, "End in 05:00:00"},
      {24h + 2h + 3min + 4s, "End in 1 Days 02:03:04"},
      {72h + 59s, "End in 3 Days 00:00:59"},
  };
  // Time left of zero or less gives bare zeros without "End in". Whole days are split off first:
  // 26 hours, 3 minutes and 4 seconds become 1 day and 02:03:04, and 72 hours and 59 seconds
  // become 3 days and 00:00:59.
  for (const auto& c : cases) {
    EXPECT_EQ(LeaderboardTXTHandler::GetNextResetNotification(now + c.left, now), c.text) << c.left.count();
  }
}

// Puts the fake in place of the module's real adapter and logs in a player "me" without a clan. A
// test opens the window, switches tabs, answers the waiting calls and steps the world before it
// looks at the widgets.
class LeaderboardWindowTest : public testing::Test {
 protected:
  LeaderboardWindowTest() {
    module.SvcLeaderboard = &boards;
    QRVLoginResult login;
    login.Result.profileId = "me";
    profile.ParseLoginResult(login);
    // The profile module is shared between tests, so this also clears a clan that an earlier test
    // has set.
    profile.ParseClanInfo("", std::nullopt);
  }
  // The module outlives the fixture and would otherwise keep a pointer to the destroyed fake.
  ~LeaderboardWindowTest() override { module.SvcLeaderboard = &SvcExecuter::Get<SvcLeaderboard>(); }

  // After the step the window has already sent the request of its first tab, so one call waits
  // before a test chooses anything.
  void Open() {
    const auto& prefabs = QRVScriptable::Get<LeaderboardPrefabs>();
    UIView::ShowWindow(prefabs.LeaderboardsWindow);
    window = UIView::GetInstance(prefabs.LeaderboardsWindow)->GetComponent<LeaderboardWindow>();
    ASSERT_TRUE(window);
    world.Step();
  }

  // Goes through the toggle rather than calling the window, so the tab's own listener has to send
  // the request. Tabs 0 to 3 are the top board, the places around the player, the friends and the
  // clans.
  void Choose(int tab) {
    window->TabListener->AllTabs[tab]->GetComponent<Toggle>()->SetOn(true);
    world.Step();
  }

  // Takes the active pool items alone, so a pooled row that is switched off does not count as
  // shown. The parameter Row hides the function of the same name in here.
  template <class Row>
  std::vector<Ref<Row>> Rows(const auto& scroller) {
    std::vector<Ref<Row>> rows;
    for (const auto& row : scroller->PoolItems) {
      if (row->IsActiveSelf()) rows.push_back(row->template GetComponent<Row>());
    }
    return rows;
  }
  std::vector<Ref<LeaderboardUser>> Players() { return Rows<LeaderboardUser>(window->ProfileScroller); }

  // Declared first, so the world exists before the other members are built and is destroyed after
  // them.
  TestWorld world;
  FakeBoards boards;
  QRVLeaderboardModule& module = QRVModule::Get<QRVLeaderboardModule>();
  QRVProfileModule& profile = QRVModule::Get<QRVProfileModule>();
  Ref<LeaderboardWindow> window;
};

TEST_F(LeaderboardWindowTest, TheOwnRowComesOnceLastAndBoldWithPlacesVersionAndCountdown) {
  Open();
  ASSERT_EQ(boards.Calls.size(), 1u);
  EXPECT_EQ(boards.Calls[0].Function, "GetLeaderboard");
  EXPECT_EQ(boards.Calls[0].StatisticName, "WeeklyKillCount");
  EXPECT_EQ(boards.Calls[0].StartPosition, 0);
  EXPECT_FALSE(window->TimerContainer->IsActiveSelf()) << "no countdown before the reply";

  // None of the three rows is "me", so the separate own entry is appended as a fourth. Its
  // position 41 counts from zero and reads 42.
  boards.Answer(Board({Row("a", 0, 40), Row("b", 1, 30), Row("c", 9, 2)}, Row("me", 41, 1), 3, Now() + 5h));
  world.Step();
  const auto rows = Players();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3]->DisplayName->GetText(), "Name me");
  EXPECT_EQ(rows[3]->Place->PlaceText->GetText(), "42");
  EXPECT_EQ(rows[3]->DisplayName->style.weight, FontWeight::Bold);
  EXPECT_EQ(rows[3]->Value->style.weight, FontWeight::Bold);
  EXPECT_EQ(rows[3]->Background->color, rows[3]->ActiveColor);
  EXPECT_EQ(rows[0]->DisplayName->style.weight, FontWeight::Regular);
  EXPECT_EQ(rows[0]->Background->color, rows[0]->DefaultColor);

  // The first place shows its badge and no number; position 9 is past the three badges and reads 10.
  EXPECT_TRUE(rows[0]->Place->Places[0]->IsActiveSelf());
  EXPECT_FALSE(rows[0]->Place->Places[1]->IsActiveSelf());
  EXPECT_EQ(rows[0]->Place->PlaceText->GetText(), "");
  EXPECT_TRUE(rows[1]->Place->Places[1]->IsActiveSelf());
  EXPECT_EQ(rows[2]->Place->PlaceText->GetText(), "10");
  for (const auto& badge : rows[2]->Place->Places) EXPECT_FALSE(badge->IsActiveSelf());
  EXPECT_EQ(rows[1]->Value->GetText(), "30");

  EXPECT_EQ(window->VersionTitle->GetText(), "Version : 3");
  EXPECT_TRUE(window->TimerContainer->IsActiveSelf());
  // Some time passes between building the reply and reading the label, so five hours already read
  // 04:59 and the seconds are left open.
  EXPECT_TRUE(window->TimerLabel->GetText().starts_with("End in 04:59:")) << window->TimerLabel->GetText();

  // A board that holds the player already shows the row once, in its ranked place; one with no reset date hides the
  // countdown, and one with a past date reads zero.
  window->Node().SetActive(false);
  // Showing the window again sends a new request; without it the next Answer would find nothing
  // waiting and fail.
  window->Node().SetActive(true);
  world.Step();
  EXPECT_FALSE(window->TimerContainer->IsActiveSelf()) << "shown again: the old countdown is gone until the reply";
  boards.Answer(Board({Row("a", 0, 40), Row("me", 1, 35)}, Row("me", 1, 35), 4, std::nullopt));
  world.Step();
  ASSERT_EQ(Players().size(), 2u);
  EXPECT_EQ(Players()[1]->DisplayName->GetText(), "Name me");
  EXPECT_FALSE(window->TimerContainer->IsActiveSelf());

  Choose(1);
  boards.Answer(Board({}, std::nullopt, 4, Now() - 1min));
  world.Step();
  EXPECT_TRUE(Players().empty()) << "no rows and no own entry show nothing";
  // The date lies one minute back, yet the countdown stops at zero instead of turning negative.
  EXPECT_EQ(window->TimerLabel->GetText(), "00:00:00");
}

TEST_F(LeaderboardWindowTest, EachTabAsksItsBoard) {
  Open();
  Choose(1);
  Choose(2);
  Choose(3);  // clans around the player's clan, while the player has none
  profile.ParseClanInfo("clan-7", std::nullopt);
  // Leaves tab 3 so that it can be switched on anew with a clan set, and adds one more top board
  // request to the list.
  Choose(0);
  Choose(3);
  std::vector<std::string> asked;
  asked.reserve(boards.Calls.size());
  for (const auto& call : boards.Calls) asked.push_back(call.Function + " " + call.Subject);
  // The same tab 3 asks for the general clan board with an empty subject at first, and for the
  // board around clan-7 once the player has that clan.
  EXPECT_EQ(asked,
            (std::vector<std::string>{"GetLeaderboard me", "GetLeaderboardAroundProfile me", "GetFriendsLeaderboard me",
                                      "GetClanLeaderboard ", "GetLeaderboard me", "GetLeaderboardAroundClan clan-7"}));
  // No reply has been given yet, so the switch from the player list to the clan list comes from
  // the tab and not from the data.
  EXPECT_FALSE(window->ProfileScroller->Node().IsActiveSelf());
  EXPECT_TRUE(window->ClanScroller->Node().IsActiveSelf());

  // The clan board: the own clan is appended and stands out.
  while (boards.Unanswered.size() > 1) boards.Answer(Board({}, std::nullopt, 1, std::nullopt));
  boards.Answer(Json::Object(
      {{"Leaderboard",
        Json::Array({Json::Object(
            {{"ClanID", "c1"}, {"DisplayName", "Wolves"}, {"StatisticPosition", 0}, {"StatisticValue", 90}})})},
       {"ClanEntry",
        Json::Object(
            {{"ClanID", "clan-7"}, {"DisplayName", "Ours"}, {"StatisticPosition", 12}, {"StatisticValue", 4}})},
       {"Version", 2}}));
  world.Step();
  const auto clans = Rows<LeaderboardClan>(window->ClanScroller);
  // The reply lists only c1; the second row comes from "ClanEntry", whose position 12 reads 13.
  ASSERT_EQ(clans.size(), 2u);
  EXPECT_EQ(clans[1]->DisplayName->GetText(), "Ours");
  EXPECT_EQ(clans[1]->Place->PlaceText->GetText(), "13");
  EXPECT_EQ(clans[1]->DisplayName->style.weight, FontWeight::Bold);
  EXPECT_EQ(clans[0]->DisplayName->style.weight, FontWeight::Regular);
}

TEST_F(LeaderboardWindowTest, AReplyThatComesAfterANewerTabIsDropped) {
  Open();
  Choose(2);
  // The friends board answers first; the top board, asked before it, comes late and must not replace it.
  boards.AnswerNewest(Board({Row("friend", 0, 7)}, std::nullopt, 5, std::nullopt));
  // Carries another version and a reset date on purpose: if it were accepted, the title would read
  // 9 and the countdown would appear, which the checks below would catch.
  boards.Answer(Board({Row("stranger", 0, 99)}, std::nullopt, 9, Now() + 1h));
  world.Step();
  ASSERT_EQ(Players().size(), 1u);
  EXPECT_EQ(Players()[0]->DisplayName->GetText(), "Name friend");
  EXPECT_EQ(window->VersionTitle->GetText(), "Version : 5");
  EXPECT_FALSE(window->TimerContainer->IsActiveSelf());
}

TEST_F(LeaderboardWindowTest, AFailedBoardSaysSoAndShowsNothing) {
  Open();
  // The error arrives inside an ordinary reply, so it has to be found in the unpacked body.
  boards.Answer(Json::Object(
      {{"Error", Json::Object({{"SvcCode", 0}, {"QRVCode", 2}, {"Message", "The server cannot be reached"}})}}));
  world.Step();
  EXPECT_TRUE(Players().empty());
  EXPECT_FALSE(window->TimerContainer->IsActiveSelf());
  // The message reaches the player in the shared popup and not in the leaderboard window, hence
  // the lookup through its own prefab.
  const auto error = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().SimplePopup)->GetComponent<SimplePopup>();
  EXPECT_EQ(error->Title->GetText(), "Error");
  EXPECT_EQ(error->Body->GetText(), "The server cannot be reached");
}

}  // namespace
}  // namespace velkor::backend
