#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Transformations of byte strings.

namespace velkor {

std::string EncodeBase64(std::string_view bytes);
std::optional<std::string> DecodeBase64(std::string_view text);

std::string Gzip(std::string_view bytes);

/// Nothing for damaged data, or for data that would unpack to more than `maxSize`.
std::optional<std::string> Gunzip(std::string_view bytes, std::size_t maxSize);

std::uint32_t Crc32(std::string_view bytes);

/// The same on every machine and in every run. Not proof against an attacker.
std::uint64_t StableHash(std::string_view bytes, std::uint64_t seed = 0);

}  // namespace velkor
