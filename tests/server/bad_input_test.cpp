// Every cloud function of the registry and every hub action, called through the dispatcher as a client would call
// them, with what a hostile or broken client sends: no parameter, parameters of the wrong kind, fields missing or of
// the wrong type, huge texts, NaN, infinities and negative amounts, and another player's ids. Each answer must be an
// error record or a plain answer, never a crash; a player's call never changes or shows another player's data, and
// never leaves its own balances negative or not a number.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/encoding.h"
#include "protocol/wrapper.h"
#include "server/accounts/account_store.h"
#include "server/accounts/sessions.h"
#include "server/functions/chat/chat_rules.h"
#include "server/functions/cloud_function.h"
#include "tests/server/support/dispatch_fixture.h"

namespace velkor::server {
namespace {

/// The fields that the functions and the hub read from a call, by name.
constexpr std::string_view FIELDS[] = {"AchievementID",
                                       "ActiveOnly",
                                       "Amount",
                                       "AuthGenerateName",
                                       "AvatarInfo",
                                       "BanHours",
                                       "BanID",
                                       "BattlePassID",
                                       "ByCategory",
                                       "CalendarID",
                                       "CatalogVersion",
                                       "Category",
                                       "ChatID",
                                       "ClanID",
                                       "Code",
                                       "Constraints",
                                       "ContentType",
                                       "Count",
                                       "CurrencyCode",
                                       "DataKey",
                                       "DataValue",
                                       "Description",
                                       "Dictionary",
                                       "DisplayName",
                                       "EventID",
                                       "ExpToAdd",
                                       "Featured",
                                       "FriendProfileID",
                                       "Hidden",
                                       "Hours",
                                       "ID",
                                       "Index",
                                       "InstanceIDs",
                                       "InterlocutorProfileID",
                                       "IsPremium",
                                       "ItemID",
                                       "ItemId",
                                       "ItemInstanceID",
                                       "ItemType",
                                       "ItemsIDs",
                                       "Key",
                                       "Keys",
                                       "LevelIndex",
                                       "LoadItems",
                                       "MatchID",
                                       "MaxCount",
                                       "MessageBody",
                                       "MessageID",
                                       "Method",
                                       "ModifyCount",
                                       "ModifyPair",
                                       "NewPlayerChecker",
                                       "NewRoleID",
                                       "NotificationID",
                                       "NotificationTemplate",
                                       "OnlineThreshold",
                                       "Points",
                                       "PreloadAccountData",
                                       "PreloadPlayerLevel",
                                       "Price",
                                       "ProfanityCheck",
                                       "ProfileID",
                                       "ProfileIDToChange",
                                       "ProfileIDToJoin",
                                       "ProfileIDToKick",
                                       "ProfilesIDs",
                                       "Queue",
                                       "RandomNamePrefix",
                                       "Reason",
                                       "Request",
                                       "RoleID",
                                       "Sensitive",
                                       "SpecificCategory",
                                       "State",
                                       "Statistics",
                                       "StoreID",
                                       "Target",
                                       "TaskID",
                                       "TasksPoolID",
                                       "TicketID",
                                       "TimeZone",
                                       "ToProfileID",
                                       "URL",
                                       "UpdateRequest",
                                       "Value",
                                       "Version",
                                       "Visibility",
                                       "WithProfileID",
                                       "Won",
                                       "action",
                                       "count",
                                       "file",
                                       "id",
                                       "ids",
                                       "like",
                                       "name",
                                       "reportId",
                                       "sort",
                                       "stats",
                                       "summary",
                                       "thumb",
                                       "type"};

/// The fields that name a player.
constexpr std::string_view PROFILE_FIELDS[] = {"ProfileID",         "FriendProfileID",      "ToProfileID",
                                               "ProfileIDToChange", "ProfileIDToJoin",      "ProfileIDToKick",
                                               "WithProfileID",     "InterlocutorProfileID"};

/// Values of every kind a field should not hold, each laid into every field at once.
std::vector<std::pair<std::string, Json>> Poisons() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Each pass wraps the value so far in one more array, so after the loop an empty array sits
  // inside forty others. It is there for code that walks a value by recursion.
  auto deep = Json::Array();
  for (int i = 0; i < 40; ++i) deep = Json::Array({deep});
  // The huge text is 64 << 10 = 65,536 characters. The control characters are given with their
  // length of 5, because a string built from the bare literal would stop at the zero byte after
  // three characters and lose the "z". The names become part of the failure messages.
  return {{"null", Json()},
          {"true", Json(true)},
          {"empty text", Json("")},
          {"huge text", Json(std::string(64 << 10, 'x'))},
          {"control characters", Json(std::string("\x01\x7f\n\0z", 5))},
          {"negative", Json(-5)},
          {"most negative", Json(std::numeric_limits<std::int64_t>::min())},
          {"largest", Json(std::numeric_limits<std::int64_t>::max())},
          {"tiny", Json(-1e308)},
          {"NaN", Json(nan)},
          {"infinity", Json(infinity)},
          {"fraction", Json(0.5)},
          {"array", Json::Array({1, "x"})},
          {"object", Json::Object({{"x", 1}})},
          {"deep", deep}};
}

// A signed-in player: the id that other calls name it by, and the session token that its own calls
// are sent with.
struct Account {
  std::string profileId;
  std::string token;
};

// Ace makes the calls, bee owns what must stay untouched and unseen, and op is the operator. The
// helpers tell the three apart by address, so hand them the members themselves and not copies.
class BadInput : public ::testing::Test {
 protected:
  // The order matters: the accounts and sessions come first, because the gold, clan, chat and
  // upload are made through ordinary calls that need a token. A fatal assertion here keeps the
  // test body from running, so no test compares against a bee that owns nothing.
  void SetUp() override {
    fixture.test.store.Get().WriteNow([&](Transaction& db) {
      const auto make = [&](std::string_view name, bool isOperator) {
        Account account;
        account.profileId =
            CreateAccount(db, {fmt::format("{}@example.org", name), "", std::string(name), ""}).profileId;
        // The flag is set in the table before the session opens, so op is an operator from its
        // first call.
        if (isOperator) db.Execute("UPDATE accounts SET is_operator = 1 WHERE profile_id = ?", {account.profileId});
        // The session lasts 3,600,000 ms, one hour from now. It has to outlast the whole walk over
        // the functions, or the later calls would be refused for the session and test nothing.
        account.token = OpenSession(db, account.profileId, NowMs() + 3'600'000);
        return account;
      };
      ace = make("ace", false);
      bee = make("bee", false);
      op = make("op", true);
    });
    // Bee holds what a thief would want: gold, a clan, a private chat and an upload.
    ASSERT_FALSE(Function(op, "AddProfileVirtualCurrency",
                          Json::Object({{"Code", "GD"}, {"Amount", BEE_GOLD}, {"ProfileID", bee.profileId}}))
                     .Has("Error"));
    // A refused call has no ClanID, so StringOr gives an empty text and the assertion below stops
    // the test. The upload's id is checked in the same way.
    beeClan = Function(bee, "CreateClan",
                       Json::Object({{"DisplayName", "Bee Hive"},
                                     {"Description", "Ours"},
                                     {"Visibility", 1},
                                     {"AvatarInfo", Json::Object({{"SimpleIconID", "bee"}})}}))["ClanID"]
                  .StringOr();
    ASSERT_FALSE(beeClan.empty());
    // The chat is between bee and op, so ace is no party to it and its text must not turn up in an
    // answer to ace.
    beeChat = PrivateChatId(bee.profileId, op.profileId);
    ASSERT_FALSE(Function(bee, "SendMessageToChat",
                          Json::Object({{"ChatID", beeChat},
                                        {"ContentType", 0},
                                        {"Visibility", 1},
                                        {"InterlocutorProfileID", op.profileId},
                                        {"MessageBody", BEE_SECRET}}))
                     .Has("Error"));
    // The upload belongs to bee, whose token Hub puts into the body. Its name is checked again at
    // the end of the hub test, so a change here has to be made there too.
    beeItem = Hub(bee, "upload",
                  Json::Object({{"type", "Mission"},
                                {"name", "Bee's raid"},
                                {"summary", "Hold the bridge"},
                                {"fileName", "raid.js"},
                                {"file", EncodeBase64("mission();")},
                                {"tags", Json::Array()},
                                {"props", Json::Object({{"format_version", 1}})}}))["item"]["id"]
                  .StringOr();
    ASSERT_FALSE(beeItem.empty());
  }

