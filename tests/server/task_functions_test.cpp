// The achievements and the periodic tasks on the suite's database: match reports move them, a reward is collected
// once and only when due, the game adds points only to the tasks that take them, and a day's set runs to the player's
// own midnight with one fresh draw.

#include <gtest/gtest.h>

#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

class TaskFunctions : public test::FunctionTest {
 protected:
  Json Report(const Caller& caller, std::string id, Json stats) {
    return Run(caller, "GameAchievements",
               Json::Object({{"action", "report"}, {"reportId", std::move(id)}, {"stats", std::move(stats)}}));
  }

  Json Achievement(const Caller& caller, std::string_view id) {
    const auto table = Run(caller, "GetProfileAchievements", Json::Object({{"State", 0}}));
    for (const Json& task : table["Tasks"].Items()) {
      if (task["ID"].StringOr() == id) return task;
    }
    return Json();
  }

  Json DailySet(const Caller& caller, int timeZone = 0) {
    return Run(caller, "GetTasksForProfile", Json::Object({{"TasksPoolID", "daily"}, {"TimeZone", timeZone}}));
  }

  int Gold(const Caller& caller) {
    return Run(caller, "GetProfileVirtualCurrency")["Currencies"]["GD"]["Value"].IntOr(-1);
  }

  static std::string Id(char digit) { return std::string(32, digit); }
};

TEST_F(TaskFunctions, AMatchReportMovesTheTasksThatCountWhatItNamesOnce) {
  const Json stats = Json::Object({{"kills", 3}, {"airKills", 2}, {"won", true}, {"mode", "TankBattle"}});
  ASSERT_TRUE(Report(ace, Id('1'), stats)["ok"].BoolOr(false));
  EXPECT_TRUE(Report(ace, Id('1'), stats)["duplicate"].BoolOr(false));
  Report(ace, Id('2'), Json::Object({{"won", true}, {"mode", "Air2AirBattle"}}));

  EXPECT_TRUE(Achievement(ace, "first-blood")["TaskState"]["IsComplete"].BoolOr(false));
  EXPECT_EQ(Achievement(ace, "ace")["TaskState"]["CurrentStep"], Json(2)) << "the report sent twice counts once";
  EXPECT_EQ(Achievement(ace, "veteran")["TaskState"]["CurrentStep"], Json(2)) << "every match";
  EXPECT_EQ(Achievement(ace, "armoured-fist")["TaskState"]["CurrentStep"], Json(1)) << "only its mode, won";
  const auto locked = Achievement(ace, "sky-marshal");
  EXPECT_FALSE(locked["TaskState"]["IsAvailable"].BoolOr(true)) << "a level 10 task at level 1";
  EXPECT_EQ(locked["TaskState"]["CurrentStep"], Json(0)) << "and no match moves it";
  EXPECT_EQ(Achievement(bee, "veteran")["TaskState"]["CurrentStep"], Json(0)) << "one player's are not another's";

  const auto active = Run(ace, "GetProfileAchievements", Json::Object({{"State", "ACTIVE"}}))["Tasks"];
  const auto completed = Run(ace, "GetProfileAchievements", Json::Object({{"State", "completed"}}))["Tasks"];
  EXPECT_EQ(completed.Size(), 1) << "the state by its name, in any case";
  EXPECT_EQ(active.Size() + completed.Size(), Run(ace, "GetProfileAchievements")["Tasks"].Size());
}

