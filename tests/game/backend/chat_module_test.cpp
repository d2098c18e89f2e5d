// The chat and friends modules in a headless world, over adapters that answer when the test lets them: a chat
// instance's history and poll (new messages once, a reload when a poll knows none of what it brings, no requests
// after disposal), the send bodies of group and private chats, the order of events and callbacks, and the rows that
// draw what players wrote escaped.

#include <gtest/gtest.h>

#include <deque>

#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/backend/core/format/compressor.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/chat/chat_rows.h"
#include "game/backend/social/chat/chat_utils.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/social/friends/qrv_friends_module.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

// The body is dumped to text, compressed and wrapped in a Json value, so the modules have to
// unpack it as they would a server's reply. The function name is echoed back with it.
protocol::ExecuteFunctionResult Reply(std::string_view function, const Json& body) {
  protocol::ExecuteFunctionResult reply;
  reply.functionName = std::string(function);
  reply.functionResult = Json(Compressor::Compress(body.Dump()));
  return reply;
}

// The chat id is fixed to the global chat, and the sender's id doubles as the display name. The
// default sender differs from the fixture's own profile, "me".
Json Message(const std::string& id, const std::string& text, const std::string& sender = "other") {
  return Json::Object({{"MessageID", id},
                       {"ChatID", "QRVGlobalChat"},
                       {"ContentRawData", text},
                       {"Sender", Json::Object({{"ProfileID", sender}, {"DisplayName", sender}})}});
}

// Both ends are included and the lowest number comes first: Messages(91, 100) holds ten messages,
// m91 to m100, so the last one is the newest.
Json Messages(int from, int to) {
  auto list = Json::Array();
  for (int i = from; i <= to; ++i) list.Push(Message("m" + std::to_string(i), "text " + std::to_string(i)));
  return Json::Object({{"Messages", std::move(list)}});
}

/// Keeps each chat call, and answers the oldest when told.
class FakeChat final : public ISvcChat {
 public:
  struct Call {
    std::string Function;
    std::string ChatID;
    // Stays 0 for calls that don't read messages.
    int Count = 0;
    Json Body;
    FunctionHandlers Handlers;
  };
  std::vector<Call> Calls;
  // Indexes into Calls, oldest at the front. Positions are kept rather than pointers because Calls
  // moves its entries when it grows.
  std::deque<std::size_t> Unanswered;

  // Answers strictly in the order of asking. With nothing waiting, the assertion marks the test as
  // failed but returns from this helper alone, so the test body carries on.
  void Answer(const Json& body) {
    ASSERT_FALSE(Unanswered.empty());
    const auto& call = Calls[Unanswered.front()];
    Unanswered.pop_front();
    call.Handlers.onSuccess(Reply(call.Function, body));
  }
  void Fail() {
    ASSERT_FALSE(Unanswered.empty());
    const auto& call = Calls[Unanswered.front()];
    Unanswered.pop_front();
    call.Handlers.onFailure(QRVError{1, ErrorCode::UNKNOWN, "no server"});
  }
  // Counts answered and unanswered calls alike, which lets a test prove that no further request
  // went out.
  int CountOf(std::string_view function) const {
    return static_cast<int>(std::ranges::count_if(Calls, [&](const Call& c) { return c.Function == function; }));
  }

  // The chat id slot holds the other player's profile id here, as this call names a person and not
  // a chat.
  void ClearDialogEntryBadge(const std::string&, const std::string& other, FunctionHandlers h) override {
    Keep("ClearDialogBadge", other, 0, Json(), std::move(h));
  }
  void GetMessages(const std::string& chatId, int count, FunctionHandlers h) override {
    Keep("GetMessagesFromChat", chatId, count, Json(), std::move(h));
  }
  // The request is turned into Json at once, so the tests check the serialized keys and nulls and
  // not the fields of the struct.
  void SendMessage(const FunctionSendChatMessageRequest& body, FunctionHandlers h) override {
    Keep("SendMessageToChat", body.ChatID, 0, JsonPlugin::ToJsonValue(body), std::move(h));
  }
  // The adapters with empty bodies neither record the call nor keep its handlers, so a request
  // through them can't be answered or counted.
  void ChangeMessageText(const std::string&, const std::string&, const std::string&, const std::string&,
                         FunctionHandlers) override {}
  void DeleteMessageText(const std::string&, const std::string&, const std::string&, FunctionHandlers) override {}
  void BanProfileInChat(const std::string&, const std::string&, const std::string&, int, const std::string&,
                        FunctionHandlers) override {}
  void GetStickersPack(FunctionHandlers) override {}
  // The message id is kept as the body. The function name must be spelled the same way in CountOf,
  // or the count is 0.
  void ClaimItemFromMessage(const std::string&, const std::string& messageId, const std::string& chatId,
                            FunctionHandlers h) override {
    Keep("ClaimItemFormMessage", chatId, 0, Json(messageId), std::move(h));
  }
  void GetDialogList(const std::string&, FunctionHandlers) override {}
  void GetDialogBadge(const std::string&, FunctionHandlers) override {}