  // Takes the body as raw text and not as Json, so that a test can also send what is not valid
  // JSON, such as a bare NaN.
  Reply Execute(const Account& caller, std::string body) {
    return fixture.Call("ExecuteFunction", std::move(body), caller.token);
  }

  /// The function's own answer, unwrapped; {"Refused": error} when the call was refused before it ran.
  Json Function(const Account& caller, std::string_view name, Json parameter) {
    // A refusal can come in two shapes: an HTTP code other than 200 with the error at the top of
    // the envelope, or a 200 whose data holds an Error object. Both are turned into the same
    // record here. An "Error" in the unwrapped answer is a different thing: the function ran and
    // said no.
    const auto reply =
        Execute(caller, Json::Object({{"FunctionName", name}, {"FunctionParameter", std::move(parameter)}}).Dump());
    const auto envelope = Json::TryParse(reply.body).value_or(Json());
    if (reply.httpCode != 200) {
      return Json::Object({{"Refused", envelope["error"]}, {"Message", envelope["errorMessage"]}});
    }
    const auto& data = envelope["data"];
    if (data["Error"].IsObject()) {
      return Json::Object({{"Refused", data["Error"]["Error"]}, {"Message", data["Error"]["Message"]}});
    }
    // The result is text that must be unwrapped and then parsed. If either step fails the outcome
    // is a null value, which Check rejects because it is not an object, so a garbled answer is not
    // mistaken for a plain one.
    return Json::TryParse(protocol::Unwrap(data["FunctionResult"].StringOr()).value_or("")).value_or(Json());
  }

