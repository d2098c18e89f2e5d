/*
 * Sends module calls through an executer and the backend service to a scripted loopback server,
 * and checks both the answer and the request. A test fills a Script, starts a server on it, points
 * the shared service at that server and signs in, in that order, because a request needs a reply
 * ready when it arrives. Answers come back only while frames are stepped, so each wait goes
 * through Pump. Further tests call the service directly for sessions, downloads and uploads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "game/backend/core/format/cloud_functions.h"
#include "game/backend/core/format/compressor.h"
#include "game/backend/core/modules/qrv_module.h"
#include "game/backend/core/modules/svc_executer.h"
#include "game/backend/core/service/backend_service.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/test_world.h"

namespace velkor::backend {
namespace {

/// Steps frames, with a little real time between them for the sockets, until `done` or ten seconds have passed.
bool Pump(TestWorld& world, const std::function<bool()>& done) {
  // The limit is in real time, not frames, because the sockets work in real time. A condition that
  // already holds returns true without a step.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

/// A few more frames, in which no second answer may come.
void PumpOn(TestWorld& world) {
  for (int frame = 0; frame < 10; ++frame) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The content type goes in as a raw header line, so it carries its own line ending.
std::string EnvelopeReply(const Json& data) {
  return PlainReply(200, protocol::SuccessEnvelope(data), "Content-Type: application/json\r\n");
}

// Two layers: the function's result sits inside an execute-function result, and that sits as the
// data of a success envelope. Passing a null Json gives a reply whose function ran but returned
// nothing.
std::string FunctionReply(Json functionResult) {
  protocol::ExecuteFunctionResult result;
  result.functionName = "GetNotificationBadge";
  result.functionResult = std::move(functionResult);
  return EnvelopeReply(protocol::ToJson(result));
}

// ---- a module and its adapter, as every feature writes them ----

struct BadgeReply {
  int Count = 0;

  // The member's name is also the key read from the reply, so {"Count":5} fills Count with 5.
  // Renaming the member changes what the reply must contain.
  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Count); }
};

// The base brings IsSuccess and Error; a failed call leaves Count at 0.
struct QRVBadgeResult : QRVBaseResult {
  int Count = 0;
};

class SvcBadge final : public SvcExecuter {
 public:
  // The id is sent as ProfileID within FunctionParameter, which the first test reads back from the
  // request.
  void GetBadge(std::string profileId, FunctionHandlers handlers) {
    Execute(CloudFunctions::GetNotificationBadgeMethod, FunctionBaseRequest{std::move(profileId)}, std::move(handlers));
  }
};

class BadgeModule final : public QRVModule {
 public:
  Signal<int> OnBadgeUpdated;

  // The inner function runs for a reply that could be read: it fills the result and raises the
  // event. Failures skip it and reach the callback with an error, so listeners hear successes
  // only. It holds `this`, so the module has to outlive the call.
  void GetBadge(std::function<void(const QRVBadgeResult&)> callback) {
    _svc->GetBadge("profile-1", FunctionUtils::Answer<QRVBadgeResult, BadgeReply>(
                                    std::move(callback), [this](const BadgeReply& reply, QRVBadgeResult& result) {
                                      result.Count = reply.Count;
                                      OnBadgeUpdated(reply.Count);
                                    }));
  }

 private:
  // GetBadge uses the pointer unchecked, so Init has to run before the first call.
  void Init() override { _svc = &SvcExecuter::Get<SvcBadge>(); }

  SvcBadge* _svc = nullptr;
};

/// What a server of the test is told to do, and what it was asked.
struct Script {
  // Guards the other two members, which the server's handler and the test both use.
  std::mutex lock;
  std::function<ServerReply()> next;
  std::vector<ReceivedRequest> received;

  // The returned function holds a pointer to this Script, so the Script must outlive the server.
  // The tests declare it first, and reverse destruction then ends the server before it.
  LoopbackServer::Answer Answer() {
    return [this](const ReceivedRequest& request) {
      const std::scoped_lock hold(lock);
      received.push_back(request);
      // The reply function runs with the lock held, so it must not call Count or Then on the same
      // Script. It must also be set before a request arrives, since calling an empty std::function
      // throws.
      return next();
    };
  }
  std::size_t Count() {
    const std::scoped_lock hold(lock);
    return received.size();
  }
  // Replaces the reply for every later request until the next Then; it is not a queue.
  void Then(std::function<ServerReply()> reply) {
    const std::scoped_lock hold(lock);
    next = std::move(reply);
  }
};

// Results and events are kept in lists rather than single values, so that a second answer or a
// stray event shows up in the counts.
struct Outcome {
  std::vector<QRVBadgeResult> results;
  std::vector<int> events;
};

/// Asks for the badge and waits for its answer; `Outcome` holds all it got.
Outcome AskBadge(TestWorld& world) {
  Outcome outcome;
  auto& module = QRVModule::Get<BadgeModule>();
  const Connection events = module.OnBadgeUpdated.Connect([&](int count) { outcome.events.push_back(count); });
  module.GetBadge([&](const QRVBadgeResult& result) { outcome.results.push_back(result); });
  // Callers may rely on the call returning before their callback runs, even when the failure is
  // known at once, as it is without a server.
  EXPECT_TRUE(outcome.results.empty()) << "answered from within the call";
  EXPECT_TRUE(Pump(world, [&] { return !outcome.results.empty(); })) << "never answered";
  // Pump stops at the first answer, so a duplicate would go unseen without these extra frames.
  PumpOn(world);
  EXPECT_EQ(outcome.results.size(), 1u) << "not answered exactly once";
  // A missing answer has already failed the test; the default result merely lets callers read
  // results[0] without going out of bounds.
  if (outcome.results.empty()) outcome.results.emplace_back();
  return outcome;
}

TEST(BackendService, AModuleCallReachesTheServerAndAnswersWithItsReply) {
  TestWorld world;
  Script script;
  LoopbackServer server(script.Answer());
  // The function's object travels as compressed text in a JSON string, not as a nested object.
  script.Then([] { return ServerReply{FunctionReply(Json(Compressor::Compress(R"({"Count":5})")))}; });
  BackendService& service = BackendService::Instance();
  service.SetServer(server.Url(""));
  service.SignIn({"token-1", "profile-1", "entity-1"});

  const Outcome outcome = AskBadge(world);
  EXPECT_TRUE(outcome.results[0].IsSuccess);
  EXPECT_EQ(outcome.results[0].Count, 5);
  EXPECT_EQ(outcome.events, std::vector<int>{5});
  EXPECT_EQ(service.InFlight(), 0);

  // An ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(script.received.size(), 1u);
  const ReceivedRequest& request = script.received[0];
  EXPECT_TRUE(request.head.starts_with("POST /Client/ExecuteFunction HTTP/1.1")) << request.head;
  EXPECT_TRUE(request.HasLine("X-Velkor-Session: token-1")) << request.head;
  const Json body = Json::Parse(request.body);
  EXPECT_EQ(body["FunctionName"].AsString(), "GetNotificationBadge");
  EXPECT_EQ(body["FunctionParameter"]["ProfileID"].AsString(), "profile-1");
}

TEST(BackendService, EveryFailureAnswersTheCallerOnceWithAnError) {
  TestWorld world;
  Script script;
  LoopbackServer server(script.Answer());
  BackendService& service = BackendService::Instance();
  service.SetServer(server.Url(""));
  service.SignIn({"token-1", "profile-1", "entity-1"});
  // Half a second lets the case of the silent server end well inside Pump's ten seconds.
  service.timeoutSeconds = 0.5f;

  // svcCode is the code the caller must see in its result, whichever layer the failure came from.
  struct Case {
    std::string name;
    std::function<ServerReply()> reply;
    int svcCode;
  };
  // The expected code tells the layers apart. 1210 covers a function that gave no usable result:
  // missing, undecodable, wrongly shaped or not run. A business failure keeps its own code, an
  // error envelope brings 1326, and a 502 without an envelope brings 1. 1123 covers a connection
  // that closes, breaks off after the first 60 bytes, or stays silent until the timeout.
  const std::vector<Case> cases = {
      {"no FunctionResult", [] { return ServerReply{FunctionReply(Json())}; }, 1210},
      {"an undecodable FunctionResult", [] { return ServerReply{FunctionReply(Json("AgAAAB+Lbroken"))}; }, 1210},
      {"a result of the wrong shape",
       [] { return ServerReply{FunctionReply(Json(Compressor::Compress(R"({"Count":"five"})")))}; }, 1210},
      {"a business failure",
       [] {
         // Transport, envelope and function all succeed here; only the Error object inside the
         // decoded result makes the call fail, and its SvcCode 1 must arrive unchanged.
         return ServerReply{FunctionReply(
             Json(Compressor::Compress(R"({"Error":{"SvcCode":1,"QRVCode":48,"Message":"No such notification"}})")))};
       },
       1},
      {"an execution error",
       [] {
         // The envelope still reports success, so the failure has to be found in the function
         // result's own error.
         protocol::ExecuteFunctionResult result;
         result.error = protocol::FunctionExecutionError{"FunctionNotFound", "No function GetNotificationBadge", ""};
         return ServerReply{EnvelopeReply(protocol::ToJson(result))};
       },
       1210},
      {"an error envelope",
       [] {
         return ServerReply{PlainReply(
             401, protocol::ErrorEnvelope(401, protocol::ServiceError::InvalidSessionToken, "Session expired"))};
       },
       1326},
      {"a reply that is no envelope", [] { return ServerReply{PlainReply(502, "<html>Bad gateway</html>")}; }, 1},
      {"a server that dies mid-call", [] { return ServerReply{"", ServerReply::Then::Close}; }, 1123},
      {"a server that is cut off mid-reply",
       [] { return ServerReply{FunctionReply(Json("AgAAAB+L")).substr(0, 60), ServerReply::Then::Close}; }, 1123},
      {"a server that never answers", [] { return ServerReply{"", ServerReply::Then::Hang}; }, 1123},
  };
  // One service and one sign-in serve all cases, so each also shows that the failure before it
  // left the service usable. The cases after the 401 expect their own codes, which a lost session
  // would prevent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the call, since the server uses whatever reply is in place when the request comes
    // in.
    script.Then(c.reply);
    const Outcome outcome = AskBadge(world);
    EXPECT_FALSE(outcome.results[0].IsSuccess);
    EXPECT_EQ(outcome.results[0].Error.SvcCode, c.svcCode);
    EXPECT_TRUE(outcome.results[0].Error.Exist());
    EXPECT_TRUE(outcome.events.empty()) << "events are for successes only";
  }
  EXPECT_EQ(service.InFlight(), 0);
}

TEST(BackendService, WithoutAServerEveryCallFailsInALaterFrame) {
  TestWorld world;
  BackendService& service = BackendService::Instance();
  // A new world has to begin without a server, though other tests set one through the same
  // Instance().
  EXPECT_FALSE(service.HasServer());
  const Outcome offline = AskBadge(world);
  EXPECT_FALSE(offline.results[0].IsSuccess);
  EXPECT_EQ(offline.results[0].Error.SvcCode, static_cast<int>(protocol::ServiceError::ServiceUnavailable));

  // Nothing accepts connections on this port, so the attempt itself fails. The caller must see the
  // same code as with no server set.
  service.SetServer("http://127.0.0.1:" + std::to_string(LoopbackServer::RefusingPort()));
  service.SignIn({"token-1", "profile-1", "entity-1"});
  const Outcome refused = AskBadge(world);
  EXPECT_EQ(refused.results[0].Error.SvcCode, static_cast<int>(protocol::ServiceError::ServiceUnavailable));

  // A handler that calls again is answered too, in a frame after its own.
  service.SetServer("");
  int answers = 0;
  std::function<void()> again;
  // The function refers to itself by reference, which is why it is declared first and assigned
  // after. The first call starts below; answers 1 and 2 each call again from inside the error
  // handler, and answer 3 stops, so three calls give three answers.
  again = [&] {
    service.Call(
        protocol::NativeCall::GetAccountInfo, Json::Object(), [](Json) {},
        [&](const protocol::CallError&) {
          if (++answers < 3) again();
        });
  };
  again();
  EXPECT_TRUE(Pump(world, [&] { return answers == 3; }));
  EXPECT_EQ(service.InFlight(), 0);
}

TEST(BackendService, ACallThatNeedsASessionFailsWithoutOneAndSignInIsForgotten) {
  TestWorld world;
  Script script;
  LoopbackServer server(script.Answer());
  script.Then([] { return ServerReply{EnvelopeReply(Json::Object({{"PlayFabId", "x"}}))}; });
  BackendService& service = BackendService::Instance();
  service.SetServer(server.Url("/"));
  int changes = 0;
  const Connection watch = service.SessionChanged().Connect([&] { ++changes; });
  service.SignIn({"token-1", "profile-1", "entity-1"});
  EXPECT_TRUE(service.IsLoggedIn());
  service.ForgetSignIn();
  EXPECT_FALSE(service.IsLoggedIn());
  EXPECT_EQ(service.Session().profileId, "");
  // One change for signing in and one for forgetting it.
  EXPECT_EQ(changes, 2);

  std::vector<protocol::CallError> errors;
  // The service itself refuses this call: the error arrives through the frames like any other, yet
  // the server's list stays empty.
  service.Call(
      protocol::NativeCall::GetAccountInfo, Json::Object(), [](Json) { ADD_FAILURE() << "no session"; },
      [&](const protocol::CallError& error) { errors.push_back(error); });
  EXPECT_TRUE(Pump(world, [&] { return !errors.empty(); }));
  EXPECT_EQ(errors[0].error, protocol::ServiceError::InvalidSessionToken);
  EXPECT_TRUE(script.received.empty());

  // A login needs none, and goes to the address without its final slash.
  std::vector<Json> data;
  service.Call(
      protocol::NativeCall::LoginWithCustomId, Json::Object({{"CustomId", "abc"}}),
      [&](Json reply) { data.push_back(std::move(reply)); }, [](const protocol::CallError&) {});
  EXPECT_TRUE(Pump(world, [&] { return !data.empty(); }));
  EXPECT_EQ(data[0]["PlayFabId"].AsString(), "x");
  ASSERT_EQ(script.received.size(), 1u);
  EXPECT_TRUE(script.received[0].head.starts_with("POST /Client/LoginWithCustomId ")) << script.received[0].head;
  EXPECT_EQ(script.received[0].head.find("X-Velkor-Session"), std::string::npos);
}

TEST(BackendService, TheWorldsEndDropsWhatIsInFlight) {
  // Script and server stand outside the inner block, so the world ends while the server is still
  // holding the request open.
  Script script;
  script.Then([] { return ServerReply{"", ServerReply::Then::Hang}; });
  LoopbackServer server(script.Answer());
  int answers = 0;
  {
    TestWorld world;
    BackendService::Instance().SetServer(server.Url(""));
    BackendService::Instance().SignIn({"token-1", "profile-1", "entity-1"});
    QRVModule::Get<BadgeModule>().GetBadge([&](const QRVBadgeResult&) { ++answers; });
    // The server is taken away right after the first call, which must still reach the old address.
    // The second call finds no server and fails offline.
    BackendService::Instance().SetServer("");
    QRVModule::Get<BadgeModule>().GetBadge([&](const QRVBadgeResult&) { ++answers; });
    // Waits until the server has read the request, so that the first call is really in flight when
    // the world ends.
    EXPECT_TRUE(Pump(world, [&] { return script.Count() == 1; }));
  }
  EXPECT_EQ(answers, 1);  // the offline call was answered in the next frame; the hanging one never
}

TEST(BackendService, FilesTravelAsPlainBytes) {
  TestWorld world;
  Script script;
  LoopbackServer server(script.Answer());
  BackendService& service = BackendService::Instance();
  service.SetServer(server.Url(""));
  service.SignIn({"token-1", "profile-1", "entity-1"});

  // The length is given because the third byte is zero: 2 bytes, the zero and "bytes" make 8.
  // Built without a length, the string would stop at the zero, and the test would miss a download
  // cut short there.
  script.Then([] { return ServerReply{PlainReply(200, std::string("\x1f\x8b\0bytes", 8))}; });
  std::vector<std::string> downloads;
  // A path alone is joined to the server's address; the next download passes a full address
  // instead, and both forms must work.
  service.Download(
      "/files/entity-1/liveries.gz", [&](std::string bytes) { downloads.push_back(bytes); },
      [](const protocol::CallError& error) { ADD_FAILURE() << error.message; });
  EXPECT_TRUE(Pump(world, [&] { return !downloads.empty(); }));
  EXPECT_EQ(downloads[0], std::string("\x1f\x8b\0bytes", 8));
  EXPECT_TRUE(script.received.back().HasLine("X-Velkor-Session: token-1"));

  // A bad status goes to the error handler even with an empty body, and httpCode carries the
  // status.
  script.Then([] { return ServerReply{PlainReply(404, "")}; });
  std::vector<protocol::CallError> errors;
  service.Download(
      server.Url("/files/entity-1/missing.gz"), [](std::string) { ADD_FAILURE(); },
      [&](const protocol::CallError& error) { errors.push_back(error); });
  EXPECT_TRUE(Pump(world, [&] { return !errors.empty(); }));
  EXPECT_EQ(errors[0].httpCode, 404);

  // An address on another host gets the file's bytes, never the session.
  Script elsewhere;
  // Both servers are on loopback, so the port is what makes this one another host. A comparison by
  // host name alone would send it the session.
  LoopbackServer other(elsewhere.Answer());
  elsewhere.Then([] { return ServerReply{PlainReply(200, "cdn")}; });
  service.Download(
      other.Url("/liveries.gz"), [&](std::string bytes) { downloads.push_back(bytes); },
      [](const protocol::CallError& error) { ADD_FAILURE() << error.message; });
  // Two, because the first download of this test is still in the list.
  EXPECT_TRUE(Pump(world, [&] { return downloads.size() == 2; }));
  ASSERT_EQ(elsewhere.received.size(), 1u);
  EXPECT_EQ(elsewhere.received[0].head.find("X-Velkor-Session"), std::string::npos);

  script.Then([] { return ServerReply{PlainReply(200, "")}; });
  int uploads = 0;
  // The upload goes out as a PUT whose body is the bytes as given, with no JSON around them.
  service.Upload(
      "/files/entity-1/loadouts.gz", "payload", [&] { ++uploads; },
      [](const protocol::CallError& error) { ADD_FAILURE() << error.message; });
  EXPECT_TRUE(Pump(world, [&] { return uploads == 1; }));
  const ReceivedRequest& put = script.received.back();
  EXPECT_TRUE(put.head.starts_with("PUT /files/entity-1/loadouts.gz ")) << put.head;
  EXPECT_EQ(put.body, "payload");
}

}  // namespace
}  // namespace velkor::backend
