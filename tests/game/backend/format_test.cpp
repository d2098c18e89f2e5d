/*
 * Checks the formats in which the game and its backend functions exchange data: the compressed
 * text wrapper, records as JSON, error records and the reading of replies. A sample record lists
 * its fields in Describe, and that one list serves both writing and reading. For the reply tests,
 * Wrapped compresses JSON text, Reply puts it into a function result, and FunctionUtils turns that
 * into an error or a typed result for the callback. The tests use no fixture and share no state,
 * so their order does not matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/base/encoding.h"
#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/format/compressor.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/format/function_utils.h"
#include "game/backend/core/format/qrv_default_data.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

using protocol::ExecuteFunctionResult;

TEST(Compressor, WrapsTheUtf8BytesBehindTheirCountAndRoundTrips) {
  const std::string accented = "\xC3\xA9";  // "é", one character of two bytes
  // The count is of bytes, not characters: two bytes give 02 00 00 00, lowest byte first, and with
  // 1F 8B behind them Base64 reads "AgAAAB+L". A count of one character would start with "AQAA".
  const std::string wrapped = Compressor::Compress(accented);
  EXPECT_TRUE(wrapped.starts_with("AgAAAB+L")) << wrapped;  // 2, 0, 0, 0 and the gzip magic
  EXPECT_EQ(Compressor::Decompress(wrapped), accented);

  const std::string empty = Compressor::Compress("");
  const auto bytes = DecodeBase64(empty);
  ASSERT_TRUE(bytes);
  // The length 6 is passed because the text starts with zero bytes, at which a plain C string
  // would end. An empty text still gets a count and a gzip stream.
  EXPECT_EQ(bytes->substr(0, 6), std::string("\0\0\0\0\x1f\x8b", 6));
  EXPECT_EQ(Compressor::Decompress(empty), "");

  const std::string json = R"({"Count":3,"Name":"Überflug"})";
  // Finished JSON text goes in and comes out unchanged, so it is wrapped as it stands and not
  // quoted into a JSON string first.
  EXPECT_EQ(Compressor::Decompress(JsonPlugin::ToJsonCompress(std::string_view(json))), json);
}

TEST(Compressor, RefusesWhatIsNotAWholeWrapper) {
  const std::string bytes = *DecodeBase64(Compressor::Compress("a text long enough to be cut in two halves"));
  std::string longer = bytes;
  // The text has 42 bytes, so the count now says 47 while the stream still unpacks to 42.
  longer[0] = static_cast<char>(bytes[0] + 5);  // claims more than the stream holds
  std::string negative = bytes;
  // The fourth byte is the highest of the count, and 0x80 sets its top bit, which makes the count
  // negative as a signed 32-bit number.
  negative[3] = static_cast<char>(0x80);
  std::string damaged = bytes;
  // The count stays intact here and the damage falls inside the compressed stream.
  damaged[bytes.size() / 2] ^= 0x55;
  // Besides the damaged copies, the list holds text that is not Base64, a stream cut in half and,
  // last, bytes too few to hold the count. Each must end in the one error type, so a caller has a
  // single thing to catch.
  for (const std::string& wrapper :
       {std::string("{}"), std::string("not base64!"), EncodeBase64(bytes.substr(0, bytes.size() / 2)),
        EncodeBase64(longer), EncodeBase64(negative), EncodeBase64(damaged), EncodeBase64("\x01\x00")}) {
    EXPECT_THROW(Compressor::Decompress(wrapper), CompressorError) << wrapper;
  }
}

TEST(JsonPlugin, IsValidJsonLooksOnlyAtTheOuterCharacters) {
  // Blanks around the text are passed over, then the first and last characters must be a matching
  // pair. "{not json at all}" passes, "{]" does not match, and a lone "[" cannot be both ends.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"  [1, 2]  \n", true}, {"{not json at all}", true}, {"{]", false}, {"", false},
      {" \t ", false},        {"\"text\"", false},         {"[", false},  {"{}", true},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(JsonPlugin::IsValidJson(text), valid) << '"' << text << '"';
}

struct Inner {
  int Level = 0;
  std::vector<float> Ratios;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Level, Ratios); }
};

// A record with one member of each harder kind: an enum, a map, a list of records, an optional
// record and a 64-bit number.
struct Outer : FunctionBaseRequest {
  ErrorCode Code = ErrorCode::UNKNOWN;
  std::map<std::string, std::string> Data;
  std::vector<Inner> Inners;
  std::optional<Inner> Maybe;
  std::int64_t Big = 0;

  void Describe(RecordFields& fields) {
    // The base's fields are not described by themselves. Without this call ProfileID would be
    // neither written nor read.
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Code, Data, Inners, Maybe, Big);
  }
};

TEST(JsonPlugin, RecordsTravelUnderTheirMembersNamesAndReadLeniently) {
  Outer outer;
  outer.ProfileID = "p1";
  outer.Code = ErrorCode::LOOTBOX_NOT_AVAILABLE;
  outer.Data = {{"b", "2"}, {"a", "1"}};
  // 0.5 has an exact binary form, so the ratio can be compared for equality after the trip through
  // text.
  outer.Inners = {{3, {0.5f}}};
  // 2 to the power of 40 does not fit in 32 bits, so a reader that narrowed the number would be
  // caught.
  outer.Big = 1LL << 40;
  const Json json = Json::Parse(JsonPlugin::ToJson(outer));
  EXPECT_EQ(json["ProfileID"].AsString(), "p1");
  EXPECT_EQ(json["Code"].AsInt(), 68);  // by number, as the wire has it
  EXPECT_TRUE(json["Maybe"].IsNull());

  const auto back = JsonPlugin::FromJson<Outer>(json.Dump());
  EXPECT_EQ(back.Code, ErrorCode::LOOTBOX_NOT_AVAILABLE);
  EXPECT_EQ(back.Data, outer.Data);
  ASSERT_EQ(back.Inners.size(), 1u);
  EXPECT_EQ(back.Inners[0].Ratios, std::vector<float>{0.5f});
  EXPECT_EQ(back.Big, outer.Big);
  EXPECT_FALSE(back.Maybe);

  // What the record does not know is passed over; what is missing or null keeps its value.
  const auto lenient = JsonPlugin::FromJson<Outer>(R"({"Extra": {"deep": [1]}, "ProfileID": null, "Big": 7})");
  EXPECT_EQ(lenient.ProfileID, "");
  EXPECT_EQ(lenient.Big, 7);

  // Leniency ends at the wrong kind of value: an object for a list, a number for a string, or
  // 3,000,000,000 for an int that ends at 2,147,483,647.
  EXPECT_THROW(JsonPlugin::FromJson<Outer>(R"({"Inners": {"Level": 1}})"), JsonError);
  EXPECT_THROW(JsonPlugin::FromJson<Outer>(R"({"ProfileID": 5})"), JsonError);
  EXPECT_THROW(JsonPlugin::FromJson<Inner>(R"({"Level": 3000000000})"), JsonError);
  // A reply's number beyond 64 bits is out of range too, never cast.
  for (const char* big : {"1.2e71", "-1e300", "9.3e18"}) {
    // 9.3e18 lies just above the largest 64-bit value, about 9.22e18. The -9.2e18 below lies just
    // inside the range and is read, though it is written with an exponent.
    EXPECT_THROW(JsonPlugin::FromJson<Outer>(fmt::format(R"({{"Big": {}}})", big)), JsonError) << big;
  }
  EXPECT_EQ(JsonPlugin::FromJson<Outer>(R"({"Big": -9.2e18})").Big, -9'200'000'000'000'000'000);
  EXPECT_THROW(JsonPlugin::FromJson<Inner>("[1"), JsonError);
}

TEST(QRVError, ExistsOnlyWithAMessageAndTheFactoriesCarryTheirCodes) {
  EXPECT_FALSE(QRVError{}.Exist());
  // Codes alone do not make an error; the message decides.
  EXPECT_FALSE((QRVError{1210, ErrorCode::INSUFFICIENT_FUNDS, ""}).Exist());
  EXPECT_TRUE((QRVError{0, ErrorCode::UNKNOWN, "x"}).Exist());

  struct Case {
    QRVError error;
    int svcCode;
    ErrorCode code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {QRVError::FailedToGrandPack(), 1047, ErrorCode::UNKNOWN, "Failed to grand currency pack"},
      {QRVError::CredentialNotFound(), 1326, ErrorCode::UNKNOWN, "Credential Not Found"},
      {QRVError::RecipeNotFoundError(), 1, ErrorCode::RECIPE_NOT_FOUND, "Recipe not found"},
      {QRVError::UpgradeNotFoundError(), 1, ErrorCode::ITEM_NOT_UPGRADABLE, "Upgrate data for this item not found"},
      {QRVError::FromTemplate(protocol::CallError{403, protocol::ServiceError::AccountBanned, "Banned"}), 1002,
       ErrorCode::UNKNOWN, "Banned"},
      {QRVError::FromTemplate(protocol::FunctionExecutionError{"FunctionFailed", "it threw", "at line 3"}), 1210,
       ErrorCode::UNKNOWN, "it threw"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.SvcCode, c.svcCode) << c.message;
    EXPECT_EQ(c.error.QRVCode, c.code) << c.message;
    EXPECT_EQ(c.error.Message, c.message);
  }
  // A failure must never read as a success, even when the service gave no words.
  EXPECT_TRUE(QRVError::FromTemplate(protocol::CallError{0, protocol::ServiceError::ServiceUnavailable, ""}).Exist());
  // Both errors come with an empty message, and Exist asks for one, so FromTemplate has to supply
  // words of its own.
  EXPECT_TRUE(QRVError::FromTemplate(protocol::FunctionExecutionError{"FunctionNotFound", "", ""}).Exist());
}

// The reply's own error is left unset, so it fails only through its result, unless a test sets an
// error afterwards.
ExecuteFunctionResult Reply(Json functionResult) {
  ExecuteFunctionResult reply;
  reply.functionName = "GetNotificationBadge";
  reply.functionResult = std::move(functionResult);
  return reply;
}

Json Wrapped(std::string_view json) { return Json(Compressor::Compress(json)); }

TEST(FunctionUtils, FindsTheErrorOfEveryKindOfReply) {
  struct Case {
    std::string name;
    ExecuteFunctionResult reply;
    std::optional<int> svcCode;  ///< none: a success
    std::string message;
  };
  ExecuteFunctionResult threw = Reply(Wrapped(R"({"Count":1})"));
  // The result is readable on purpose: an error of the function must win over a good result.
  threw.error = protocol::FunctionExecutionError{"FunctionFailed", "division by zero", ""};
  // An Error object without a message, or with an empty one, is still a success. A result that is
  // missing, not wrapped, damaged or not JSON gets 1210, the code of a function that threw. An
  // empty message in a failing case means its text is not compared.
  const std::vector<Case> cases = {
      {"success", Reply(Wrapped(R"({"Count":4})")), std::nullopt, ""},
      {"error without message", Reply(Wrapped(R"({"Count":4,"Error":{"SvcCode":1,"QRVCode":9}})")), std::nullopt, ""},
      {"error with empty message", Reply(Wrapped(R"({"Error":{"SvcCode":1,"QRVCode":9,"Message":""}})")), std::nullopt,
       ""},
      {"business failure", Reply(Wrapped(R"({"Count":4,"Error":{"SvcCode":1,"QRVCode":9,"Message":"Poor"}})")), 1,
       "Poor"},
      {"function threw", threw, 1210, "division by zero"},
      {"missing result", Reply(Json()), 1210, ""},
      {"plain JSON, not wrapped", Reply(Json::Object({{"Count", 4}})), 1210, ""},
      {"damaged wrapper", Reply(Json("AgAAAB+Lnope")), 1210, ""},
      {"wrapped text that is not JSON", Reply(Wrapped("Count: 4")), 1210, ""},
  };
  for (const Case& c : cases) {
    const auto error = FunctionUtils::GetQRVError(c.reply);
    ASSERT_EQ(error.has_value(), c.svcCode.has_value()) << c.name;
    // A success has no error to look into, so the checks below are for failures.
    if (!error) continue;
    EXPECT_EQ(error->SvcCode, *c.svcCode) << c.name;
    EXPECT_TRUE(error->Exist()) << c.name;
    if (!c.message.empty()) EXPECT_EQ(error->Message, c.message) << c.name;
  }
  const auto business =
      FunctionUtils::GetQRVError(Reply(Wrapped(R"({"Error":{"SvcCode":5,"QRVCode":9,"Message":"Poor"}})")));
  // The 9 of the JSON arrives as the enum value with that number.
  EXPECT_EQ(business->QRVCode, ErrorCode::INSUFFICIENT_FUNDS);
}

// BadgeReply is what arrives and BadgeResult is what the caller gets; the second function given to
// Answer copies from one to the other.
struct BadgeReply {
  int Count = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Count); }
};

struct BadgeResult : QRVBaseResult {
  int Count = 0;
};

TEST(FunctionUtils, AnswerRunsTheCallbackOnceWithTheReplyOrTheError) {
  std::vector<BadgeResult> results;
  auto handlers = FunctionUtils::Answer<BadgeResult, BadgeReply>(
      [&](const BadgeResult& result) { results.push_back(result); },
      [](const BadgeReply& reply, BadgeResult& result) { result.Count = reply.Count; });
  handlers.onSuccess(Reply(Wrapped(R"({"Count":7})")));
  handlers.onFailure(QRVError{1123, ErrorCode::UNKNOWN, "late"});  // a second answer is dropped
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].IsSuccess);
  EXPECT_EQ(results[0].Count, 7);

  // One reply has no result and the other unwraps well but holds text where a number belongs. Both
  // come in through onSuccess and must still reach the callback as failures.
  for (const Json& unreadable : {Json(), Json(Compressor::Compress(R"({"Count":"seven"})"))}) {
    results.clear();
    auto failing = FunctionUtils::Answer<BadgeResult, BadgeReply>([&](const BadgeResult& r) { results.push_back(r); });
    failing.onSuccess(Reply(unreadable));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].IsSuccess);
    EXPECT_TRUE(results[0].Error.Exist());
  }

  auto silent = FunctionUtils::Answer<BadgeResult>({});  // a caller may pass no callback
  silent.onFailure(QRVError{1, ErrorCode::UNKNOWN, "x"});
}

TEST(CloudFunctions, ListsEveryNameOnceInOrder) {
  const auto all = CloudFunctions::AllMethods();
  // The count is pinned, so adding or removing a function name means changing it here too.
  ASSERT_EQ(all.size(), 207u);
  EXPECT_EQ(all.front(), "AddExperienceToPlayer");
  EXPECT_EQ(all.back(), "ExampleTest");
  // A set drops duplicates, so equal sizes prove that no name appears twice.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
  EXPECT_THAT(all, testing::IsSupersetOf({"UpdateInvertoryItemDataByKey", "DurabaleTaskEnd", "GetProfileInvations",
                                          "ClaimItemFormMessage", "AddProfileMuliplyTaskPoints", "CheckHealth"}));
  // A constant's name need not match the function name it holds, so the value sent is what is
  // compared.
  EXPECT_EQ(CloudFunctions::GetProfileCurrencyMethod, "GetProfileVirtualCurrency");
  EXPECT_EQ(CloudFunctions::PostAuthMethod, "GetPostAuthData");
  EXPECT_EQ(CloudFunctions::GetQRVEventsMethod, "GetQRVEventsMethod");
  EXPECT_EQ(CloudFunctions::GetFunctionFullURL("https://fn.example", "CheckHealth", "k3y"),
            "https://fn.example/api/CheckHealth?code=k3y");
}

TEST(CustomData, ReadsWrapperTextOrPlainJson) {
  const std::string json = R"({"Level":2,"Ratios":[1.5]})";
  EXPECT_EQ(ReadCustomData<Inner>(json).Level, 2);
  EXPECT_EQ(ReadCustomData<Inner>(Compressor::Compress(json)).Ratios, std::vector<float>{1.5f});
  // Text that is neither form fails as a JsonError, so callers of ReadCustomData need not expect
  // the wrapper's own error for it.
  EXPECT_THROW(ReadCustomData<Inner>("neither"), JsonError);
  const auto item = ReadCustomData<QRVDefaultData>(Compressor::Compress(R"({"IsEquippable":true,"ItemType":2})"));
  EXPECT_TRUE(item.IsEquippable);
  EXPECT_EQ(item.ItemType, ItemType::LOOT_BOXES);
  const Json dictionary = ToDictionary(Inner{4, {}});
  // The empty Ratios still counts as a member, and the members keep the order in which Describe
  // lists them.
  ASSERT_EQ(dictionary.Size(), 2);
  EXPECT_EQ(dictionary.Members()[0].key, "Level");
}

}  // namespace
}  // namespace velkor::backend
