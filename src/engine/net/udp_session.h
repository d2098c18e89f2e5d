#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One sealed conversation with a server over UDP (ENet): a reliable, ordered channel and one whose packets come as
// they may, the latest winning. It opens with a ticket id in the clear and a key that the server shares; from then on
// every packet both ways is sealed (XChaCha20-Poly1305) under a nonce of direction, channel and a rising counter, so
// a packet that was forged, altered or replayed is dropped. Nothing waits: `Poll` moves it on and hands back what
// came, on the calling thread.

namespace velkor {

class UdpSession {
 public:
  static constexpr int KEY_BYTES = 32;
  static constexpr int TICKET_BYTES = 16;
  using Key = std::array<std::uint8_t, KEY_BYTES>;
  using Ticket = std::array<std::uint8_t, TICKET_BYTES>;

  struct Event {
    enum class Kind { Connected, Received, Closed } kind;
    std::uint8_t channel = 0;
    std::string bytes;   ///< what was received, opened
    std::string reason;  ///< why it closed
  };

  UdpSession();
  UdpSession(const UdpSession&) = delete;
  UdpSession& operator=(const UdpSession&) = delete;
  ~UdpSession();

  /// Starts connecting; `hello` is the first message, sent as soon as the connection stands.
  bool Connect(std::string_view host, int port, const Ticket& ticket, const Key& key, std::string hello);
  void Send(std::uint8_t channel, std::string_view bytes);
  /// Says goodbye; the session is closed at once, and the goodbye goes out with the next poll.
  void Close();

  /// What happened since the last poll.
  std::vector<Event> Poll();

  bool Open() const;
  /// The round trip in milliseconds; -1 while not connected.
  int RoundTripMs() const;

 private:
  struct Peer;
  std::unique_ptr<Peer> _peer;
};

}  // namespace velkor
