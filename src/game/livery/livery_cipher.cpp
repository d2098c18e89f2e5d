/*
 * Wraps text in AES-256-CBC and Base64 behind a tag, and unwraps it again by cutting the bytes at
 * `IvSize`, where `Encrypt` joined them.
 */
#include "game/livery/livery_cipher.h"

#include "engine/net/codecs.h"

namespace velkor::LiveryCipher {
namespace {

// Hashed once, on first use; a SHA-256 digest has the 32 bytes that an AES-256 key takes.
const std::string& Key() {
  static const std::string key = Sha256(PassPhrase());
  return key;
}

}  // namespace

std::string_view PassPhrase() { return VELKOR_LIVERY_PASS_PHRASE; }

std::string Encrypt(std::string_view plain) {
  const std::string iv = RandomBytes(IvSize);
  return std::string(Prefix) + EncodeBase64(iv + EncryptAes256Cbc(plain, Key(), iv));
}

std::string Decrypt(std::string_view text) {
  if (!text.starts_with(Prefix)) return std::string(text);
  const auto bytes = DecodeBase64(text.substr(Prefix.size()));
  if (!bytes) throw LiveryCipherError(LiveryCipherError::Kind::Format, "the livery text is no Base64");
  // Without this test `substr` below would throw `std::out_of_range` instead of the cipher's own
  // error.
  if (bytes->size() < static_cast<std::size_t>(IvSize)) {
    throw LiveryCipherError(LiveryCipherError::Kind::Argument, "the livery text is shorter than its initial vector");
  }
  const std::string_view all(*bytes);
  auto plain = DecryptAes256Cbc(all.substr(IvSize), Key(), all.substr(0, IvSize));
  if (!plain) throw LiveryCipherError(LiveryCipherError::Kind::Crypto, "the livery text does not decipher");
  return std::move(*plain);
}

}  // namespace velkor::LiveryCipher
