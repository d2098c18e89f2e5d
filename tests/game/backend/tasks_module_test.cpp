// The achievements and profile-task modules against fake adapters: what each operation sends, and what a reply with
// a reward does, in order: the wallet read again, the reward event, the items handed to the inventory, the completion
// events, the caller last.

#include <gtest/gtest.h>

#include "game/backend/core/format/compressor.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/economy/currency/qrv_currency_module.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/social/tasks/qrv_profile_tasks_module.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

// One recorded request. The handlers are kept with the name and body, so a test can check what was
// sent first and let the reply arrive later, at a moment it chooses.
struct Call {
  std::string Function;
  Json Body;
  FunctionHandlers Handlers;
};

/// Keeps each call and answers the last one when told.
class Calls {
 public:
  // Grows through the whole test and is not emptied between steps, so Last and Answer always mean
  // the newest request.
  std::vector<Call> Made;

  // Only records. No handler runs here, so a module's callback stays pending until the test calls
  // Answer.
  void Keep(std::string function, Json body, FunctionHandlers handlers) {
    Made.push_back({std::move(function), std::move(body), std::move(handlers)});
  }
  // Runs the newest request's success handler at once, inside this call, so events and callbacks
  // have been noted by the time it returns. A refusal is sent the same way, with an Error object
  // in the body; onFailure is not used. The assertion leaves only this function, not the test that
  // called it.
  void Answer(const Json& body) {
    ASSERT_FALSE(Made.empty());
    protocol::ExecuteFunctionResult reply;
    reply.functionName = Made.back().Function;
    // The result travels as a compressed string holding the dumped body, not as a plain object, so
    // the module has to unpack it before it can read a field.
    reply.functionResult = Json(Compressor::Compress(body.Dump()));
    Made.back().Handlers.onSuccess(reply);
  }
  // Needs at least one kept call, since back() on an empty vector is undefined. The reference may
  // dangle once another call is kept, because the vector can move its elements.
  const Json& Last() const { return Made.back().Body; }
};

// Turns each adapter call into a function name and a Json body, with enums written as plain
// numbers so that tests can compare them directly. The key for the achievement is "AchievementID"
// in a points change but "ID" in a pickup or a reset.
class FakeAchievements final : public ISvcAchievements, public Calls {
 public:
  using S = const std::string&;
  void GetProfileAchievements(S p, TasksState state, FunctionHandlers h) override {
    Keep("GetProfileAchievements", Json::Object({{"ProfileID", p}, {"State", static_cast<int>(state)}}), std::move(h));
  }
  void ModifyAchievementPoint(S p, S id, int points, ModifyMethod method, FunctionHandlers h) override {
    Keep("AddAchievementPoints",
         Json::Object(
             {{"ProfileID", p}, {"AchievementID", id}, {"Points", points}, {"Method", static_cast<int>(method)}}),
         std::move(h));
  }
  void PickupReward(S p, S id, FunctionHandlers h) override {
    Keep("PickupAchievementReward", Json::Object({{"ProfileID", p}, {"ID", id}}), std::move(h));
  }
  void ResetAchievement(S p, S id, FunctionHandlers h) override {
    Keep("ResetAchievement", Json::Object({{"ProfileID", p}, {"ID", id}}), std::move(h));
  }
  void GetAchievementsBadge(S p, FunctionHandlers h) override {
    Keep("GetAchievementsBadge", Json::Object({{"ProfileID", p}}), std::move(h));
  }
};

class FakeProfileTasks final : public ISvcProfileTasks, public Calls {
 public:
  using S = const std::string&;
  void GetTasksPool(S p, S pool, FunctionHandlers h) override {
    Keep("GetProfileTasksPool", Body(p, pool), std::move(h));
  }
  void GetTasksForProfile(S p, S pool, FunctionHandlers h) override {
    Keep("GetTasksForProfile", Body(p, pool), std::move(h));
  }
  // The task comes before the pool here, while the overload for several tasks takes the pool right
  // after the profile. These are all strings, so a swapped pair would still compile.
  void ModifyTasksPoint(S p, S task, S pool, int points, ModifyMethod method, FunctionHandlers h) override {
    auto body = Body(p, pool);
    body.Set("TaskID", task);
    body.Set("Points", points);
    body.Set("Method", static_cast<int>(method));
    Keep("AddProfileTaskPoints", std::move(body), std::move(h));
  }
  // Records how many entries the map has, not the entries themselves, so a check on this body says
  // nothing about which tasks or points were sent.
  void ModifyTasksPoint(S p, S pool, ModifyMethod method, const std::map<std::string, int>& points,
                        FunctionHandlers h) override {
    auto body = Body(p, pool);
    body.Set("Method", static_cast<int>(method));
    body.Set("Count", static_cast<int>(points.size()));
    Keep("AddProfileMuliplyTaskPoints", std::move(body), std::move(h));
  }
  void PickupReward(S p, S task, S pool, FunctionHandlers h) override {
    auto body = Body(p, pool);
    body.Set("TaskID", task);
    Keep("PickupProfileTaskReward", std::move(body), std::move(h));
  }
  void RegenerateNewTasks(S p, S pool, FunctionHandlers h) override {
    Keep("ResetProfileTasks", Body(p, pool), std::move(h));
  }
  void GetProfileTasksBadge(S p, S pool, FunctionHandlers h) override {
    Keep("GetProfileTasksBadge", Body(p, pool), std::move(h));
  }