TEST_F(TaskFunctions, ARewardIsCollectedOnceWhenDueAndAResetDoesNotPayItAgain) {
  EXPECT_EQ(Code(Run(ace, "PickupAchievementReward", Json::Object({{"ID", "ace"}}))),
            static_cast<int>(ErrorCode::TASK_NOT_COMPLETE));
  Report(ace, Id('3'), Json::Object({{"airKills", 6}}));
  EXPECT_EQ(Run(ace, "GetAchievementsBadge")["Count"], Json(1));
  const int before = Gold(ace);
  const auto collected = Run(ace, "PickupAchievementReward", Json::Object({{"ID", "ace"}}));
  EXPECT_EQ(collected["RewardResult"]["GrantedCurrencies"]["GD"], Json(400)) << collected.Dump();
  EXPECT_EQ(collected["Task"]["TaskState"]["GrantedRewards"], Json::Array({0}));
  EXPECT_EQ(collected["Task"]["TaskState"]["TierIndex"], Json(1));
  EXPECT_EQ(collected["Task"]["TaskState"]["CurrentStep"], Json(1)) << "the sixth kill counts toward the next tier";
  EXPECT_EQ(Gold(ace), before + 400);
  EXPECT_EQ(Code(Run(ace, "PickupAchievementReward", Json::Object({{"ID", "ace"}}))),
            static_cast<int>(ErrorCode::TASK_NOT_COMPLETE))
      << "the next tier is not reached";
  EXPECT_EQ(Run(ace, "GetAchievementsBadge")["Count"], Json(0));

  const auto reset = Run(ace, "ResetAchievement", Json::Object({{"ID", "ace"}}));
  EXPECT_EQ(reset["Task"]["TaskState"]["CurrentStep"], Json(0));
  Report(ace, Id('4'), Json::Object({{"airKills", 5}}));
  EXPECT_NE(Code(Run(ace, "PickupAchievementReward", Json::Object({{"ID", "ace"}}))), -1)
      << "the tier paid before the reset pays nothing more";
  EXPECT_EQ(Gold(ace), before + 400);

  Report(ace, Id('5'), Json::Object({{"kills", 1}}));
  ASSERT_EQ(Code(Run(ace, "PickupAchievementReward", Json::Object({{"ID", "first-blood"}}))), -1);
  EXPECT_EQ(Code(Run(ace, "PickupAchievementReward", Json::Object({{"ID", "first-blood"}}))),
            static_cast<int>(ErrorCode::TASK_ALREADY_REWARDED));
  EXPECT_EQ(Code(Run(ace, "PickupAchievementReward", Json::Object({{"ID", "nope"}}))),
            static_cast<int>(ErrorCode::TASK_ID_NOT_FOUND));
}

TEST_F(TaskFunctions, TheGameAddsPointsOnlyToATaskThatTakesThemAndWithinIt) {
  EXPECT_EQ(
      Code(Run(ace, "AddAchievementPoints", Json::Object({{"AchievementID", "ace"}, {"Points", 5}, {"Method", 0}}))),
      static_cast<int>(ErrorCode::ACTION_BLOCKED))
      << "a match counts it, not the game";
  EXPECT_EQ(Achievement(ace, "ace")["CustomDataClassName"], Json("MatchFeed")) << "and its record says so";

  // The operator may draw anew as often as he likes: until the check-in is in his set.
  Json set = DailySet(op);
  for (int draw = 0; draw < 100; ++draw) {
    const auto tasks = set["Tasks"].Items();
    if (std::ranges::any_of(tasks, [](const Json& task) { return task["ID"].StringOr() == "report"; })) break;
    set = Run(op, "ResetProfileTasks", Json::Object({{"TasksPoolID", "daily"}, {"TimeZone", 0}}));
  }
  const auto change = [&](Json points, Json method) {
    return Run(op, "AddProfileTaskPoints",
               Json::Object({{"TasksPoolID", "daily"},
                             {"TaskID", "report"},
                             {"Points", std::move(points)},
                             {"Method", std::move(method)},
                             {"TimeZone", 0}}));
  };
  for (const Json& points : {Json(2), Json(0), Json(-1), Json(1.5), Json("1")}) {
    EXPECT_EQ(Code(change(points, 0)), static_cast<int>(ErrorCode::INVALID_INPUT)) << points.Dump();
  }
  EXPECT_EQ(Code(change(1, 7)), static_cast<int>(ErrorCode::INVALID_INPUT)) << "a method that is none";
  const auto done = change(1, 0);
  EXPECT_TRUE(done["Task"]["CustomDataClassName"].IsNull()) << "the game's own points count here";
  ASSERT_TRUE(done["CompleteTask"].BoolOr(false)) << done.Dump();
  EXPECT_TRUE(done["RewardResult"].IsNull()) << "collected from the row, not paid by the point";
  EXPECT_FALSE(change(1, 0)["CompleteTask"].BoolOr(true)) << "completes once";
  EXPECT_EQ(change(0, "UPDATE")["Task"]["TaskState"]["CurrentStep"], Json(0)) << "a set count, by the method's name";

  // One refused entry refuses the whole change.
  const auto many = Run(op, "AddProfileMuliplyTaskPoints",
                        Json::Object({{"TasksPoolID", "daily"},
                                      {"ModifyPair", Json::Object({{"report", 1}, {"nope", 1}})},
                                      {"Method", 0},
                                      {"TimeZone", 0}}));
  EXPECT_EQ(Code(many), static_cast<int>(ErrorCode::TASK_ID_NOT_FOUND));
  EXPECT_EQ(change(0, 1)["Task"]["TaskState"]["CurrentStep"], Json(0)) << "nothing of it was kept";
  const auto both = Run(
      op, "AddProfileMuliplyTaskPoints",
      Json::Object(
          {{"TasksPoolID", "daily"}, {"ModifyPair", Json::Object({{"report", 1}})}, {"Method", 0}, {"TimeZone", 0}}));
  EXPECT_TRUE(both["TasksResults"]["report"]["CompleteTask"].BoolOr(false)) << both.Dump();
  EXPECT_EQ(Run(op, "GetProfileTasksBadge", Json::Object({{"TasksPoolID", "daily"}}))["Count"], Json(1));
  const auto paid = Run(op, "PickupProfileTaskReward", Json::Object({{"TasksPoolID", "daily"}, {"TaskID", "report"}}));
  EXPECT_EQ(paid["RewardResult"]["GrantedCurrencies"]["GD"], Json(100)) << paid.Dump();
  EXPECT_EQ(Code(Run(op, "PickupProfileTaskReward", Json::Object({{"TasksPoolID", "daily"}, {"TaskID", "report"}}))),
            static_cast<int>(ErrorCode::TASK_ALREADY_REWARDED));
}