 private:
  void Keep(std::string function, std::string chatId, int count, Json body, FunctionHandlers handlers) {
    // Read before the push, when the size of Calls is still the index the new entry is about to
    // get.
    Unanswered.push_back(Calls.size());
    Calls.push_back({std::move(function), std::move(chatId), count, std::move(body), std::move(handlers)});
  }
};

class ChatModuleTest : public testing::Test {
 protected:
  // The module is pointed at the fake before any chat is opened. The login result is parsed
  // directly, with no login request, and gives the player the id "me" that the private chat ids
  // and send bodies depend on.
  ChatModuleTest() {
    chat.SvcChat = &fake;
    QRVLoginResult login;
    login.Result.profileId = "me";
    profile.ParseLoginResult(login);
  }
  // The fake dies with the fixture while the module is merely referred to, so the pointer goes
  // back to the real adapter before the members are destroyed.
  ~ChatModuleTest() override { chat.SvcChat = &SvcExecuter::Get<SvcChat>(); }

  /// A loaded global chat that heard every new message.
  std::shared_ptr<ChatInstance> OpenGlobal() {
    auto instance = chat.GetOrCreateChat(ChatTitle::GLOBAL);
    // Connected before Load, so a message raised wrongly by the loading itself would show up in
    // heard.
    listening =
        instance->OnNewMessage.Connect([this](const ChatMessage& message) { heard.push_back(message.MessageID); });
    instance->Load();
    return instance;
  }

  // Declared first, so the world is up before the initializers below look up the modules, and it
  // is destroyed after the other members.
  TestWorld world;
  FakeChat fake;
  QRVChatModule& chat = QRVModule::Get<QRVChatModule>();
  QRVProfileModule& profile = QRVModule::Get<QRVProfileModule>();
  std::vector<std::string> heard;
  Connection listening;
};

// The history asks for 100 messages and a poll for the newest 10. Messages are told apart by id,
// so overlapping replies are expected and must not raise anything twice.
TEST_F(ChatModuleTest, PollRaisesEachUnseenMessageOnceInReplyOrder) {
  const auto instance = OpenGlobal();
  ASSERT_EQ(fake.Calls.size(), 1u);
  EXPECT_EQ(fake.Calls[0].Count, 100);
  fake.Answer(Messages(1, 100));
  // Long enough for one poll to go out, as the call count going from 1 to 2 confirms.
  world.Run(0.6f);
  ASSERT_EQ(fake.Calls.size(), 2u);
  EXPECT_EQ(fake.Calls[1].Count, 10);
  // All ten are already in the history, so nothing is raised. The history's own hundred raised
  // nothing either.
  fake.Answer(Messages(91, 100));
  EXPECT_TRUE(heard.empty());

  world.Run(0.6f);
  // Of these ten, m94 to m100 are known and m101 to m103 are new. The overlap shows that no
  // message was missed, so the new ones are added without a reload.
  fake.Answer(Messages(94, 103));
  world.Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"m101", "m102", "m103"}));
  // 100 from the history plus 3 new: the cache grows past the size of one history request.
  EXPECT_EQ(instance->CacheMessages->size(), 103u);
  world.Run(0.6f);
  fake.Answer(Messages(94, 103));
  world.Step();
  EXPECT_EQ(heard.size(), 3u) << "a message seen once is not raised again";
}