 private:
  // Returns a fresh object by value, which lets the callers above add their own fields before
  // keeping it.
  static Json Body(S profile, S pool) { return Json::Object({{"ProfileID", profile}, {"TasksPoolID", pool}}); }
};

/// Marks the wallet's re-reads in the order of events.
class FakeWallet final : public ISvcCurrency {
 public:
  explicit FakeWallet(std::vector<std::string>& order) : _order(order) {}
  void AddProfileCurrerncy(const std::string&, const std::string&, int, FunctionHandlers) override {}
  void SubtractProfileCurrerncy(const std::string&, const std::string&, int, FunctionHandlers) override {}
  // Notes the request and drops the handlers, so the wallet's answer never comes. Steps that
  // appear after "wallet" in an expected order therefore did not wait for it.
  void GetProfileCurrencies(const std::string&, FunctionHandlers) override { _order.emplace_back("wallet"); }
  void GetCurrenciesPacks(const std::string&, FunctionHandlers) override {}
  void GrantCurrencyPack(const std::string&, const std::string&, FunctionHandlers) override {}

 private:
  // Refers to the fixture's own list, so wallet reads and events land in one sequence.
  std::vector<std::string>& _order;
};

Json Task(std::string id) {
  return Json::Object({{"ID", std::move(id)}, {"PoolID", "daily"}, {"Type", 1}, {"Steps", 3}});
}

// One item and 100 GD. "inst-1" is the key under which the inventory's cache is expected to hold
// the item, which is what Holds looks up.
Json Reward() {
  return Json::Object(
      {{"OriginReward", Json::Object({{"BundledVirtualCurrencies", Json::Object({{"GD", 100}})}})},
       {"GrantedInstances", Json::Array({Json::Object({{"ItemId", "tracer_violet"}, {"ItemInstanceId", "inst-1"}})})},
       {"GrantedCurrencies", Json::Object({{"GD", 100}})}});
}

// Without a reward argument, RewardResult is present but holds a default Json. That differs from
// an object with empty lists, which the modules still treat as a reward.
Json Change(std::string id, bool complete, bool tier, Json reward = Json()) {
  return Json::Object(
      {{"Task", Task(std::move(id))}, {"CompleteTask", complete}, {"CompleteTier", tier}, {"RewardResult", reward}});
}

// Points the modules at the fakes for the length of one test and notes their events in one list.
// The modules are reached by reference and not owned, so whatever a test changes in them must be
// put back.
class TasksModules : public testing::Test {
 protected:
  TasksModules() {
    achievements.SvcAchievements = &fakeAchievements;
    tasks.SvcProfileTasks = &fakeTasks;
    wallet.SvcCurrency = &fakeWallet;
    // The parsed login gives the profile its id, and "me" is then the ProfileID expected in the
    // requests.
    QRVLoginResult login;
    login.Result.profileId = "me";
    profile.ParseLoginResult(login);
    inventory.InventoryCache.clear();
    // Builds a handler that notes a fixed name and ignores its argument. The inner lambda is
    // generic, so the same helper fits signals that carry different types.
    const auto note = [this](const std::string& name) { return [this, name](const auto&) { order.push_back(name); }; };
    // Both modules note the same three names, so an expected order reads alike for achievements
    // and tasks. "items" comes from the inventory's own signal instead.
    connections.push_back(achievements.OnProfileRewarded.Connect(note("rewarded")));
    connections.push_back(achievements.OnCompleteAchievement.Connect(note("complete")));
    connections.push_back(achievements.OnCompleteAchievementTier.Connect(note("tier")));
    connections.push_back(tasks.OnRewardGranted.Connect(note("rewarded")));
    connections.push_back(tasks.OnCompleteTask.Connect(note("complete")));
    connections.push_back(tasks.OnCompleteTaskTier.Connect(note("tier")));
    connections.push_back(inventory.OnItemAdded.Connect(note("items")));
  }
  // The body runs before the members are destroyed, so the modules stop pointing at the fakes
  // while these still exist. The cache is emptied so that an item granted here is not found by a
  // later test.
  ~TasksModules() override {
    achievements.SvcAchievements = &SvcExecuter::Get<SvcAchievements>();
    tasks.SvcProfileTasks = &SvcExecuter::Get<SvcProfileTasks>();
    wallet.SvcCurrency = &SvcExecuter::Get<SvcCurrency>();
    inventory.InventoryCache.clear();
  }

