#pragma once

// The wrapper text in which cloud functions answer, and in which some request fields and custom data travel: the
// Base64 of a 32-bit little-endian length (the UTF-8 byte count of the JSON text) followed by the text as a gzip
// stream.

#include <optional>
#include <string>
#include <string_view>

namespace velkor::protocol {

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
/// The largest text a wrapper may claim to hold. A prefix past it is refused before anything is allocated.
inline constexpr int MaxWrappedBytes = 16 << 20;
// NOLINTEND(readability-identifier-naming)

std::string Wrap(std::string_view text);

/// The text back, or nothing for text that is not Base64, a negative or too large length, a damaged gzip stream, or
/// a stream that unpacks to another length than its prefix says.
std::optional<std::string> Unwrap(std::string_view wrapper, int maxBytes = MaxWrappedBytes);

}  // namespace velkor::protocol