TEST_F(ChatModuleTest, APollThatKnowsNoneOfItsMessagesReloadsTheHistory) {
  const auto instance = OpenGlobal();
  fake.Answer(Messages(1, 100));
  world.Run(0.6f);
  // More than ten came between two polls: the newest ten are all unknown.
  fake.Answer(Messages(115, 124));
  // The history ended at m100 and the poll starts at m115, so m101 to m114 would be lost if the
  // ten were just appended. They are not raised, and a full history request goes out instead.
  world.Step();
  EXPECT_TRUE(heard.empty());
  ASSERT_EQ(fake.Calls.back().Count, 100) << "the history is read again";
  // The reloaded history replaces the cache and isn't merged into it: m25 to m124 is 100 messages,
  // and m1 to m24 are gone.
  fake.Answer(Messages(25, 124));
  EXPECT_EQ(instance->CacheMessages->back().MessageID, "m124");
  EXPECT_EQ(instance->CacheMessages->size(), 100u);
}

TEST_F(ChatModuleTest, NoPollBeforeAHistoryNorAfterDisposal) {
  const auto instance = OpenGlobal();
  fake.Fail();
  // Over three times the wait that brings a poll elsewhere, yet the failed request remains the
  // sole call.
  world.Run(2);
  EXPECT_EQ(fake.CountOf("GetMessagesFromChat"), 1) << "a failed history leaves the poll waiting";
  // A later history that succeeds starts the polling. No callback is needed for that.
  instance->GetChatHistory(nullptr);
  fake.Answer(Messages(1, 3));
  world.Run(0.6f);
  // The failed history, the second history and one poll.
  EXPECT_EQ(fake.CountOf("GetMessagesFromChat"), 3);
  // Disposed while that poll is still unanswered. The reply below carries the unseen m4, which a
  // live chat would have raised.
  instance->Dispose();
  fake.Answer(Messages(1, 4));
  world.Run(2);
  EXPECT_EQ(fake.CountOf("GetMessagesFromChat"), 3);
  EXPECT_TRUE(heard.empty()) << "an answer after disposal raises nothing";
  EXPECT_FALSE(instance->CacheMessages);
}

TEST_F(ChatModuleTest, LogoutStopsEveryOpenChat) {
  const auto instance = OpenGlobal();
  fake.Answer(Messages(1, 3));
  // The logout is static and knows nothing of this test's instance, so it has to reach the open
  // chats through the modules. The one counted call is the history.
  QRVModule::LogoutProcces();
  world.Run(2);
  EXPECT_EQ(fake.CountOf("GetMessagesFromChat"), 1);
  EXPECT_FALSE(instance->IsPolling());
}

TEST_F(ChatModuleTest, ChatIdsAndSendBodies) {
  EXPECT_EQ(chat.GetChatID(ChatTitle::SERVER), "QRVDefaultServer");
  EXPECT_EQ(chat.GetChatID(ChatTitle::REGIONAL), "en");
  chat.SetServerID("eu-1");
  EXPECT_EQ(chat.GetChatID(ChatTitle::SERVER), "eu-1");
  chat.SetServerID("");
  // Both players must arrive at the same chat whichever of them opens it, so the id can't depend
  // on the order of the arguments.
  EXPECT_EQ(chat.GetChatIdBetweenTwoProfiles("b", "a"), chat.GetChatIdBetweenTwoProfiles("a", "b"));

  const auto direct = chat.GetOrCreatePrivateChatWithProfile("zed");
  // The two ids are joined with no separator. The member list below has its own order, with the
  // other player first.
  EXPECT_EQ(direct->ChatID(), "mezed");
  EXPECT_EQ(direct->PrivateChatMembers(), (std::vector<std::string>{"zed", "me"}));
  QRVSendTextMessageRequest text;
  text.MessageBody = "hi";
  text.TaggedProfileID = "tagged";
  direct->SendMessage(text, nullptr);
  chat.GetOrCreateChat(ChatTitle::GLOBAL)->SendMessage(text, nullptr);
  QRVSendStickerMessageRequest sticker;
  sticker.StickerID = "gg";
  chat.SendStickerMessageToGroupChat("clan-7", sticker, nullptr);

  // Three sends and nothing else: getting a chat without calling Load makes no request, so the
  // indexes below match the order of the sends.
  ASSERT_EQ(fake.Calls.size(), 3u);
  // These refer into Calls, so no request may be made while they are in use: a push could move the
  // entries.
  const auto& privateBody = fake.Calls[0].Body;
  const auto& groupBody = fake.Calls[1].Body;
  EXPECT_EQ(privateBody["ChatID"].StringOr(), "mezed");
  // The fallback of -1 keeps a missing value apart from a real 0, which matters for the group
  // body, where 0 is the expected answer.
  EXPECT_EQ(privateBody["Visibility"].IntOr(-1), 1);
  EXPECT_EQ(privateBody["InterlocutorProfileID"].StringOr(), "zed");
  EXPECT_EQ(groupBody["ChatID"].StringOr(), "QRVGlobalChat");
  EXPECT_EQ(groupBody["Visibility"].IntOr(-1), 0);
  EXPECT_TRUE(groupBody["InterlocutorProfileID"].IsNull());
  for (const auto* body : {&privateBody, &groupBody}) {
    EXPECT_EQ((*body)["SenderProfileID"].StringOr(), "me");
    // The tagged player goes out as the receiver, even in the private chat, where the other member
    // has the separate interlocutor key.
    EXPECT_EQ((*body)["ReceiverProfileID"].StringOr(), "tagged");
    EXPECT_EQ((*body)["Target"].IntOr(-1), 0);
    EXPECT_TRUE((*body)["ProfileID"].IsNull());
  }
  const auto& stickerBody = fake.Calls[2].Body;
  // The count is checked along with the nulls below, so fields the sticker request doesn't set go
  // out as null keys and are not dropped.
  EXPECT_EQ(stickerBody.Members().size(), 12u) << "every key is sent";
  EXPECT_EQ(stickerBody["StickerID"].StringOr(), "gg");
  EXPECT_TRUE(stickerBody["MessageBody"].IsNull());
  EXPECT_TRUE(stickerBody["ItemInstanceID"].IsNull());
}

