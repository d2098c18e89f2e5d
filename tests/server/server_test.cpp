// The real velkor-server, started for each test on a free loopback port.

#include <gtest/gtest.h>

#include <thread>

#include "engine/base/files.h"
#include "protocol/wrapper.h"
#include "server/calls/native_call.h"
#include "tests/server/support/server_process.h"

namespace velkor::server::test {
namespace {

// The requests go out one after another, so a server that closed after each reply would show it in
// the headers. The exit code and the last log line are read only after Stop, because they exist
// only then.
TEST(Server, AnswersHealthAndKeepsTheConnection) {
  ServerProcess server;
  ASSERT_TRUE(server.Running()) << server.Output();
  for (int i = 0; i < 3; ++i) {
    const auto health = server.Get("/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.Data()["Status"], Json("OK"));
    // HTTP/1.1 keeps a connection open unless told otherwise, so a missing header passes and only
    // an explicit "close" fails. The contains test comes first because at() throws on a missing
    // key.
    EXPECT_FALSE(health.headers.contains("connection") && health.headers.at("connection") == "close");
  }
  EXPECT_EQ(server.Stop(), 0) << "SIGTERM ends the server cleanly";
  EXPECT_NE(server.Output().find("[Server] stopped"), std::string::npos) << server.Output();
}

// Each row is one request and the refusal it must get. A known path with the wrong method gives
// 405, an unknown path 404. None of the rows sends a session, yet the broken bodies get 400 rather
// than 401, so the body is checked before the session.
TEST(Server, RefusesWhatItCannotServeWithAnEnvelope) {
  ServerProcess server;
  ASSERT_TRUE(server.Running()) << server.Output();
  const struct {
    const char* method;
    const char* target;
    const char* body;
    int status;
    const char* error;
  } cases[] = {
      {"POST", "/Client/NoSuchCall", "{}", 404, "NotFound"},
      {"GET", "/Client/GetAccountInfo", "", 405, "InvalidParams"},
      {"POST", "/health", "", 405, "InvalidParams"},
      {"GET", "/nowhere", "", 404, "NotFound"},
      {"POST", "/Client/ExecuteFunction", R"({"FunctionName": "CheckHealth"})", 401, "InvalidSessionToken"},
      {"POST", "/Client/ExecuteFunction", "{\"FunctionName\": ", 400, "InvalidParams"},
      {"POST", "/Client/ExecuteFunction", "[1, 2]", 400, "InvalidParams"},
      {"POST", "/Client/ExecuteFunction", "\"text\"", 400, "InvalidParams"},
  };
  for (const auto& each : cases) {
    const auto reply = server.Client().Request(each.method, each.target, each.body);
    EXPECT_EQ(reply.status, each.status) << each.method << " " << each.target << " " << each.body;
    EXPECT_EQ(reply.Error(), each.error) << each.target << " " << reply.body;
    // The envelope repeats the HTTP status as its own "code", and the two must agree for a client
    // that reads only the body.
    EXPECT_EQ(reply.Parsed()["code"], Json(each.status)) << reply.body;
    EXPECT_FALSE(reply.Parsed()["errorMessage"].StringOr().empty()) << reply.body;
  }
  EXPECT_EQ(server.Get("/health").status, 200) << "the server serves on after all of them";
}

// The call is well formed and names a real function, so the session is the only thing left to
// refuse.
TEST(Server, AnUnknownSessionIsRefusedAndNeverLogged) {
  ServerProcess server;
  ASSERT_TRUE(server.Running()) << server.Output();
  const std::string token = "c2VjcmV0LXNlc3Npb24tdG9rZW4tdGhhdC1tdXN0LW5vdC1sZWFr";
  const auto reply = server.Call("ExecuteFunction", Json::Object({{"FunctionName", "CheckHealth"}}), token);
  EXPECT_EQ(reply.status, 401);
  EXPECT_EQ(reply.Error(), "InvalidSessionToken");
  // The server is stopped before the search, so that whatever it writes while ending is searched
  // too.
  server.Stop();
  EXPECT_EQ(server.Output().find(token), std::string::npos);
  EXPECT_EQ(Files::Read(server.DataFolder() / "server.log").value_or("").find(token), std::string::npos);
}

TEST(Server, LimitsAreClearErrors) {
  ServerProcess server;
  ASSERT_TRUE(server.Running()) << server.Output();
  auto& client = server.Client();

  // A hundred arrays inside the two objects around them make 102 levels, all correctly closed, so
  // depth is the only thing wrong with the JSON.
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  const auto tooDeep = client.Request("POST", "/Client/ExecuteFunction",
                                      R"({"FunctionName": "CheckHealth", "FunctionParameter": {"A": )" + deep + "}}");
  EXPECT_EQ(tooDeep.status, 400);
  // Other bad bodies also give 400, so the message is checked to prove that the depth was the
  // reason.
  EXPECT_NE(tooDeep.Parsed()["errorMessage"].StringOr().find("deeper"), std::string::npos) << tooDeep.body;

  // This is 1,048,577 bytes, one more than 1 MiB. A body of blanks is not JSON either, so a 413
  // instead of a 400 shows that the size is judged first.
  const auto tooLarge = client.Request("POST", "/Client/LoginWithDevice", std::string((1 << 20) + 1, ' '));
  EXPECT_EQ(tooLarge.status, 413);
  EXPECT_EQ(tooLarge.Error(), "RequestTooLarge");

  const auto longHeader = client.Request("GET", "/health", "", {{"X-Filler", std::string(20000, 'a')}});
  EXPECT_EQ(longHeader.status, 431);
  EXPECT_EQ(longHeader.Error(), "RequestTooLarge");

  // Raw sends the bytes as they stand, because Request would build a valid request line around
  // them.
  const auto notHttp = client.Raw("HELLO THERE\r\n\r\n");
  EXPECT_EQ(notHttp.status, 400);
  EXPECT_EQ(notHttp.Error(), "InvalidParams");

  // A body longer than it said it would be is cut at its length; what follows is read as the next request.
  HttpClient liar(server.Port());
  // With a length of 2 the body is "{}" and the unknown call gets its 404. The client is one of
  // its own, since the leftover bytes may draw a second reply that would be taken for the answer
  // to a later request.
  const auto lying = liar.Raw("POST /Client/NoSuchCall HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}garbage\r\n\r\n");
  EXPECT_EQ(lying.status, 404);

  EXPECT_EQ(server.Get("/health").status, 200) << "a refused request leaves the server serving";
}

// The fixture's own connection counts: it and the two in the loop make three, so the next one is
// the first past the limit.
TEST(Server, AConnectionPastTheLimitIsToldSo) {
  ServerProcess server({.settings = Json::Object({{"MaxConnections", 3}})});
  ASSERT_TRUE(server.Running()) << server.Output();
  EXPECT_EQ(server.Get("/health").status, 200);
  std::vector<std::unique_ptr<HttpClient>> others;
  for (int i = 0; i < 2; ++i) {
    // The clients are held by pointer in a vector so that one clear() closes them all in the
    // middle of the test.
    others.push_back(std::make_unique<HttpClient>(server.Port()));
    // A finished request proves that the server has taken the connection in, so the count is
    // certain before the fourth arrives.
    EXPECT_EQ(others.back()->Request("GET", "/health").status, 200) << i;
  }
  HttpClient fourth(server.Port());
  const auto refused = fourth.Request("GET", "/health");
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.Error(), "ServiceUnavailable");
  others.clear();
  // The closed connections make room again, once the server has seen them go.
  int status = 0;
  // The server notices a closed connection in its own time, so the test asks up to 100 times, 20
  // ms apart, which is about two seconds of waiting, and stops at the first 200.
  for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
    HttpClient again(server.Port());
    status = again.Request("GET", "/health").status;
    if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(status, 200);
}

// The blank line that ends a header never comes, so the request stays incomplete and only the idle
// limit of one second can end it. Status 0 is what the client reports when no reply came.
TEST(Server, AConnectionThatSendsNothingMoreIsClosed) {
  ServerProcess server({.settings = Json::Object({{"IdleSeconds", 1}})});
  ASSERT_TRUE(server.Running()) << server.Output();
  HttpClient slow(server.Port());
  // Half a header, then silence: the connection is closed without a reply.
  EXPECT_EQ(slow.Raw("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n").status, 0);
  EXPECT_EQ(server.Get("/health").status, 200);
  EXPECT_EQ(server.Stop(), 0);
}

// A bad value for a switch and an unknown switch end the same way: exit code 2 and a line that
// starts with the program's name. The server must end by itself, so the wait is bounded at ten
// seconds.
TEST(Server, SwitchesAreCheckedWithOneClearLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--listen", "nowhere"}, {"--idle-exit", "soon"}, {"--database", "mysql://x"}, {"--frobnicate", "1"}};
  for (const auto& arguments : bad) {
    ServerProcess server({.arguments = arguments});
    EXPECT_EQ(server.WaitForExit(10), 2) << arguments[0];
    EXPECT_NE(server.Output().find("velkor-server: "), std::string::npos) << server.Output();
  }
}

TEST(Server, OneDataFolderServesOneServer) {
  ServerProcess first;
  // The first server must be up before the second starts, because the one that comes first holds
  // the folder.
  ASSERT_TRUE(first.Running()) << first.Output();
  ServerProcess second({.dataFolder = first.DataFolder()});
  EXPECT_EQ(second.WaitForExit(10), 2);
  EXPECT_NE(second.Output().find("another velkor-server uses the data folder"), std::string::npos) << second.Output();
  EXPECT_EQ(first.Get("/health").status, 200);
}

// The idle time counts from the moment the last client leaves, so the request before it matters:
// it opens the connection that holds the server up until Disconnect.
TEST(Server, EndsByItselfAfterItsLastClientLeft) {
  ServerProcess server({.arguments = {"--idle-exit", "1"}});
  ASSERT_TRUE(server.Running()) << server.Output();
  EXPECT_EQ(server.Get("/health").status, 200);
  EXPECT_FALSE(server.WaitForExit(0.5)) << "a client is still connected";
  server.Disconnect();
  // The fixture's connection is gone now; the server waits one second more and ends.
  EXPECT_EQ(server.WaitForExit(20), 0) << server.Output();
}

/// The accounts module serves the logins; without it in the build no session can be had.
bool ServesLogins() { return FindNativeHandler(protocol::NativeCall::LoginWithDevice) != nullptr; }

// Logs in by device and makes the account on first use. A failed login is reported but does not
// stop the test; the token is then empty.
std::string DeviceSession(ServerProcess& server, std::string_view device) {
  const auto login = server.Call("LoginWithDevice", Json::Object({{"DeviceId", device}, {"CreateAccount", true}}));
  EXPECT_EQ(login.status, 200) << login.body;
  return login.Data()["SessionToken"].StringOr();
}

TEST(Server, RunsCloudFunctionsForASession) {
  if (!ServesLogins()) GTEST_SKIP() << "no logins in this build";
  ServerProcess server;
  ASSERT_TRUE(server.Running()) << server.Output();
  const auto session = DeviceSession(server, "server-test-device");

  const auto health = server.Call("ExecuteFunction", Json::Object({{"FunctionName", "CheckHealth"}}), session);
  ASSERT_EQ(health.status, 200) << health.body;
  EXPECT_EQ(health.Data()["FunctionName"], Json("CheckHealth"));
  EXPECT_FALSE(health.Data().Has("Error"));
  // The function's answer travels as a wrapped string inside the envelope. Unwrap may give
  // nothing, so it is asserted before it is read.
  const auto answer = protocol::Unwrap(health.Data()["FunctionResult"].StringOr());
  ASSERT_TRUE(answer);
  EXPECT_EQ(Json::Parse(*answer), Json::Object({{"Value", true}}));

  const auto unknown = server.Call("ExecuteFunction", Json::Object({{"FunctionName", "NoSuchFunction"}}), session);
  EXPECT_EQ(unknown.status, 200) << "the call was served; the function could not run";
  EXPECT_EQ(unknown.Data()["Error"]["Error"], Json("FunctionNotFound"));
  EXPECT_FALSE(unknown.Data()["Error"]["Message"].StringOr().empty());

  // A parameter that is not an object makes the call itself invalid, so this is a 400, unlike the
  // unknown function above, whose error comes inside a 200.
  const auto badParameter = server.Call(
      "ExecuteFunction", Json::Object({{"FunctionName", "CheckHealth"}, {"FunctionParameter", "text"}}), session);
  EXPECT_EQ(badParameter.status, 400);
  EXPECT_EQ(badParameter.Error(), "InvalidParams");
}

TEST(Server, TwoServersShareOnePostgresql) {
  if (!TestDatabase::OnPostgresql()) GTEST_SKIP() << "PostgreSQL runs in ./check's second pass";
  ServerProcess first;
  // Only the database is shared. The second server keeps a data folder of its own, since one
  // folder serves one server.
  ServerProcess second({.database = first.Database()});
  ASSERT_TRUE(first.Running()) << first.Output();
  ASSERT_TRUE(second.Running()) << second.Output();
  EXPECT_EQ(first.Get("/health").status, 200);
  EXPECT_EQ(second.Get("/health").status, 200);
  if (ServesLogins()) {
    // What one server commits, the other sees: a session made on one is good on the other.
    const auto session = DeviceSession(first, "shared-device");
    // Without CreateAccount the login can succeed only if the account made on the first server is
    // visible here.
    const auto again = second.Call("LoginWithDevice", Json::Object({{"DeviceId", "shared-device"}}));
    EXPECT_EQ(again.Data()["NewlyCreated"], Json(false)) << again.body;
    EXPECT_EQ(second.Call("ExecuteFunction", Json::Object({{"FunctionName", "CheckHealth"}}), session).status, 200);
  }
  // Signal 9 cannot be caught, so the server gets no chance to tidy up; the exit code is the
  // shell's 128 plus the signal, 137.
  EXPECT_EQ(first.Stop(9), 128 + 9);
  EXPECT_EQ(second.Get("/health").status, 200) << "the other serves on";
}

}  // namespace
}  // namespace velkor::server::test
