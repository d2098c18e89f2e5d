#include "engine/base/encoding.h"

// Any bytes either are refused, or unpack within the bound to what packs and unpacks to the same again. Base64 the
// same way: what decodes encodes to a text that decodes to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t MOST_BYTES = 1 << 20;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto unpacked = velkor::Gunzip(input, MOST_BYTES)) {
    if (unpacked->size() > MOST_BYTES || velkor::Gunzip(velkor::Gzip(*unpacked), MOST_BYTES) != unpacked) std::abort();
  }
  if (const auto decoded = velkor::DecodeBase64(input)) {
    if (velkor::DecodeBase64(velkor::EncodeBase64(*decoded)) != decoded) std::abort();
  }
  return 0;
}
