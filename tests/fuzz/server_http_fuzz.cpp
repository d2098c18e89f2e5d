#include <cstdlib>

#include "engine/base/json.h"
#include "server/http/http_server.h"
#include "tests/server/support/dispatch_fixture.h"

// Any bytes sent to the server are read within its limits into one request, or refused with an error envelope; a
// request read is answered, once, and a native call's answer is an envelope too.
namespace {

using namespace velkor;
using namespace velkor::server;

void CheckEnvelope(const Reply& reply) {
  const auto envelope = Json::TryParse(reply.body);
  if (!envelope || !envelope->IsObject() || (*envelope)["code"].IntOr(0) != reply.httpCode) std::abort();
  if (reply.httpCode != 200 && (*envelope)["errorMessage"].StringOr().empty()) std::abort();
}

test::DispatchFixture& Fixture() {
  // Writes commit at the speed of memory.
  if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  static auto* fixture = new test::DispatchFixture;
  return *fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& fixture = Fixture();
  const HttpLimits limits;
  auto read = ReadRequest({reinterpret_cast<const char*>(data), size}, limits, fixture.dispatcher);
  if (read.refusal) {
    if (read.refusal->httpCode < 400) std::abort();
    CheckEnvelope(*read.refusal);
  }
  if (!read.request) return 0;
  if (read.request->body.size() > static_cast<std::size_t>(protocol::MAX_REQUEST_BYTES) &&
      !FindRoute(read.request->method, read.request->target)) {
    std::abort();  // past the limit, yet read
  }
  const bool native = read.request->target.starts_with(protocol::CLIENT_PATH_PREFIX);
  const auto reply = fixture.Send(std::move(*read.request));
  if (native) CheckEnvelope(reply);
  return 0;
}
