/*
 * Packs and unpacks text through the `protocol` wrapper functions, turning an empty result of
 * unwrapping into a thrown `CompressorError`.
 */
#include "game/backend/core/format/compressor.h"

#include "protocol/wrapper.h"

namespace velkor::backend::Compressor {

std::string Compress(std::string_view text) { return protocol::Wrap(text); }

std::string Decompress(std::string_view wrapper) {
  auto text = protocol::Unwrap(wrapper);
  if (!text) throw CompressorError("not a whole wrapper text");
  return std::move(*text);
}

}  // namespace velkor::backend::Compressor
