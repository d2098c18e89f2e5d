#pragma once

// The backend modules against a real velkor-server on loopback, in a test world whose frames have real time between
// them for the sockets.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "game/backend/core/auth/qrv_auth_module.h"
#include "game/backend/core/service/backend_service.h"
#include "tests/server/support/server_process.h"
#include "tests/support/test_world.h"

namespace velkor::backend::test {

class OnlineTest : public testing::Test {
 protected:
  OnlineTest() { BackendService::Instance().SetServer(fmt::format("http://127.0.0.1:{}", server.Port())); }
  /// The modules live on from test to test; each test begins logged out.
  ~OnlineTest() override { QRVModule::Get<QRVAuthModule>().Logout(nullptr); }

  /// One frame of the world.
  virtual void Step() { world.Step(); }

  /// Steps frames until `done`, or `limit` has passed.
  bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  /// Steps until nothing is in flight.
  void Settle() {
    EXPECT_TRUE(Pump([] { return BackendService::Instance().InFlight() == 0; }));
  }

  /// Runs one module operation and waits for its one answer.
  template <class Result>
  Result Await(const std::function<void(std::function<void(const Result&)>)>& operation) {
    std::optional<Result> answer;
    operation([&](const Result& result) { answer = result; });
    EXPECT_TRUE(Pump([&] { return answer.has_value(); }));
    return answer.value_or(Result{});
  }

  /// Logs in through the login module, creating the account on first use.
  void LogIn(const std::string& customId) {
    const auto login = Await<QRVLoginResult>(
        [&](const auto& done) { QRVModule::Get<QRVAuthModule>().LoginWithCustomID(customId, done); });
    ASSERT_TRUE(login.IsSuccess) << login.Error.Message;
  }

  server::test::ServerProcess server;
  TestWorld world;
};

}  // namespace velkor::backend::test
