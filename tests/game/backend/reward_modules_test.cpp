// The modules of the battle pass and the reward calendars with their adapters answered here: a ticket's purchase is
// reported only once the server confirms it, the events come in their order around the callbacks, and the empty
// answers of the server are answered as such.

#include <gtest/gtest.h>

#include <deque>

#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/format/compressor.h"
#include "game/backend/economy/battle_pass/battle_pass_tasks.h"
#include "game/backend/economy/battle_pass/battle_pass_window.h"
#include "game/backend/economy/battle_pass/qrv_battle_pass_module.h"
#include "game/backend/economy/calendar/calendar_window.h"
#include "game/backend/economy/calendar/qrv_calendar_module.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

// Packs a body as a function result carries it: dumped to text, compressed and stored as a JSON
// string. The modules must unpack it themselves, so their decoding runs in these tests too.
protocol::ExecuteFunctionResult Reply(const Json& body) {
  protocol::ExecuteFunctionResult reply;
  reply.functionResult = Json(Compressor::Compress(body.Dump()));
  return reply;
}

// A refusal travels as an Error object inside a reply that itself succeeded. It reaches a module
// through onSuccess, and the module has to look into the body to notice it.
Json Refusal(int code, std::string message) {
  return Json::Object({{"Error", Json::Object({{"SvcCode", 1}, {"QRVCode", code}, {"Message", std::move(message)}})}});
}

/// Answers each call with the next body queued for its function, in the order they were queued.
class Answers {
 public:
  // Bodies wait here by function name. The calls below are recorded even when no body is waiting.
  std::map<std::string, std::deque<Json>> queued;
  std::vector<std::string> calls;

  void Answer(const std::string& function, const FunctionHandlers& handlers) {
    calls.push_back(function);
    auto& waiting = queued[function];
    // A function with nothing queued fails at once and names itself in the message, so a call that
    // a test did not foresee is answered and not left hanging.
    if (waiting.empty()) return handlers.onFailure(QRVError{1123, ErrorCode::UNKNOWN, "no answer for " + function});
    // The body is copied and removed before the handler runs. The handler may call the same
    // function again from within, and must then find the next body at the front.
    const auto body = waiting.front();
    waiting.pop_front();
    handlers.onSuccess(Reply(body));
  }
};

// Stands in for the battle pass adapter. Nearly all methods ignore their arguments and answer from
// the queue under a short name. The purchase is different: it answers through plain callbacks and
// records its arguments as text, so a test can check the price that was charged.
class PassServer final : public ISvcBattlePass, public Answers {
 public:
  bool purchaseRefused = false;

  void GetProfileBattlePassStates(const std::string&, const std::string&, FunctionHandlers h) override {
    Answer("States", h);
  }
  void GetBattlePassFullInformation(const std::string&, const std::string&, FunctionHandlers h) override {
    Answer("Full", h);
  }
  void AddExpirienceToInstance(const std::string&, int, const std::string&, FunctionHandlers h) override {
    Answer("Exp", h);
  }
  void GetRewardFromInstance(const std::string&, const std::string&, int, bool, FunctionHandlers h) override {
    Answer("Reward", h);
  }
  void GetPremiumAccess(const std::string&, const std::string&, FunctionHandlers h) override { Answer("Premium", h); }
  void ResetInstanceForProfile(const std::string&, const std::string&, FunctionHandlers h) override {
    Answer("Reset", h);
  }
  void PrePurchaseValidation(const std::string&, const std::string&, const std::string&, FunctionHandlers h) override {
    Answer("Pre", h);
  }
  void PostPurchaseValidation(const std::string&, const std::string&, const std::string&, FunctionHandlers h) override {
    Answer("Post", h);
  }
  void PurchaseTicket(const std::string& catalogId, const std::string& code, int price, std::function<void()> done,
                      FunctionFailure fail) override {
    calls.push_back(fmt::format("Buy {} {} {}", catalogId, code, price));
    // A refusal returns before done is called, so exactly one of the two callbacks runs.
    if (purchaseRefused) return fail(QRVError{1059, ErrorCode::UNKNOWN, "Not enough DM"});
    done();
  }
  void GrantTicket(const std::string&, const std::string&, const std::string&, FunctionHandlers h) override {
    Answer("Grant", h);
  }
  void GetBattlePassTasks(const std::string&, const std::string&, FunctionHandlers h) override { Answer("Tasks", h); }
  void AddBattlePassTaskPoints(const std::string&, const std::string&, const std::string&, int,
                               FunctionHandlers h) override {
    Answer("Points", h);
  }
  void PickupBattlePassTaskReward(const std::string&, const std::string&, const std::string&,
                                  FunctionHandlers h) override {
    Answer("Pickup", h);
  }
};

