// The save blob: gzip, then AES-256-CBC under a key cut or filled to 32 bytes, a fresh initial vector in front, in
// Base64. Another installation must read it, and a blob that is not one must never become a save slot.

#include <gtest/gtest.h>

#include "engine/base/encoding.h"
#include "engine/net/codecs.h"
#include "game/backend/core/cloud_save/cloud_save_load_manager.h"

namespace velkor::backend {
namespace {

TEST(CloudSaveBlob, ReadsBackOnAnyDeviceWithTheSameKeyAndNeverUnderAnother) {
  const std::string slot = R"({"schema": 1, "gold": 800, "xp": 500, "bag": ["hemtt"], "extras": {"name": "Ünïcode"}})";
  const std::string first = CloudSaveLoadManager::Compress(slot);
  const std::string second = CloudSaveLoadManager::Compress(slot);
  EXPECT_NE(first, second) << "each blob has an initial vector of its own";
  EXPECT_EQ(CloudSaveLoadManager::Decompress(first), slot);
  EXPECT_EQ(CloudSaveLoadManager::Decompress(second), slot);

  // The format by hand: the key's bytes filled with zeros to 32, the first 16 bytes the initial vector.
  const std::string bytes = DecodeBase64(first).value();
  std::string key = CloudSaveLoadManager::EncryptionKey;
  ASSERT_EQ(key.size(), 19u) << "the shipped key is 19 characters";
  key.resize(AES256_KEY_BYTES, '\0');
  const auto packed = DecryptAes256Cbc(bytes.substr(AES_BLOCK_BYTES), key, bytes.substr(0, AES_BLOCK_BYTES));
  ASSERT_TRUE(packed);
  EXPECT_EQ(Gunzip(*packed, 1 << 20), slot);

  // A key longer than 32 bytes is cut.
  const std::string longKey = std::string(32, 'k') + "ignored";
  EXPECT_EQ(CloudSaveLoadManager::Decrypt(CloudSaveLoadManager::Encrypt("bytes", longKey), std::string(32, 'k')),
            "bytes");

  EXPECT_EQ(CloudSaveLoadManager::Compress(""), "");
  EXPECT_EQ(CloudSaveLoadManager::Decompress(""), "");
}

TEST(CloudSaveBlob, WhatIsNoBlobIsRefusedAndNeverReadAsASlot) {
  const std::string other = EncodeBase64(CloudSaveLoadManager::Encrypt(Gzip("{}"), "another key"));
  const std::string plain =
      EncodeBase64(CloudSaveLoadManager::Encrypt("not gzip", CloudSaveLoadManager::EncryptionKey));
  for (const std::string& bad : {std::string("not base64 !"), EncodeBase64("short"), other, plain}) {
    EXPECT_THROW(CloudSaveLoadManager::Decompress(bad), std::runtime_error) << bad;
  }
}

}  // namespace
}  // namespace velkor::backend
