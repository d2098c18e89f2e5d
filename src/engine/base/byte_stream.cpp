/*
 * Turns integers and texts into a compact string of bytes and back. The two halves mirror each
 * other, so values must be read in the order and with the kinds they were written in. Every read
 * goes through `Bytes`, the one place that checks the length and moves forward.
 */
#include "engine/base/byte_stream.h"

namespace velkor {
namespace {

constexpr unsigned MORE = 0x80;

}  // namespace

void ByteWriter::Int32(std::int32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
}

void ByteWriter::Varint(std::uint64_t value) {
  for (; value >= MORE; value >>= 7) bytes.push_back(static_cast<char>(value | MORE));
  bytes.push_back(static_cast<char>(value));
}

void ByteWriter::SignedVarint(std::int64_t value) {
  // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and small negatives
  // still fit one byte.
  Varint(static_cast<std::uint64_t>(value) << 1 ^ static_cast<std::uint64_t>(value >> 63));
}

void ByteWriter::Text(std::string_view text) {
  Varint(text.size());
  bytes += text;
}

std::string_view ByteReader::Bytes(std::size_t count) {
  if (count > Left()) throw ByteError("the data ends early");
  const std::string_view bytes = _rest.substr(0, count);
  _rest.remove_prefix(count);
  return bytes;
}

std::int32_t ByteReader::Int32() {
  std::uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8) value |= std::uint32_t{static_cast<std::uint8_t>(Bytes(1)[0])} << shift;
  return static_cast<std::int32_t>(value);
}

std::uint64_t ByteReader::Varint(std::uint64_t most) {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const std::uint64_t byte = static_cast<std::uint8_t>(Bytes(1)[0]);
    value |= (byte & (MORE - 1)) << shift;
    // Checked before the high bit, so a number over the limit is refused even when more bytes
    // would follow.
    if (value > most) break;
    if (byte < MORE) return value;
  }
  throw ByteError("a number is too large");
}

std::int64_t ByteReader::SignedVarint() {
  const std::uint64_t folded = Varint();
  return static_cast<std::int64_t>(folded >> 1) ^ -static_cast<std::int64_t>(folded & 1);
}

}  // namespace velkor
