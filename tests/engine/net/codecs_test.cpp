/*
 * Checks digests, Base64, gzip, AES and random bytes against published vectors and by round trips.
 * FromHex turns the vectors into raw bytes for comparison. Input that cannot be decoded gives an
 * empty optional, while EncryptAes256Cbc throws when its key or iv has the wrong length. Much of
 * the code feeds damaged, shortened or oversized data, where the decoders must refuse and not
 * return part of the result.
 */
#include "engine/net/codecs.h"

#include <stdexcept>

#include "engine/base/random.h"

namespace velkor {
namespace {

std::string FromHex(std::string_view hex) {
  std::string bytes;
  // Takes two digits at a time; an odd last digit is left out.
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

TEST(Codecs, DigestsMatchThePublishedVectors) {
  struct Vector {
    std::string input;
    const char* md5;
    const char* sha256;
  };
  // A null digest means that only the other algorithm is checked. The lengths matter: 80 bytes
  // need more than one 64-byte block, and 56 bytes leave no room for the 9 or more bytes of
  // padding and length, so a second block is needed.
  const Vector vectors[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", nullptr},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a", nullptr},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", nullptr,
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), nullptr, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Vector& vector : vectors) {
    // Cut short so that a failure does not print a million letters.
    SCOPED_TRACE(vector.input.substr(0, 20));
    if (vector.md5) {
      EXPECT_EQ(Md5Hex(vector.input), vector.md5);
      EXPECT_EQ(Md5(vector.input), FromHex(vector.md5));
    }
    if (vector.sha256) {
      EXPECT_EQ(Sha256Hex(vector.input), vector.sha256);
      EXPECT_EQ(Sha256(vector.input), FromHex(vector.sha256));
    }
  }
  EXPECT_EQ(Md5("\xFF").size(), MD5_BYTES);
  EXPECT_EQ(Sha256(std::string(3, '\0')).size(), SHA256_BYTES);
  // The length is given because the bytes begin with a zero, which would end a plain C string at
  // once.
  EXPECT_EQ(HexOf(std::string_view("\x00\x0F\xA0\xFF", 4)), "000fa0ff");
}

TEST(Codecs, Base64MatchesItsStandardAndRefusesWhatIsNotBase64) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8="},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(EncodeBase64(bytes), text);
    EXPECT_EQ(DecodeBase64(text), bytes);
  }
  // Padding that is missing, too long or in the middle, two texts joined, white space, and the URL
  // alphabet are all refused.
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm=v", "Zg==Zg==", "Zm9v\nYmFy", "Zm9v YmFy", "Zm9v-_==", "===="}) {
    EXPECT_FALSE(DecodeBase64(bad)) << bad;
  }
}

TEST(Codecs, GzipRoundTripsAndRefusesShortDamagedOrOversizedStreams) {
  RandomStream random;
  std::string mixed;
  for (int index = 0; index < 4000; ++index) {
    // Every third byte is the same and the others are random, so the stream has something to
    // compress and something that resists it.
    mixed += index % 3 ? static_cast<char>(random.NextBits()) : 'a';
  }
  for (const std::string& bytes : {std::string(), std::string("\xC3\xA9"), mixed}) {
    const std::string packed = Gzip(bytes);
    // A gzip header takes 10 bytes and the trailer 8, even when the content is empty.
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed.substr(0, 3), "\x1F\x8B\x08");  // a gzip member, deflated
    EXPECT_EQ(Gunzip(packed, bytes.size()), bytes);
    if (!bytes.empty()) EXPECT_FALSE(Gunzip(packed, bytes.size() - 1));
  }

  const std::string packed = Gzip(mixed);
  for (std::size_t length = 0; length < packed.size(); ++length) {
    ASSERT_FALSE(Gunzip(packed.substr(0, length), mixed.size())) << "a stream cut to " << length << " bytes";
  }
  // One byte each in the signature, the flags, the compressed data, the checksum and the stored
  // length; the last two sit in the 8 bytes at the end.
  for (const std::size_t at :
       {std::size_t{0}, std::size_t{3}, packed.size() / 2, packed.size() - 6, packed.size() - 2}) {
    std::string damaged = packed;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x41);
    EXPECT_FALSE(Gunzip(damaged, mixed.size())) << "a stream damaged at byte " << at;
  }

  // A small stream that would unpack to far more than allowed is refused without unpacking it all.
  const std::string bomb = Gzip(std::string(16 << 20, '\0'));
  // Deflate shrinks by about 1000 to 1 at best, so 16 MiB of zeros come to some 16 KB, while the
  // limit below is 1 MiB.
  EXPECT_LT(bomb.size(), 100'000u);
  EXPECT_FALSE(Gunzip(bomb, 1 << 20));
}