TEST_F(TaskFunctions, ADaysSetRunsToThePlayersMidnightAndTakesOneFreshDraw) {
  const auto set = DailySet(ace, 3 * 3600 * 1000);
  ASSERT_EQ(set["Tasks"].Size(), 3) << set.Dump();
  EXPECT_TRUE(set["NextResetDate"].StringOr().ends_with("T21:00:00Z")) << "midnight three hours east of Greenwich";
  EXPECT_TRUE(DailySet(bee, -5 * 3600 * 1000)["NextResetDate"].StringOr().ends_with("T05:00:00Z"));
  EXPECT_EQ(DailySet(ace)["NextResetDate"], set["NextResetDate"]) << "a set keeps the period it was drawn for";
  EXPECT_EQ(Run(ace, "GetProfileTasksPool", Json::Object({{"TasksPoolID", "daily"}}))["Tasks"].Size(), 7);

  const auto drawn = DailySet(ace);
  const auto fresh = Run(ace, "ResetProfileTasks", Json::Object({{"TasksPoolID", "daily"}, {"TimeZone", 0}}));
  ASSERT_EQ(fresh["Tasks"].Size(), 3);
  for (const Json& task : fresh["Tasks"].Items()) {
    for (const Json& old : drawn["Tasks"].Items()) {
      EXPECT_NE(task["ID"], old["ID"]) << "the pool has four others to draw from first";
    }
  }
  EXPECT_EQ(Code(Run(ace, "ResetProfileTasks", Json::Object({{"TasksPoolID", "daily"}}))),
            static_cast<int>(ErrorCode::TASKS_NOT_AVAILABLE));
  EXPECT_EQ(Code(Run(ace, "GetTasksForProfile", Json::Object({{"TasksPoolID", "weekly"}}))),
            static_cast<int>(ErrorCode::TASKS_POOL_NOT_FOUND));
  EXPECT_EQ(Code(Run(ace, "AddProfileTaskPoints", Json::Object({{"TasksPoolID", "daily"}, {"TaskID", "ghost"}}))),
            static_cast<int>(ErrorCode::TASK_ID_NOT_FOUND));
}

}  // namespace
}  // namespace velkor::server