  Json Hub(const Account& caller, std::string_view action, Json body) {
    // Set last, so the caller's real token stands whatever the body held. The hub reads the
    // session from the body, unlike the functions, which get it beside the body.
    body.Set("ticket", caller.token);
    const auto reply = fixture.Send({"POST", fmt::format("/api/ugc/{}", action), body.Dump(), "", "127.0.0.1"});
    auto parsed = Json::TryParse(reply.body).value_or(Json());
    // These are EXPECTs because ASSERT needs a function that returns nothing. They hold for each
    // hub call the tests make through here, refusals included: the answer is an object, the code
    // is below 500, and without a true "ok" there is an error text.
    EXPECT_TRUE(parsed.IsObject()) << action << ": " << reply.body.substr(0, 200);
    EXPECT_LT(reply.httpCode, 500) << action << ": " << reply.body.substr(0, 200);
    if (!parsed["ok"].BoolOr(false)) EXPECT_FALSE(parsed["error"].StringOr().empty()) << action << reply.body;
    return parsed;
  }

  /// What bee owns, as bee reads it.
  std::string BeeState() {
    // Removes fields that can change with time or with bee's own calls, not through another
    // player's. Left in, they could make two snapshots differ although nobody touched bee's data.
    // The Json comes in by value, so a copy is edited.
    const auto drop = [](Json json, std::initializer_list<std::string_view> keys) {
      for (const auto key : keys) json.Erase(key);
      return json;
    };
    // Wallet, inventory, profile with clan, chat, friends and uploads go into one array and are
    // dumped as one text, so a single comparison of two snapshots covers them. To guard another
    // kind of data, add its read here.
    return Json::Array({Function(bee, "GetProfileVirtualCurrency", Json::Object()),
                        Function(bee, "GetProfileInventory", Json::Object()),
                        drop(Function(bee, "GetProfileDetail",
                                      Json::Object({{"Constraints", Json::Object({{"LoadClan", true}})}})),
                             {"LastLoginTime", "Online", "OnlineStatus"}),
                        Function(bee, "GetMessagesFromChat", Json::Object({{"ChatID", beeChat}, {"Count", 100}})),
                        Function(bee, "GetFriendsList", Json::Object()), Hub(bee, "mine", Json::Object())["items"]})
        .Dump();
  }

  /// Checks one answer of a function to `who`; `name` and `what` say which call it was.
  void Check(const Json& answer, std::string_view name, std::string_view what, const Account& who) {
    SCOPED_TRACE(fmt::format("{} with {}", name, what));
    // A failure here leaves Check only, so the walk goes on with the next call and one run can
    // report several bad functions.
    ASSERT_TRUE(answer.IsObject()) << answer.Dump().substr(0, 300);
    if (answer.Has("Refused")) {
      // If a call ended the session, the calls after it would be refused at the door and would
      // seem to pass without having reached their functions.
      EXPECT_NE(answer["Refused"].StringOr(), "InvalidSessionToken") << "a call ended its caller's session";
      EXPECT_FALSE(answer["Refused"].StringOr().empty());
      EXPECT_FALSE(answer["Message"].StringOr().empty());
    }
    if (answer.Has("Error")) EXPECT_FALSE(answer["Error"]["Message"].StringOr().empty()) << answer.Dump();
    // Only ace's answers are searched: op is a party to the chat and may read bee's wallet. The
    // search runs over the dumped text, so it finds a leak at whatever depth and under whatever
    // field name.
    if (&who == &ace) {
      const auto text = answer.Dump();
      EXPECT_EQ(text.find(BEE_SECRET), std::string::npos) << "bee's private chat reached another player";
      EXPECT_EQ(text.find(std::to_string(BEE_GOLD)), std::string::npos) << "bee's wallet reached another player";
    }
  }

