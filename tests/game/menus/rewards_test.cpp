/*
 * Plays matches, missions, advertisements and an old save through the booted game and compares the
 * gold, experience and items that the player ends up with. The fixture pays the stage's share
 * itself and then opens the result, which adds its bonus, so the expected sums hold both parts.
 * Gold is measured against the balance at boot, and within a test it adds up from one match or
 * loop pass to the next. Networks and the account server are replaced by fakes whose callbacks the
 * test calls when it chooses, followed by a few steps where a waiting task has to resume.
 */
#include "game/core/stage/rewards.h"
#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/preferences.h"
#include "engine/scene/asset.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_rect.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/menus/migration/migration_manager.h"
#include "game/menus/popups/popup_ui.h"
#include "game/menus/quests/achievement_reports.h"
#include "game/menus/quests/quest_manager.h"
#include "game/menus/screens/result_ui.h"
#include "game/menus/store/ad_manager2.h"
#include "game/menus/store/ad_networks.h"
#include "game/progress/inventory_wrapper.h"
#include "game/progress/item.h"
#include "game/progress/player_progress.h"
#include "tests/game/menus/menu_game.h"

namespace velkor {
namespace {

using InventoryWrapper::GetCurrency;

/// Where a line of text is painted on the screen, which is wider than its rectangle where it does not fit.
Rect Painted(Text& text) {
  UiRect& rect = UiRect::Of(text.Node());
  Rect area = rect.ScreenRect();
  const float pixels = area.height / rect.LocalRect().height;
  area.width = Max(area.width, text.PreferredWidth() * pixels);
  return area;
}

class Rewards : public MenuGame {
 protected:
  // Replaces the missions on offer and then lets just over a second pass, so that the manager has
  // taken up the new list before a match begins. An empty list keeps mission prizes out of the
  // sums a test expects.
  void OfferMissions(std::vector<DailyMission> missions) {
    QuestManager::Instance->dailyMissions = std::move(missions);
    game.Run(1.1f);
  }

  /// Ends a match of a ground vehicle for which the stage has paid 120 gold and 30 experience.
  void WinMatch() { EndMatch({.mode = GamePlayMode::MissileWaveDefense}, true); }

  // The order matters: the stage's fields belong to the match just started, and the result works
  // out its bonus from them when it opens. The player is credited with the same amounts here, so
  // 120 gold paid now and a bonus of 480 make 600.
  void EndMatch(const MatchRequest& request, bool won, int gold = 120, int experience = 30) {
    game.StartMatch(request);
    InventoryWrapper::AddCurrency(Stage::Instance->reward = gold);
    StatsWrapper::AddExp(static_cast<float>(Stage::Instance->expReward = experience));
    OpenResult(won);
  }

  // Runs a task in the world and leaves its value in the given optional, which stays empty until
  // the task has finished. The optional is held by reference and must outlive the task.
  template <class T>
  static void Start(Task<T> task, std::optional<T>& result) {
    // Both values go in as parameters, which live in the coroutine's own frame. Captures would
    // belong to the temporary lambda and be gone once this statement ends, while the task may
    // still be waiting.
    StartWorldTask(
        [](Task<T> inner, std::optional<T>& out) -> Task<> { out = co_await inner; }(std::move(task), result));
  }

