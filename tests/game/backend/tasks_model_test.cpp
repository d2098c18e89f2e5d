// The shared task model: what a task owes the player and whether it shows a reward, its level lock, the record of the
// tiers paid; the texts of the task rows; and what a row shows of a task, drawn on the real row template.

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/slider.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/social/leaderboard/tournament_records.h"
#include "game/backend/social/tasks/qrv_task.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/tasks/achievements_window.h"
#include "game/backend/ui/tasks/base_task_ui.h"
#include "game/backend/ui/tasks/profile_tasks_window.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

// emplace creates the optional currency table before the amount is set. GoldOf reads the same "GD"
// key back.
RewardObject Gold(std::uint32_t amount) {
  RewardObject reward;
  reward.BundledVirtualCurrencies.emplace().Set("GD", amount);
  return reward;
}

// A ladder of three tiers with indexes 0 to 2, worth 100, 200 and 300 gold. Since each set of
// tiers has a different sum except {2} and {0, 1}, the amount owed nearly always names the tiers.
// The tier index is not checked against the ladder, so 3 gives a state past its end.
QRVTask Tiered(int tierIndex, bool complete, std::vector<std::int32_t> granted, bool rewarded = false) {
  QRVTask task;
  task.ID = "ace";
  task.Type = TaskType::TIERED;
  for (int i = 0; i < 3; ++i) {
    TaskTier tier;
    tier.Index = i;
    tier.StepsToComplete = 5;
    tier.Reward = Gold(100 * (i + 1));
    task.AddNewTier(tier);
  }
  // Filled by position: complete, current step, rewarded, available, tier index, granted tiers. A
  // new member placed among them would shift the values here and in the tests below.
  task.TaskState = BaseTaskState{complete, 0, rewarded, true, tierIndex, std::move(granted)};
  return task;
}

// No reward, a reward without currencies and a reward without gold all read as 0.
std::uint32_t GoldOf(const std::optional<RewardObject>& reward) {
  return reward && reward->BundledVirtualCurrencies ? reward->BundledVirtualCurrencies->Get("GD") : 0;
}

TEST(TaskModel, ATaskWithoutStateIsOpenAndOwesNothing) {
  QRVTask task;
  task.Type = TaskType::STEPS;
  task.Steps = 10;
  task.Reward = Gold(50);
  EXPECT_FALSE(task.IsComplete());
  EXPECT_TRUE(task.IsAvailable());
  // Without a state the task counts as already rewarded, so its 50 gold is not offered before the
  // player's progress is known.
  EXPECT_TRUE(task.Rewarded());
  EXPECT_FALSE(task.IsRewardAvailable());
  EXPECT_FALSE(task.GetNotRewardedObject());
  EXPECT_EQ(task.TierIndex(), 0);
  EXPECT_EQ(task.CurrentTier(), nullptr);
}

// Tiers below the current index are passed; the current one joins them once the task is complete.
// Those already granted are then left out. At index 2, incomplete, with tier 0 granted, tiers 0
// and 1 are passed and only tier 1 is owed: 200. Complete with none granted, it is 100 + 200 + 300
// = 600.
TEST(TaskModel, ATieredTaskOwesThePassedTiersNotYetGranted) {
  struct Case {
    int tierIndex;
    bool complete;
    std::vector<std::int32_t> granted;
    std::uint32_t owed;
  };
  for (const auto& [tierIndex, complete, granted, owed] : {
           Case{2, false, {0}, 200},    // tier 1 alone
           Case{2, true, {0, 1}, 300},  // the last tier, once complete
           Case{2, true, {}, 600},      // all three
           Case{0, false, {}, 0},       // nothing passed yet
           Case{1, false, {0}, 0},      // the one passed was paid
       }) {
    const auto task = Tiered(tierIndex, complete, granted);
    const auto reward = task.GetNotRewardedObject();
    // The optional is filled even when nothing is owed, so callers must look at the contents, or
    // ask IsRewardAvailable, rather than test for none.
    ASSERT_TRUE(reward) << "a tiered task's is never none";
    EXPECT_EQ(GoldOf(reward), owed) << tierIndex << complete;
    EXPECT_EQ(task.IsRewardAvailable(), owed > 0) << tierIndex << complete;
  }
  // The same state without the mark would owe 600, so the rewarded flag overrides the sum of the
  // tiers.
  EXPECT_FALSE(Tiered(2, true, {}, true).IsRewardAvailable()) << "a task marked rewarded shows no reward";
  // Index 3 lies one past the last tier and gives null instead of reading outside the list.
  EXPECT_EQ(Tiered(3, false, {}).CurrentTier(), nullptr) << "past the ladder";
  EXPECT_EQ(Tiered(2, false, {}).CurrentTier()->Index, 2);
}