  bool Holds(const std::string& instance) const { return inventory.InventoryCache.contains(instance); }

  // Declared first, so it is built before the modules are fetched below and destroyed after all
  // other members.
  TestWorld world;
  // Must stay above fakeWallet, which is built with a reference to it, and above the connections,
  // whose handlers write to it.
  std::vector<std::string> order;
  std::vector<Connection> connections;
  FakeAchievements fakeAchievements;
  FakeProfileTasks fakeTasks;
  FakeWallet fakeWallet{order};
  QRVAchievementsModule& achievements = QRVModule::Get<QRVAchievementsModule>();
  QRVProfileTasksModule& tasks = QRVModule::Get<QRVProfileTasksModule>();
  QRVCurrencyModule& wallet = QRVModule::Get<QRVCurrencyModule>();
  QRVInventoryModule& inventory = QRVModule::Get<QRVInventoryModule>();
  QRVProfileModule& profile = QRVModule::Get<QRVProfileModule>();
};

// The two paths differ in one place: a points change raises "rewarded" before "items", a pickup
// raises it after them.
TEST_F(TasksModules, APointsChangeRewardsBeforeTheItemsAndAPickupAfterThem) {
  achievements.AddAchievementPoint("ace", [&](const QRVModifyAchievementPointResult& r) {
    EXPECT_TRUE(r.IsSuccess && r.CompleteAchievement && r.CompleteTier);
    EXPECT_EQ(r.Achievement.ID, "ace");
    order.emplace_back("callback");
  });
  // Called without a number, the module sends one point. Method 0 stands for adding.
  EXPECT_EQ(fakeAchievements.Last(),
            Json::Object({{"ProfileID", "me"}, {"AchievementID", "ace"}, {"Points", 1}, {"Method", 0}}));
  fakeAchievements.Answer(Change("ace", true, true, Reward()));
  EXPECT_EQ(order, (std::vector<std::string>{"wallet", "rewarded", "items", "complete", "tier", "callback"}));
  EXPECT_TRUE(Holds("inst-1"));

  // Both the notes and the cached item go, so the pickup starts from the same state as the points
  // change did.
  order.clear();
  inventory.InventoryCache.clear();
  tasks.PickupTaskReward("daily", "kills", [&](const QRVModifyProfileTaskPointsResult& r) {
    EXPECT_FALSE(r.CompleteTask || r.CompleteTier) << "a pickup completes nothing";
    order.emplace_back("callback");
  });
  // The reply sets both completion flags to true on purpose. The caller must still see them as
  // false, and neither "complete" nor "tier" may be noted.
  fakeTasks.Answer(Change("kills", true, true, Reward()));
  EXPECT_EQ(order, (std::vector<std::string>{"wallet", "items", "rewarded", "callback"}));
}

TEST_F(TasksModules, AnEmptyRewardStillReadsTheWalletAndAChangeWithoutOneRaisesOnlyItsFlags) {
  achievements.UpdateAchievementPoint("veteran", 4, nullptr);
  // Updating sends method 1, where adding sends 0.
  EXPECT_EQ(fakeAchievements.Last()["Method"], Json(1));
  // The reward is there but grants nothing: the wallet is read and "rewarded" raised, yet no
  // "items" follows.
  fakeAchievements.Answer(
      Change("veteran", false, false,
             Json::Object({{"GrantedInstances", Json::Array()}, {"GrantedCurrencies", Json::Object()}})));
  EXPECT_EQ(order, (std::vector<std::string>{"wallet", "rewarded"})) << "no callback given, the reward still counts";

  order.clear();
  // The row has no ids and there is no callback. The event depends on the reply alone, whose tier
  // flag is set without a reward, so the wallet is not read.
  tasks.AddTaskPoints(QRVProfileTask{}, 2, nullptr);
  fakeTasks.Answer(Change("kills", false, true));
  EXPECT_EQ(order, (std::vector<std::string>{"tier"}));
}