TEST(Codecs, Aes256CbcMatchesTheNistVectorAndRefusesWhatItCannotDecrypt) {
  // The four blocks of the CBC-AES256 example, with PKCS #7 adding a block of padding to the whole blocks.
  const std::string key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
      "f69f2445df4f9b17ad2b417be66c3710");
  const std::string expected = FromHex(
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461"
      "b2eb05e2c39be9fcda6c19078c6a9d1b");
  const std::string cipher = EncryptAes256Cbc(plain, key, iv);
  // The 64 bytes fill four blocks exactly, and the padding still adds a fifth, making 80.
  ASSERT_EQ(cipher.size(), plain.size() + AES_BLOCK_BYTES);
  EXPECT_EQ(HexOf(cipher.substr(0, expected.size())), HexOf(expected));
  EXPECT_EQ(DecryptAes256Cbc(cipher, key, iv), plain);

  for (const std::string& text : {std::string(), std::string("\xC3\xA9"), std::string(15, 'p'), std::string(16, 'p')}) {
    const std::string sealed = EncryptAes256Cbc(text, key, iv);
    // There is at least one byte of padding: 15 bytes give 16, but 16 give 32, and an empty text
    // gives 16.
    EXPECT_EQ(sealed.size(), (text.size() / AES_BLOCK_BYTES + 1) * AES_BLOCK_BYTES);
    EXPECT_EQ(DecryptAes256Cbc(sealed, key, iv), text);
  }

  std::string otherKey = key;
  otherKey[0] = static_cast<char>(otherKey[0] ^ 1);
  // A wrong key shows as padding that does not fit. The key, iv and text are fixed, so the outcome
  // is the same in every run.
  EXPECT_FALSE(DecryptAes256Cbc(cipher, otherKey, iv));
  // 79 bytes are no whole number of blocks, and the lines below try no blocks at all, a key one
  // byte short and an iv one byte long.
  EXPECT_FALSE(DecryptAes256Cbc(cipher.substr(1), key, iv));
  EXPECT_FALSE(DecryptAes256Cbc("", key, iv));
  EXPECT_FALSE(DecryptAes256Cbc(cipher, key.substr(1), iv));
  EXPECT_FALSE(DecryptAes256Cbc(cipher, key, iv + "x"));
  EXPECT_THROW(EncryptAes256Cbc(plain, key.substr(0, 16), iv), std::invalid_argument);
  EXPECT_THROW(EncryptAes256Cbc(plain, key, ""), std::invalid_argument);
}

TEST(Codecs, RandomBytesAreAsManyAsAskedAndNeverRepeat) {
  EXPECT_EQ(RandomBytes(0), "");
  const std::string first = RandomBytes(32);
  EXPECT_EQ(first.size(), 32u);
  // Two honest draws of 32 bytes agree with a chance of 1 in 2^256, so equality means that the
  // source repeats itself.
  EXPECT_NE(first, RandomBytes(32));
  EXPECT_NE(first, std::string(32, '\0'));
}

}  // namespace
}  // namespace velkor
