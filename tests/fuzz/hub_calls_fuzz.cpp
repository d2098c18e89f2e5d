#include <cstdlib>

#include "engine/base/json.h"
#include "protocol/hub.h"
#include "server/accounts/account_store.h"
#include "server/accounts/sessions.h"
#include "tests/server/support/dispatch_fixture.h"

// Any body posted to any of the community hub's actions, with a live ticket or none, is answered once with one JSON
// object whose "ok" says how it went, and whose failure carries words. The first byte chooses the action, the second
// whether the body's "ticket" is replaced by a signed-up player's; the rest is the body.
namespace {

using namespace velkor;
using namespace velkor::server;

constexpr std::string_view ACTIONS[] = {protocol::hub::ACTION_CONFIG, protocol::hub::ACTION_ME,
                                        protocol::hub::ACTION_LIST,   protocol::hub::ACTION_ITEMS,
                                        protocol::hub::ACTION_MINE,   protocol::hub::ACTION_LIKED,
                                        protocol::hub::ACTION_LIKE,   protocol::hub::ACTION_DOWNLOAD,
                                        protocol::hub::ACTION_UPLOAD, protocol::hub::ACTION_DELETE};

struct Fuzzed {
  test::DispatchFixture fixture;
  std::string ticket;

  Fuzzed() {
    fixture.test.store.Get().WriteNow([&](Transaction& db) {
      const auto profile = CreateAccount(db, {"fuzzer@example.org", "fuzzer", "Fuzzer", ""}).profileId;
      ticket = OpenSession(db, profile, NowMs() + 86'400'000);
    });
  }
};

Fuzzed& Fixture() {
  if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  static auto* fuzzed = new Fuzzed;
  return *fuzzed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  auto& fuzzed = Fixture();
  const auto action = ACTIONS[data[0] % std::size(ACTIONS)];
  std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (data[1] & 1) {
    if (auto parsed = Json::TryParse(body); parsed && parsed->IsObject()) {
      parsed->Set("ticket", fuzzed.ticket);
      body = parsed->Dump();
    }
  }
  const auto reply =
      fuzzed.fixture.Send({"POST", fmt::format("{}{}", protocol::hub::HUB_PATH, action), body, "", "127.0.0.1"});
  const auto answer = Json::TryParse(reply.body);
  if (!answer || !answer->IsObject() || !(*answer)["ok"].IsBool()) std::abort();
  if ((*answer)["ok"].AsBool() != (reply.httpCode == 200)) std::abort();
  if (!(*answer)["ok"].AsBool() && (*answer)["error"].StringOr().empty()) std::abort();
  return 0;
}
