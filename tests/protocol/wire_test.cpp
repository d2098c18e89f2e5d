/*
 * Checks the JSON side of the protocol: reply envelopes, the table of native calls, and records
 * turned into JSON and back. Each test builds a value, sends it through the writer and the
 * matching reader, and looks at single fields of the result, with no server involved.
 */
#include "protocol/wire.h"

#include <gtest/gtest.h>

#include "protocol/accounts.h"
#include "protocol/files.h"
#include "protocol/functions.h"

namespace velkor::protocol {
namespace {

TEST(Wire, EnvelopesRoundTripSuccessAndError) {
  const auto ok = ReadEnvelope(SuccessEnvelope(Json::Object({{"Value", 3}})), 200);
  ASSERT_FALSE(ok.error);
  EXPECT_EQ(ok.data["Value"].IntOr(0), 3);

  // The message is left empty on purpose: the envelope then carries the error's own name as its
  // text.
  const auto failed = ReadEnvelope(ErrorEnvelope(400, ServiceError::InvalidUsernameOrPassword, ""), 400);
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->error, ServiceError::InvalidUsernameOrPassword);
  EXPECT_EQ(failed.error->message, "InvalidUsernameOrPassword") << "every error carries a message";
}

TEST(Wire, ABodyThatIsNoEnvelopeIsAnError) {
  // The last body is valid JSON with a code but still counts as an error, and each case must yield
  // a message that can be shown.
  for (const auto* body : {"", "<html>", "[1]", "{\"code\": 500}"}) {
    const auto envelope = ReadEnvelope(body, 502);
    ASSERT_TRUE(envelope.error) << body;
    EXPECT_FALSE(envelope.error->message.empty()) << body;
  }
}

TEST(Wire, NativeCallsAreFoundByName) {
  for (const auto& info : NativeCalls()) {
    EXPECT_EQ(FindNativeCall(info.name), info.call);
    // Addresses are compared, so Describe has to return the table's own entry and not a copy.
    EXPECT_EQ(&Describe(info.call), &info) << info.name;
  }
  EXPECT_FALSE(FindNativeCall("DropTables"));
}

TEST(Wire, RecordsKeepTheirFields) {
  LoginRequest login;
  login.deviceId = "device";
  login.issuerId = 7;
  login.info.getTitleData = true;
  // Going through Dump and Parse tests the text form too, not just the Json object in memory.
  const auto read = LoginRequestFromJson(Json::Parse(ToJson(login).Dump()));
  EXPECT_EQ(read.deviceId, "device");
  EXPECT_EQ(read.issuerId, 7);
  EXPECT_TRUE(read.info.getTitleData);
  EXPECT_FALSE(read.info.getInventory);

  ExecuteFunctionResult result{"CheckHealth", Json("text"), FunctionExecutionError{"FunctionNotFound", "No", ""}, 2};
  const auto back = ExecuteFunctionResultFromJson(ToJson(result));
  ASSERT_TRUE(back.error);
  EXPECT_EQ(back.error->message, "No");

  GetFilesResult files{"entity", {{"liveries.gz", "abc", "/files/x", 12, "2026-01-01T00:00:00Z"}}, 1};
  const auto listed = GetFilesResultFromJson(ToJson(files));
  ASSERT_EQ(listed.metadata.size(), 1u);
  EXPECT_EQ(listed.metadata[0].size, 12);
}

}  // namespace
}  // namespace velkor::protocol
