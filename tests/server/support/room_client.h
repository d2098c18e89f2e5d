#pragma once

// A member of the room service for a test: a real ENet client on loopback that signs up on the server, takes a
// ticket, and then speaks the sealed wire, one blocking step at a time.

#include <enet/enet.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/rooms.h"
#include "server/rooms/room_cipher.h"
#include "tests/server/support/server_process.h"

namespace velkor::server::test {

class RoomClient {
 public:
  /// Registers an account of that display name, connects and enters the lobby of the region.
  RoomClient(ServerProcess& server, std::string_view displayName, std::string_view region = "eu");
  /// Connects as the account of a session, whose display name is `displayName`.
  RoomClient(ServerProcess& server, std::string_view sessionToken, std::string_view displayName,
             std::string_view region);
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;
  ~RoomClient();

  void Send(const protocol::rooms::Message& message);
  /// Raw bytes on a channel, past the seal.
  void SendFrame(std::uint8_t channel, std::string_view frame, bool reliable = true);
  /// The next message, or nothing after the wait.
  std::optional<protocol::rooms::Message> Next(double seconds = 5);
  /// Waits for a message of that kind, passing over the others.
  template <typename T>
  std::optional<T> Await(double seconds = 5) {
    while (auto message = Next(seconds)) {
      if (auto* found = std::get_if<T>(&*message)) return *found;
    }
    return std::nullopt;
  }
  /// Lets everything that came in so far go.
  void Drain(double seconds = 0.2);
  /// Stops answering, as a game that froze; the server hears nothing more from it.
  void GoSilent();
  bool Disconnected() const { return _disconnected; }

  std::int32_t id = 0;
  std::string name;
  RoomCipher& Cipher() { return *_cipher; }

 private:
  void Open(const Json& ticket, std::string_view region);
  void Service(int milliseconds);
  void ServiceAll();

  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
  std::optional<RoomCipher> _cipher;
  std::deque<protocol::rooms::Message> _inbox;
  bool _disconnected = false;
  bool _silent = false;
};

}  // namespace velkor::server::test
