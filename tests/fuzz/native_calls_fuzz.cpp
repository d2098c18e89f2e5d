#include <cstdlib>

#include "engine/base/json.h"
#include "protocol/native_calls.h"
#include "tests/server/support/dispatch_fixture.h"

// Any body sent to any native call, signed in or not, is answered once with an envelope whose errors carry a message.
// The first byte chooses the call, the second whether it carries the session; the rest is the body.
namespace {

using namespace velkor;
using namespace velkor::server;

struct Fuzzed {
  test::DispatchFixture fixture;
  std::string session;

  Fuzzed() {
    // A device login, where the server serves one, gives the session that signed-in calls carry.
    const auto reply = fixture.Call("LoginWithDevice", R"({"DeviceId": "fuzzer", "CreateAccount": true})");
    session = Json::TryParse(reply.body).value_or(Json())["data"]["SessionToken"].StringOr();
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
  const auto calls = protocol::NativeCalls();
  const auto& call = calls[data[0] % calls.size()];
  // Signing out would end the session that the other inputs use.
  if (call.call == protocol::NativeCall::Logout) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 2, size - 2);
  const auto reply = fuzzed.fixture.Call(call.name, body, data[1] & 1 ? fuzzed.session : std::string());
  const auto envelope = Json::TryParse(reply.body);
  if (!envelope || !envelope->IsObject() || (*envelope)["code"].IntOr(0) != reply.httpCode) std::abort();
  if (reply.httpCode != 200 && (*envelope)["errorMessage"].StringOr().empty()) std::abort();
  return 0;
}