TEST_F(TasksModules, ATaskRowsPointNamesItsOwnPoolAndTask) {
  QRVProfileTask task;
  task.ID = "kills";
  // Differs from the "daily" used elsewhere, so a fixed pool, or a pool and task sent in each
  // other's place, would show.
  task.PoolID = "weekly";
  tasks.AddTaskPoints(task, 1, nullptr);
  EXPECT_EQ(fakeTasks.Made.back().Function, "AddProfileTaskPoints");
  EXPECT_EQ(fakeTasks.Last(),
            Json::Object(
                {{"ProfileID", "me"}, {"TasksPoolID", "weekly"}, {"TaskID", "kills"}, {"Points", 1}, {"Method", 0}}));
}

TEST_F(TasksModules, AMultipleChangeAnswersOnceWithEveryEntryAndAReplyWithoutAMapGivesAnEmptyOne) {
  int answered = 0;
  std::map<std::string, QRVModifyProfileTaskPointsResult> results;
  tasks.AddMultiplicityTasksPoint("daily", {{"a", 1}, {"b", 1}, {"c", 1}},
                                  [&](const QRVModifyProfileMultiplyTaskResult& r) {
                                    ++answered;
                                    EXPECT_TRUE(r.IsSuccess);
                                    results = r.TasksResults;
                                  });
  fakeTasks.Answer(Json::Object({{"TasksResults", Json::Object({{"a", Change("a", true, false)},
                                                                {"b", Change("b", false, false)},
                                                                {"c", Change("c", true, false)}})}}));
  EXPECT_EQ(answered, 1);
  // Entries a and c complete and b does not, which gives two events for three entries, while the
  // caller is answered once.
  EXPECT_EQ(order, (std::vector<std::string>{"complete", "complete"}));
  // Checked before the lookups below, because operator[] on a map would quietly insert a missing
  // entry.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results["a"].IsSuccess && results["a"].CompleteTask);
  EXPECT_EQ(results["c"].Task.ID, "c");

  bool empty = false;
  tasks.UpdateMultiplicityTasksPoint("daily", {{"a", 2}}, [&](const QRVModifyProfileMultiplyTaskResult& r) {
    empty = r.IsSuccess && r.TasksResults.empty();
  });
  // The reply has no TasksResults at all. This still counts as success, with an empty map.
  fakeTasks.Answer(Json::Object());
  EXPECT_TRUE(empty);
}

TEST_F(TasksModules, AFreshDrawAndAFailureRaiseNothing) {
  bool read = false;
  tasks.ResetAndGetNewTasks("daily", [&](const QRVGetTasksForProfileResult& r) {
    read = r.IsSuccess && r.Tasks.size() == 1 && r.ResetDate.has_value();
  });
  // Brings one task and a date, the two things the callback above looks for.
  fakeTasks.Answer(Json::Object({{"Tasks", Json::Array({Task("kills")})}, {"NextResetDate", "2027-01-01T00:00:00Z"}}));
  EXPECT_TRUE(read);

  bool refused = false;
  achievements.PickupAchievementReward("ace", [&](const QRVPickupAchievementRewardResult& r) {
    refused = !r.IsSuccess && static_cast<int>(r.Error.QRVCode) == 28;
  });
  // The refusal comes through the success handler. The module has to find the Error object, clear
  // IsSuccess and pass code 28 on to the caller.
  fakeAchievements.Answer(
      Json::Object({{"Error", Json::Object({{"SvcCode", 1}, {"QRVCode", 28}, {"Message", "collected already"}})}}));
  EXPECT_TRUE(refused);
  // Covers both steps so far: neither the new set nor the refused pickup noted a wallet read or an
  // event.
  EXPECT_TRUE(order.empty());

  bool listed = false;
  achievements.GetCompletedAchievementsTable([&](const QRVGetAchievementsTableResult& r) {
    listed = r.IsSuccess && r.AchievementsData.Tasks && r.AchievementsData.Tasks->empty();
  });
  // The completed list is the general request with state 2.
  EXPECT_EQ(fakeAchievements.Last()["State"], Json(2));
  fakeAchievements.Answer(Json::Object());
  EXPECT_TRUE(listed) << "no list is an empty list";
}

}  // namespace
}  // namespace velkor::backend
