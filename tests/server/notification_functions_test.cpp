// The inbox's functions in-process, on the suite's database: what an operator delivers and a player claims once,
// what a player may send, what can be removed, and what the badge counts.

#include <gtest/gtest.h>

#include "server/accounts/account_store.h"
#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;

// Calls the notification functions as an operator and two players, and follows a notification from
// delivery to removal. A delivery yields an instance id, and reading, claiming and removing take
// that id. A reward must be claimed, and a plain message read, before it can be removed. What a
// claim paid is checked through the currency, level and inventory functions as well as in its own
// answer, and refusals are told apart by their error codes.
class NotificationFunctions : public test::FunctionTest {
 protected:
  /// An operator's delivery of a defined notification to `to`: its instance id.
  std::string Deliver(const Caller& to, std::string_view definition) {
    // Sent as the operator, since a player is refused this function. An unknown definition brings
    // no instance id, so the fallback is returned, which the first test relies on.
    const auto sent = Run(op, "SendNotification",
                          Json::Object({{"ProfileID", to.profileId}, {"NotificationID", std::string(definition)}}));
    return sent["Notification"]["InstanceID"].StringOr();
  }

  // The inbox is the caller's own; the parameter carries only filters such as Category or
  // MaxCount.
  Json Inbox(const Caller& caller, Json parameter = Json::Object()) {
    return Run(caller, "GetNotifications", std::move(parameter))["Notifications"];
  }

  // In a request ID means the delivered instance. In a notification that comes back, ID is the
  // definition, such as welcome-pack, and the instance is under InstanceID.
  Json With(const std::string& instanceId) { return Json::Object({{"ID", instanceId}}); }
  // The fallback is -1, so an answer without a count cannot pass for an empty badge.
  int Badge(const Caller& caller) { return Run(caller, "GetNotificationBadge")["Count"].IntOr(-1); }
  std::int64_t Gold(const Caller& caller) {
    return Run(caller, "GetProfileVirtualCurrency")["Currencies"]["GD"]["Value"].Int64Or(-1);
  }
};

TEST_F(NotificationFunctions, ADeliveredRewardIsPaidOnceAndThenTheNotificationCanGo) {
  const auto gift = Deliver(ace, "welcome-pack");
  ASSERT_FALSE(gift.empty());
  EXPECT_EQ(Deliver(ace, "no-such-notification"), "");
  const auto inbox = Inbox(ace);
  // One entry, so the unknown definition above left nothing behind. ASSERT guards the indexing
  // that follows.
  ASSERT_EQ(inbox.Size(), 1u);
  EXPECT_EQ(inbox[0]["Title"], Json("Welcome to the front"));
  EXPECT_EQ(inbox[0]["ID"], Json("welcome-pack"));
  EXPECT_EQ(inbox[0]["Reward"]["BundledVirtualCurrencies"]["GD"], Json(500));
  EXPECT_FALSE(inbox[0]["Read"].BoolOr(true));
  EXPECT_EQ(Inbox(bee).Size(), 0u) << "one profile's inbox";
  EXPECT_EQ(Badge(ace), 1);

  EXPECT_EQ(Code(Run(ace, "RemoveNotificationReward", With(gift))), static_cast<int>(ErrorCode::INVALID_INPUT))
      << "not while its reward waits";
  // Bee gets the same code as for a notification that is gone, so the answer does not tell her
  // that it exists.
  EXPECT_EQ(Code(Run(bee, "ClaimNotificationReward", With(gift))), static_cast<int>(ErrorCode::NOTIFICATION_NOT_FOUND))
      << "another player's notification is nobody else's";

  const auto claim = Run(ace, "ClaimNotificationReward", With(gift));
  EXPECT_EQ(claim["RewardResult"]["GrantedCurrencies"]["GD"], Json(500));
  EXPECT_EQ(claim["RewardResult"]["OriginReward"]["BundledVirtualCurrencies"]["DM"], Json(10));
  EXPECT_TRUE(claim["Notification"]["Rewarded"].BoolOr(false));
  EXPECT_TRUE(claim["Notification"]["Read"].BoolOr(false)) << "a claim opens it";
  EXPECT_EQ(Gold(ace), 500);
  // The notification is still in the inbox here, so the claim finds it and sees it was paid. After
  // the removal below, the same call answers NOTIFICATION_NOT_FOUND instead.
  EXPECT_EQ(Code(Run(ace, "ClaimNotificationReward", With(gift))), static_cast<int>(ErrorCode::ALREADY_REWARDED));
  EXPECT_EQ(Gold(ace), 500) << "paid once";
  // Nobody called ReadNotification: the claim marked it read, which took it off the badge.
  EXPECT_EQ(Badge(ace), 0);

  const auto removed = Run(ace, "RemoveNotificationReward", With(gift));
  EXPECT_EQ(removed["Notification"]["InstanceID"], Json(gift));
  EXPECT_EQ(Inbox(ace).Size(), 0u);
  EXPECT_EQ(Code(Run(ace, "ClaimNotificationReward", With(gift))), static_cast<int>(ErrorCode::NOTIFICATION_NOT_FOUND));
  EXPECT_EQ(Gold(ace), 500);
}