// The pass as the check before a purchase returns it: S1 sells a single ticket, "officer", for 300
// DM. The module takes the price from here.
Json Instance() {
  return Json::Object(
      {{"ID", "S1"},
       {"PaidTickets",
        Json::Array({Json::Object({{"ID", "officer"},
                                   {"BattlePassID", "S1"},
                                   {"Price", Json::Object({{"CurrencyID", "DM"}, {"CurrencyValue", 300}})}})})}});
}

Json TicketReply() {
  return Json::Object({{"BattlePassID", "S1"}, {"BattlePassInstanceID", "S1-2"}, {"TicketID", "officer"}});
}

// Puts the test's own adapter into the module under test. Answers come within the call, so these
// tests need no frames for them.
class PassModule : public testing::Test {
 protected:
  PassModule() { module.SvcBattlePass = &server; }
  // The destructor body runs before the members are destroyed, so the module gets its regular
  // adapter back while the replacement still exists and is not left pointing at a dead object.
  ~PassModule() override { module.SvcBattlePass = &SvcExecuter::Get<SvcBattlePass>(); }

  TestWorld world;
  // The world is declared above this line because the module has to be made in the registry of the
  // new world.
  QRVBattlePassModule& module = QRVModule::Get<QRVBattlePassModule>();
  PassServer server;
  std::vector<std::string> seen;
  // Declared after the list, so the connections are destroyed before the strings their handlers
  // write to.
  std::vector<Connection> keep;
};

// A purchase goes through three calls: "Pre" returns the pass with its price, the purchase charges
// it, and "Post" confirms the ticket. The cases break that chain at a different step each time,
// and the event is raised just in the one where all three succeed.
TEST_F(PassModule, ATicketIsBoughtOnlyWhenTheServerConfirmsIt) {
  keep.push_back(
      module.OnTicketPurchased.Connect([&](const BattlePassTicket& ticket) { seen.push_back("event " + ticket.ID); }));
  const auto buy = [&] {
    std::optional<QRVPurchaseTicketResult> answer;
    module.PurchaseTicket("S1", "officer", [&](const QRVPurchaseTicketResult& result) {
      seen.push_back("callback");
      answer = result;
    });
    // Reading the optional throws if no answer was given, so this also checks that the callback
    // ran before PurchaseTicket returned.
    return answer.value();
  };

  server.queued["Pre"] = {Instance()};
  // Here the charge itself went through and the confirmation is what fails. The caller gets the
  // server's message, and no event is raised.
  server.queued["Post"] = {Refusal(45, "This ticket was not bought")};
  const auto refused = buy();
  EXPECT_FALSE(refused.IsSuccess) << "a confirmation that the server refuses is no purchase";
  EXPECT_EQ(refused.Error.Message, "This ticket was not bought");
  EXPECT_EQ(seen, std::vector<std::string>{"callback"});

  seen.clear();
  server.queued["Pre"] = {Instance()};
  server.purchaseRefused = true;
  EXPECT_FALSE(buy().IsSuccess);
  EXPECT_EQ(seen, std::vector<std::string>{"callback"}) << "a purchase that failed raises nothing";
  // The last call is the purchase itself, so no confirmation was asked for after it failed. The
  // catalog name is built from the pass and the ticket: S1 and officer give qrvbp.S1.officer.
  EXPECT_EQ(server.calls.back(), "Buy qrvbp.S1.officer DM 300");

  seen.clear();
  server.purchaseRefused = false;
  server.queued["Pre"] = {Instance()};
  server.queued["Post"] = {TicketReply()};
  const auto bought = buy();
  ASSERT_TRUE(bought.IsSuccess);
  // On success the event comes before the callback, so listeners have heard of the ticket by the
  // time the caller does.
  EXPECT_EQ(seen, (std::vector<std::string>{"event officer", "callback"}));
  EXPECT_EQ(bought.TicketCatalogID, "qrvbp.S1.officer");
  EXPECT_EQ(bought.PriceCode, "DM");
  EXPECT_EQ(bought.PriceValue, 300);
  // The instance is named by the confirming reply, while the price in the result comes from the
  // pass read at the start.
  EXPECT_EQ(bought.BattlePassInstanceID, "S1-2");

  // With no PaidTickets in the pass, the module finds no price to charge and answers with an error
  // of its own.
  server.queued["Pre"] = {Json::Object({{"ID", "S1"}})};
  EXPECT_EQ(buy().Error.QRVCode, ErrorCode::TICKET_NOT_FOUND) << "a pass that sells no such ticket";
}

