/*
 * Feeds raw request bytes to ReadRequest without a socket and checks which of three outcomes comes
 * back: a whole request, a refusal with its HTTP code, or neither, when more bytes are still to
 * come. The limits come from HttpLimits and from the dispatcher's routes, so a route registered in
 * a test changes what is accepted. JsonDepth is checked on its own, with plain strings.
 */
#include "server/http/http_server.h"

#include <gtest/gtest.h>

#include "tests/server/support/dispatch_fixture.h"

namespace velkor::server {
namespace {

// Sends whole chunks of 64 KiB, so the size is rounded up: a request for 1 MiB and one byte
// becomes 17 chunks, or 1,114,112 bytes.
std::string Chunked(std::size_t bytes) {
  std::string request = "POST /Client/LoginWithDevice HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string chunk(64 << 10, ' ');
  for (std::size_t sent = 0; sent < bytes; sent += chunk.size())
    request += fmt::format("{:x}\r\n{}\r\n", chunk.size(), chunk);
  return request + "0\r\n\r\n";
}

TEST(HttpRequests, AreReadWithinTheirLimitsOrRefused) {
  test::DispatchFixture fixture;
  // The length of 1048577 is one byte over 1 MiB and is refused from the header alone, as no body
  // follows it.
  const struct {
    const char* name;
    std::string bytes;
    int refusal;  ///< 0: read whole, -1: neither read nor refused
  } cases[] = {
      {"a call", "POST /Client/GetAccountInfo HTTP/1.1\r\nX-Velkor-Session: tok\r\nContent-Length: 2\r\n\r\n{}", 0},
      {"cut short", "POST /Client/GetAccountInfo HTTP/1.1\r\nContent-Length: 20\r\n\r\n{}", -1},
      {"no end of header", "GET /health HTTP/1.1\r\nHost: x\r\n", -1},
      {"not HTTP", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 400},
      {"a header too long", "GET /health HTTP/1.1\r\nX-A: " + std::string(20000, 'a') + "\r\n\r\n", 431},
      {"a length too large", "POST /Client/LoginWithDevice HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", 413},
      {"chunks past the limit", Chunked((1 << 20) + 1), 413},
      {"chunks within it", Chunked(512 << 10), 0},
  };
  // A route with a larger limit of its own takes a body past the calls' limit.
  const RegisterRoute large{"PUT", "/test-large/", 4 << 20, [](RawRequest, Respond respond) { respond({}); }};
  // Three MiB is over the calls' limit but under the four of this route.
  const auto put = ReadRequest(
      fmt::format("PUT /test-large/x HTTP/1.1\r\nContent-Length: {}\r\n\r\n{}", 3 << 20, std::string(3 << 20, 'x')),
      HttpLimits{}, fixture.dispatcher);
  ASSERT_TRUE(put.request) << (put.refusal ? put.refusal->body : "");
  EXPECT_EQ(put.request->body.size(), 3u << 20);

  for (const auto& each : cases) {
    const auto read = ReadRequest(each.bytes, HttpLimits{}, fixture.dispatcher);
    if (each.refusal == 0) {
      ASSERT_TRUE(read.request) << each.name;
      EXPECT_FALSE(read.refusal) << each.name;
    } else if (each.refusal < 0) {
      EXPECT_FALSE(read.request || read.refusal) << each.name;
    } else {
      ASSERT_TRUE(read.refusal) << each.name;
      EXPECT_EQ(read.refusal->httpCode, each.refusal) << each.name;
      // Refusals made before any call is dispatched still carry a JSON body with a message.
      EXPECT_FALSE(Json::Parse(read.refusal->body)["errorMessage"].StringOr().empty()) << each.name;
    }
  }
  const auto call = ReadRequest(cases[0].bytes, HttpLimits{}, fixture.dispatcher).request.value();
  EXPECT_EQ(call.sessionToken, "tok");
  EXPECT_EQ(call.body, "{}");
  EXPECT_EQ(call.target, "/Client/GetAccountInfo");
}

TEST(HttpRequests, JsonDepthIsCountedOutsideStrings) {
  // The object, the list in it and the object in that make 3; the brackets in the string do not
  // count.
  EXPECT_EQ(JsonDepth(R"({"a": [1, {"b": "[[[{{{"}]})"), 3);
  // The escaped quote does not end the string, so the brackets stay inside it.
  EXPECT_EQ(JsonDepth(R"("\"[[[")"), 0);
  EXPECT_EQ(JsonDepth(""), 0);
  // Brackets count as they open, whether or not they are ever closed.
  EXPECT_EQ(JsonDepth(std::string(65, '[')), 65);
}

}  // namespace
}  // namespace velkor::server
