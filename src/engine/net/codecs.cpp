/*
 * Wraps OpenSSL's digests, AES-256-CBC and random source in functions over byte strings. The
 * digests share `DigestOf`, and both cipher directions go through `Aes256Cbc` and `RunCipher`.
 * Lengths are checked in the public functions, before any pointer reaches OpenSSL.
 */
#include "engine/net/codecs.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace velkor {
namespace {

struct CipherContextEnd {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextEnd>;

const unsigned char* BytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* BytesOf(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

std::string DigestOf(std::string_view bytes, const EVP_MD* kind) {
  // Room for the longest digest OpenSSL has, cut afterwards to the length written: 16 for MD5, 32
  // for SHA-256.
  std::string digest(EVP_MAX_MD_SIZE, '\0');
  unsigned length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), BytesOf(digest), &length, kind, nullptr)) throw std::bad_alloc();
  digest.resize(length);
  return digest;
}

bool FitsCipher(std::string_view key, std::string_view iv) {
  return key.size() == AES256_KEY_BYTES && iv.size() == AES_BLOCK_BYTES;
}

/// Runs all of `input` through a context set up for one direction. Nothing if the cipher refuses it, as decryption
/// does padding that is wrong.
std::optional<std::string> RunCipher(EVP_CIPHER_CTX* context, std::string_view input) {
  // OpenSSL counts in `int`, so input and one more block must fit in one; this also keeps `written
  // + last` from overflowing.
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - AES_BLOCK_BYTES) return std::nullopt;
  std::string output(input.size() + AES_BLOCK_BYTES, '\0');
  int written = 0;
  int last = 0;
  // Encrypting 20 bytes, the update writes 16 and the final call 16 more, the last 4 with their
  // padding. Decrypting those 32 gives 16, then 4.
  if (!EVP_CipherUpdate(context, BytesOf(output), &written, BytesOf(input), static_cast<int>(input.size())) ||
      !EVP_CipherFinal_ex(context, BytesOf(output) + written, &last)) {
    return std::nullopt;
  }
  output.resize(static_cast<std::size_t>(written + last));
  return output;
}

std::optional<std::string> Aes256Cbc(std::string_view input, std::string_view key, std::string_view iv, bool encrypt) {
  const CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) throw std::bad_alloc();
  // OpenSSL reads 32 and 16 bytes here without being told a length, so callers must have passed
  // `FitsCipher` first.
  if (!EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, BytesOf(key), BytesOf(iv), encrypt ? 1 : 0)) {
    return std::nullopt;
  }
  return RunCipher(context.get(), input);
}

}  // namespace

std::string Md5(std::string_view bytes) { return DigestOf(bytes, EVP_md5()); }
std::string Md5Hex(std::string_view bytes) { return HexOf(Md5(bytes)); }

std::string Sha256(std::string_view bytes) { return DigestOf(bytes, EVP_sha256()); }
std::string Sha256Hex(std::string_view bytes) { return HexOf(Sha256(bytes)); }

std::string HexOf(std::string_view bytes) {
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  // Unsigned, so that bytes from 0x80 up do not become negative indices. 0x3f gives '3', then 'f'.
  for (const unsigned char byte : bytes) {
    text += DIGITS[byte >> 4];
    text += DIGITS[byte & 15];
  }
  return text;
}

std::string EncryptAes256Cbc(std::string_view plain, std::string_view key, std::string_view iv) {
  if (!FitsCipher(key, iv)) throw std::invalid_argument("AES-256-CBC takes a key of 32 bytes and an iv of 16");
  std::optional<std::string> cipher = Aes256Cbc(plain, key, iv, true);
  if (!cipher) throw std::length_error("too long to encrypt at once");
  return *std::move(cipher);
}

std::optional<std::string> DecryptAes256Cbc(std::string_view cipher, std::string_view key, std::string_view iv) {
  // Even an empty plain text encrypts to one block of padding, so an empty cipher text cannot be
  // valid.
  if (!FitsCipher(key, iv) || cipher.empty() || cipher.size() % AES_BLOCK_BYTES != 0) return std::nullopt;
  return Aes256Cbc(cipher, key, iv, false);
}

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t done = 0; done < count;) {
    // `RAND_bytes` takes an `int` count, so large requests go in parts of at most 1 MiB: 2.5 MiB
    // takes three calls.
    const int part = static_cast<int>(std::min<std::size_t>(count - done, 1 << 20));
    if (RAND_bytes(BytesOf(bytes) + done, part) != 1) throw std::runtime_error("the system's random source failed");
    done += static_cast<std::size_t>(part);
  }
  return bytes;
}

}  // namespace velkor