  // Read after the base class has booted the game, so it is the balance the player starts the test
  // with.
  const int goldBefore = GetCurrency();
};

TEST_F(Rewards, TheResultPaysItsBonusOnceForAMatch) {
  OfferMissions({});
  WinMatch();
  const auto result = FindComponent<ResultUI>();
  EXPECT_EQ(result->rewardText->GetText(), "600");
  EXPECT_EQ(result->expRewardText->GetText(), "60");
  EXPECT_EQ(result->multiplyApplied->GetComponent<Text>()->GetText(), "Includes a bonus of 480 gold and 30 experience");
  Click("Back");
  EXPECT_EQ(Panel(), "Main");
  // Opening the same result again and leaving it must add nothing: the total below is still that
  // of one match.
  UIStateManager::Instance->OpenPanel("Result");
  Click("Back");
  EXPECT_EQ(GetCurrency() - goldBefore, 600);
  EXPECT_EQ(StatsWrapper::GetExp(), 60);
  WinMatch();
  EXPECT_EQ(GetCurrency() - goldBefore, 1200);
}

// The server takes from the game's gold mirror no more than the largest reward of a match each shortest match: the
// bound in its content must cover every match the game can pay for.
TEST_F(Rewards, NoMatchPaysMoreThanTheServersBoundOnTheGamesGold) {
  // Tries each split of up to 20 kills between air and ground, 231 of them, for both unit types
  // under the four rules. The flight bonus and the result's multiplier are applied throughout, so
  // the maximum includes both.
  int most = 0;
  for (const auto rule : {RewardRule::General, RewardRule::Wave, RewardRule::Boss, RewardRule::DroneStrike}) {
    for (const auto type : {UnitType::Air, UnitType::Ground}) {
      for (int air = 0; air <= 20; ++air) {
        for (int ground = 0; air + ground <= 20; ++ground) {
          const Reward reward = WithRealisticFlightBonus(RewardFor(rule, {true, type, air + ground, air, ground}));
          most = std::max(most, reward.gold * ResultUI::MULTIPLY);
        }
      }
    }
  }
  const Json currencies = Json::TryParse(Assets::ReadFile("server/currencies.json").value_or("")).value_or(Json());
  // Stays at -1 if the file, the currency or its field is not found. The maximum starts at 0 and
  // cannot go below it, so a missing bound fails the comparison.
  std::int64_t bound = -1;
  for (const Json& currency : currencies["Currencies"].Items()) {
    if (currency["Code"].StringOr() == "GD") bound = currency["MirrorBound"]["LargestMatchReward"].Int64Or(-1);
  }
  EXPECT_EQ(bound, most) << "the bound is the largest reward, no less and no more";
}

// The first case meets every condition; the others each drop one of them: the win, the realistic
// setting, the jet or the payment.
TEST_F(Rewards, OnlyAWinFlownRealisticallyInAJetShowsItsBonus) {
  OfferMissions({});
  const struct {
    std::string_view vehicle;
    bool realistic, won, paid;
    std::string_view shown;
  } cases[] = {{"mig-29", true, true, true, "x1.2"},
               {"mig-29", true, false, true, ""},
               {"mig-29", false, true, true, ""},
               {"mi-24", true, true, true, ""},
               {"mig-29", true, true, false, ""}};  // a prize that is an item: nothing for the factor to raise
  for (const auto& [vehicle, realistic, won, paid, shown] : cases) {
    SCOPED_TRACE(testing::Message() << vehicle << (realistic ? " realistic" : "") << (won ? " won" : " lost")
                                    << (paid ? "" : " unpaid"));
    GameSettings::Instance().realisticAircraftChoice.Set(realistic);
    EndMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = std::string(vehicle)}, won, paid ? 120 : 0,
             paid ? 30 : 0);
    ASSERT_EQ(Panel(), "Result");
    const Ref<Text> bonus = FindComponent<ResultUI>()->realisticBonusText;
    EXPECT_EQ(bonus->GetText(), shown);
    EXPECT_EQ(bonus->Node().IsActive(), !shown.empty()) << "the factor comes with its name, or not at all";
    if (!shown.empty()) {
      // The rectangles have to be settled for the texts just shown before they are measured.
      Layout::Flush();
      const Ref<Text> gold = FindComponent<ResultUI>()->rewardText;
      const Ref<Text> lines[] = {gold, gold->Node().Parent()->FindDescendant("Name")->GetComponent<Text>(), bonus,
                                 bonus->Node().Parent()->FindDescendant("Name")->GetComponent<Text>()};
      // Compares each pair of the four lines once, six pairs in all, by what is painted and not by
      // their boxes, since a long text can spill out of its own box onto its neighbour.
      for (std::size_t i = 0; i < std::size(lines); ++i) {
        for (std::size_t j = i + 1; j < std::size(lines); ++j) {
          EXPECT_FALSE(Painted(*lines[i]).Overlaps(Painted(*lines[j])))
              << "\"" << lines[i]->GetText() << "\" runs into \"" << lines[j]->GetText() << "\"";
        }
      }
    }
    BackToMain();
  }
}

