#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/encoding.h"  // gzip and Base64, which the engine's own files use too

// The digests and the cipher that the backend's formats fix. Bytes travel as strings of bytes, like those of
// encoding.h.

namespace velkor {

constexpr std::size_t MD5_BYTES = 16;
constexpr std::size_t SHA256_BYTES = 32;
constexpr std::size_t AES256_KEY_BYTES = 32;
constexpr std::size_t AES_BLOCK_BYTES = 16;  ///< also the length of an initial vector

/// The 16 bytes of the MD5 digest. For formats that name it; it proves nothing against an attacker.
std::string Md5(std::string_view bytes);
std::string Md5Hex(std::string_view bytes);

/// The 32 bytes of the SHA-256 digest.
std::string Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

/// Two lower-case hexadecimal digits a byte.
std::string HexOf(std::string_view bytes);

/// AES-256 in CBC mode, padded as PKCS #7 says, so the result is 1 to 16 bytes longer than `plain`. Throws
/// `std::invalid_argument` for a key of other than 32 bytes or an initial vector of other than 16.
std::string EncryptAes256Cbc(std::string_view plain, std::string_view key, std::string_view iv);

/// Nothing for a key or initial vector of the wrong length, a text that is no whole number of blocks, or padding that
/// is wrong, as it mostly is under the wrong key.
std::optional<std::string> DecryptAes256Cbc(std::string_view cipher, std::string_view key, std::string_view iv);

/// From the system's cryptographic source, fit for keys, initial vectors and tokens.
std::string RandomBytes(std::size_t count);

}  // namespace velkor