TEST_F(PassModule, ExperienceAndRewardsRaiseTheirEventsAsTheRepliesSay) {
  keep.push_back(module.OnExpirienceAdded.Connect(
      [&](const std::string& id, int value) { seen.push_back(fmt::format("{}={}", id, value)); }));
  keep.push_back(module.OnRewardRecived.Connect([&](const GrantRewardResult&) { seen.push_back("reward"); }));

  server.queued["Exp"] = {Json::Object({{"ExpTable", Json::Object()}})};
  std::optional<QRVAddExpirienceToInstanceResult> added;
  module.AddExpirienceToInstance("S1", 10, [&](const auto& result) { added = result; });
  ASSERT_TRUE(added && added->IsSuccess);
  EXPECT_EQ(added->NewExp, 0);
  // The entry is written as id=value, so "=0" is an empty id with the value 0.
  EXPECT_EQ(seen, std::vector<std::string>{"=0"}) << "an empty table raises the event once, with no id";

  seen.clear();
  // The reply succeeds and names the instance but holds no reward, so the result is a success
  // without an event.
  server.queued["Reward"] = {Json::Object({{"InstanceID", "S1-2"}, {"IsPremium", true}})};
  std::optional<QRVGrantAwardToPlayerResult> granted;
  module.GrantAwardToProfile("S1", 0, true, [&](const auto& result) { granted = result; });
  ASSERT_TRUE(granted && granted->IsSuccess);
  EXPECT_TRUE(granted->IsPremium);
  EXPECT_TRUE(seen.empty()) << "no granted reward, no event";

  // The refusal's number comes out as the matching ErrorCode. The variable still holds the success
  // from before, so the failure read below proves that the callback ran again.
  server.queued["Reward"] = {Refusal(36, "The reward of level 0 was collected")};
  module.GrantAwardToProfile("S1", 0, false, [&](const auto& result) { granted = result; });
  EXPECT_FALSE(granted->IsSuccess);
  EXPECT_EQ(granted->Error.QRVCode, ErrorCode::ALREADY_REWARDED);

  server.queued["Reset"] = {Json::Object({{"BattlePassID", "other"}})};
  std::optional<QRVResetBattlePassStateResult> reset;
  module.ResetBattlePassStateForProfile("S1", [&](const auto& result) { reset = result; });
  EXPECT_EQ(reset->BattlePassID, "S1") << "the caller's pass, whatever the reply holds";
}

// Builds one task of the list. Giving lockBelow both makes the task unavailable and adds the level
// fields. Without it the task is available and those fields are absent, not zero.
Json Task(std::string id, int step, int steps, std::optional<int> lockBelow = {}) {
  auto task = Json::Object({{"ID", std::move(id)},
                            {"Title", "Hunter"},
                            {"PoolID", "bp_s1"},
                            {"Type", 1},
                            {"Steps", steps},
                            {"TaskState", Json::Object({{"CurrentStep", step}, {"IsAvailable", !lockBelow}})}});
  if (lockBelow) {
    task.Set("IsLockedByLevel", true);
    task.Set("LockLevel", *lockBelow);
    task.Set("LevelFilter", 2);
  }
  return task;
}