TEST(TaskModel, DueTiersWithEmptyRewardsShowNoReward) {
  // Tiers 0 and 1 are passed and not granted, so they are due; with their rewards emptied there is
  // nothing to collect, and the row must not offer a reward button.
  auto task = Tiered(2, false, {});
  for (auto& tier : *task.TierList) tier.Reward = RewardObject{};
  EXPECT_FALSE(task.IsRewardAvailable());
}

// The filter names the levels that are let in, so the lock is its opposite. With LockLevel 10,
// EQUAL_OR_GREATER locks 9 and opens 10, EQUAL locks 11, and EQUAL_OR_LESS locks 11 and opens 3.
TEST(TaskModel, TheLevelLockFollowsItsFilter) {
  QRVTask task;
  task.IsLockedByLevel = true;
  task.LockLevel = 10;
  struct Case {
    IntFilter filter;
    int level;
    bool locks;
  };
  for (const auto& [filter, level, locks] :
       {Case{IntFilter::EQUAL_OR_GREATER, 9, true}, Case{IntFilter::EQUAL_OR_GREATER, 10, false},
        Case{IntFilter::EQUAL, 11, true}, Case{IntFilter::EQUAL, 10, false}, Case{IntFilter::EQUAL_OR_LESS, 11, true},
        Case{IntFilter::EQUAL_OR_LESS, 3, false}}) {
    task.LevelFilter = filter;
    EXPECT_EQ(task.IsLevelLocking(level), locks) << static_cast<int>(filter) << " at " << level;
  }
  task.IsLockedByLevel = false;
  EXPECT_FALSE(task.IsLevelLocking(0));
}

// Marking records the same tiers that count as passed: index 2 gives {0, 1}, and {0, 1, 2} once
// complete. The two must agree, or a paid tier would be offered again.
TEST(TaskModel, MarkingRewardsRecordsThePaidTiers) {
  struct Case {
    int tierIndex;
    bool complete;
    // Optional on both sides: a state may come without any record of grants, and marking has to
    // create one. The comparison also tells no record from an empty one.
    std::optional<std::vector<std::int32_t>> before;
    std::optional<std::vector<std::int32_t>> after;
  };
  for (const auto& [tierIndex, complete, before, after] : {
           Case{2, false, std::nullopt, std::vector<std::int32_t>{0, 1}},
           Case{2, true, std::nullopt, std::vector<std::int32_t>{0, 1, 2}},
           Case{0, false, std::vector<std::int32_t>{7}, std::vector<std::int32_t>{7}},  // nothing earned yet
           // A complete task of one tier has earned that tier: it is recorded, so its reward is not owed again.
           Case{0, true, std::nullopt, std::vector<std::int32_t>{0}},
       }) {
    BaseTaskState state;
    state.TierIndex = tierIndex;
    state.IsComplete = complete;
    state.GrantedRewards = before;
    state.MarkRewardsAsGranted();
    EXPECT_EQ(state.GrantedRewards, after) << tierIndex << complete;
  }
  auto single = Tiered(0, true, {});
  // Cut down to the first tier, so that index 0 with a complete state means the whole ladder is
  // done. Before marking it owes 100; marking records tier 0 and leaves nothing.
  single.TierList->resize(1);
  single.TaskState->MarkRewardsAsGranted();
  EXPECT_FALSE(single.IsRewardAvailable()) << "the one tier, once marked, is not owed again";
}

