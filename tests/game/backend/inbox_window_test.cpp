// The notification module and the inbox window in a headless world, over an adapter that keeps an inbox of its own
// and answers when the test lets it; and the chat message popup.

#include <gtest/gtest.h>

#include <deque>

#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/assets/icons_data.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/format/compressor.h"
#include "game/backend/core/notifications/qrv_notification_module.h"
#include "game/backend/core/service/backend_service.h"
#include "game/backend/economy/inventory/qrv_inventory_module.h"
#include "game/backend/social/chat/chat_views.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/ui/message_popup.h"
#include "game/backend/ui/notifications/notification_window.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"
#include "game/backend/ui/reward_drawer.h"
#include "game/backend/ui/small_behaviours.h"
#include "game/backend/ui/ui_view.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// An inbox kept here, with the server's rules: a reward is claimed once, and only what is done with can go.
class FakeInbox final : public ISvcNotification {
 public:
  // The server's side of the state. Tests fill and change it directly, while the window learns of
  // it only through answers.
  std::vector<QRVNotification> Inbox;
  std::vector<std::string> Calls;  ///< "Read <id>", "Claim <id>", ...
  // Each entry does its work when it runs, not when it was asked, so an answer sees what earlier
  // answers changed. Tests may also take entries out to answer in another order.
  std::deque<std::function<void()>> Pending;
  // Stays -1 until a list is asked for, so a request that never came cannot pass for one with a
  // real limit.
  int AskedMaxCount = -1;
  ProfileNotificationTemplate Sent;

  /// Answers what was asked so far, in order.
  void Answer() {
    // The queue is tested anew each time round, so requests that an answer sets off are answered
    // in the same call.
    while (!Pending.empty()) {
      // Taken out before it runs, because running it can add to the queue.
      auto next = std::move(Pending.front());
      Pending.pop_front();
      next();
    }
  }

  void GetNotifications(const std::string&, int maxCount, const std::string&, NotificationRequest,
                        FunctionHandlers handlers) override {
    AskedMaxCount = maxCount;
    Calls.push_back("List");
    // The inbox is turned into JSON when the answer is given, so the list shows the state of that
    // moment.
    Reply(handlers, [this] { return Json::Object({{"Notifications", JsonPlugin::ToJsonValue(Inbox)}}); });
  }

  void ReadNotification(const std::string&, const std::string& id, FunctionHandlers handlers) override {
    Calls.push_back("Read " + id);
    // Null tells Change that there is no reward result to add to the answer.
    Change(handlers, id, [](QRVNotification& n) {
      n.Read = true;
      return Json();
    });
  }

  void ClaimNotificationReward(const std::string&, const std::string& id, FunctionHandlers handlers) override {
    Calls.push_back("Claim " + id);
    Change(handlers, id, [](QRVNotification& n) {
      // The refusal comes before anything is changed, so a second claim leaves the notification as
      // it was and grants nothing.
      if (n.Rewarded) return Error(36, "The reward has already been claimed");
      // A claim also counts as reading, so a notification claimed before its read mark arrives is
      // done with at once.
      n.Read = n.Rewarded = true;
      // Each reward comes with a field kit, as the server grants the items a reward bundles.
      auto granted =
          Json::Array({Json::Object({{"ItemId", "repair_kit"}, {"ItemInstanceId", "kit-of-" + n.InstanceID}})});
      // A claim is meant for a notification with a reward, which is read here without asking
      // whether there is one. For the id "gift" the granted item is "kit-of-gift".
      return Json::Object({{"OriginReward", JsonPlugin::ToJsonValue(n.Reward)},
                           {"GrantedInstances", std::move(granted)},
                           {"GrantedCurrencies", JsonPlugin::ToJsonValue(n.Reward->BundledVirtualCurrencies)}});
    });
  }

  void RemoveNotification(const std::string&, const std::string& id, FunctionHandlers handlers) override {
    Calls.push_back("Remove " + id);
    // The lookup waits for the answer, so a read mark queued before the removal already counts.
    Pending.push_back([this, id, handlers] {
      const auto found = std::ranges::find(Inbox, id, &QRVNotification::InstanceID);
      // An unknown id and a notification that is not yet done with get the same refusal.
      if (found == Inbox.end() || !found->ReadAndRewarded()) return Send(handlers, Error(22, "Not yet"));
      // The reply is built before the erase, after which `found` may no longer be used.
      auto reply = Json::Object({{"Notification", JsonPlugin::ToJsonValue(*found)}});
      Inbox.erase(found);
      Send(handlers, reply);
    });
  }

