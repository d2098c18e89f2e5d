#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velkor {

/// Bytes that end early or make no sense.
struct ByteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Appends numbers, low byte first, and texts to a string of bytes.
struct ByteWriter {
  std::string bytes;

  void Int32(std::int32_t value);

  /// Seven bits a byte, with the high bit set on all but the last.
  void Varint(std::uint64_t value);
  void SignedVarint(std::int64_t value);  ///< short when it is near zero

  /// Its length as a varint, then its bytes.
  void Text(std::string_view text);
};

/// Reads what a `ByteWriter` wrote, from bytes that may be anything. Every read can throw `ByteError`.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : _rest(bytes) {}

  std::size_t Left() const { return _rest.size(); }

  std::string_view Bytes(std::size_t count);
  std::int32_t Int32();
  std::uint64_t Varint(std::uint64_t most = std::numeric_limits<std::uint64_t>::max());
  std::int64_t SignedVarint();
  std::string_view Text() { return Bytes(Varint()); }

 private:
  std::string_view _rest;
};

}  // namespace velkor
