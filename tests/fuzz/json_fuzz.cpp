#include "engine/base/json.h"

// Any text either is refused, or gives a value that can be written and read again without changing further.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using velkor::Json;
  const auto value = Json::TryParse({reinterpret_cast<const char*>(data), size});
  if (!value) return 0;
  const Json again = Json::Parse(value->Dump());
  if (Json::Parse(again.Dump(true)) != again) std::abort();
  return 0;
}