  void GetNotificationBadge(const std::string&, FunctionHandlers handlers) override {
    Calls.push_back("Badge");
    Reply(handlers, [this] {
      // What counts is work left to do: a notification that was read but whose reward still waits
      // is in the sum.
      return Json::Object(
          {{"Count", std::ranges::count_if(Inbox, [](const auto& n) { return !n.ReadAndRewarded(); })}});
    });
  }

  void SendNotificationToProfile(const std::string&, const std::string&,
                                 ProfileNotificationTemplate notificationTemplate, FunctionHandlers handlers) override {
    // The preparation runs before the copy is kept, so Sent shows the template as it would travel.
    notificationTemplate.PrepareCustomData();
    Sent = notificationTemplate;
    Reply(handlers, [] { return Json::Object({{"Notification", Json::Object()}}); });
  }

 private:
  static Json Error(int code, std::string_view message) {
    // The message is what makes this an error for the reader; the refusal's kind is in QRVCode.
    return Json::Object({{"Error", Json::Object({{"SvcCode", 0}, {"QRVCode", code}, {"Message", message}})}});
  }

  // Refusals go out through onSuccess as well, as a function that ran and said no. The module has
  // to find the Error inside the compressed body.
  static void Send(const FunctionHandlers& handlers, const Json& body) {
    protocol::ExecuteFunctionResult reply;
    reply.functionName = "Fake";
    reply.functionResult = Json(Compressor::Compress(body.Dump()));
    handlers.onSuccess(reply);
  }

  // The body is a function and not a value, so that it is worked out when the answer is given.
  void Reply(FunctionHandlers handlers, std::function<Json()> body) {
    Pending.push_back([handlers = std::move(handlers), body = std::move(body)] { Send(handlers, body()); });
  }

  /// Changes the notification of that id, then answers with {"Notification", and "RewardResult" when `change` gives
  /// one}; an error that `change` gives is the answer.
  void Change(FunctionHandlers handlers, std::string id, std::function<Json(QRVNotification&)> change) {
    Pending.push_back([this, handlers = std::move(handlers), id = std::move(id), change = std::move(change)] {
      const auto found = std::ranges::find(Inbox, id, &QRVNotification::InstanceID);
      if (found == Inbox.end()) return Send(handlers, Error(48, "Notification not found"));
      // The entry is changed in place, so the Notification put into the reply below already shows
      // the new state.
      const Json extra = change(*found);
      if (extra.Has("Error")) return Send(handlers, extra);
      auto reply = Json::Object({{"Notification", JsonPlugin::ToJsonValue(*found)}});
      if (!extra.IsNull()) reply.Set("RewardResult", extra);
      Send(handlers, reply);
    });
  }
};

// HasReward is derived from the reward, so the two cannot disagree. Rewarded keeps its default and
// is set by the tests that need it.
QRVNotification Made(const std::string& id, bool read = false, std::optional<RewardObject> reward = std::nullopt) {
  QRVNotification notification;
  notification.ID = "definition-" + id;
  notification.InstanceID = id;
  notification.Title = "Title " + id;
  notification.Message = "Message " + id;
  notification.Read = read;
  notification.HasReward = reward.has_value();
  notification.Reward = std::move(reward);
  return notification;
}

RewardObject Gold(std::uint32_t amount) {
  RewardObject reward;
  // The currencies are optional and must exist before Set can write into them.
  reward.BundledVirtualCurrencies.emplace();
  reward.BundledVirtualCurrencies->Set("GD", amount);
  return reward;
}

/// A chat with no dialogs and nothing unread, answered at once.
class EmptyChat final : public ISvcChat {
 public:
  // The requests with empty bodies are never answered, so a test that waited for one would see
  // nothing happen. The dialog list and the dialog badge do answer.
  void ClearDialogEntryBadge(const std::string&, const std::string&, FunctionHandlers) override {}
  void GetMessages(const std::string&, int, FunctionHandlers) override {}
  void SendMessage(const FunctionSendChatMessageRequest&, FunctionHandlers) override {}
  void ChangeMessageText(const std::string&, const std::string&, const std::string&, const std::string&,
                         FunctionHandlers) override {}
  void DeleteMessageText(const std::string&, const std::string&, const std::string&, FunctionHandlers) override {}
  void BanProfileInChat(const std::string&, const std::string&, const std::string&, int, const std::string&,
                        FunctionHandlers) override {}
  void GetStickersPack(FunctionHandlers) override {}
  void ClaimItemFromMessage(const std::string&, const std::string&, const std::string&, FunctionHandlers) override {}
  void GetDialogList(const std::string&, FunctionHandlers handlers) override {
    // Answered inside the call, unlike the inbox, so the chat's share never waits for Answer.
    handlers.onSuccess(Reply("GetDialogList", Json::Object({{"DialogList", Json::Array()}})));
  }
  void GetDialogBadge(const std::string&, FunctionHandlers handlers) override {
    handlers.onSuccess(Reply("GetDialogDialogBadge", Json::Object({{"Count", 0}})));
  }