// The guard is kept per message: the second tap on m1 is dropped while m2 goes through, which
// makes two calls.
TEST_F(ChatModuleTest, AnItemIsClaimedOnceWhileItsClaimIsOut) {
  int answers = 0;
  const auto claim = [&](const std::string& message) {
    chat.ClaimItemFromChat("QRVGlobalChat", message, [&](const QRVClaimItemFromMessageResult&) { ++answers; });
  };
  // Two quick taps, from one row or from two that show the message by turns.
  claim("m1");
  claim("m1");
  claim("m2");
  EXPECT_EQ(fake.CountOf("ClaimItemFormMessage"), 2);
  // This fails the claim of m1 and the next line answers m2. Both run the callback, while the
  // dropped tap never gets one, hence two answers for three taps.
  fake.Fail();
  fake.Answer(Json::Object());
  EXPECT_EQ(answers, 2);
  // Once answered, a tap asks again, and the server tells whether anything is left.
  claim("m1");
  EXPECT_EQ(fake.CountOf("ClaimItemFormMessage"), 3);
}

// Listeners hear of the cleared badge after the caller's own callback has run. A failure still
// reaches the callback but raises no event.
TEST_F(ChatModuleTest, AClearedBadgeIsToldAfterTheCallbackAndOnlyOnSuccess) {
  std::vector<std::string> order;
  const auto cleared = chat.OnUnreadMessageClear.Connect(
      [&](const ChatDialogEntry& entry) { order.push_back("event " + entry.InterlocutorProfile.ProfileID); });
  chat.ClearDialogBadgeWithProfile("zed", [&](const QRVClearDialogBadgeResult& result) {
    order.push_back(result.IsSuccess ? "callback" : "failed");
  });
  fake.Answer(Json::Object({{"InterlocutorProfile", Json::Object({{"ProfileID", "zed"}})}, {"BadgeCount", 0}}));
  chat.ClearDialogBadgeWithProfile("zed", [&](const QRVClearDialogBadgeResult& result) {
    order.push_back(result.IsSuccess ? "callback" : "failed");
  });
  fake.Fail();
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "event zed", "failed"}));
}

