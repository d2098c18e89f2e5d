/*
 * Runs HttpClient against a scripted loopback server and checks what its callbacks receive: the
 * reply or the reason for failure, once per request. A test sends with a callback made by
 * Answers::To, polls until nothing is in flight, then reads the result through Answers::Only.
 * Apart from the last test, which lets the world's steps do it, the tests switch off pollEachFrame
 * and call Poll themselves. The callbacks write into Answers on the test's own thread, while the
 * server answers from threads of its own.
 */
#include "engine/net/http_client.h"

#include <chrono>
#include <memory>
#include <thread>

#include "tests/engine/net/loopback_server.h"
#include "tests/support/test_world.h"

namespace velkor {
namespace {

// The sleep between polls gives the server's threads time to run; it is a pause, not a deadline.
constexpr auto FRAME = std::chrono::milliseconds(2);
constexpr float PATIENCE_SECONDS = 10;  ///< after which a test gives up waiting for an answer that should come

/// The answers that requests got, by the order in which they were sent.
struct Answers {
  // The outer index is the request, the inner list what it was answered with, so a second answer
  // shows as a size of 2 instead of overwriting the first.
  std::vector<std::vector<HttpResponse>> of;

  // Makes the slot at once, so that a request still unanswered has an empty list to look at. The
  // callback keeps this and the index, not a reference to the slot, since a later To may resize
  // the outer vector. The Answers must therefore stay in place until the callback has run.
  HttpCallback To(std::size_t index) {
    if (of.size() <= index) of.resize(index + 1);
    return [this, index](HttpResponse&& response) { of[index].push_back(std::move(response)); };
  }
  // The reference points into the stored list, so take it when no further answer is due for that
  // request.
  const HttpResponse& Only(std::size_t index) const {
    EXPECT_EQ(of.at(index).size(), 1u) << "request " << index << " was not answered exactly once";
    return of.at(index).front();
  }
};

/// Polls, one short frame after another, until nothing is in flight.
void Settle(HttpClient& client) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<float>(PATIENCE_SECONDS);
  while (client.InFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
    client.Poll();
    std::this_thread::sleep_for(FRAME);
  }
  // A failure here returns from Settle alone; the calling test carries on.
  ASSERT_EQ(client.InFlight(), 0u);
}

/// Polls for a while after every answer has come, in which no answer may come twice.
void PollOn(HttpClient& client) {
  // Twenty frames of at least 2 ms give a stray second answer 40 ms or more to turn up.
  for (int frame = 0; frame < 20; ++frame) {
    client.Poll();
    std::this_thread::sleep_for(FRAME);
  }
}

// Replies with the request line, a bar and the request's body, so that the client's answer shows
// what reached the server. Set-Cookie is sent twice to show which of two equal headers is
// returned.
ServerReply Echo(const ReceivedRequest& request) {
  const std::string line = request.head.substr(0, request.head.find("\r\n"));
  std::string reply =
      PlainReply(201, line + "|" + request.body, "X-Served-By: loopback\r\nSet-Cookie: a\r\nSet-Cookie: b\r\n");
  // Content-Length still counts the body that is cut off, 20 bytes for "HEAD /file HTTP/1.1|". A
  // client that waited for those bytes would never finish.
  if (line.starts_with("HEAD")) reply.resize(reply.find("\r\n\r\n") + 4);  // the headers of a GET, without its body
  return {reply};
}

TEST(HttpClient, AnswersRequestsOfEveryMethodOverOneKeptConnection) {
  LoopbackServer server([](const ReceivedRequest& request) {
    if (request.HasLine("Expect: 100-continue")) return ServerReply{"HTTP/1.1 417 Expectation Failed\r\n\r\n"};
    EXPECT_TRUE(request.HasLine("X-Token: secret")) << request.head;
    return Echo(request);
  });
  HttpClient client({.pollEachFrame = false});
  Answers answers;
  const std::string large((1 << 20) + 1, 'x');  // long enough that libcurl would otherwise ask to continue
  const std::vector<HttpRequest> requests = {
      {.method = HttpMethod::Get, .url = server.Url("/health")},
      {.method = HttpMethod::Post, .url = server.Url("/call"), .body = R"({"FunctionName":"CheckHealth"})"},
      {.method = HttpMethod::Put, .url = server.Url("/file"), .body = large},
      {.method = HttpMethod::Delete, .url = server.Url("/file")},
      {.method = HttpMethod::Head, .url = server.Url("/file")},
  };
  for (std::size_t index = 0; index < requests.size(); ++index) {
    HttpRequest request = requests[index];
    request.headers.push_back({"X-Token", "secret"});
    client.Send(request, answers.To(index));
    Settle(client);  // one after the other, so that each may take up the connection that the last left open
  }
  PollOn(client);

  // In the order of the requests above. The one for HEAD is empty although its reply names a
  // length.
  const std::vector<std::string> bodies = {"GET /health HTTP/1.1|",
                                           R"(POST /call HTTP/1.1|{"FunctionName":"CheckHealth"})",
                                           "PUT /file HTTP/1.1|" + large, "DELETE /file HTTP/1.1|", ""};
  for (std::size_t index = 0; index < requests.size(); ++index) {
    const HttpResponse& response = answers.Only(index);
    EXPECT_TRUE(response.Succeeded()) << response.error;
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, bodies[index]);
    // The server sent X-Served-By, so the lookup has to ignore case. Of two equal headers the
    // first is returned, and a missing one reads as empty.
    EXPECT_EQ(response.Header("x-served-by"), "loopback");
    EXPECT_EQ(response.Header("set-cookie"), "a");
    EXPECT_EQ(response.Header("X-Missing"), "");
  }
  // The server counts accepted connections, so 1 means that all five requests shared the first.
  EXPECT_EQ(server.Connections(), 1);
}