 private:
  static protocol::ExecuteFunctionResult Reply(std::string_view function, const Json& body) {
    protocol::ExecuteFunctionResult reply;
    reply.functionName = std::string(function);
    reply.functionResult = Json(Compressor::Compress(body.Dump()));
    return reply;
  }
};

class InboxWindow : public testing::Test {
 protected:
  InboxWindow() {
    // The modules are reached through QRVModule::Get and not owned here, so the fakes are put in
    // before a window can ask for anything.
    chat.SvcChat = &emptyChat;
    module.SvcNotification = &inbox;
    // The event only leaves a mark in `events`, which lets a test compare its time with that of
    // the callback.
    collected = module.OnRewardCollected.Connect([this](const GrantRewardResult&) { events.push_back("collected"); });
  }
  ~InboxWindow() override {
    // The fakes are members of this fixture. Without putting the real adapters back, the modules
    // would keep pointers to destroyed objects.
    module.SvcNotification = &SvcExecuter::Get<SvcNotification>();
    chat.SvcChat = &SvcExecuter::Get<SvcChat>();
  }

  /// The window shown as the menus' button shows it, with the inbox's answers in.
  void Open() {
    UIView::ShowWindow(QRVScriptable::Get<NotificationPrefabs>().NotificationWindow);
    window = UIView::GetInstance(QRVScriptable::Get<NotificationPrefabs>().NotificationWindow)
                 ->GetComponent<NotificationWindow>();
    ASSERT_TRUE(window);
    Settle();
  }

  void Settle() {
    // Several rounds of a frame and then the answers, because an answer can lead to another
    // request or to a redraw that needs a further frame.
    for (int i = 0; i < 4; ++i) {
      world.Step();
      inbox.Answer();
    }
  }

  std::vector<Ref<NotificationSlot>> Rows() {
    std::vector<Ref<NotificationSlot>> rows;
    for (const auto& row : window->NotificationScroller->PoolItems) {
      // Rows are pooled and reused; an inactive one is a spare and does not count as shown.
      if (row->IsActiveSelf()) rows.push_back(row->GetComponent<NotificationSlot>());
    }
    return rows;
  }

  // Looks only among the visible rows, so an empty result means that the notification is not on
  // screen. Tests ask again after a redraw, as a pooled row may have taken another notification.
  Ref<NotificationSlot> Row(std::string_view id) {
    for (const auto& row : Rows()) {
      if (row->Notification.InstanceID == id) return row;
    }
    return {};
  }

  void Click(const Ref<SceneObject>& object) { object->GetComponent<Button>()->Click(); }
  bool Shown(const Ref<SceneObject>& object) { return object->IsActiveSelf(); }
  // A badge with nothing to count hides its back, and this reads as "0" whatever text is left in
  // the counter.
  std::string BadgeText(const BaseBadge& badge) { return badge.Back->IsActiveSelf() ? badge.Count->GetText() : "0"; }

  // Members are destroyed in reverse order: the connection goes before the `events` its handler
  // writes to, and the world goes last, after the fakes and the window reference.
  TestWorld world;
  FakeInbox inbox;
  EmptyChat emptyChat;
  QRVNotificationModule& module = QRVModule::Get<QRVNotificationModule>();
  QRVChatModule& chat = QRVModule::Get<QRVChatModule>();
  Ref<NotificationWindow> window;
  std::vector<std::string> events;
  Connection collected;
};