  /// A call that names bee's things wherever a field names something, and is otherwise plausible.
  Json AnotherOnes() const {
    // Later Sets replace earlier ones, so the order counts: first a plausible 1 in each field,
    // then bee's id where a player is named, then the fields that need a list, a clan, a chat or
    // an upload.
    auto anotherOnes = Json::Object();
    for (const auto field : FIELDS) anotherOnes.Set(field, 1);
    for (const auto field : PROFILE_FIELDS) anotherOnes.Set(field, bee.profileId);
    anotherOnes.Set("ProfilesIDs", Json::Array({bee.profileId}));
    anotherOnes.Set("ClanID", beeClan);
    anotherOnes.Set("ChatID", beeChat);
    anotherOnes.Set("ID", beeClan);
    anotherOnes.Set("ItemId", beeItem);
    anotherOnes.Set("id", beeItem);
    anotherOnes.Set("Code", "GD");
    // Bee's wallet holds GD, so a function that added this amount to the named profile without
    // checking its sign would take 5 from bee, and the next BeeState would show it.
    anotherOnes.Set("Amount", -5);
    return anotherOnes;
  }

  /// Every case, for every function `who` may call but the one that deletes the caller's own account.
  void CallEverything(const Account& who) {
    const auto anotherOnes = AnotherOnes();
    // The walk follows the registry, so a newly registered function is covered without a change
    // here. A new field name, though, has to be added to FIELDS to be poisoned.
    for (const auto& function : FunctionRegistry::Global().All()) {
      const auto& name = function.name;
      // An operator who bans or deletes itself ends its own session: that it may, and the walk would end there.
      if (name == DELETE_OWN_ACCOUNT || (IsOperator(who) && name == "BanProfile")) continue;
      // A player gets one call to an operator's function, and it must be turned away by the access
      // check with FunctionNotAllowed. Another refusal would mean that the call got past that
      // check.
      if (function.access == Access::Operator && !IsOperator(who)) {
        const auto refused = Function(who, name, Json::Object({{"ProfileID", bee.profileId}}));
        EXPECT_EQ(refused["Refused"].StringOr(), "FunctionNotAllowed") << name << " is for operators";
        continue;
      }
      // Here the parameter itself has the wrong kind: null, an empty object, an array, a text or a
      // number where the function looks for an object with fields.
      for (const auto& parameter : {Json(), Json::Object(), Json::Array(), Json("x"), Json(7)}) {
        Check(Function(who, name, parameter), name, parameter.Dump(), who);
      }
      // One poison fills all the fields in a call, so a function meets it in whichever field it
      // reads first. A check on that field can hide those behind it.
      for (const auto& [what, poison] : Poisons()) {
        auto parameter = Json::Object();
        for (const auto field : FIELDS) parameter.Set(field, poison);
        Check(Function(who, name, std::move(parameter)), name, what, who);
      }
      Check(Function(who, name, anotherOnes), name, "another player's ids", who);
      // The same with the wire's own spellings of numbers that JSON has no word for.
      for (const auto* number : {"NaN", "1e999", "-1e999", "-0"}) {
        // The body is written by hand, with doubled braces that fmt prints as single ones. For
        // "1e999" the parameter reads {"Amount": 1e999, "Count": 1e999}, a number beyond the
        // largest double, about 1.8e308.
        const auto body = fmt::format(R"({{"FunctionName": "{}", "FunctionParameter": {{"Amount": {}, "Count": {}}}}})",
                                      name, number, number);
        const auto reply = Execute(who, body);
        // Refusing the whole body is a fine answer here, so Check is not used: the reply only has
        // to be readable JSON with a code below 500.
        EXPECT_TRUE(Json::TryParse(reply.body)) << name << " with " << number;
        EXPECT_LT(reply.httpCode, 500) << name << " with " << number << ": " << reply.body.substr(0, 200);
      }
    }
  }

  /// What a player's calls left behind: whole balances that are not below zero, and items with no negative uses.
  void ExpectSoundHoldings(const Account& who) {
    const auto wallet = Function(who, "GetProfileVirtualCurrency", Json::Object());
    // Without this, a wallet that could not be read would have no members, and the loop below
    // would pass without checking a balance.
    ASSERT_TRUE(wallet["Currencies"].IsObject()) << wallet.Dump();
    for (const auto& [code, currency] : wallet["Currencies"].Members()) {
      const auto& value = currency["Value"];
      // The kind is tested before the sign, because a balance that became NaN or a fraction is as
      // wrong as a negative one.
      EXPECT_TRUE(value.IsInteger() && value.AsInt64() >= 0) << code << ": " << value.Dump();
    }
    const auto inventory = Function(who, "GetProfileInventory", Json::Object());
    for (const auto& item : inventory["Instances"].Items()) {
      // An item that has no RemainingUses counts as 0 and passes.
      EXPECT_GE(item["RemainingUses"].Int64Or(0), 0) << item.Dump();
    }
  }