TEST(TaskModel, ACopyKeepsTheStateAndTheClanFormItsOwnRewards) {
  QRVClanTask task;
  task.ID = "patrols";
  task.Type = TaskType::STEPS;
  // Kept apart from the task's ordinary Reward: the profile's share of a clan task has its own
  // getter, which gives none until there is a state.
  task.ProfileReward = Gold(100);
  EXPECT_FALSE(task.GetNotRewardedObjectForProfile()) << "without a state";
  task.TaskState = BaseTaskState{true, 50, false, true, 0, std::nullopt};
  EXPECT_EQ(GoldOf(task.GetNotRewardedObjectForProfile()), 100u);
  // Copying into another task type carries the shared fields and the state, here ID and step 50.
  // Weight belongs to the target type and starts at its own default, 1.
  const auto copy = task.Copy<QRVProfileTask>();
  EXPECT_EQ(copy.ID, "patrols");
  EXPECT_EQ(copy.CurrentStep(), 50);
  EXPECT_EQ(copy.Weight, 1);
}

TEST(TaskModel, PoolsAndTheirIds) {
  ProfilePeriodTasksData pool;
  QRVProfileTask kills;
  kills.ID = "kills";
  pool.Add(kills);
  pool.Add(kills.Copy<QRVProfileTask>());
  // Tasks are matched by their content, not by address: the pool holds two equal tasks and Remove
  // takes one of them.
  pool.Remove(kills);
  EXPECT_EQ(pool.GetTasks().size(), 1u) << "one of the two goes";
  // A task with an empty ID matches nothing in the pool, so nothing goes.
  pool.Remove(QRVProfileTask{});
  EXPECT_EQ(pool.GetTasks().size(), 1u);
  // The pool still holds a task here; NewInstance hands out an empty list rather than a copy of
  // it.
  EXPECT_TRUE(pool.NewInstance().empty());

  ProfileTasksData pools;
  EXPECT_TRUE(pools.IsEmpty());
  // Ids follow the same rule as tasks: duplicates are kept, and one removal takes one entry.
  pools.AddNewID("daily");
  pools.AddNewID("daily");
  pools.RemoveID("daily");
  EXPECT_EQ(pools.TasksList, std::vector<std::string>{"daily"});

  ActiveProfileTasksPoolContainer active;
  // An unknown pool reads as an empty list, both before any state is added and when only another
  // pool has one.
  EXPECT_TRUE(active.GetSavedForPool("daily").empty());
  active.AddState("daily", {"kills", "sorties"});
  EXPECT_EQ(active.GetSavedForPool("daily"), (std::vector<std::string>{"kills", "sorties"}));
  EXPECT_TRUE(active.GetSavedForPool("weekly").empty());
}

TEST(SocialAssets, ClanPartsAreRemovedFromTheirListsAndATournamentPlaceReads) {
  ClanIcons icons;
  icons.Backgrounds = {{"hex", {}}, {"shield", {}}, {"hex", {}}};
  icons.Emblems = {{"bolt", {}}};
  // Builds the lookup tables from the lists as they stand now. Later removals change the lists
  // alone, so "hex" can still be looked up afterwards.
  icons.Initialize();
  // Only the first match goes: hex, shield, hex becomes shield, hex. The empty and the unknown id
  // below remove nothing.
  icons.RemoveBackground("hex");
  icons.RemoveBackground("");
  icons.RemoveEmblems("star");
  ASSERT_EQ(icons.Backgrounds.size(), 2u) << "the first of that id";
  EXPECT_EQ(icons.Backgrounds[0].ID, "shield");
  EXPECT_EQ(icons.Emblems.size(), 1u);
  EXPECT_TRUE(icons.BackgroundIconsDictionary.contains("hex")) << "the tables are not rebuilt";
  EXPECT_EQ(TournamnetTXTHandler::GetPlaceText(3), "You finished in 3 place");
  EXPECT_EQ(QRVScriptable::Get<TournamentPrefabs>().ResourcePath(), "Scriptable/TournamentPrefabs");
}

TEST(TaskTexts, LockTextsAndCountdowns) {
  EXPECT_EQ(TasksTXTHandler::GetLockText(5, IntFilter::EQUAL_OR_LESS), "Task available for level 5 or below");
  EXPECT_EQ(TasksTXTHandler::GetLockText(5, IntFilter::EQUAL_OR_GREATER), "Task is available at the level 5");
  EXPECT_EQ(AchievementsTXTHandler::GetLockText(7, IntFilter::EQUAL), "Achievements only available at level 7");
  // A filter value outside the enum gives an empty text, so bad data leaves a blank label instead
  // of a misleading one.
  EXPECT_EQ(TasksTXTHandler::GetLockText(5, static_cast<IntFilter>(9)), "");
  // A fixed moment, passed in as the current time, keeps the countdowns independent of the clock.
  const DateTime now{std::chrono::milliseconds(1'800'000'000'000)};
  using std::chrono::hours, std::chrono::minutes;
  // 51 hours are 2 days of 24 and 3 more. Below a day the day part is dropped, and a moment
  // already past stops at zero instead of counting negative.
  EXPECT_EQ(TasksTXTHandler::ResetCountdown(now + hours(51), now), "End in 2 Days 03:00:00");
  EXPECT_EQ(TasksTXTHandler::ResetCountdown(now + minutes(40), now), "End in 00:40:00");
  EXPECT_EQ(TasksTXTHandler::ResetCountdown(now - minutes(5), now), "End in 00:00:00");
}

