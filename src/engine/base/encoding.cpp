/*
 * Packs, unpacks and hashes strings of bytes. Base64 is done by hand with a small bit buffer,
 * while gzip and the CRC come from zlib. Both gzip directions set up a stream over the input and
 * share one loop, `Drain`, which collects the output chunk by chunk. Decoders answer bad input
 * with nothing instead of throwing.
 */
#include "engine/base/encoding.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "engine/base/scope_exit.h"

namespace velkor {
namespace {

constexpr std::string_view BASE64_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Adding 16 to the window bits is how zlib is told to use the gzip wrapper instead of its own.
constexpr int GZIP_WINDOW_BITS = MAX_WBITS + 16;
constexpr int GZIP_MEMORY_LEVEL = 8;

z_stream StreamOver(std::string_view bytes) {
  return {.next_in = reinterpret_cast<const Bytef*>(bytes.data()), .avail_in = static_cast<uInt>(bytes.size())};
}

/// Runs `deflate` or `inflate` to the end of its stream.
std::optional<std::string> Drain(z_stream& stream, int (*step)(z_streamp, int), int flush, std::size_t maxSize) {
  std::string result;
  for (int status = Z_OK; status != Z_STREAM_END;) {
    Bytef chunk[1 << 15];
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    status = step(&stream, flush);
    result.append(reinterpret_cast<const char*>(chunk), sizeof chunk - stream.avail_out);
    // Input that ends early lands here too, as zlib then reports `Z_BUF_ERROR`. The size is
    // checked after each chunk, so the result outgrows `maxSize` by at most one chunk before the
    // loop stops.
    if ((status != Z_OK && status != Z_STREAM_END) || result.size() > maxSize) return std::nullopt;
  }
  return result;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  std::string text;
  unsigned pending = 0;
  int bits = 0;
  for (const unsigned char byte : bytes) {
    pending = pending << 8 | byte;
    // Bits already written stay in `pending` above the ones still due; the mask drops them.
    for (bits += 8; bits >= 6; bits -= 6) text += BASE64_DIGITS[pending >> (bits - 6) & 63];
  }
  // Leftover bits are filled up with zeros on the right. The byte 0x4D gives 19 (T), then 01
  // becomes 010000 = 16 (Q), and padding makes it "TQ==".
  if (bits > 0) text += BASE64_DIGITS[pending << (6 - bits) & 63];
  return text.append((4 - text.size() % 4) % 4, '=');
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // Only padding at the end is taken off. An '=' anywhere else is not among the digits and fails
  // the lookup below.
  text.remove_suffix(text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0);
  std::string bytes;
  unsigned pending = 0;
  int bits = 0;
  for (const char digit : text) {
    const std::size_t value = BASE64_DIGITS.find(digit);
    if (value == BASE64_DIGITS.npos) return std::nullopt;
    pending = pending << 6 | static_cast<unsigned>(value);
    for (bits += 6; bits >= 8; bits -= 8) bytes += static_cast<char>(pending >> (bits - 8));
  }
  return bytes;
}

std::string Gzip(std::string_view bytes) {
  z_stream stream = StreamOver(bytes);
  // A window no larger than the input loses nothing, and a short text then costs a few kilobytes to pack instead of
  // the quarter megabyte of the full window. Any reader takes the stream: the window is not part of the format.
  int windowBits = 9;
  while (windowBits < MAX_WBITS && (std::size_t{1} << windowBits) < bytes.size()) ++windowBits;
  // Grows with the window: 1000 bytes need 10 window bits and get level 4, while 14 bits and more
  // get level 8.
  const int memoryLevel = std::clamp(windowBits - 6, 3, GZIP_MEMORY_LEVEL);
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits + 16, memoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::bad_alloc();
  }
  const ScopeExit end([&] { deflateEnd(&stream); });
  // With `npos` as the limit the size check cannot fail, so `value()` throws only if `deflate`
  // itself reports an error.
  return Drain(stream, deflate, Z_FINISH, std::string::npos).value();
}

std::optional<std::string> Gunzip(std::string_view bytes, std::size_t maxSize) {
  z_stream stream = StreamOver(bytes);
  if (inflateInit2(&stream, GZIP_WINDOW_BITS) != Z_OK) return std::nullopt;
  const ScopeExit end([&] { inflateEnd(&stream); });
  return Drain(stream, inflate, Z_NO_FLUSH, maxSize);
}

std::uint32_t Crc32(std::string_view bytes) {
  return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// FNV-1a, with the high bits folded down at the end.
std::uint64_t StableHash(std::string_view bytes, std::uint64_t seed) {
  std::uint64_t hash = 0xCBF29CE484222325u ^ seed * 0x9E3779B97F4A7C15u;
  for (const unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001B3u;
  // Multiplication carries upwards only, so without this the low bits would never depend on the
  // high ones.
  return hash ^ hash >> 32;
}

}  // namespace velkor