TEST_F(InboxWindow, OpeningAPlainNotificationReadsItOnceAndLowersTheCount) {
  // Two unread and one read, so the badge must say 2 while three rows show.
  inbox.Inbox = {Made("a"), Made("b"), Made("c", true)};
  Open();
  EXPECT_EQ(inbox.AskedMaxCount, 100);
  ASSERT_EQ(Rows().size(), 3u);
  EXPECT_TRUE(Shown(Row("a")->UnreadDot));
  EXPECT_FALSE(Shown(Row("c")->UnreadDot));
  EXPECT_EQ(BadgeText(*window->MessageBadge), "2");
  EXPECT_TRUE(Shown(window->NotificationDrawer->Placeholder));

  Row("a")->Button->Click();
  const auto& drawer = *window->NotificationDrawer;
  // Read before any answer came in: the view is drawn from the listed notification and does not
  // wait for the read mark.
  EXPECT_EQ(drawer.Title->GetText(), "Title a");
  EXPECT_EQ(drawer.Body->GetText(), "Message a");
  EXPECT_FALSE(Shown(drawer.ClaimButtom));
  EXPECT_FALSE(Shown(drawer.RemoveButtom)) << "not until it is read";
  // The read mark is answered here, and its reply brings the notification back with Read set.
  Settle();
  EXPECT_EQ(std::ranges::count(inbox.Calls, std::string("Read a")), 1) << "one read request";
  EXPECT_TRUE(Shown(drawer.RemoveButtom)) << "drawn again as read";
  EXPECT_FALSE(Shown(Row("a")->UnreadDot));
  EXPECT_TRUE(Shown(Row("a")->SelectView)) << "the open row stays selected across the redraw";
  EXPECT_EQ(BadgeText(*window->MessageBadge), "1");

  // Removing it hides its row, clears the view, and lists the others from the first.
  Click(drawer.RemoveButtom);
  Settle();
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_FALSE(Row("a"));
  EXPECT_EQ(drawer.Title->GetText(), "");
  EXPECT_FALSE(Shown(drawer.RemoveButtom));
  EXPECT_EQ(window->NotificationScroller->PoolIndex, 0);
}

TEST_F(InboxWindow, ARewardIsClaimedOnceAndThenTheNotificationCanGo) {
  RewardObject empty;
  // The item list exists but is empty, so the notification has a reward that holds nothing.
  empty.BundledItems.emplace();
  inbox.Inbox = {Made("gift", true, Gold(500)), Made("hollow", true, empty)};
  Open();
  const auto& drawer = *window->NotificationDrawer;

  Row("hollow")->Button->Click();
  EXPECT_FALSE(Shown(drawer.ClaimButtom)) << "nothing to claim";
  EXPECT_TRUE(Shown(drawer.RemoveButtom)) << "an empty reward can go once read";

  Row("gift")->Button->Click();
  EXPECT_TRUE(Shown(drawer.ClaimButtom));
  EXPECT_FALSE(Shown(drawer.RemoveButtom));
  // The dot follows what is left to do, not the read flag alone.
  EXPECT_TRUE(Shown(Row("gift")->UnreadDot)) << "read, but its reward waits";
  ASSERT_EQ(drawer.RewardDrawer->LootPool.size(), 1u);
  EXPECT_EQ(drawer.RewardDrawer->LootPool[0]->GetComponent<SimpleIcon>()->Value->GetText(), "500");

  std::vector<std::string> order;
  // The claim goes straight to the module, past the window, which therefore still draws the Claim
  // button afterwards.
  module.ClaimNotificationReward("gift", [&](const QRVClaimNotificationRewardResult& result) {
    order.push_back(result.IsSuccess ? "callback" : "failed");
    // The events so far are copied at the moment the callback runs. Had the event come first, the
    // order would read "callback", "collected".
    order.insert(order.end(), events.begin(), events.end());
  });
  inbox.Answer();
  EXPECT_EQ(order, (std::vector<std::string>{"callback"})) << "the event follows the caller";
  EXPECT_EQ(events, (std::vector<std::string>{"collected"}));
  // The grant comes with the claim's own reply, so the cache must take it from there without a new
  // inventory request.
  EXPECT_TRUE(QRVModule::Get<QRVInventoryModule>().InventoryCache.contains("kit-of-gift"))
      << "the granted item is the player's at once";

  // The window's claim of a reward that the direct call took is refused, and says so.
  Click(drawer.ClaimButtom);
  Settle();
  EXPECT_EQ(events.size(), 1u) << "no event for a refusal";
  const auto error = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().SimplePopup)->GetComponent<SimplePopup>();
  EXPECT_EQ(error->Title->GetText(), "Error");
  EXPECT_EQ(error->Body->GetText(), "The reward has already been claimed");

  // Hiding and showing the window makes it load the list again, which brings in the claimed state.
  window->Node().SetActive(false);
  window->Node().SetActive(true);
  Settle();
  Row("gift")->Button->Click();
  EXPECT_FALSE(Shown(drawer.ClaimButtom)) << "a claimed reward offers no claim";
  EXPECT_TRUE(Shown(drawer.RemoveButtom));
  EXPECT_FALSE(Shown(Row("gift")->UnreadDot));
  EXPECT_EQ(BadgeText(*window->MessageBadge), "0");
}