TEST(HttpClient, EveryFailureAnswersOnceWithItsReason) {
  // All cases run under the same limits, 0.3 seconds and 1000 bytes. The first promises 100 bytes
  // and sends 10 before closing; the last has an empty body, so its headers alone are too large.
  struct Case {
    const char* name;
    ServerReply reply;
    HttpFailure failure;
  };
  const Case cases[] = {
      {"closes mid-reply",
       {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..", ServerReply::Then::Close},
       HttpFailure::Broken},
      {"closes unanswered", {"", ServerReply::Then::Close}, HttpFailure::Broken},
      {"speaks no HTTP", {"hello there\r\n\r\n", ServerReply::Then::Close}, HttpFailure::Broken},
      {"is too slow",
       {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab", ServerReply::Then::Hang},
       HttpFailure::TimedOut},
      {"replies too much", {PlainReply(200, std::string(2000, 'z'))}, HttpFailure::TooLarge},
      {"sends too many headers", {PlainReply(200, "", std::string(70000, 'h') + ": v\r\n")}, HttpFailure::TooLarge},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    LoopbackServer server([&](const ReceivedRequest&) { return test.reply; });
    HttpClient client({.pollEachFrame = false});
    Answers answers;
    client.Send({.url = server.Url(), .timeoutSeconds = 0.3f, .maxReplyBytes = 1000}, answers.To(0));
    Settle(client);
    PollOn(client);
    const HttpResponse& response = answers.Only(0);
    EXPECT_EQ(response.failure, test.failure) << response.error;
    EXPECT_FALSE(response.Answered());
    EXPECT_FALSE(response.error.empty());
    // Stays 0 even where a line with status 200 had arrived before the failure.
    EXPECT_EQ(response.status, 0);
  }

  HttpClient client({.pollEachFrame = false});
  Answers answers;
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::RefusingPort()) + "/";
  client.Send({.url = refused}, answers.To(0));
  client.Send({.url = "ftp://127.0.0.1/file"}, answers.To(1));
  client.Send({.url = "not a url at all"}, answers.To(2));
  // Even a URL that can be refused without the network is answered from a later Poll, so a caller
  // never has its callback run before Send returns.
  EXPECT_TRUE(answers.of[0].empty() && answers.of[1].empty() && answers.of[2].empty()) << "answered within Send";
  Settle(client);
  PollOn(client);
  EXPECT_EQ(answers.Only(0).failure, HttpFailure::CannotConnect) << answers.Only(0).error;
  EXPECT_EQ(answers.Only(1).failure, HttpFailure::BadRequest) << answers.Only(1).error;
  EXPECT_EQ(answers.Only(2).failure, HttpFailure::BadRequest) << answers.Only(2).error;
}

TEST(HttpClient, AStatusOfFailureIsStillAnAnswer) {
  LoopbackServer server([](const ReceivedRequest&) { return ServerReply{PlainReply(503, "busy")}; });
  HttpClient client({.pollEachFrame = false});
  Answers answers;
  client.Send({.url = server.Url()}, answers.To(0));
  Settle(client);
  const HttpResponse& response = answers.Only(0);
  // Answered tells that a reply came, Succeeded also looks at its status: 503 gives true and
  // false.
  EXPECT_TRUE(response.Answered());
  EXPECT_FALSE(response.Succeeded());
  EXPECT_EQ(response.status, 503);
  EXPECT_EQ(response.body, "busy");
}

TEST(HttpClient, CancellingAnswersWhatIsInFlightOnce) {
  LoopbackServer server([](const ReceivedRequest&) { return ServerReply{"", ServerReply::Then::Hang}; });
  // Outlives the client's block, because the client's end still calls callbacks that write here.
  Answers answers;
  {
    HttpClient client({.pollEachFrame = false});
    const HttpRequestId first = client.Send({.url = server.Url("/1")}, answers.To(0));
    client.Send({.url = server.Url("/2")}, answers.To(1));
    client.Send({.url = server.Url("/3")}, answers.To(2));
    client.Send({.url = server.Url("/4")}, answers.To(3));
    PollOn(client);
    EXPECT_EQ(client.InFlight(), 4u);

    // Cancel and Reset run the callbacks before they return: the answers are checked with no Poll
    // in between. A second Cancel of the same id finds nothing and returns false.
    EXPECT_TRUE(client.Cancel(first));
    EXPECT_EQ(answers.Only(0).failure, HttpFailure::Cancelled);
    EXPECT_FALSE(client.Cancel(first));
    EXPECT_FALSE(client.Cancel(12345));

    client.Reset();
    EXPECT_EQ(answers.Only(1).failure, HttpFailure::Cancelled);
    EXPECT_EQ(answers.Only(2).failure, HttpFailure::Cancelled);
    EXPECT_EQ(answers.Only(3).failure, HttpFailure::Cancelled);
    EXPECT_EQ(client.InFlight(), 0u);

    // What a callback sends while the client ends is cancelled in turn.
    client.Send({.url = server.Url("/5")}, [&](HttpResponse&& response) {
      answers.To(4)(std::move(response));
      client.Send({.url = server.Url("/6")}, answers.To(5));
    });
    PollOn(client);
  }
  // Both were answered by the client's destructor. Slot 5 is made only inside the callback of
  // request 4, so its presence also shows that this callback ran.
  EXPECT_EQ(answers.Only(4).failure, HttpFailure::Cancelled);
  EXPECT_EQ(answers.Only(5).failure, HttpFailure::Cancelled);
  EXPECT_EQ(answers.of.size(), 6u);
}

TEST(HttpClient, ACallbackMayEndItsClient) {
  LoopbackServer server([](const ReceivedRequest& request) { return Echo(request); });
  auto client = std::make_unique<HttpClient>(HttpClientSettings{.pollEachFrame = false});
  Answers answers;
  int ended = 0;
  for (int index = 0; index < 3; ++index) {
    client->Send({.url = server.Url()}, [&, index](HttpResponse&& response) {
      answers.To(static_cast<std::size_t>(index))(std::move(response));
      ++ended;
      // Destroys the client while its own Poll is still running. The destructor cancels the
      // remaining requests, whose callbacks come back here; reset() has emptied the pointer before
      // deleting, so the nested calls find null and do nothing.
      client.reset();
    });
  }
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<float>(PATIENCE_SECONDS);
  while (client && std::chrono::steady_clock::now() < giveUp) {
    client->Poll();
    std::this_thread::sleep_for(FRAME);
  }
  ASSERT_FALSE(client);
  // Whichever request is answered first ends the client; the others were answered in the same poll or cancelled by
  // its end. Three connections finish in no fixed order.
  EXPECT_EQ(ended, 3);
  int succeeded = 0;
  for (std::size_t index = 0; index < 3; ++index) {
    const auto& answer = answers.Only(index);
    succeeded += answer.Succeeded();
    EXPECT_TRUE(answer.Succeeded() || answer.failure == HttpFailure::Cancelled) << index;
  }
  EXPECT_GE(succeeded, 1);
}

TEST(HttpClient, PollingNeverWaitsForTheNetwork) {
  LoopbackServer server([](const ReceivedRequest&) { return ServerReply{"", ServerReply::Then::Hang}; });
  HttpClient client({.pollEachFrame = false});
  Answers answers;
  client.Send({.url = server.Url(), .timeoutSeconds = 0.5f}, answers.To(0));
  int polls = 0;
  // Spins without sleeping, and the cap on the count ends the loop should the timeout never come.
  while (client.InFlight() > 0 && polls < 100'000'000) {
    client.Poll();
    ++polls;
  }
  EXPECT_EQ(answers.Only(0).failure, HttpFailure::TimedOut);
  // Half a second of polls that do not wait is a great many; polls that waited on the socket would be a handful.
  EXPECT_GT(polls, 5000);
}

TEST(HttpClient, AnswersComeInTheFrameBeforeUpdate) {
  LoopbackServer server([](const ReceivedRequest& request) { return Echo(request); });
  TestWorld world;
  // Keeps the default settings, and nothing below calls Poll, so the answer can only arrive
  // through world.Step().
  HttpClient client;
  Answers answers;
  client.Send({.url = server.Url("/frame")}, answers.To(0));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<float>(PATIENCE_SECONDS);
  while (client.InFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
    world.Step();
    std::this_thread::sleep_for(FRAME);
  }
  EXPECT_EQ(answers.Only(0).body, "GET /frame HTTP/1.1|");
}

}  // namespace
}  // namespace velkor