TEST_F(PassModule, TheTasksTabKeepsItsPassAndSaysWhenTheTicketIsMissing) {
  const auto window = UIView::ShowWindow(QRVScriptable::Get<BattlePassPrefabs>().BattlePassWindow);
  const auto drawer = window->GetComponent<BattlePassWindow>()->TasksDrawer;
  ASSERT_TRUE(drawer);
  const auto reset = "2029-01-01T00:00:00Z";
  const auto tasks = Json::Object(
      {{"Tasks", Json::Array({Task("bp_hunter", 3, 10), Task("bp_rookie", 0, 3, 5)})}, {"NextResetDate", reset}});
  // Three answers for the three times the tab is enabled below: the list twice, then a refusal.
  server.queued["Tasks"] = {tasks, tasks, Refusal(46, "Tasks is not enabled for you")};

  // The pass is set before the node is enabled, because enabling is what loads the tasks.
  drawer->BattlePassID = "S1";
  drawer->Node().SetActive(true);
  world.Step();
  const auto rows = drawer->Scroller->PoolItems;
  ASSERT_GE(rows.size(), 2u);
  const auto hunter = rows[0]->GetComponent<BattlePassTaskUI>();
  const auto rookie = rows[1]->GetComponent<BattlePassTaskUI>();
  // The label is made of the current step and the steps needed, 3 and 10 for the first task.
  EXPECT_EQ(hunter->StepsLabel->GetText(), "3/10");
  EXPECT_EQ(hunter->BattlePassID, "S1");
  EXPECT_EQ(rookie->NotifyLabel->GetText(), "Task available for level 5 or below");
  EXPECT_FALSE(rookie->AddPointBt->IsActiveSelf()) << "a task locked by level offers no point to add";
  EXPECT_FALSE(drawer->ResetDateLabel->GetText().empty());

  // Away from the tab and back: the pass is kept, so the tasks and their countdown are read again.
  drawer->Node().SetActive(false);
  // BattlePassID is not set again here. The second "Tasks" call counted below shows that the
  // drawer still had it.
  drawer->Node().SetActive(true);
  world.Step();
  EXPECT_EQ(std::ranges::count(server.calls, std::string("Tasks")), 2);
  EXPECT_TRUE(drawer->ResetDate.has_value());
  EXPECT_FALSE(drawer->ResetDateLabel->GetText().empty());

  drawer->Node().SetActive(false);
  drawer->Node().SetActive(true);
  world.Step();
  // The server's own message comes first, and the drawer adds the hint about the ticket.
  EXPECT_EQ(drawer->NotificationLabel->GetText(), "Tasks is not enabled for you. Purchase ticket to unlock tasks");
  UIView::HideAll();
}

// The calendar's counterpart of the adapter above. Its purchase records the price and succeeds at
// once, so the failure callback is not used.
class CalendarServer final : public ISvcCalendar, public Answers {
 public:
  void GetAllAvailableCalendars(const std::string&, FunctionHandlers h) override { Answer("All", h); }
  void GetCalendarByID(const std::string&, const std::string&, FunctionHandlers h) override { Answer("Get", h); }
  void PickupReward(const std::string&, const std::string&, int, FunctionHandlers h) override { Answer("Pickup", h); }
  void ResetCalendar(const std::string&, const std::string&, FunctionHandlers h) override { Answer("Reset", h); }
  void GetCalendarBadge(const std::string&, FunctionHandlers h) override { Answer("Badge", h); }
  void GrantCalendar(const std::string&, const std::string&, FunctionHandlers h) override { Answer("Grant", h); }
  void PrePurchaseValidation(const std::string&, const std::string&, FunctionHandlers h) override { Answer("Pre", h); }
  void PurchaseCalendar(const std::string& id, const std::string& code, int value, std::function<void()> done,
                        FunctionFailure) override {
    calls.push_back(fmt::format("Buy {} {} {}", id, code, value));
    done();
  }
};