TEST(TaskTexts, TheButtonsOfEachState) {
  struct Case {
    bool locked, completed, reward, tiered;
    TaskButtons shown;
  };
  // The lock wins over the other states. An ordinary task offers its reward only when completed,
  // as the last row shows: a reward without completion leaves just the point button. A tiered task
  // can offer both at once, because passed tiers pay while the next is still open.
  for (const auto& [locked, completed, reward, tiered, shown] : {
           Case{true, false, false, false, {false, true, false, false, false}},
           Case{false, false, false, false, {true, false, false, false, false}},
           Case{false, true, true, false, {false, false, true, false, false}},
           Case{false, true, false, false, {false, false, false, true, false}},
           Case{false, false, true, true, {true, false, true, false, true}},  // a tier's reward beside the point
           Case{false, false, true, false, {true, false, false, false, false}},
       }) {
    const auto got = TaskButtons::For(locked, completed, reward, tiered);
    // Tied member by member, so TaskButtons needs no comparison of its own. The order matches the
    // initialisers above: point, lock, reward, complete, level icon.
    EXPECT_EQ(std::tie(got.addPoint, got.lock, got.reward, got.complete, got.levelIcon),
              std::tie(shown.addPoint, shown.lock, shown.reward, shown.complete, shown.levelIcon))
        << locked << completed << reward << tiered;
  }
}

class TaskRow : public testing::Test {
 protected:
  // Declared before the row, since members are built in that order and the row's template and
  // canvas need a world.
  TestWorld world;
  Ref<AchievementUI> row = [] {
    const auto made = Instantiate(QRVScriptable::Get<AchievementsPrefabs>().AchievementsSlot, UIView::RootCanvas());
    return made->GetComponent<AchievementUI>();
  }();

  // A missing object counts as hidden. Only the object's own switch is read, so a hidden parent
  // does not change the result.
  bool Shown(const Ref<SceneObject>& object) { return object && object->IsActiveSelf(); }
};

TEST_F(TaskRow, AStepsTaskShowsItsProgressUntilItIsDone) {
  QRVTask task;
  task.ID = "bombardier";
  task.Title = "Task-Bombardier";
  task.Type = TaskType::STEPS;
  task.Steps = 10;
  task.Reward = Gold(100);
  task.TaskState = BaseTaskState{false, 3, false, true, 0, std::nullopt};
  row->Display(task);
  EXPECT_EQ(row->StepsLabel->GetText(), "3/10");
  EXPECT_EQ(row->StepsSlider->Value(), 3);
  EXPECT_EQ(row->StepsSlider->maxValue, 10);
  EXPECT_TRUE(Shown(row->StepsSlider->Node()) && Shown(row->AddPointBt));
  EXPECT_FALSE(Shown(row->RewardBt) || Shown(row->CompleteBtn) || Shown(row->LockBtn));
  // The text shown differs from the key "Task-Bombardier", so the title has been through the
  // translation table.
  EXPECT_EQ(row->Title->GetText(), "Bombardier") << "the title's key, in the player's language";

  task.CustomDataClassNameText = "MatchFeed";
  row->Display(task);
  EXPECT_FALSE(Shown(row->AddPointBt)) << "only matches move it: the server would refuse the point";
  EXPECT_EQ(row->StepsLabel->GetText(), "3/10");
  // Cleared again, so that the hidden point button further down comes from the completed state and
  // not from this field.
  task.CustomDataClassNameText.clear();

  task.TaskState = BaseTaskState{true, 10, false, true, 0, std::nullopt};
  // The same row is displayed again for every state, so Display has to hide what the last state
  // showed as well as show its own parts.
  row->Display(task);
  EXPECT_FALSE(Shown(row->StepsSlider->Node()));
  EXPECT_EQ(row->NotifyLabel->GetText(), "Achievement completed!");
  EXPECT_TRUE(Shown(row->RewardBt));
  EXPECT_FALSE(Shown(row->AddPointBt) || Shown(row->CompleteBtn));

  // Completion alone offers the reward; once it is collected, the complete mark takes the reward
  // button's place.
  task.TaskState->Rewarded = true;
  row->Display(task);
  EXPECT_TRUE(Shown(row->CompleteBtn));
  EXPECT_FALSE(Shown(row->RewardBt));
}

