// The chat functions in-process, on the suite's database: who may read and write which chat, the sender the server
// puts on a message, the word filter and its ban, the bounds of a message and of a chat's history, posted items and
// their claim, and the private dialogs with their unread counts.

#include <gtest/gtest.h>

#include "server/functions/chat/chat_rules.h"
#include "server/functions/chat/chat_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/store/store.h"
#include "tests/server/support/function_test.h"

namespace velkor::server {
namespace {

// The cases act as the players ace, bee and op, send messages and moderation calls through the
// server's functions, then read the history, dialogs or inventory back to see what was kept.
// Results are compared by numeric code, where -1 means the call succeeded. States that the
// functions would not produce quickly, such as a full or an old history, are written straight to
// the store, after which the kept reads have to be dropped. The last two cases need no database
// and call the word filter and the private id rules directly.
constexpr std::string_view GLOBAL = "QRVGlobalChat";

class ChatFunctions : public test::FunctionTest {
 protected:
  void SetUp() override {
    test::FunctionTest::SetUp();
    // Recent reads outlive a single case, so without this a case could be served the history of
    // the one before it.
    ForgetRecentChatReads();
  }
  /// Writes rows as the chat's functions would not, and forgets what reads of them were kept.
  void WriteDirectly(const std::function<void(Transaction&)>& write) {
    test.store.Get().WriteNow(write);
    // This has to follow the write: a read kept from before it would hide the new rows from the
    // next request.
    ForgetRecentChatReads();
  }
  // Builds a plain public text message from the caller, then lays the given fields over it. A case
  // can thus replace any default, for instance ContentType for a sticker or SenderProfileID to
  // name somebody else.
  Json Send(const Caller& caller, std::string_view chatId, const Json& fields) {
    auto body = Json::Object({{"ProfileID", Json()},
                              {"ChatID", std::string(chatId)},
                              {"SenderProfileID", caller.profileId},
                              {"ContentType", 0},
                              {"Target", 0},
                              {"Visibility", 0}});
    body.Merge(fields);
    return Run(caller, "SendMessageToChat", std::move(body));
  }
  Json Say(const Caller& caller, std::string_view chatId, std::string_view text) {
    return Send(caller, chatId, Json::Object({{"MessageBody", std::string(text)}}));
  }
  // A private message needs three things to agree: the chat id derived from both profiles,
  // Visibility 1, and the other member named as interlocutor.
  Json Private(const Caller& caller, const Caller& other, std::string_view text) {
    return Send(
        caller, PrivateChatId(caller.profileId, other.profileId),
        Json::Object(
            {{"Visibility", 1}, {"InterlocutorProfileID", other.profileId}, {"MessageBody", std::string(text)}}));
  }
  Json Read(const Caller& caller, std::string_view chatId, int count = 100) {
    return Run(caller, "GetMessagesFromChat",
               Json::Object({{"ProfileID", Json()}, {"ChatID", std::string(chatId)}, {"Count", count}}));
  }
  // Keeps the order in which the server returned the messages, oldest first, so front() is the
  // oldest one served and back() the newest.
  static std::vector<std::string> Texts(const Json& answer) {
    std::vector<std::string> texts;
    for (const auto& message : answer["Messages"].Items()) texts.push_back(message["ContentRawData"].StringOr());
    return texts;
  }
};

TEST_F(ChatFunctions, GlobalChatCarriesTheSessionsSenderInOrder) {
  // The body names bee as the sender; the message is ace's all the same.
  auto answer = Send(ace, GLOBAL, Json::Object({{"SenderProfileID", bee.profileId}, {"MessageBody", "hello"}}));
  ASSERT_EQ(test::FunctionTest::Code(answer), -1) << answer.Dump();
  EXPECT_EQ(answer["Message"]["Sender"]["ProfileID"].StringOr(), ace.profileId);
  EXPECT_EQ(answer["Message"]["Sender"]["DisplayName"].StringOr(), "Ace");
  // Target 1 marks system lines such as the ban notice, so a player who sets it is refused.
  EXPECT_EQ(Code(Send(ace, GLOBAL, Json::Object({{"Target", 1}, {"MessageBody", "fake notice"}}))), 22);
  Say(bee, GLOBAL, "hi ace");
  EXPECT_EQ(Texts(Read(op, GLOBAL)), (std::vector<std::string>{"hello", "hi ace"}));
  // A smaller count keeps the newest messages and drops the older ones.
  EXPECT_EQ(Texts(Read(op, GLOBAL, 1)), (std::vector<std::string>{"hi ace"}));
}

TEST_F(ChatFunctions, PrivateChatIsForItsTwoMembersOnly) {
  const auto chatId = PrivateChatId(ace.profileId, bee.profileId);
  // The id does not depend on who is named first, so both members arrive at the same chat.
  EXPECT_EQ(chatId, PrivateChatId(bee.profileId, ace.profileId));
  ASSERT_EQ(Code(Private(ace, bee, "just us")), -1);
  EXPECT_EQ(Texts(Read(bee, chatId)), (std::vector<std::string>{"just us"}));
  EXPECT_EQ(Texts(Read(ace, chatId)), (std::vector<std::string>{"just us"}));
  // A third account derives the id as easily, but neither reads nor writes it.
  EXPECT_EQ(Code(Read(op, chatId)), 22);
  EXPECT_EQ(Code(Say(op, chatId, "let me in")), 22);
  // Nor may a member name somebody else as the other member.
  EXPECT_EQ(
      Code(Send(ace, chatId,
                Json::Object({{"Visibility", 1}, {"InterlocutorProfileID", op.profileId}, {"MessageBody", "x"}}))),
      22);
  // An id that is neither public, nor a registered chat, nor the caller's private one is nobody's.
  EXPECT_EQ(Code(Read(ace, "some-clan")), 22);
  // An id made of the player's own profile twice does not count as a private chat with oneself.
  EXPECT_EQ(Code(Read(ace, ace.profileId + ace.profileId)), 22);
}

TEST_F(ChatFunctions, BoundsMessagesAndSendRate) {
  // The limit of 256 is inclusive: this text passes, and one more character is refused with 22.
  const std::string longest(256, 'a');
  EXPECT_EQ(Code(Say(ace, GLOBAL, longest)), -1);
  EXPECT_EQ(Code(Say(ace, GLOBAL, longest + "a")), 22);
  // Characters are counted, not bytes.
  std::string cyrillic;
  // Each letter takes two bytes, so the text is 512 bytes long but still 256 characters, and it
  // must pass.
  for (int i = 0; i < 256; ++i) cyrillic += "\xD0\xB6";
  EXPECT_EQ(Code(Say(ace, GLOBAL, cyrillic)), -1);
  // The bytes FF and FE do not occur in valid UTF-8, so the text is refused as malformed, with the
  // same code as one that is too long or only spaces.
  EXPECT_EQ(Code(Say(ace, GLOBAL, "\xFF\xFE")), 22);
  EXPECT_EQ(Code(Say(ace, GLOBAL, "   ")), 22);
  EXPECT_EQ(Code(Say(ace, GLOBAL, "three")), -1);
  EXPECT_EQ(Code(Say(ace, GLOBAL, "four")), -1);
  EXPECT_EQ(Code(Say(ace, GLOBAL, "five")), -1);
  // Five messages have been accepted by now: the long one, the Cyrillic one, and three to five.
  // The sixth is held back with 51. The three refused texts did not use up the allowance, or the
  // limit would have been reached earlier.
  EXPECT_EQ(Code(Say(ace, GLOBAL, "six")), 51);
  EXPECT_EQ(Code(Say(bee, GLOBAL, "another player is not held back")), -1);
}

TEST_F(ChatFunctions, CensorsBadWordsAndBansTheirSender) {
  // The filter ignores case and puts one asterisk in place of each letter, so the second word
  // becomes six of them. The message is still delivered; the punishment falls on what the sender
  // tries next.
  auto answer = Say(ace, GLOBAL, "what the FUCK, Shitty aim");
  ASSERT_EQ(Code(answer), -1) << answer.Dump();
  EXPECT_EQ(answer["Message"]["ContentRawData"].StringOr(), "what the ****, ****** aim");
  // The ban holds for this chat, told by a system line, and comes with the next login's chat data.
  EXPECT_EQ(Code(Say(ace, GLOBAL, "sorry")), 49);
  // The same player can still write to another chat, which shows that the ban is tied to the chat
  // id.
  EXPECT_EQ(Code(Say(ace, "en", "elsewhere is fine")), -1);
  const auto history = Read(bee, GLOBAL);
  // The history holds the censored message and the system line about the ban; the refused apology
  // left nothing behind.
  ASSERT_EQ(history["Messages"].Size(), 2);
  EXPECT_EQ(history["Messages"][1]["Target"].IntOr(0), 1);
  EXPECT_EQ(history["Messages"][1]["ContentRawData"].StringOr(),
            "Profile Ace was banned for 1800 seconds from chat for Obscene language in the chat");
  const auto login = Run(ace, "GetPostAuthData", Json::Object());
  // Bans are keyed by chat id, so a client can tell from its login data which chats are closed to
  // the player.
  EXPECT_TRUE(login["ProfileChatData"]["BanDictionary"].Has(GLOBAL)) << login["ProfileChatData"].Dump();
  EXPECT_FALSE(login["ProfileChatData"]["IsModerator"].BoolOr(true));
}

TEST_F(ChatFunctions, ModeratorsBanAndDeleteOthersAuthorsEditOnlyTheirOwn) {
  const auto posted = Say(bee, GLOBAL, "typo hre");
  const auto messageId = posted["Message"]["MessageID"].StringOr();
  // A second message of bee's stays in place, because the first is deleted below and the edit
  // attempted under a ban needs one that still exists.
  const auto kept = Say(bee, GLOBAL, "an older line")["Message"]["MessageID"].StringOr();
  // Runs a function on the first message as the given player. The caller varies while the message
  // stays the same, so the outcomes differ only by who is asking.
  const auto change = [&](const Caller& who, std::string_view function, const Json& extra = Json::Object()) {
    auto body = Json::Object({{"ProfileID", who.profileId}, {"ChatID", std::string(GLOBAL)}, {"MessageID", messageId}});
    body.Merge(extra);
    return Run(who, std::string(function), std::move(body));
  };
  // Being able to read a message gives no right to change it: ace is neither its author nor yet a
  // moderator.
  EXPECT_EQ(Code(change(ace, "ModifyChatMessage", Json::Object({{"TextToEdit", "ace was here"}}))), 22);
  const auto edited = change(bee, "ModifyChatMessage", Json::Object({{"TextToEdit", "typo here"}}));
  EXPECT_EQ(edited["ModifiedMessage"]["ContentRawData"].StringOr(), "typo here");
  // State tells what happened to a message: 1 after an edit and, below, 2 after a deletion.
  EXPECT_EQ(edited["ModifiedMessage"]["State"].IntOr(0), 1);
  EXPECT_EQ(Code(change(ace, "DeleteChatMessage")), 22);
  // op did not write the message, so this deletion rests on moderator rights, while the same call
  // by ace was refused just above.
  EXPECT_EQ(change(op, "DeleteChatMessage")["ModifiedMessage"]["State"].IntOr(0), 2);

  const auto ban = [&](const Caller& who, int hours) {
    return Run(who, "BanProfileInChat",
               Json::Object({{"ProfileID", who.profileId},
                             {"ProfileIDForBan", bee.profileId},
                             {"ChatID", std::string(GLOBAL)},
                             {"Reason", "spam"},
                             {"BanHours", hours}}));
  };
  // A player without moderator rights gets 60, whereas a moderator who asks for zero hours gets
  // 22, so the two refusals can be told apart.
  EXPECT_EQ(Code(ban(ace, 3)), 60);
  EXPECT_EQ(Code(ban(op, 0)), 22);
  const auto detail = ban(op, 3);
  EXPECT_EQ(detail["BannedByModeratorID"].StringOr(), op.profileId);
  EXPECT_EQ(detail["Reason"].StringOr(), "spam");
  EXPECT_EQ(Code(Say(bee, GLOBAL, "let me speak")), 49);
  // Nor may the banned player write over what he said before.
  EXPECT_EQ(Code(Run(bee, "ModifyChatMessage",
                     Json::Object({{"ProfileID", bee.profileId},
                                   {"ChatID", std::string(GLOBAL)},
                                   {"MessageID", kept},
                                   {"TextToEdit", "spam again"}}))),
            49);
  // The ban is announced in the chat itself as its newest line, with the names, the length and the
  // reason filled in.
  EXPECT_EQ(Texts(Read(ace, GLOBAL)).back(), "Moderator Operator banned user Bee for 3 hours due to - spam");

  Run(op, "AddChatModerator", Json::Object({{"ProfileID", ace.profileId}}));
  // The new right appears in the login data, where a player who is no moderator gets false.
  EXPECT_TRUE(Run(ace, "GetPostAuthData", Json::Object())["ProfileChatData"]["IsModerator"].BoolOr(false));
  // Naming moderators is for operators.
  EXPECT_TRUE(Run(ace, "AddChatModerator", Json::Object({{"ProfileID", bee.profileId}})).Has("Refused"));
}

TEST_F(ChatFunctions, KeepsTheNewestThousandMessages) {
  // The history is filled directly because the send rate would stop a player long before a
  // thousand messages. The rows are one minute old, so age plays no part, and each text is its own
  // sequence number, which makes it plain which rows remain.
  WriteDirectly([&](Transaction& db) {
    for (int seq = 1; seq <= 1000; ++seq) {
      db.Execute(
          "INSERT INTO chat_messages (message_id, chat_id, seq, content_type, target, visibility, state, sender_id, "
          "sender_name, sender_avatar_id, sender_avatar_url, created_ms, content, custom_data) "
          "VALUES (?, ?, ?, 0, 0, 0, 0, ?, 'Bee', '', '', ?, ?, '')",
          {fmt::format("m{}", seq), std::string(GLOBAL), seq, bee.profileId, NowMs() - 60'000, std::to_string(seq)});
    }
  });
  // This is message 1001, so the oldest row has to give way for it.
  ASSERT_EQ(Code(Say(ace, GLOBAL, "the newest")), -1);
  // Asking for 5000 makes sure that the request's own count is not what holds the answer to 1000.
  const auto all = Texts(Read(ace, GLOBAL, 5000));
  ASSERT_EQ(all.size(), 1000u);
  // Row 1 was dropped, so the history now runs from 2 to 1000 and ends with the new message.
  EXPECT_EQ(all.front(), "2");
  EXPECT_EQ(all.back(), "the newest");
}

TEST_F(ChatFunctions, ExpiredMessagesGoButTheNewestHundredStay) {
  WriteDirectly([&](Transaction& db) {
    // Eleven days is old enough for these messages to have expired, so only the rule about the
    // newest hundred can keep any of them.
    const auto elevenDaysAgo = NowMs() - 11LL * 24 * 3600 * 1000;
    for (int seq = 1; seq <= 150; ++seq) {
      db.Execute(
          "INSERT INTO chat_messages (message_id, chat_id, seq, content_type, target, visibility, state, sender_id, "
          "sender_name, sender_avatar_id, sender_avatar_url, created_ms, content, custom_data) "
          "VALUES (?, ?, ?, 0, 0, 0, 0, ?, 'Bee', '', '', ?, ?, '')",
          {fmt::format("m{}", seq), std::string(GLOBAL), seq, bee.profileId, elevenDaysAgo, std::to_string(seq)});
    }
  });
  // Read before any send removed them: expired, beyond the newest hundred, not served.
  auto texts = Texts(Read(ace, GLOBAL, 1000));
  ASSERT_EQ(texts.size(), 100u);
  // Of the rows 1 to 150 the newest hundred are 51 to 150, so 51 comes first.
  EXPECT_EQ(texts.front(), "51");
  ASSERT_EQ(Code(Say(ace, GLOBAL, "fresh")), -1);
  texts = Texts(Read(ace, GLOBAL, 1000));
  ASSERT_EQ(texts.size(), 100u);
  // The fresh message takes one of the hundred places itself: rows 52 to 150 are 99 messages, and
  // with it they make 100.
  EXPECT_EQ(texts.front(), "52");
  EXPECT_EQ(texts.back(), "fresh");
}

TEST_F(ChatFunctions, StickersComeFromThePack) {
  const auto pack = Run(ace, "GetChatStickersPack", Json::Object({{"ProfileID", Json()}}));
  ASSERT_GT(pack["Stickers"].Size(), 0);
  // The id is taken from the pack the server returns, so the case does not depend on which
  // stickers the content holds.
  const auto id = pack["Stickers"][0]["ID"].StringOr();
  const auto sent = Send(ace, GLOBAL, Json::Object({{"ContentType", 1}, {"StickerID", id}}));
  // A sticker message carries its sticker as JSON text inside the content field, so that field has
  // to be parsed once more.
  EXPECT_EQ(Json::Parse(sent["Message"]["ContentRawData"].StringOr())["ID"].StringOr(), id);
  EXPECT_EQ(Code(Send(ace, GLOBAL, Json::Object({{"ContentType", 1}, {"StickerID", "no-such-sticker"}}))), 50);
}

TEST_F(ChatFunctions, APostedItemChangesOwnerOnceWhenClaimed) {
  // Two items are prepared for ace: one free to be posted and one marked as equipped. The ids are
  // filled in inside the transaction and used right after it, which relies on WriteNow having run
  // the function before it returns.
  std::string kit, equipped;
  test.store.Get().WriteNow([&](Transaction& db) {
    const std::vector<ItemGrant> grants{{"tracer_amber", "", 0}, {"tracer_green", "", 0}};
    const auto granted = GrantItems(db, test.content, ace.profileId, grants).instances;
    // The instances are read in the order of the grants, so the first is the amber tracer and the
    // second the green one.
    kit = granted[0]["ItemInstanceId"].StringOr();
    equipped = granted[1]["ItemInstanceId"].StringOr();
    SetInstanceData(db, ace.profileId, equipped, "IsEquipped", "true");
  });
  const auto postItem = [&](const std::string& id) {
    return Send(ace, GLOBAL, Json::Object({{"ContentType", 2}, {"ItemInstanceID", id}}));
  };
  // An equipped item is refused with 52, while an instance id that is not in the sender's
  // inventory gets 16.
  EXPECT_EQ(Code(postItem(equipped)), 52);
  EXPECT_EQ(Code(postItem("not-ace's")), 16);
  const auto posted = postItem(kit);
  ASSERT_EQ(Code(posted), -1) << posted.Dump();
  // The content of an item message is the item itself as JSON text, so readers can see what is
  // offered.
  EXPECT_EQ(Json::Parse(posted["Message"]["ContentRawData"].StringOr())["ItemId"].StringOr(), "tracer_amber");
  // Offered, it cannot be posted twice.
  EXPECT_EQ(Code(postItem(kit)), 52);

  // Claims the one posted message as the given player, so the results below depend on who asks and
  // on what was claimed before.
  const auto claim = [&](const Caller& who) {
    return Run(who, "ClaimItemFormMessage",
               Json::Object({{"ProfileID", who.profileId},
                             {"ChatID", std::string(GLOBAL)},
                             {"MessageID", posted["Message"]["MessageID"].StringOr()}}));
  };
  // The owner cannot claim his own offer; the item stays available for bee's claim that follows.
  EXPECT_EQ(Code(claim(ace)), 52);
  const auto claimed = claim(bee);
  ASSERT_EQ(Code(claimed), -1) << claimed.Dump();
  EXPECT_EQ(claimed["OwnerID"].StringOr(), ace.profileId);
  EXPECT_EQ(claimed["ReceiverID"].StringOr(), bee.profileId);
  // While it is offered, the item carries a trading mark. It must be gone after the claim, or the
  // new owner would receive an item still held as offered.
  EXPECT_FALSE(claimed["Item"]["CustomData"].Has("IsInTrading"));
  // Once claimed, the offer is used up both for the player who took it and for anyone else, so one
  // message cannot hand out the item twice.
  EXPECT_EQ(Code(claim(bee)), 52);
  EXPECT_EQ(Code(claim(op)), 52);
  // Looks into both inventories for the same instance id: the item was moved, not copied.
  test.store.Get().WriteNow([&](Transaction& db) {
    EXPECT_FALSE(FindItem(db, ace.profileId, kit));
    EXPECT_TRUE(FindItem(db, bee.profileId, kit));
  });
}

TEST_F(ChatFunctions, DeletingAnItemMessageGivesTheItemBack) {
  std::string kit;
  test.store.Get().WriteNow([&](Transaction& db) {
    const std::vector<ItemGrant> grants{{"tracer_amber", "", 0}};
    kit = GrantItems(db, test.content, ace.profileId, grants).instances[0]["ItemInstanceId"].StringOr();
  });
  const auto posted = Send(ace, GLOBAL, Json::Object({{"ContentType", 2}, {"ItemInstanceID", kit}}));
  const auto messageId = posted["Message"]["MessageID"].StringOr();
  // Deleting the message also ends the offer, so bee's claim afterwards finds nothing to take.
  Run(ace, "DeleteChatMessage",
      Json::Object({{"ProfileID", ace.profileId}, {"ChatID", std::string(GLOBAL)}, {"MessageID", messageId}}));
  EXPECT_EQ(
      Code(Run(bee, "ClaimItemFormMessage", Json::Object({{"ChatID", std::string(GLOBAL)}, {"MessageID", messageId}}))),
      52);
  test.store.Get().WriteNow([&](Transaction& db) {
    const auto item = FindItem(db, ace.profileId, kit);
    // The assertion leaves the lambda when the item is missing, before the next line looks inside
    // it.
    ASSERT_TRUE(item);
    // The item stayed with ace all along, so giving it back means clearing its trading mark,
    // without which it could not be told from one still on offer.
    EXPECT_FALSE((*item)["CustomData"].Has("IsInTrading"));
  });
}

TEST_F(ChatFunctions, DialogsCountUnreadUntilCleared) {
  // Two messages in one direction make a single dialog with two unread for bee. The sender's own
  // messages do not count as unread for him.
  Private(ace, bee, "one");
  Private(ace, bee, "two");
  const auto badge = [&](const Caller& who) {
    return Run(who, "GetDialogDialogBadge", Json::Object({{"ProfileID", who.profileId}}))["Count"].IntOr(-1);
  };
  EXPECT_EQ(badge(bee), 2);
  EXPECT_EQ(badge(ace), 0);
  const auto dialogs = Run(bee, "GetDialogList", Json::Object({{"ProfileID", bee.profileId}}));
  ASSERT_EQ(dialogs["DialogList"].Size(), 1);
  EXPECT_EQ(dialogs["DialogList"][0]["InterlocutorProfile"]["DisplayName"].StringOr(), "Ace");
  // The list shows each dialog by its newest message, hence the second text and not the first.
  EXPECT_EQ(dialogs["DialogList"][0]["LastMessage"]["ContentRawData"].StringOr(), "two");
  EXPECT_EQ(dialogs["DialogList"][0]["BadgeCount"].IntOr(0), 2);
  // The dialog is named by the other member's profile id, not by the chat id.
  const auto cleared =
      Run(bee, "ClearDialogBadge", Json::Object({{"ProfileID", bee.profileId}, {"ID", ace.profileId}}));
  EXPECT_EQ(cleared["BadgeCount"].IntOr(-1), 0);
  EXPECT_EQ(cleared["InterlocutorProfile"]["ProfileID"].StringOr(), ace.profileId);
  EXPECT_EQ(badge(bee), 0);
  // bee and op have exchanged no messages, so there is no dialog to clear and the answer is 53
  // instead of an empty success.
  EXPECT_EQ(Code(Run(bee, "ClearDialogBadge", Json::Object({{"ProfileID", bee.profileId}, {"ID", op.profileId}}))), 53);
  // Another player's dialogs are not his to read: the body's profile is not the player's to choose.
  EXPECT_EQ(Run(ace, "GetDialogDialogBadge", Json::Object({{"ProfileID", bee.profileId}}))["Count"].IntOr(-1), 0);
}

TEST(ChatRules, CensorsWholeWordsOnly) {
  const std::vector<std::string> words{"ass", "shit"};
  // The listed word inside pass and class stays, because letters surround it. Case is ignored, and
  // punctuation or a hyphen ends a word, so both halves of the third text are masked. A Cyrillic
  // letter in front counts as a letter as well, so the word after it is not a whole one.
  const struct {
    std::string_view text, censored;
    bool found;
  } cases[] = {
      {"pass the class", "pass the class", false}, {"ASS!", "***!", true}, {"shit-shit", "****-****", true},
      {"\xD0\xB6shit", "\xD0\xB6shit", false},     {"", "", false},
  };
  for (const auto& each : cases) {
    const auto result = Censor(each.text, words, "*");
    EXPECT_EQ(result.text, each.censored) << each.text;
    EXPECT_EQ(result.found, each.found) << each.text;
  }
  // The mask is repeated once per character, so three letters become three marks.
  EXPECT_EQ(Censor("ass", words, "#").text, "###");
}

TEST(ChatRules, PrivatePartnerIsFoundOnlyInAJoinedId) {
  // Whichever way round the members are given, the id joins them in ascending order, and taking
  // one member away leaves the other.
  EXPECT_EQ(PrivatePartner(PrivateChatId("b", "a"), "a"), "b");
  EXPECT_EQ(PrivatePartner(PrivateChatId("b", "a"), "b"), "a");
  // No partner is found for a player who is not part of the id, nor for an id that joins a player
  // with himself.
  EXPECT_FALSE(PrivatePartner("ab", "c"));
  EXPECT_FALSE(PrivatePartner("aa", "a"));
  EXPECT_FALSE(PrivatePartner("ba", "a")) << "not in ascending order";
}

}  // namespace
}  // namespace velkor::server