// The read mark sent on opening may be answered after the claim that followed it: what it brings is older than the
// claim, and the claimed reward must not offer its claim again.
TEST_F(InboxWindow, AReadMarkAnsweredAfterTheClaimKeepsTheRewardClaimed) {
  inbox.Inbox = {Made("gift", false, Gold(500))};
  Open();
  const auto& drawer = *window->NotificationDrawer;
  Row("gift")->Button->Click();
  // No answers are let in between the two clicks, so the read mark waits first in the queue and
  // the claim behind it.
  Click(drawer.ClaimButtom);
  ASSERT_EQ(inbox.Pending.size(), 2u) << "the read mark and the claim are both out";

  // The claim is taken from the back and answered first, which turns the order of the two answers
  // round.
  auto claim = std::move(inbox.Pending.back());
  inbox.Pending.pop_back();
  claim();
  EXPECT_TRUE(Shown(drawer.RemoveButtom));
  // The server had read the notification before it was claimed, and so says its answer to the read mark.
  inbox.Inbox[0].Rewarded = false;
  // The read mark now answers with Read set and Rewarded not set, which is older than what the
  // window already knows. Taking it over as it comes would bring the Claim button back.
  inbox.Answer();
  EXPECT_FALSE(Shown(drawer.ClaimButtom)) << "the older answer is not drawn over the claim";
  EXPECT_TRUE(Shown(drawer.RemoveButtom));
}

TEST_F(InboxWindow, ThePrivateTabListsDialogsAndTheMessagesTabReloads) {
  inbox.Inbox = {Made("a")};
  Open();
  Row("a")->Button->Click();
  // Switched before Settle, so the answer to the read mark of "a" arrives while the private tab is
  // open.
  window->TabListener->AllTabs[1]->GetComponent<Toggle>()->SetOn(true);
  Settle();
  EXPECT_EQ(window->TabListener->ActiveTab, NotificationMenu::PRIVATE);
  EXPECT_FALSE(window->NotificationScroller->Node().IsActiveSelf()) << "the read that came late drew a hidden list";
  EXPECT_FALSE(window->NotificationDrawer->Node().IsActiveSelf());
  EXPECT_TRUE(window->DialogScroller->Node().IsActiveSelf());
  EXPECT_TRUE(Shown(window->EmptyNote)) << "no dialog yet";

  // Counted before the switch, so the check is for exactly one more request, however many came
  // earlier.
  const auto lists = std::ranges::count(inbox.Calls, std::string("List"));
  window->TabListener->AllTabs[0]->GetComponent<Toggle>()->SetOn(true);
  Settle();
  EXPECT_EQ(std::ranges::count(inbox.Calls, std::string("List")), lists + 1);
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_FALSE(Shown(window->EmptyNote));
}

TEST_F(InboxWindow, AHundredNotificationsShowOnThePool) {
  // One hundred is also the most that the window asks for, so this is its fullest list.
  for (int i = 0; i < 100; ++i) inbox.Inbox.push_back(Made(std::to_string(i)));
  Open();
  // Twelve rows serve the hundred entries: the scroller's List holds them all while the pool stays
  // small.
  EXPECT_EQ(window->NotificationScroller->PoolItems.size(), 12u);
  EXPECT_EQ(Rows().size(), 12u);
  EXPECT_EQ(window->NotificationScroller->List.size(), 100u);
  EXPECT_EQ(BadgeText(*window->MessageBadge), "100");
}