TEST_F(TaskRow, ALockedTaskSaysWhyAndOffersNothing) {
  QRVTask task;
  task.ID = "sky-marshal";
  task.Type = TaskType::STEPS;
  task.Steps = 25;
  task.IsLockedByLevel = true;
  task.LockLevel = 5;
  task.LevelFilter = IntFilter::EQUAL_OR_LESS;
  task.TaskState = BaseTaskState{false, 0, false, false, 0, std::nullopt};
  row->Display(task);
  EXPECT_EQ(row->NotifyLabel->GetText(), "Achievements available for level 5 or below");
  EXPECT_TRUE(Shown(row->LockBtn) && Shown(row->IconLock));
  EXPECT_FALSE(Shown(row->AddPointBt) || Shown(row->RewardBt) || Shown(row->CompleteBtn));
  // The task counts steps and is unfinished, yet the lock hides its progress bar too.
  EXPECT_FALSE(Shown(row->StepsSlider->Node()));
}

TEST_F(TaskRow, AOneShotTaskAndATieredOne) {
  QRVTask task;
  task.ID = "no-icon-here";
  task.Type = TaskType::ONE_SHOT;
  task.TaskState = BaseTaskState{false, 0, false, true, 0, std::nullopt};
  row->Display(task);
  EXPECT_EQ(row->NotifyLabel->GetText(), "Achievement not yet completed");
  EXPECT_TRUE(Shown(row->AddPointBt));
  // The icon's object is switched off as a whole, so the row shows no empty frame; the tiered task
  // below has to switch it on again.
  EXPECT_FALSE(Shown(row->IconImage->Node())) << "no icon for the task";
  EXPECT_FALSE(Shown(row->LevelIcon));

  // At index 1 with nothing granted, tier 0 is passed and its 100 gold is owed, while tier 1 still
  // takes points.
  auto tiered = Tiered(1, false, {});
  tiered.ID = "ace";
  row->Display(tiered);
  EXPECT_TRUE(Shown(row->IconImage->Node())) << "the task icons have the ace";
  EXPECT_TRUE(Shown(row->LevelIcon));
  EXPECT_EQ(row->LevelTitle->GetText(), "1");
  EXPECT_TRUE(Shown(row->RewardBt) && Shown(row->AddPointBt)) << "tier 0's reward waits beside the point";
}

TEST_F(TaskRow, APeriodicTaskLockedByLevelSaysSoInItsOwnWords) {
  // Periodic tasks have their own row template, so this test makes one instead of using the
  // fixture's row, whose text speaks of achievements.
  const auto made = Instantiate(QRVScriptable::Get<ProfileTasksPrefabs>().TaskSlot, UIView::RootCanvas());
  const auto periodic = made->GetComponent<ProfileTasksUI>();
  QRVProfileTask task;
  task.ID = "rookie-drill";
  // The pool's id is part of the icon's key, placed directly before the task's id; without it the
  // icon would not be found.
  task.PoolID = "daily";
  task.Type = TaskType::STEPS;
  task.Steps = 5;
  task.IsLockedByLevel = true;
  task.LockLevel = 5;
  task.LevelFilter = IntFilter::EQUAL_OR_LESS;
  task.TaskState = BaseTaskState{false, 0, false, false, 0, std::nullopt};
  periodic->Display(task);
  EXPECT_EQ(periodic->NotifyLabel->GetText(), "Task available for level 5 or below");
  EXPECT_FALSE(Shown(periodic->AddPointBt));
  EXPECT_TRUE(Shown(periodic->IconImage->Node())) << "the icon of the pool's task, \"dailyrookie-drill\"";
}

}  // namespace
}  // namespace velkor::backend
