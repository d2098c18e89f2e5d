// The task modules against a real velkor-server: the achievements and the day's set as the game reads them, the
// renewal at the player's own midnight, and the refusals that reach the caller as results.

#include <chrono>

#include "game/backend/core/utils/date_utils.h"
#include "game/backend/social/tasks/qrv_profile_tasks_module.h"
#include "tests/game/backend/support/online_test.h"

namespace velkor::backend {
namespace {

// Uses the modules without fakes. Await hands each call a callback and gives back the result it
// received, so the tests read from top to bottom.
class TasksOnline : public test::OnlineTest {
 protected:
  QRVAchievementsModule& achievements = QRVModule::Get<QRVAchievementsModule>();
  QRVProfileTasksModule& tasks = QRVModule::Get<QRVProfileTasksModule>();
};

TEST_F(TasksOnline, TheDaysSetEndsAtThePlayersMidnightAndItsMatchTasksTakeNoPointsFromTheGame) {
  LogIn("tasks-online-ace");
  const auto set =
      Await<QRVGetTasksForProfileResult>([&](const auto& done) { tasks.GetTasksForProfile("daily", done); });
  // Stops the test on failure, since the checks below read the tasks and the date of this result.
  ASSERT_TRUE(set.IsSuccess) << set.Error.Message;
  ASSERT_EQ(set.Tasks.size(), 3u);
  ASSERT_TRUE(set.ResetDate);
  // Adding the zone offset turns the UTC moment into local time, where midnight is a whole number
  // of days. With an offset of two hours, a reset at 22:00 UTC moves to 24:00 and leaves no
  // remainder.
  const auto local = set.ResetDate->time_since_epoch() + std::chrono::milliseconds(DateUtils::GetZoneOffset());
  EXPECT_EQ(local % std::chrono::days(1), std::chrono::milliseconds(0));
  for (const auto& task : set.Tasks) {
    EXPECT_EQ(task.PoolID, "daily");
    EXPECT_FALSE(task.IsComplete());
  }

  // The check-in is the pool's one task that the game counts itself; every other counts matches.
  const auto pool =
      Await<QRVGetTasksFromPoolResult>([&](const auto& done) { tasks.GetAllTasksFromPool("daily", done); });
  ASSERT_TRUE(pool.IsSuccess);
  // The pool holds more tasks than the three in the set, so the set is a selection from it.
  EXPECT_GE(pool.Tasks.size(), 4u);
  for (const auto& task : set.Tasks) {
    const auto changed =
        Await<QRVModifyProfileTaskPointsResult>([&](const auto& done) { tasks.AddTaskPoints(task, 1, done); });
    // One point is enough to complete this task and make its reward available. The branch runs
    // only when the set contains "report"; other tasks must be refused with a message.
    if (task.ID == "report") {
      EXPECT_TRUE(changed.IsSuccess && changed.CompleteTask && changed.Task.IsComplete()) << changed.Error.Message;
      EXPECT_TRUE(changed.Task.IsRewardAvailable());
    } else {
      EXPECT_FALSE(changed.IsSuccess) << task.ID;
      EXPECT_FALSE(changed.Error.Message.empty());
    }
  }
  // An unknown pool also comes back as a failed result.
  const auto bad =
      Await<QRVGetTasksForProfileResult>([&](const auto& done) { tasks.GetTasksForProfile("nope", done); });
  EXPECT_FALSE(bad.IsSuccess);
}

TEST_F(TasksOnline, TheAchievementsAreListedByStateAndAnOpenOneHasNothingToCollect) {
  LogIn("tasks-online-bee");
  const auto all =
      Await<QRVGetAchievementsTableResult>([&](const auto& done) { achievements.GetAchievementsTable(done); });
  ASSERT_TRUE(all.IsSuccess) << all.Error.Message;
  ASSERT_TRUE(all.AchievementsData.Tasks);
  // The full list includes achievements the player has not completed, as the empty completed list
  // below shows.
  EXPECT_EQ(all.AchievementsData.Tasks->size(), 8u);
  const auto done = Await<QRVGetAchievementsTableResult>(
      [&](const auto& answer) { achievements.GetCompletedAchievementsTable(answer); });
  ASSERT_TRUE(done.IsSuccess && done.AchievementsData.Tasks);
  EXPECT_TRUE(done.AchievementsData.Tasks->empty());
  // The reward of an achievement still open is refused, and the badge then counts nothing to
  // collect.
  const auto early = Await<QRVPickupAchievementRewardResult>(
      [&](const auto& answer) { achievements.PickupAchievementReward("veteran", answer); });
  EXPECT_FALSE(early.IsSuccess);
  const auto badge = Await<QRVBadgeResult>([&](const auto& answer) { achievements.GetAchievementsBadge(answer); });
  EXPECT_TRUE(badge.IsSuccess);
  EXPECT_EQ(badge.Count, 0);
}

}  // namespace
}  // namespace velkor::backend