TEST_F(InboxWindow, TheMenuBadgeShowsZeroThenTheSumAsTheCountsCome) {
  inbox.Inbox = {Made("a"), Made("b")};
  // The badge stands alone on a canvas, without the inbox window, as it does in a menu.
  const auto menu = world.SpawnJson(R"({"components": {"Canvas": {}}, "children": {
    "Badge": {"extends": "backend/notifications/badge", "components": {"backend::NotificationBadge": {"Back": "./Back", "Count": "./Back/Count"}}}}})");
  const auto badge = menu->FindDescendant("Badge")->GetComponent<NotificationBadge>();
  // Nothing has been answered yet, so the badge starts from zero.
  EXPECT_EQ(BadgeText(*badge), "0");
  Settle();
  // Two notifications to deal with and no unread dialog: 2 + 0.
  EXPECT_EQ(BadgeText(*badge), "2");
  EXPECT_TRUE(world.Logged("[NotificationBadge] 2"));

  module.MarkNotificationAsRead("a", nullptr);
  Settle();
  EXPECT_EQ(BadgeText(*badge), "1") << "a read notification asks again";
  // The server's count falls to 0 with the next read mark, but the badge was hidden before it and
  // keeps its 1.
  badge->Node().SetActive(false);
  module.MarkNotificationAsRead("b", nullptr);
  Settle();
  EXPECT_EQ(BadgeText(*badge), "1") << "a hidden badge does not listen";
}

TEST(NotificationRecords, WhatIsLeftToDoAndHowLongANotificationLives) {
  struct Case {
    std::optional<RewardObject> reward;
    bool read, rewarded, done;
  };
  // A notification is done with once it is read and any reward that holds something is claimed.
  // Claimed but unread is not enough, and an empty reward asks for no claim.
  const std::vector<Case> cases = {{std::nullopt, false, false, false}, {std::nullopt, true, false, true},
                                   {Gold(5), true, false, false},       {Gold(5), true, true, true},
                                   {Gold(5), false, true, false},       {RewardObject{}, true, false, true}};
  for (const auto& [reward, read, rewarded, done] : cases) {
    auto n = Made("n", read, reward);
    n.Rewarded = rewarded;
    EXPECT_EQ(n.ReadAndRewarded(), done) << reward.has_value() << read << rewarded;
  }
  NotificationsData data;
  data.NotificationSecondsTTL = 60;
  EXPECT_EQ(data.GetTTL(), -1) << "never expired, whatever the seconds";
  data.TTL = QRVTTL::CUSTOM_VALUE;
  EXPECT_EQ(data.GetTTL(), 60);
  data.NotificationSecondsTTL.reset();
  // A custom lifetime without its seconds falls back to -1, which stands for never expired.
  EXPECT_EQ(data.GetTTL(), -1);
  // Without categories of its own the data answers "ALL". In the list to select from, a category
  // without a name appears as "undefined".
  EXPECT_EQ(data.GetCategories(), (std::vector<std::string>{"ALL"}));
  data.SetCategories({"", {"News"}});
  EXPECT_EQ(data.GetCategoriesToSelect(), (std::vector<std::string>{"undefined", "News"}));

  const auto delivered =
      QRVNotification::FromRewardDelivery({RewardDeliveryType::SEND_TO_INBOX, "Level up", "Well done"}, Gold(5));
  EXPECT_TRUE(delivered.HasReward);
  EXPECT_EQ(delivered.Title, "Level up");
  // The id is made for each delivery in the usual 36-character UUID form, with its first dash at
  // index 8. Two deliveries of the same reward therefore stay apart.
  EXPECT_EQ(delivered.ID.size(), 36u);
  EXPECT_EQ(delivered.ID[8], '-');
  EXPECT_NE(delivered.ID, QRVNotification::FromRewardDelivery({}, Gold(5)).ID);
}

TEST_F(InboxWindow, ASentTemplateCarriesItsCustomDataCompressed) {
  QRVSendNotificationRequest request;
  request.ToProfileID = "BEE";
  request.NotificationTemplate.Title = "Hello";
  // Raw text set by the caller must go through untouched as long as no custom data was set.
  request.NotificationTemplate.RawCustomData = "as it was";
  module.SendNotificationToProfile(request, nullptr);
  EXPECT_EQ(inbox.Sent.RawCustomData, "as it was") << "without custom data it is left alone";
  request.NotificationTemplate.SetCustomData(Gold(7));
  module.SendNotificationToProfile(request, nullptr);
  // The custom data takes the place of the earlier raw text, and unpacking it gives the same
  // reward back.
  EXPECT_EQ(JsonPlugin::FromJsonDecompress<RewardObject>(inbox.Sent.RawCustomData), Gold(7));
}

