#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velkor::backend {

/// Text that is not a wrapper: not Base64, a bad length, a damaged or short gzip stream.
struct CompressorError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The wrapper text in which the backend's replies, some request fields and custom data travel: the Base64 of the
/// UTF-8 byte count, as 32 bits little-endian, followed by the text as a gzip stream.
namespace Compressor {

std::string Compress(std::string_view text);
/// Throws `CompressorError` for anything but a whole wrapper.
std::string Decompress(std::string_view wrapper);

}  // namespace Compressor
}  // namespace velkor::backend
