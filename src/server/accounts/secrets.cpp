/*
 * Makes random tokens and ids and argon2id password hashes with libsodium, and SHA-256 and MD5
 * digests with OpenSSL. Whatever uses libsodium goes through EnsureSodium first, so callers need
 * no start-up step. Tokens, ids and digests all become text in Hex.
 */
#include "server/accounts/secrets.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace velkor::server {
namespace {

// OWASP's argon2id floor: 19 MiB and two passes, some 30 ms a hash on a desktop core.
constexpr unsigned long long passwordPasses = 2;
// 19 * 1,048,576 = 19,922,944 bytes, taken for each hash while it runs.
constexpr std::size_t passwordMemoryBytes = 19u << 20;

// The static runs sodium_init once, even when threads race here. A result of 1 means it was
// already started, so only a negative one is a failure, and that is remembered.
void EnsureSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not start");
}

std::string Hex(const unsigned char* bytes, std::size_t size, bool upper) {
  constexpr std::string_view lower = "0123456789abcdef", capital = "0123456789ABCDEF";
  const auto digits = upper ? capital : lower;
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // The high half comes first: 0xAF gives 'a' from 10, then 'f' from 15.
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::string Digest(const EVP_MD* kind, std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, kind, nullptr) != 1) {
    throw std::runtime_error("digest failed");
  }
  return Hex(digest.data(), size, false);
}

}  // namespace

std::string NewToken() {
  EnsureSodium();
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes.data(), bytes.size(), false);
}

std::string NewId(int bits) {
  EnsureSodium();
  std::array<unsigned char, 32> bytes{};
  // Rounds down to whole bytes and stops at 32: 64 bits give 8 bytes and 16 digits.
  const auto size = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(bits / 8));
  randombytes_buf(bytes.data(), size);
  return Hex(bytes.data(), size, true);
}

unsigned RandomBelow(unsigned bound) {
  EnsureSodium();
  return randombytes_uniform(bound);
}

std::string Sha256Hex(std::string_view bytes) { return Digest(EVP_sha256(), bytes); }

std::string Md5Hex(std::string_view bytes) { return Digest(EVP_md5(), bytes); }

std::string HashPassword(std::string_view password) {
  EnsureSodium();
  std::array<char, crypto_pwhash_STRBYTES> hash{};
  if (crypto_pwhash_str_alg(hash.data(), password.data(), password.size(), passwordPasses, passwordMemoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("out of memory for a password hash");
  }
  // Returned as a C string, so the zero padding after the text is left out.
  return hash.data();
}

bool PasswordMatches(std::string_view password, const std::string& hash) {
  EnsureSodium();
  // crypto_pwhash_STRBYTES counts the closing zero, so a text this long cannot be a hash from
  // HashPassword.
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace velkor::server
