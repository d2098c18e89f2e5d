#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velkor {

/// Thrown by `LiveryCipher::Decrypt` for tagged text that does not decipher; `kind` says why.
struct LiveryCipherError : std::runtime_error {
  enum class Kind {
    Format,    ///< what follows the tag is no Base64
    Argument,  ///< fewer bytes than an initial vector
    Crypto,    ///< the padding does not check out under the key
  };
  Kind kind;
  LiveryCipherError(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
};

/// The cipher of liveries that leave the player's hands: shared files and community liveries in the store. AES-256
/// in CBC mode under the SHA-256 of a pass phrase that every installation shares, with a fresh initial vector each
/// time; the text is "VLKL1:" and the Base64 of initial vector and cipher text. The player's own liveries stay plain.
namespace LiveryCipher {

// NOLINTBEGIN(readability-identifier-naming): the names that the hub and the store know these by
inline constexpr std::string_view Prefix = "VLKL1:";
inline constexpr int IvSize = 16;
// NOLINTEND(readability-identifier-naming)

/// The build setting; the same on every installation, or files made on one device do not read on another.
std::string_view PassPhrase();

std::string Encrypt(std::string_view plain);
/// Text without the tag comes back as it is. Throws `LiveryCipherError`.
std::string Decrypt(std::string_view text);

}  // namespace LiveryCipher
}  // namespace velkor