// The match is won in a ground vehicle in the shield mode, so it meets the first and third
// missions and never the jet's. Those two add 2000 gold between them on the first win alone: the
// gain is 2600 after one win and 3200 after two.
TEST_F(Rewards, AWinPaysForEachMissionThatItMeetsOnceADay) {
  OfferMissions(
      {{.quest = "ground", .unitType = UnitType::Ground},
       {.quest = "jet", .unitType = UnitType::Air},
       {.quest = "shield", .condition = DailyMissionCondition::WinInMode, .mode = GamePlayMode::MissileWaveDefense}});
  for (const int wins : {1, 2}) {
    WinMatch();
    EXPECT_EQ(GetCurrency() - goldBefore, 2000 + wins * 600);
    Click("Back");
    game.Run(1.1f);
  }
  EXPECT_EQ(std::ranges::count(QuestManager::Journal(), true, &QuestManager::Quest::completed), 2);

  // A reference into the live progress, so the change below is what the manager sees. With the
  // saved day set back by one, the list counts as yesterday's and all three missions are open
  // again.
  Json& saved = *PlayerProgress::Instance->extras.Find("dailyMissions");
  saved.Set("day", saved["day"].AsInt() - 1);
  game.Run(1.1f);
  EXPECT_EQ(std::ranges::count(QuestManager::Journal(), false, &QuestManager::Quest::completed), 3);
}

TEST_F(Rewards, AReportStaysQueuedUntilItIsAnswered) {
  AchievementReports& reports = AchievementReports::Get();
  reports.enabled = true;
  // One more than the queue holds: it keeps 200.
  for (int match = 0; match < 201; ++match) reports.Enqueue(Json::Object());
  EXPECT_EQ(reports.PendingCount(), 200);

  auto& account = CloudSave::Provide<FakeAccount>();
  reports.Flush();
  // The first report is still unanswered, so a second flush sends nothing more.
  reports.Flush();
  ASSERT_EQ(account.calls.size(), 1);
  // A null answer stands for a failed call: the report stays in the queue and can be sent again.
  account.calls[0](nullptr);
  EXPECT_EQ(reports.PendingCount(), 200);

  reports.Flush();
  const Json answer = Json::Parse(R"({"ok": true, "newTiers": [{"id": "kills", "threshold": 10000, "reward": 500}]})");
  // Called through a copy, because a good answer sends the next report at once. That appends to
  // the list of calls and may move its elements while the stored function is still running.
  std::function(account.calls.at(1))(&answer);
  EXPECT_EQ(reports.PendingCount(), 199);
  EXPECT_EQ(account.calls.size(), 3);
  EXPECT_EQ(GetCurrency() - goldBefore, 500);
  EXPECT_EQ(CountShown("Destroy 10,000 enemies"), 1);
}

// The passes share one balance, so the case that pays has to come last: the gain is 0, 0 and then
// 300.
TEST_F(Rewards, AnInterstitialPaysOnlyIfItWasShownForItsTime) {
  struct Network final : MainAdNetwork {
    bool IsInterstitialAvailable() const override { return loaded; }
    void ShowInterstitial(std::function<void()> closed) override { close = closed; }
    bool loaded = false;
    // Does nothing until an advertisement is shown, so the first case, where none is loaded, can
    // still call it.
    std::function<void()> close = [] {};
  };
  auto& network = MainAdNetwork::Provide<Network>();
  struct Case {
    bool loaded;
    float closedAfter;
    bool counts;
  };
  for (const auto [loaded, closedAfter, counts] : {Case{false, 6, false}, {true, 2, false}, {true, 6, true}}) {
    network.loaded = loaded;
    std::optional<bool> shown;
    Start(AdManager2::Instance->RunInterstitialAd("interstitial", true), shown);
    game.Run(closedAfter);
    network.close();
    game.Step(2);
    // An optional that is still empty equals neither true nor false, so this also checks that the
    // task has finished.
    EXPECT_EQ(shown, counts);
    EXPECT_EQ(GetCurrency() - goldBefore, counts ? 300 : 0);
    EXPECT_FALSE(AdManager2::Instance->adPopupForOffline->IsActive());
  }
}

TEST_F(Rewards, ARegionalVideoAnswersOnceAndIsReplaced) {
  struct Video final : RegionalAd {
    void Show() override {}
  };
  struct Network final : RegionalAdNetwork {
    std::string TimeZoneId() const override { return "Europe/Moscow"; }
    void LoadRewarded(std::string_view unitId, Loaded loaded) override {
      units.emplace_back(unitId);
      // Answers within the call, so a video is ready as soon as it is asked for.
      loaded(videos.emplace_back(std::make_shared<Video>()));
    }
    std::vector<std::string> units;
    std::vector<std::shared_ptr<Video>> videos;
  };
  auto& network = RegionalAdNetwork::Provide<Network>();
  EXPECT_FALSE(AdManager2::Instance->CanShowRewardedAd());
  RegionalAdsApi::Get().Initialize();
  for (const bool watched : {true, false}) {
    ASSERT_TRUE(AdManager2::Instance->CanShowRewardedAd());
    std::optional<bool> rewarded;
    Start(AdManager2::Instance->RunPopupAd("popup"), rewarded);
    // Held before the video ends: ending it loads a replacement, and the last in the list is then
    // another video.
    const auto video = network.videos.back();
    // The reward is reported before the end, and the end settles the answer: without a reward it
    // is false.
    if (watched) video->rewarded();
    video->ended();
    game.Step(2);
    EXPECT_EQ(rewarded, watched);
  }
  // One loaded at the start and one after each of the two videos shown.
  EXPECT_EQ(network.videos.size(), 3);
  EXPECT_EQ(network.units, std::vector<std::string>(3, std::string(RegionalAdsApi::ANDROID_REWARDED_UNIT)));
}

