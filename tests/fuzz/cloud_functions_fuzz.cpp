#include <cstdlib>
#include <future>

#include "engine/base/json.h"
#include "protocol/wrapper.h"
#include "server/accounts/account_store.h"
#include "server/calls/execute_function.h"
#include "server/functions/chat/chat_rules.h"
#include "tests/server/support/dispatch_fixture.h"

// Any parameter given to any cloud function, by a player or an operator, is answered with the function's own object
// or an execution error, and a failure always carries words. A player's call never shows bee's private chat, mail or
// wallet, and never changes what bee owns; it leaves the player's own balances whole and not below zero.
//
// The first byte says who calls: an odd one the operator, an even one the player ace. The function's name follows, up
// to a line's end, and the rest is its parameter, where "$bee", "$ace", "$op", "$clan" and "$chat" stand for bee's,
// ace's and the operator's profiles, bee's clan and bee's private chat with the operator.
namespace {

using namespace velkor;
using namespace velkor::server;

constexpr std::string_view BEE_SECRET = "meet at the old mill";
constexpr std::string_view BEE_MAIL = "bee-the-owner@example.org";
constexpr std::int64_t BEE_GOLD = 987'654'321;

/// A function that would end the fixture itself: a player may delete only its own account, which its own test shows.
constexpr std::string_view DELETE_OWN_ACCOUNT = "DeleteMasterPlayerAccount";

struct Fuzzed {
  test::DispatchFixture fixture;
  Caller ace, bee, op;
  std::string beeClan, beeChat, beeHoldings;
  const std::string beeGold = std::to_string(BEE_GOLD);

  Fuzzed() {
    fixture.test.store.Get().WriteNow([&](Transaction& db) {
      ace = {CreateAccount(db, {"ace@example.org", "ace", "Ace", ""}).profileId, "", "Ace", false};
      bee = {CreateAccount(db, {std::string(BEE_MAIL), "bee", "Bee", ""}).profileId, "", "Bee", false};
      op = {CreateAccount(db, {"op@example.org", "op", "Operator", ""}).profileId, "", "Operator", true};
      SetOperator(db, op.profileId, true);
    });
    Run(op, "AddProfileVirtualCurrency",
        Json::Object({{"Code", "GD"}, {"Amount", BEE_GOLD}, {"ProfileID", bee.profileId}}));
    beeClan = Run(bee, "CreateClan",
                  Json::Object({{"DisplayName", "Bee Hive"},
                                {"Description", "Ours"},
                                {"Visibility", 1},
                                {"AvatarInfo", Json::Object({{"SimpleIconID", "bee"}})}}))["ClanID"]
                  .StringOr();
    beeChat = PrivateChatId(bee.profileId, op.profileId);
    Run(bee, "SendMessageToChat",
        Json::Object({{"ChatID", beeChat},
                      {"ContentType", 0},
                      {"Visibility", 1},
                      {"InterlocutorProfileID", op.profileId},
                      {"MessageBody", BEE_SECRET}}));
    if (beeClan.empty() || Holdings(bee).find(beeGold) == std::string::npos) std::abort();
    beeHoldings = Holdings(bee);
  }

  /// The whole answer: the function's own object, or {"Refused": ..., "Message": ...} for an execution error.
  Json Run(const Caller& caller, std::string name, Json parameter) {
    std::promise<protocol::ExecuteFunctionResult> result;
    RunCloudFunction(fixture.test.context, caller, {std::move(name), std::move(parameter)},
                     [&](protocol::ExecuteFunctionResult answer) { result.set_value(std::move(answer)); });
    const auto answer = result.get_future().get();
    if (answer.error) return Json::Object({{"Refused", answer.error->error}, {"Message", answer.error->message}});
    const auto text = protocol::Unwrap(answer.functionResult.StringOr());
    if (!text) std::abort();  // a result that is not wrapped
    auto parsed = Json::TryParse(*text);
    if (!parsed || !parsed->IsObject()) std::abort();
    return std::move(*parsed);
  }

  /// What the account owns, as it reads it: its wallet and its items.
  std::string Holdings(const Caller& who) {
    return Json::Array(
               {Run(who, "GetProfileVirtualCurrency", Json::Object()), Run(who, "GetProfileInventory", Json::Object())})
        .Dump();
  }

  std::string Substitute(std::string text) const {
    const std::pair<std::string_view, const std::string&> names[] = {{"$bee", bee.profileId},
                                                                     {"$ace", ace.profileId},
                                                                     {"$op", op.profileId},
                                                                     {"$clan", beeClan},
                                                                     {"$chat", beeChat}};
    for (const auto& [name, value] : names) {
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
      }
    }
    return text;
  }
};

Fuzzed& Fixture() {
  // Writes commit at the speed of memory.
  if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  static auto* fuzzed = new Fuzzed;
  return *fuzzed;
}

void CheckAnswer(const Json& answer) {
  if (answer.Has("Refused") && (answer["Refused"].StringOr().empty() || answer["Message"].StringOr().empty())) {
    std::abort();
  }
  if (answer.Has("Error") && answer["Error"]["Message"].StringOr().empty()) std::abort();
}

/// Every balance whole and not below zero.
void CheckWallet(const Json& wallet) {
  for (const auto& [code, currency] : wallet["Currencies"].Members()) {
    if (!currency["Value"].IsInteger() || currency["Value"].AsInt64() < 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  auto& fuzzed = Fixture();
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto line = input.find('\n');
  if (line == std::string_view::npos) return 0;
  const std::string name(input.substr(0, line));
  if (name == DELETE_OWN_ACCOUNT) return 0;
  auto parameter = Json::TryParse(fuzzed.Substitute(std::string(input.substr(line + 1))));
  if (!parameter) return 0;  // the native call refuses it before any function runs

  const bool byOperator = data[0] & 1;
  const Caller& caller = byOperator ? fuzzed.op : fuzzed.ace;
  const auto answer = fuzzed.Run(caller, name, std::move(*parameter));
  CheckAnswer(answer);
  if (byOperator) {
    // An operator may change bee's things; what it left is what the players' calls must keep.
    fuzzed.beeHoldings = fuzzed.Holdings(fuzzed.bee);
    return 0;
  }
  // What the call itself said may come back: only what it could not have known is a leak.
  const auto text = answer.Dump();
  for (const std::string_view secret : {BEE_SECRET, BEE_MAIL, std::string_view(fuzzed.beeGold)}) {
    if (text.find(secret) != std::string::npos && input.find(secret) == std::string_view::npos) std::abort();
  }
  if (fuzzed.Holdings(fuzzed.bee) != fuzzed.beeHoldings) std::abort();
  CheckWallet(fuzzed.Run(fuzzed.ace, "GetProfileVirtualCurrency", Json::Object()));
  return 0;
}