TEST(NotificationAdapter, EachOperationCallsItsFunction) {
  TestWorld world;
  std::vector<std::string> names;
  // The real adapter is in use here, so the names are picked up from the service's notice of each
  // request. A notice without a function is not a function call and is passed over.
  const auto heard = BackendService::Instance().ApiRequestProcessing().Connect([&](const ApiRequestNotice& notice) {
    if (notice.function) names.push_back(notice.function->functionName);
  });
  auto& module = QRVModule::Get<QRVNotificationModule>();
  int answered = 0;
  module.GetNotificationList({NotificationRequest::GLOBAL, "News"}, [&](const auto&) { ++answered; });
  module.MarkNotificationAsRead("x", [&](const auto&) { ++answered; });
  module.ClaimNotificationReward("x", [&](const auto&) { ++answered; });
  module.RemoveNotification("x", [&](const auto&) { ++answered; });
  module.GetNotificationBadge([&](const auto&) { ++answered; });
  module.SendNotificationToProfile({}, [&](const auto&) { ++answered; });
  // The requests get time to end; without a server each must still come back to its callback.
  world.Step(5);
  EXPECT_EQ(answered, 6) << "each answered once, without a server";
  // The names are compared in the order of the calls. The removal goes out under
  // "RemoveNotificationReward", which differs from the method's name.
  EXPECT_EQ(names, (std::vector<std::string>{"GetNotifications", "ReadNotification", "ClaimNotificationReward",
                                             "RemoveNotificationReward", "GetNotificationBadge",
                                             "SendNotificationToProfile"}));
}

// ---- the chat message popup ----

class MessagePopups : public testing::Test {
 protected:
  // The chat module is shared, so a moderator's rights set in one test must not reach the next.
  ~MessagePopups() override { chat.ProfileChatData.reset(); }

  Ref<MessagePopup> ShowFor(const ChatMessage& message) {
    PopupViewer::ShowMessagePopup(message, [this](const ChatMessage& changed) { modified.push_back(changed); });
    // There is one popup instance for the template, so a second ShowFor fills the same object, and
    // a test can go on using the reference it got first.
    return UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().MessagePopup)->GetComponent<MessagePopup>();
  }

  // A text message from "Bee" without an avatar; tests change the one thing that matters to them.
  static ChatMessage From(std::string profileId, MessageContent content = MessageContent::MESSAGE) {
    ChatMessage message;
    message.MessageID = "m1";
    message.ChatID = "general";
    message.ContentType = content;
    message.Sender = ChatMember{std::move(profileId), "Bee", std::nullopt};
    message.ContentRawData = "hello";
    return message;
  }

  /// Which of the buttons show, by their objects' names.
  static std::string Buttons(const MessagePopup& popup) {
    std::string shown;
    // The list fixes the order of the names, so a result such as "Profile Delete Ban" can be
    // compared as one string.
    for (const auto& button : {popup.ViewProfileButton, popup.EditButton, popup.SaveButton, popup.DeleteButton,
                               popup.BanButton, popup.ConfirmBanButton}) {
      if (button->IsActiveSelf()) shown += (shown.empty() ? "" : " ") + button->Name();
    }
    return shown;
  }

  TestWorld world;
  QRVChatModule& chat = QRVModule::Get<QRVChatModule>();
  std::vector<ChatMessage> modified;
};

TEST_F(MessagePopups, WhatTheViewerMayDoDependsOnWhoseMessageItIsAndWhoLooks) {
  // The popup compares the sender with the player's profile id, which is empty while logged out.
  const auto popup = ShowFor(From(""));
  EXPECT_EQ(Buttons(*popup), "EditMessage Delete") << "one's own text message";
  chat.ProfileChatData = ProfileChatData{true, std::nullopt};
  // The rights have changed since the popup was drawn, and it has to be drawn again to work out
  // its buttons anew.
  popup->DisplayPopup();
  EXPECT_EQ(Buttons(*popup), "EditMessage Delete") << "no ban of oneself, even for a moderator";

  // The viewer is still a moderator here, which is why Delete and Ban show on someone else's
  // message.
  ShowFor(From("BEE", MessageContent::STICKER));
  EXPECT_EQ(Buttons(*popup), "Profile Delete Ban");
  EXPECT_EQ(popup->MessageContent->GetText(), "") << "a sticker has no text";
  EXPECT_EQ(popup->DisplayName->GetText(), "Bee");

  chat.ProfileChatData.reset();
  // The same sender without the moderator's rights leaves just the way to the profile.
  ShowFor(From("BEE"));
  EXPECT_EQ(Buttons(*popup), "Profile");

  auto system = From("BEE");
  // The target outweighs the sender: the name becomes "System", and no button is offered although
  // the message still names "BEE".
  system.Target = ChatTarget::SYSTEM;
  ShowFor(system);
  EXPECT_EQ(popup->DisplayName->GetText(), "System");
  EXPECT_EQ(Buttons(*popup), "");
}