TEST_F(Rewards, AMigrationThatWasCutShortAddsNothingTwice) {
  Preferences::SetString(MigrationManager::STATS_KEY,
                         R"({"stats": [{"statUniqueID": "e213d04e786449c88ea4826429e900ba", "baseValue": 750}]})");
  Preferences::SetString(MigrationManager::INVENTORY_KEY,
                         R"({"playerCurrencyAmount": "2500", "playerItemsUUIDS": ["7", "106231077", "1385043531"]})");
  for (int start = 0; start < 2; ++start) {
    // Without its mark the migration runs again over the same old data, as after a stop between
    // adding the values and recording that it was done. Experience must stay at 750 and the gain
    // in gold at 2500, not double.
    Preferences::Delete(MigrationManager::DONE_KEY);
    FindComponent<MigrationManager>()->Migrate();
    EXPECT_EQ(StatsWrapper::GetExp(), 750);
    EXPECT_EQ(GetCurrency() - goldBefore, 2500);
  }
  EXPECT_TRUE(InventoryWrapper::HasItem(Item::Find("t-72")));
}

// An event's prize waits until the player has read the result of the run that won it, and leaves it for the menu.
// It waits in the save, so that a game quit at the result shows it when the menu next opens, and only then.
TEST_F(Rewards, AnEventPrizeIsShownOnceTheResultIsLeft) {
  const auto shown = [] { return std::ranges::count_if(FindComponents<PopupUI>(), &PopupUI::IsActiveAndEnabled); };
  OfferMissions({});  // whose toasts are popups too
  for (const auto& [mode, prizeId] :
       {std::pair{GamePlayMode::ChristmasGiftDelivery, Velkor::Instance->christmasGiftItem},
        {GamePlayMode::T72AprilsFool, Velkor::Instance->aprilsFoolT72GiftItem}}) {
    SCOPED_TRACE(EnumName(mode));
    const Ref<Item> prize = Item::Find(prizeId);
    ASSERT_TRUE(prize);
    game.StartMatch({.mode = mode});
    Stage::Instance->Decide(true);
    ASSERT_TRUE(game.RunUntil([] { return Panel() == "Result"; }, 30));
    game.Run(1);
    EXPECT_TRUE(InventoryWrapper::HasItem(prize)) << "won at the end of the run";
    EXPECT_EQ(shown(), 0) << "over the result";
    // Taken while the prize still waits to be shown. Going back to the menu shows it and ends the
    // wait, so a later copy would have nothing left to show.
    const Json savedAtTheResult = PlayerProgress::Instance->ToJson()["extras"];
    BackToMain();
    ASSERT_EQ(shown(), 1);
    EXPECT_EQ(FindComponent<PopupUI>()->texts.front()->GetText(), prize->title);
    Click("OK");
    EXPECT_EQ(shown(), 0);

    UIStateManager::Instance->OpenPanel("Main");
    EXPECT_EQ(shown(), 0) << "shown once";
    PlayerProgress::Instance->extras = savedAtTheResult;  // as the next boot reads it, after a quit at the result
    UIStateManager::Instance->OpenPanel("Main");
    ASSERT_EQ(shown(), 1) << "after a quit at the result";
    Click("OK");
  }
}

TEST_F(Rewards, TheCreditsHideAPresent) {
  // Four clicks on the wordmark give nothing; the fifth, in the next loop, brings the present and
  // a popup to close.
  for (const auto control : {"Settings", "Credits", "Wordmark", "Wordmark", "Wordmark", "Wordmark"}) Click(control);
  EXPECT_FALSE(InventoryWrapper::HasItem(Item::Find("hemtt")));
  for (const auto control : {"Wordmark", "OK"}) Click(control);
  EXPECT_TRUE(InventoryWrapper::HasItem(Item::Find("hemtt")));
}

}  // namespace

}  // namespace velkor
