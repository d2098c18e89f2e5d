#pragma once

// The dispatcher over a test store, called in this process and waited for: for tests and fuzzers that drive requests
// without sockets.

#include <future>
#include <string_view>

#include "server/calls/dispatcher.h"
#include "tests/server/support/test_store.h"

namespace velkor::server::test {

struct DispatchFixture {
  TestContext test;
  Dispatcher dispatcher{test.context};

  /// The reply to one request, once it has come.
  Reply Send(HttpRequest request) {
    std::promise<Reply> reply;
    dispatcher.Handle(std::move(request), [&](Reply answer) { reply.set_value(std::move(answer)); });
    return reply.get_future().get();
  }

  Reply Call(std::string_view call, std::string body, std::string sessionToken = {}) {
    return Send({"POST", fmt::format("/Client/{}", call), std::move(body), std::move(sessionToken), "127.0.0.1"});
  }
};

}  // namespace velkor::server::test
