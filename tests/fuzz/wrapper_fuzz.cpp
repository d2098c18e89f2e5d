#include "engine/base/encoding.h"
#include "protocol/wrapper.h"

// Any text either is refused, or unwraps within the bound to a text whose own wrapper unwraps to it again. The input
// is tried as the wrapper text and as the bytes under its Base64, so that the length prefix and the stream behind it
// are reached directly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int MOST_BYTES = 1 << 20;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const std::string& wrapper : {std::string(input), velkor::EncodeBase64(input)}) {
    if (const auto text = velkor::protocol::Unwrap(wrapper, MOST_BYTES)) {
      if (std::ssize(*text) > MOST_BYTES ||
          velkor::protocol::Unwrap(velkor::protocol::Wrap(*text), MOST_BYTES) != text) {
        std::abort();
      }
    }
  }
  return 0;
}