TEST_F(NotificationFunctions, ReadingAPlainNotificationLowersTheBadgeAndLetsItBeRemoved) {
  const auto news = Deliver(ace, "maintenance");
  Deliver(ace, "supply-drop");
  EXPECT_EQ(Badge(ace), 2);
  EXPECT_EQ(Code(Run(ace, "ClaimNotificationReward", With(news))), static_cast<int>(ErrorCode::REWARD_NOT_FOUND));
  // Without a reward, being unread is what stops the removal. The same call succeeds further down,
  // once the message has been read.
  EXPECT_EQ(Code(Run(ace, "RemoveNotificationReward", With(news))), static_cast<int>(ErrorCode::INVALID_INPUT));
  const auto read = Run(ace, "ReadNotification", With(news));
  EXPECT_TRUE(read["Notification"]["Read"].BoolOr(false));
  EXPECT_EQ(Badge(ace), 1);
  // Two notifications are in the inbox, one of them news: the category picks that one, ALL picks
  // both, and a MaxCount of 1 cuts the two to one. Reading lowered the badge but left the message
  // listed.
  EXPECT_EQ(Inbox(ace, Json::Object({{"Category", "News"}})).Size(), 1u);
  EXPECT_EQ(Inbox(ace, Json::Object({{"Category", "ALL"}})).Size(), 2u);
  EXPECT_EQ(Inbox(ace, Json::Object({{"MaxCount", 1}})).Size(), 1u);
  EXPECT_FALSE(Run(ace, "RemoveNotificationReward", With(news)).Has("Error"));
  EXPECT_EQ(Inbox(ace).Size(), 1u);
}

