// Cloud functions run in-process through the dispatch of ExecuteFunction, on the suite's database.

#include <gtest/gtest.h>

#include <future>

#include "protocol/wrapper.h"
#include "server/calls/execute_function.h"
#include "tests/server/support/test_store.h"

namespace velkor::server {
namespace {

// The primary key is what lets the ON CONFLICT in Tally turn a second insert for the same profile
// into an increment.
const RegisterMigration tallies{9100, "test tallies", "CREATE TABLE test_tallies (profile TEXT PRIMARY KEY, n BIGINT)"};

// Hands back what the dispatch passed in, so a test can see which profile a call acts on and what
// became of its parameter.
Json Echo(FunctionCall& call) {
  return Json::Object({{"Target", call.TargetProfile()}, {"Parameter", call.parameter}});
}

// The text stands for an internal detail: the caller gets a failure, and a test looks for "secret"
// in its message to see that none of this leaks through.
Json Throws(FunctionCall&) { throw std::runtime_error("SELECT secret FROM somewhere"); }

// A number is valid JSON, but the dispatch accepts only an object as a function's answer and
// reports this as a failure.
Json NotAnObject(FunctionCall&) { return Json(3); }

Json Grant(FunctionCall& call) { return Json::Object({{"Granted", call.TargetProfile()}}); }

/// Counts up, or with "Fail" counts up and then answers an error record: which undoes the count.
Json Tally(FunctionCall& call) {
  call.db.Execute(
      "INSERT INTO test_tallies (profile, n) VALUES (?, 1) ON CONFLICT (profile) DO UPDATE SET n = "
      "test_tallies.n + 1",
      {call.TargetProfile()});
  // The count has already gone up when this returns, so the undo is the dispatch's work and not
  // Tally's.
  if (call.parameter["Fail"].BoolOr(false)) return FunctionError(protocol::ErrorCode::INSUFFICIENT_FUNDS, "");
  // The row is read without a check because the insert above has just made or updated it in the
  // same transaction.
  return Json::Object(
      {{"Count", call.db.QueryOne("SELECT n FROM test_tallies WHERE profile = ?", {call.TargetProfile()})->Int(0)}});
}

const RegisterFunction echo{"TestEcho", Access::Player, &Echo};
const RegisterFunction throws{"TestThrows", Access::Player, &Throws};
const RegisterFunction notAnObject{"TestNotAnObject", Access::Player, &NotAnObject};
const RegisterFunction grant{"TestGrant", Access::Operator, &Grant};
// Tally is the one function here that changes rows, and so the one registered with
// Storage::Writes.
const RegisterFunction tally{"TestTally", Access::Player, &Tally, Storage::Writes};

class Functions : public ::testing::Test {
 protected:
  // Turns the callback into a return value: get() blocks until the answer is set, so a call that
  // never answers would hang the test. Without a caller the call runs as the ordinary player.
  protocol::ExecuteFunctionResult Run(std::string name, Json parameter = Json::Object(),
                                      const Caller* caller = nullptr) {
    std::promise<protocol::ExecuteFunctionResult> result;
    RunCloudFunction(test.context, caller ? *caller : player, {std::move(name), std::move(parameter)},
                     [&](protocol::ExecuteFunctionResult answer) { result.set_value(std::move(answer)); });
    return result.get_future().get();
  }

  /// The function's own answer, unwrapped.
  static Json Answer(const protocol::ExecuteFunctionResult& result) {
    EXPECT_FALSE(result.error) << result.error->message;
    EXPECT_TRUE(result.functionResult.IsString());
    const auto text = protocol::Unwrap(result.functionResult.StringOr());
    EXPECT_TRUE(text);
    // Text that does not parse becomes a null Json, so the comparison in the test fails and
    // nothing throws.
    return Json::TryParse(text.value_or("")).value_or(Json());
  }

