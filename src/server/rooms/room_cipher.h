#pragma once

// The seal of one connection of the room service: frames out with a counter that rises per channel, frames in only
// when they open under the key and their counter rose (protocol/rooms.h). The server seals as FROM_SERVER; the
// server's tests speak as a client with FROM_CLIENT.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/rooms.h"

namespace velkor::server {

class RoomCipher {
 public:
  explicit RoomCipher(const protocol::rooms::Key& key, std::uint8_t direction = protocol::rooms::FROM_SERVER)
      : _key(key), _direction(direction) {}

  /// The bytes of a sealed frame of that many bytes of message.
  static constexpr std::size_t SealedBytes(std::size_t plainBytes) {
    return 1 + sizeof(std::uint64_t) + plainBytes + protocol::rooms::MAC_BYTES;
  }
  /// A sealed frame of the message's bytes on the channel.
  std::string Seal(std::uint8_t channel, std::string_view plain);
  /// The same, written into `frame`, which holds SealedBytes(plain.size()): a packet's own buffer, so that what a
  /// relay sends is sealed in place rather than copied.
  void SealInto(std::uint8_t channel, std::string_view plain, std::span<std::uint8_t> frame);
  /// The first frame of a client, on the reliable channel.
  std::string SealHello(const protocol::rooms::TicketId& ticket, std::string_view plain);
  /// The bytes of a sealed frame, or nothing for a frame that was forged, altered, replayed or is not one.
  std::optional<std::string> Open(std::uint8_t channel, std::string_view frame);
  /// The same for the hello frame, whose header holds the ticket id.
  std::optional<std::string> OpenHello(std::string_view frame);

 private:
  std::string SealAfter(std::uint8_t channel, std::string frame, std::string_view plain);
  std::optional<std::string> OpenAfter(std::uint8_t channel, std::string_view frame, std::size_t headerBytes);

  protocol::rooms::Key _key;
  std::uint8_t _direction;
  std::array<std::uint64_t, protocol::rooms::CHANNEL_COUNT> _sent{};
  std::array<std::uint64_t, protocol::rooms::CHANNEL_COUNT> _received{};
};

}  // namespace velkor::server