TEST_F(MessagePopups, TheSendersAvatarShowsAndTheSystemsIsTheDefault) {
  const auto picture = [](const Ref<MessagePopup>& popup) { return popup->Avatar->AvatarImage->sprite; };
  auto message = From("BEE");
  // The avatar is named by id and its other field is empty, so the sprite has to come from the
  // icon table.
  message.Sender->Avatar = AvatarInfo{"", "tanker"};
  const auto popup = ShowFor(message);
  ASSERT_TRUE(popup->Avatar);
  EXPECT_EQ(picture(popup), QRVScriptable::Get<AvatarIcons>().GetSprite("tanker"));
  // Two missing sprites would also be equal, so the picture must exist as well.
  EXPECT_TRUE(picture(popup));

  // The sender keeps the avatar of the first message, and the default must still replace it on the
  // same popup.
  message.Target = ChatTarget::SYSTEM;
  ShowFor(message);
  EXPECT_EQ(picture(popup), QRVScriptable::Get<ProfileConfigData>().DefaultAvatar) << "whatever sender it names";
}

TEST_F(MessagePopups, AModeratorsLongPressOffersABanOfThreeHours) {
  chat.ProfileChatData = ProfileChatData{true, std::nullopt};
  const auto row = world.SpawnJson(R"({"components": {"backend::LongClickTrigger": {"LongClickSeconds": 0.5}}})");
  const auto trigger = row->GetComponent<LongClickTrigger>();
  trigger->Listen(trigger->OnLongClick, [this] { ShowFor(From("BEE")); });
  // The pointer goes down and is not released, so the run that follows passes the half second and
  // sets off the long click.
  trigger->OnPointerDown({});
  world.Run(1);
  const auto popup = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().MessagePopup)->GetComponent<MessagePopup>();
  ASSERT_TRUE(popup && popup->Node().IsActiveSelf());

  popup->BanButton->GetComponent<Button>()->Click();
  EXPECT_TRUE(popup->BanPanel->IsActiveSelf());
  EXPECT_FALSE(popup->MessageContent->Node().IsActiveSelf());
  EXPECT_EQ(popup->HoursField->Value(), "3");
  EXPECT_EQ(popup->ReasonField->Value(), "Chat rule violation");
  // Ban has given way to ConfirmBan, while the other two buttons stay.
  EXPECT_EQ(Buttons(*popup), "Profile Delete ConfirmBan");
  popup->CancelBanMode();
  EXPECT_TRUE(popup->MessageContent->Node().IsActiveSelf()) << "the message shows again";
  EXPECT_EQ(Buttons(*popup), "Profile Delete Ban");

  // Called directly, since the Edit button does not show on another's message. The test is about
  // the two panels, not about the right to edit.
  popup->EditRequest();
  EXPECT_TRUE(popup->EditField->Node().IsActiveSelf());
  EXPECT_EQ(popup->EditField->Value(), "hello");
  // Opening either panel has to close the other, so this goes from edit to ban and then back
  // again.
  popup->BanRequest();
  EXPECT_FALSE(popup->IsEditMode) << "the ban panel closes the edit panel";
  EXPECT_FALSE(popup->EditField->Node().IsActiveSelf());
  popup->EditRequest();
  EXPECT_FALSE(popup->IsBanMode) << "and the edit panel the ban panel";
  EXPECT_FALSE(popup->BanPanel->IsActiveSelf());

  // The chat cannot ban yet: the refusal is shown and the popup stays as it was.
  popup->BanRequest();
  popup->HoursField->SetValue("three");
  popup->ConfirmBan();
  // The refusal may come some frames after the confirmation, so it is given time before the popup
  // is looked at.
  world.Step(3);
  EXPECT_TRUE(popup->Node().IsActiveSelf());
  EXPECT_TRUE(popup->IsBanMode);
  const auto error = UIView::GetInstance(QRVScriptable::Get<PopupPrefabs>().SimplePopup)->GetComponent<SimplePopup>();
  EXPECT_EQ(error->Title->GetText(), "Error");
  // The callback is for a message that did change; a refused ban must not report one.
  EXPECT_TRUE(modified.empty());
}

}  // namespace
}  // namespace velkor::backend