TEST_F(NotificationFunctions, PlayersSendWordsButNoRewardsAndOnlyAsThemselves) {
  auto message =
      Json::Object({{"ToProfileID", ace.profileId},
                    {"NotificationTemplate", Json::Object({{"Title", "Good game"}, {"Message", "Rematch?"}})}});
  const auto sent = Run(bee, "SendNotificationToProfile", message);
  ASSERT_FALSE(sent.Has("Error")) << sent.Dump();
  EXPECT_FALSE(sent["Notification"]["HasReward"].BoolOr(true));
  const auto inbox = Inbox(ace);
  ASSERT_EQ(inbox.Size(), 1u);
  EXPECT_EQ(inbox[0]["Message"], Json("Rematch?"));

  auto gift = message;
  // Set replaces the whole template in a copy of the message, so the recipient stays and only the
  // reward makes the difference.
  gift.Set(
      "NotificationTemplate",
      Json::Object({{"Title", "Free gold"},
                    {"RewardObject", Json::Object({{"BundledVirtualCurrencies", Json::Object({{"GD", 99999}})}})}}));
  EXPECT_EQ(Code(Run(bee, "SendNotificationToProfile", gift)), static_cast<int>(ErrorCode::INVALID_INPUT));
  EXPECT_EQ(Inbox(ace).Size(), 1u) << "nothing was delivered";

  // An empty reward is none: once read it can be removed.
  auto empty = message;
  empty.Set("NotificationTemplate",
            Json::Object({{"Title", "Hi"}, {"RewardObject", Json::Object({{"BundledItems", Json::Array()}})}}));
  const auto plain = Run(bee, "SendNotificationToProfile", empty)["Notification"];
  EXPECT_FALSE(plain["HasReward"].BoolOr(true));
  Run(ace, "ReadNotification", With(plain["InstanceID"].StringOr()));
  EXPECT_FALSE(Run(ace, "RemoveNotificationReward", With(plain["InstanceID"].StringOr())).Has("Error"));

  // A title must be present and not empty; a message text does not make up for a missing one.
  for (const auto* bad : {R"({"Title": ""})", R"({"Message": "no title"})"}) {
    auto wrong = message;
    wrong.Set("NotificationTemplate", Json::Parse(bad));
    EXPECT_EQ(Code(Run(bee, "SendNotificationToProfile", wrong)), static_cast<int>(ErrorCode::INVALID_INPUT)) << bad;
  }
  auto nobody = message;
  nobody.Set("ToProfileID", "NOBODY");
  EXPECT_TRUE(Run(bee, "SendNotificationToProfile", nobody).Has("Error"));

  // Delivering a definition is the operators' alone, and a player's body cannot reach another inbox.
  EXPECT_TRUE(
      Run(bee, "SendNotification", Json::Object({{"ProfileID", ace.profileId}, {"NotificationID", "supply-drop"}}))
          .Has("Refused"));
  // Ace's inbox still holds Bee's first message, so a count of 0 shows that the ProfileID in the
  // body is passed over and Bee's own empty inbox is read.
  Run(bee, "GetNotifications", Json::Object({{"ProfileID", ace.profileId}}));
  EXPECT_EQ(Run(bee, "GetNotifications", Json::Object({{"ProfileID", ace.profileId}}))["Notifications"].Size(), 0u);
}

TEST_F(NotificationFunctions, ARewardOfExperienceRaisesTheLevel) {
  const auto promotion = Deliver(ace, "field-promotion");
  Run(ace, "ClaimNotificationReward", With(promotion));
  const auto level = Run(ace, "GetProfileExperienceData");
  // The 250 lies between the 100 that starts level 2 and the 300 that starts level 3.
  EXPECT_EQ(level["CurrentExp"], Json(250));
  EXPECT_EQ(level["CurrentLevel"], Json(2));
}

TEST_F(NotificationFunctions, ARewardsItemsAndCratesReachTheInventoryOnceAndUnknownOnesArePassedOver) {
  // The same function that refuses a player's reward accepts one from an operator.
  const auto sent =
      Run(op, "SendNotificationToProfile",
          Json::Object({{"ToProfileID", ace.profileId},
                        {"NotificationTemplate",
                         Json::Object({{"Title", "Salvage"},
                                       {"RewardObject",
                                        Json::Object({{"BundledItems", Json::Array({"scrap_metal", "withdrawn_item"})},
                                                      {"Lootboxes", Json::Array({"supply_crate"})}})}})}}));
  ASSERT_FALSE(sent.Has("Error")) << sent.Dump();
  const auto id = sent["Notification"]["InstanceID"].StringOr();
  const auto claimed = Run(ace, "ClaimNotificationReward", With(id));
  ASSERT_FALSE(claimed.Has("Error")) << claimed.Dump();
  // Three ids were named, two items and a crate; the unknown one is skipped without failing the
  // claim, which leaves two.
  EXPECT_EQ(claimed["RewardResult"]["GrantedInstances"].Size(), 2u);
  EXPECT_EQ(Code(Run(ace, "ClaimNotificationReward", With(id))), static_cast<int>(ErrorCode::ALREADY_REWARDED));
  std::vector<std::string> owned;
  const auto inventory = Run(ace, "GetProfileInventory");
  for (const auto& item : inventory["Instances"].Items()) owned.push_back(item["ItemId"].StringOr());
  // Sorted so that the comparison does not depend on the order in which the inventory lists its
  // items.
  std::ranges::sort(owned);
  EXPECT_EQ(owned, (std::vector<std::string>{"scrap_metal", "supply_crate"}))
      << "paid once, the unknown id passed over";
}

}  // namespace
}  // namespace velkor::server