class CalendarModule : public testing::Test {
 protected:
  CalendarModule() { module.SvcCalendar = &server; }
  // Gives the module its regular adapter back and hides the windows while the world they were
  // shown in still exists, since the members are destroyed after this body.
  ~CalendarModule() override {
    module.SvcCalendar = &SvcExecuter::Get<SvcCalendar>();
    UIView::HideAll();
  }

  TestWorld world;
  QRVCalendarModule& module = QRVModule::Get<QRVCalendarModule>();
  CalendarServer server;
  std::vector<std::string> seen;
  std::vector<Connection> keep;
};

// The two orders differ and callers may rely on them: a pickup runs the callback first and then
// the event, while a purchase raises the event first and then runs the callback.
TEST_F(CalendarModule, APickupAnswersBeforeItsEventAndAPurchaseReadsTheCalendarAgain) {
  keep.push_back(module.OnRewardCollected.Connect([&](const GrantRewardResult&) { seen.push_back("event"); }));
  keep.push_back(module.OnCalendarPurchased.Connect(
      [&](const CalendarInstance& bought) { seen.push_back("bought " + bought.ID); }));
  // OriginReward is an explicit null and the event is still raised. The battle pass above raises
  // none for a reply that has no reward in it.
  server.queued["Pickup"] = {Json::Object({{"RewardResult", Json::Object({{"OriginReward", Json()}})},
                                           {"UpdatedPosition", Json::Object({{"Position", 0}, {"Rewarded", true}})}})};
  module.PickupReward("daily", 0, [&](const QRVPickupCalendarReward& result) {
    seen.push_back(result.UpdatedPosition.Rewarded ? "callback" : "wrong");
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"callback", "event"}));

  seen.clear();
  // The price charged is the one that "Pre" returns: 500 GD becomes the recorded "Buy officer GD
  // 500".
  server.queued["Pre"] = {Json::Object({{"Price", Json::Object({{"CurrencyID", "GD"}, {"CurrencyValue", 500}})}})};
  // After paying, the module reads the calendar again, and this body becomes PurchasedInstance.
  // "Get" must therefore be the last call, and IsAvailable is true because the fresh copy says so.
  server.queued["Get"] = {Json::Object({{"ID", "officer"}, {"IsAvailable", true}})};
  std::optional<QRVPurchaseCalendarResult> bought;
  module.PurchaseCalendar("officer", [&](const QRVPurchaseCalendarResult& result) {
    seen.push_back("callback");
    bought = result;
  });
  ASSERT_TRUE(bought && bought->IsSuccess);
  EXPECT_EQ(server.calls.back(), "Get");
  EXPECT_EQ(std::ranges::count(server.calls, std::string("Buy officer GD 500")), 1);
  EXPECT_EQ(bought->PriceCode, "GD");
  EXPECT_EQ(bought->PriceValue, 500);
  EXPECT_TRUE(bought->PurchasedInstance.IsAvailable);
  EXPECT_EQ(seen, (std::vector<std::string>{"bought officer", "callback"}));
}

TEST_F(CalendarModule, AWindowWithNoCalendarSaysSo) {
  server.queued["All"] = {Json::Object({{"Instances", Json::Array()}})};
  // The badge has its answer queued too, so a request for it would not run into the failure for a
  // function with nothing waiting.
  server.queued["Badge"] = {Json::Object({{"Count", 0}})};
  const auto window = UIView::ShowWindow(QRVScriptable::Get<CalendarPrefabs>().CalendarWindow);
  world.Step();
  const auto view = window->GetComponent<CalendarWindow>();
  ASSERT_TRUE(view);
  // An empty list is a success and not an error: the note is shown, no calendar is current, and
  // the collect button is hidden because there is nothing to collect from.
  EXPECT_TRUE(view->EmptyNote->IsActiveSelf());
  EXPECT_FALSE(view->CurrentCalendar);
  EXPECT_FALSE(view->CollectBtn->Node().IsActiveSelf());
}

}  // namespace
}  // namespace velkor::backend