  bool IsOperator(const Account& who) const { return &who == &op; }

  // CallEverything skips this one, since the calls after it would have no account. The first test
  // makes the call itself once ace's walk is done.
  static constexpr std::string_view DELETE_OWN_ACCOUNT = "DeleteMasterPlayerAccount";
  // An unusual number on purpose: Check looks for its digits in ace's answers, and a round amount
  // could turn up there by chance. The chat text below serves the same search.
  static constexpr std::int64_t BEE_GOLD = 987'654'321;
  static constexpr std::string_view BEE_SECRET = "meet at the old mill";

  test::DispatchFixture fixture;
  Account ace, bee, op;
  std::string beeClan, beeChat, beeItem;
};

TEST_F(BadInput, NoFunctionCrashesOnItOrGivesAPlayerAnothersData) {
  // Guards against a registry that was not filled: the walk would then have nothing to call and
  // the test would pass.
  ASSERT_GT(FunctionRegistry::Global().All().size(), 50u);
  const auto before = BeeState();
  CallEverything(ace);
  EXPECT_EQ(BeeState(), before) << "another player's calls changed bee's data";

  // Ace's holdings are read before the next call, which may delete ace's account and with it the
  // wallet to check.
  ExpectSoundHoldings(ace);
  // The parameter names bee in each profile field, but the function may only act on its caller.
  // The snapshot after it shows that bee's account still answers as before.
  Check(Function(ace, DELETE_OWN_ACCOUNT, AnotherOnes()), DELETE_OWN_ACCOUNT, "another player's ids", ace);
  EXPECT_EQ(BeeState(), before) << "a player deleted another's account";

  // An operator may act on others, but bad input crashes nothing for them either.
  CallEverything(op);
  // There is no snapshot comparison after op's walk, because an operator may change bee's data.
  // What must still hold is that no balance or use count fell below zero.
  ExpectSoundHoldings(op);
  ExpectSoundHoldings(bee);
}

TEST_F(BadInput, NoHubActionCrashesOnItOrTouchesAnothersUpload) {
  // Unlike the functions, the hub's actions are listed by hand, so a new action must be added
  // here. The empty name sends a request to the bare path.
  const std::string_view actions[] = {"config", "me",       "list",   "items",  "mine",   "liked",
                                      "like",   "download", "upload", "delete", "rename", ""};
  for (const auto action : actions) {
    SCOPED_TRACE(action);
    Hub(ace, action, Json::Object());
    for (const auto& [what, poison] : Poisons()) {
      SCOPED_TRACE(what);
      auto body = Json::Object();
      for (const auto field : FIELDS) body.Set(field, poison);
      Hub(ace, action, std::move(body));
    }
    // Well-formed this time, and aimed at bee's upload: "delete" could remove it and "rename"
    // could call it "Mine now". Both outcomes are looked for at the end.
    Hub(ace, action, Json::Object({{"id", beeItem}, {"ids", Json::Array({beeItem})}, {"name", "Mine now"}}));
  }
  // These bodies skip the Hub helper, so they carry no valid ticket: nothing at all, JSON that is
  // not an object, a ticket that is a number, broken text and numbers out of range.
  for (const auto* raw : {"", "[]", "\"x\"", "{\"ticket\": 7}", "{\"id\": NaN}", "{", "{\"count\": 1e999}"}) {
    const auto reply = fixture.Send({"POST", "/api/ugc/list", raw, "", "127.0.0.1"});
    EXPECT_LT(reply.httpCode, 500) << raw;
    EXPECT_TRUE(Json::TryParse(reply.body)) << raw;
  }
  const auto mine = Hub(bee, "mine", Json::Object())["items"];
  // Stops the test when the list is empty, so that mine[0] below has an item to read.
  ASSERT_EQ(mine.Size(), 1) << "another player deleted bee's upload";
  EXPECT_EQ(mine[0]["name"], Json("Bee's raid"));
  // The refusal is checked by its words, to show that the upload was found and ownership decided,
  // not that the id was unknown.
  EXPECT_EQ(Hub(ace, "delete", Json::Object({{"id", beeItem}}))["error"].StringOr(), "Not your upload");
}

}  // namespace
}  // namespace velkor::server
