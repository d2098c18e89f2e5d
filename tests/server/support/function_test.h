#pragma once

// The fixture of the cloud functions' tests: the suite's database with three accounts, two players and an operator,
// and a function run in-process as one of them.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "engine/base/json.h"
#include "protocol/wrapper.h"
#include "server/accounts/account_store.h"
#include "server/calls/execute_function.h"
#include "tests/server/support/test_store.h"

namespace velkor::server::test {

class FunctionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test.store.Get().WriteNow([&](Transaction& db) {
      ace = Caller{CreateAccount(db, {"ace@example.org", "ace", "Ace", ""}).profileId, "", "Ace", false};
      bee = Caller{CreateAccount(db, {"bee@example.org", "bee", "Bee", ""}).profileId, "", "Bee", false};
      op = Caller{CreateAccount(db, {"op@example.org", "op", "Operator", ""}).profileId, "", "Operator", true};
    });
  }

  /// The function's own answer, unwrapped: its members, or {"Error": ...}; {"Refused": code} when the router refused
  /// the call before it ran.
  Json Run(const Caller& caller, std::string name, Json parameter = Json::Object()) {
    std::promise<protocol::ExecuteFunctionResult> result;
    RunCloudFunction(test.context, caller, {std::move(name), std::move(parameter)},
                     [&](protocol::ExecuteFunctionResult answer) { result.set_value(std::move(answer)); });
    const auto answer = result.get_future().get();
    if (answer.error) return Json::Object({{"Refused", answer.error->error}});
    const auto text = protocol::Unwrap(answer.functionResult.StringOr());
    return Json::TryParse(text.value_or("")).value_or(Json());
  }

  /// The error code of a function's refusal, -1 for an answer that is none.
  static int Code(const Json& answer) { return answer["Error"]["QRVCode"].IntOr(-1); }

  TestContext test;
  Caller ace, bee, op;
};

}  // namespace velkor::server::test