TEST_F(ChatModuleTest, RowsDrawWhatPlayersWroteEscaped) {
  const auto row = Instantiate(QRVScriptable::Get<ChatPrefabs>().SimpleChatMessage);
  world.Step();
  const auto line = row->GetComponent<SimpleChatMessage>();
  ASSERT_TRUE(line);
  ChatMessage forged;
  forged.MessageID = "m1";
  // The name opens a color tag and the text below closes one, so together they would pass for a
  // system line if either were drawn as markup.
  forged.Sender = ChatMember{"other", "<color=#FFB020>System", std::nullopt};
  forged.ContentRawData = "</color><i>banned you</i>";
  line->Display(forged);
  const auto drawn = line->Body->GetText();
  EXPECT_EQ(drawn.find("<color=#FFB020>System"), std::string::npos) << drawn;
  // Just the opening bracket is replaced, by a tag that draws it. The rest of the text stays
  // readable but no longer forms a tag.
  EXPECT_NE(drawn.find("<lt>color=#FFB020>System"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("<lt>/color><lt>i>banned you<lt>/i>"), std::string::npos) << drawn;

  // A deleted item shows no picture.
  forged.ContentType = MessageContent::ITEM;
  forged.State = MessageState::DELETED;
  forged.ContentRawData.clear();
  line->Display(forged);
  EXPECT_FALSE(line->SlotDrawer->Node().IsActiveSelf());
}

TEST(ChatTexts, DialogRowsShowAShortLabel) {
  ChatMessage message;
  message.ContentType = MessageContent::STICKER;
  // The sticker's id is left out of the label.
  message.ContentRawData = R"({"ID": "gg"})";
  EXPECT_EQ(ChatUtils::PreviewOf(message), "Sticker");
  message.ContentType = MessageContent::ITEM;
  // The label takes the display name and not the item id.
  message.ContentRawData = R"({"ItemId": "repair_kit", "DisplayName": "Repair Kit"})";
  EXPECT_EQ(ChatUtils::PreviewOf(message), "Item: Repair Kit");
  message.ContentRawData = "not json";
  EXPECT_EQ(ChatUtils::PreviewOf(message), "Item") << "undecodable content is guarded";
  // The deleted state wins over the content type: the message is still an item with undecodable
  // content, yet neither shows in the label.
  message.State = MessageState::DELETED;
  EXPECT_EQ(ChatUtils::PreviewOf(message), "This message has been deleted");
}

/// Keeps each friends call, and answers it when told.
class FakeFriends final : public ISvcFriends {
 public:
  // Function names with their handlers, in the order of asking. Tests answer by index, so a test
  // that makes another call in between must shift its indexes.
  std::vector<std::pair<std::string, FunctionHandlers>> Calls;
  // Set by GetFriendsList alone; the other lists ignore their constraints here.
  QRVProfileConstraints LastConstraints;

  void Answer(std::size_t index, const Json& body) { Calls[index].second.onSuccess(Reply(Calls[index].first, body)); }

  void GetFriendsList(const std::string&, const QRVProfileConstraints& c, FunctionHandlers h) override {
    LastConstraints = c;
    Calls.emplace_back("GetFriendsList", std::move(h));
  }
  void GetRequestedFriendsList(const std::string&, const QRVProfileConstraints&, FunctionHandlers h) override {
    Calls.emplace_back("GetRequestedFriendsList", std::move(h));
  }
  void GetOutgoingRequests(const std::string&, const QRVProfileConstraints&, FunctionHandlers h) override {
    Calls.emplace_back("GetOutgoingRequestsList", std::move(h));
  }
  void SendFriendsRequest(const std::string&, const std::string&, FunctionHandlers h) override {
    Calls.emplace_back("SendFriendRequest", std::move(h));
  }
  void RemoveFriend(const std::string&, const std::string&, FunctionHandlers h) override {
    Calls.emplace_back("RemoveFriend", std::move(h));
  }
  void AcceptFriend(const std::string&, const std::string&, FunctionHandlers h) override {
    Calls.emplace_back("AcceptFriendRequest", std::move(h));
  }
  void ForceAddFriend(const std::string&, const std::string&, FunctionHandlers h) override {
    Calls.emplace_back("ForceAddFriend", std::move(h));
  }
  void CheckFriendship(const std::string&, const std::string&, FunctionHandlers h) override {
    Calls.emplace_back("CheckFriendship", std::move(h));
  }
  void GetFriendsBadge(const std::string&, FunctionHandlers h) override {
    Calls.emplace_back("GetFriendsBadge", std::move(h));
  }
  void DeclineFriend(const std::string&, const std::string&, FunctionHandlers h) override {
    Calls.emplace_back("DeclineFriendRequest", std::move(h));
  }
  void GetSharedFriends(const std::string&, const std::string&, const QRVProfileConstraints&,
                        FunctionHandlers h) override {
    Calls.emplace_back("GetSharedFriends", std::move(h));
  }
};

class FriendsModuleTest : public testing::Test {
 protected:
  // No login is parsed here, unlike in the chat fixture, as these tests don't check the player's
  // own id.
  FriendsModuleTest() { friends.SvcFriends = &fake; }
  ~FriendsModuleTest() override { friends.SvcFriends = &SvcExecuter::Get<SvcFriends>(); }

  TestWorld world;
  FakeFriends fake;
  QRVFriendsModule& friends = QRVModule::Get<QRVFriendsModule>();
};

TEST_F(FriendsModuleTest, AcceptRaisesAcceptedThenAddedThenCallsBack) {
  std::vector<std::string> order;
  const auto accepted =
      friends.OnFriendAccepted.Connect([&](const std::string& id) { order.push_back("accepted " + id); });
  const auto added = friends.OnFriendAdded.Connect([&](const std::string& id) { order.push_back("added " + id); });
  const auto declined =
      friends.OnFriendDeclined.Connect([&](const std::string& id) { order.push_back("declined " + id); });
  friends.AcceptFriend("asked",
                       [&](const QRVActionWithFriendResult& result) { order.push_back("done " + result.FriendID); });
  // The events carry the reply's id, not the argument's.
  fake.Answer(0, Json::Object({{"FriendProfileID", "replied"}}));
  friends.DeclineFriendRequest("x", [&](const QRVActionWithFriendResult& result) {
    order.push_back(result.IsSuccess ? "declined ok" : "decline failed");
  });
  // The failed decline must reach the callback without raising the declined event.
  fake.Calls[1].second.onFailure(QRVError{1, ErrorCode::UNKNOWN, "no server"});
  // Sending a request succeeds with no callback given, and raises none of the three events, so "y"
  // is absent from the order below.
  friends.SendFriendsRequest("y", nullptr);
  fake.Answer(2, Json::Object({{"FriendProfileID", "y"}}));
  EXPECT_EQ(order, (std::vector<std::string>{"accepted replied", "added replied", "done replied", "decline failed"}));
}

TEST_F(FriendsModuleTest, ListsKeepTheServersOrderAndSharedFriendsHaveNoMaximum) {
  std::vector<QRVGetFriendsResult> results;
  const auto keep = [&](const QRVGetFriendsResult& result) { results.push_back(result); };
  // With no constraints given, the module fills in its own: avatars are loaded and clans are not.
  friends.GetFriends(std::nullopt, keep);
  EXPECT_TRUE(fake.LastConstraints.LoadAvatar);
  EXPECT_FALSE(fake.LastConstraints.LoadClan);
  // "zz" is put before "aa" on purpose: a container sorted by key would bring Ann first, while the
  // list must start with Zed.
  fake.Answer(0, Json::Object({{"Max", 80},
                               {"Profiles",
                                Json::Object({{"zz", Json::Object({{"ProfileID", "zz"}, {"DisplayName", "Zed"}})},
                                              {"aa", Json::Object({{"ProfileID", "aa"}, {"DisplayName", "Ann"}})}})}}));
  friends.GetFriends(std::nullopt, keep);
  // A reply without profiles is an empty list and not a failure, and its maximum is still read.
  fake.Answer(1, Json::Object({{"Max", 80}}));
  friends.GetSharedFriendsWithProfile("other", std::nullopt, keep);
  // The reply does carry a maximum of 80, but the result for shared friends reports 0.
  fake.Answer(2, Json::Object({{"Max", 80}, {"Profiles", Json::Object()}}));
  ASSERT_EQ(results.size(), 3u);
  ASSERT_EQ(results[0].Friends.size(), 2u);
  EXPECT_EQ(results[0].Friends[0].DisplayName, "Zed");
  // The reply carries no count of its own, and the result reports the 2 profiles received.
  EXPECT_EQ(results[0].CurrentCount, 2);
  EXPECT_EQ(results[0].MaxValue, 80);
  EXPECT_TRUE(results[1].IsSuccess);
  EXPECT_EQ(results[1].CurrentCount, 0);
  EXPECT_EQ(results[1].MaxValue, 80);
  EXPECT_EQ(results[2].MaxValue, 0);
}

}  // namespace
}  // namespace velkor::backend
