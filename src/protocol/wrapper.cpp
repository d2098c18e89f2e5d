#include "protocol/wrapper.h"

#include <cstdint>

#include "engine/base/encoding.h"

namespace velkor::protocol {
namespace {

constexpr std::size_t PREFIX_BYTES = 4;

}  // namespace

std::string Wrap(std::string_view text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  std::string bytes;
  for (std::size_t i = 0; i < PREFIX_BYTES; ++i) bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xff));
  bytes += Gzip(text);
  return EncodeBase64(bytes);
}

std::optional<std::string> Unwrap(std::string_view wrapper, int maxBytes) {
  const auto bytes = DecodeBase64(wrapper);
  if (!bytes || bytes->size() < PREFIX_BYTES) return std::nullopt;
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < PREFIX_BYTES; ++i)
    raw |= static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[i])) << (8 * i);
  const auto length = static_cast<std::int32_t>(raw);
  if (length < 0 || length > maxBytes) return std::nullopt;
  auto text = Gunzip(std::string_view(*bytes).substr(PREFIX_BYTES), static_cast<std::size_t>(length));
  // A stream that ends short of its prefix was cut off: refuse it, rather than pad it out with NULs.
  if (!text || text->size() != static_cast<std::size_t>(length)) return std::nullopt;
  return text;
}

}  // namespace velkor::protocol