  // The tests of TestTally need its table empty at their start: one expects a first count of 1,
  // the other a highest count of exactly 64.
  test::TestContext test;
  Caller player{"P1", "E1", "Ace", false};
  Caller op{"OP", "E0", "Operator", true};
};

TEST_F(Functions, CheckHealthAnswersInTheWrapper) {
  const auto result = Run("CheckHealth");
  EXPECT_EQ(result.functionName, "CheckHealth");
  EXPECT_EQ(Answer(result), Json::Object({{"Value", true}}));
}

TEST_F(Functions, WhatCannotRunIsAnExecutionErrorWithAMessage) {
  // Names match exactly, so "checkhealth" is as unknown as the empty name. A thrown exception and
  // an answer that is no object share one error, and the operator's function is refused because
  // `player` is none.
  const struct {
    const char* function;
    const char* error;
  } cases[] = {
      {"NoSuchFunction", "FunctionNotFound"},
      {"checkhealth", "FunctionNotFound"},
      {"", "FunctionNotFound"},
      {"TestThrows", "FunctionFailed"},
      {"TestNotAnObject", "FunctionFailed"},
      {"TestGrant", "FunctionNotAllowed"},
  };
  for (const auto& each : cases) {
    const auto result = Run(each.function);
    // This must be an ASSERT, since the lines below read through result.error.
    ASSERT_TRUE(result.error) << each.function;
    EXPECT_EQ(result.error->error, each.error) << each.function;
    EXPECT_FALSE(result.error->message.empty()) << each.function;
    EXPECT_TRUE(result.functionResult.IsNull()) << each.function;
    EXPECT_EQ(result.error->message.find("secret"), std::string::npos) << "the cause stays in the server's log";
  }
}

TEST_F(Functions, ACallActsOnItsCallerUnlessAnOperatorNamesAnother) {
  const auto others = Json::Object({{"ProfileID", "P2"}});
  EXPECT_EQ(Answer(Run("TestEcho", others))["Target"], Json("P1")) << "a player cannot act for another";
  EXPECT_EQ(Answer(Run("TestEcho", Json::Object()))["Target"], Json("P1"));
  EXPECT_EQ(Answer(Run("TestEcho", others, &op))["Target"], Json("P2"));
  // An empty ProfileID, or one that is not a string, does not fail the call: it falls back to the
  // operator's own profile.
  EXPECT_EQ(Answer(Run("TestEcho", Json::Object({{"ProfileID", ""}}), &op))["Target"], Json("OP"));
  EXPECT_EQ(Answer(Run("TestEcho", Json::Object({{"ProfileID", 7}}), &op))["Target"], Json("OP"));
  EXPECT_EQ(Answer(Run("TestGrant", others, &op))["Granted"], Json("P2"));
  EXPECT_EQ(Answer(Run("TestEcho", Json()))["Parameter"], Json::Object()) << "a missing parameter is an empty one";
}

TEST_F(Functions, AWritingFunctionCommitsAndAnErrorAnswerUndoesIt) {
  EXPECT_EQ(Answer(Run("TestTally"))["Count"], Json(1));
  EXPECT_EQ(Answer(Run("TestTally"))["Count"], Json(2));
  // The count goes from 2 to 3 inside this call and back to 2 when it is undone, so the next good
  // call answers 3 and not 4.
  const auto failed = Answer(Run("TestTally", Json::Object({{"Fail", true}})));
  // An error record travels as an ordinary function result. Answer unwraps it and finds no
  // execution error, unlike the cases where the function could not run.
  EXPECT_EQ(failed["Error"]["QRVCode"], Json(static_cast<int>(protocol::ErrorCode::INSUFFICIENT_FUNDS)));
  EXPECT_FALSE(failed["Error"]["Message"].StringOr().empty()) << "an error record always has a message";
  EXPECT_EQ(Answer(Run("TestTally"))["Count"], Json(3)) << "the failed call counted nothing";
  test.store.Get().Read(
      [](Transaction& db) { EXPECT_EQ(db.QueryOne("SELECT n FROM test_tallies WHERE profile = 'P1'")->Int(0), 3); });
}

TEST_F(Functions, ConcurrentWritesEachAnswerOnce) {
  constexpr int Calls = 64;
  // The vector has its full size before the first call and is not resized after, so the callbacks
  // can hold a reference to it and each set their own slot. A second answer to one call would make
  // set_value throw.
  std::vector<std::promise<protocol::ExecuteFunctionResult>> results(Calls);
  for (int i = 0; i < Calls; ++i) {
    RunCloudFunction(test.context, player, {"TestTally", Json::Object()},
                     [&results, i](protocol::ExecuteFunctionResult answer) { results[i].set_value(answer); });
  }
  // The set drops duplicates, so two calls that saw the same count would leave fewer than 64
  // entries, and a lost update would leave the highest below 64.
  std::set<int> counts;
  for (auto& result : results) counts.insert(Answer(result.get_future().get())["Count"].IntOr(0));
  EXPECT_EQ(counts.size(), static_cast<std::size_t>(Calls)) << "each call saw its own count";
  EXPECT_EQ(*counts.rbegin(), Calls);
}

TEST(FunctionErrors, AnEmptyMessageIsReplacedByTheCodesName) {
  EXPECT_EQ(FunctionError(protocol::ErrorCode::ITEM_NOT_FOUND, "")["Error"]["Message"], Json("ITEM_NOT_FOUND"));
  EXPECT_EQ(FunctionError(protocol::ErrorCode::LOOTBOX_NOT_AVAILABLE, "")["Error"]["Message"].StringOr().empty(),
            false);
  const auto error =
      FunctionError(protocol::ErrorCode::CLAN_NOT_FOUND, "No such clan", protocol::ServiceError::ItemNotFound)["Error"];
  // A given message is kept as it is, and the service error passed as third argument appears
  // beside the game's own code.
  EXPECT_EQ(error, Json::Object({{"SvcCode", 1047}, {"QRVCode", 58}, {"Message", "No such clan"}}));
}

}  // namespace
}  // namespace velkor::server
