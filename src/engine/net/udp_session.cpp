/*
 * Runs one encrypted client session over ENet. Connect builds host and peer aside and keeps them
 * only once each step has worked; Poll then does the network work, sends the hello and turns
 * ENet's events into the session's own. Outgoing bytes pass through Seal and then Put, incoming
 * ones through OpenFrame, all under one key but with separate counters for each direction and
 * channel. Poll must be called regularly: without it no connection comes about, nothing is
 * received and what Send queued stays where it is.
 */
#include "engine/net/udp_session.h"

#include <enet/enet.h>
#include <sodium.h>

#include <chrono>
#include <stdexcept>

namespace velkor {
namespace {

// The frame layout of the server's room wire: a tag, for the first frame the ticket, a little-endian counter, and the
// sealed bytes with their tag; the header is the additional data.
constexpr std::uint8_t FRAME_HELLO = 0x48;
constexpr std::uint8_t FRAME_SEALED = 0x53;
constexpr std::uint8_t FROM_CLIENT = 1;
constexpr std::uint8_t FROM_SERVER = 2;
constexpr int CHANNELS = 2;
constexpr std::size_t MAC_BYTES = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// A sealed frame is 25 bytes longer than its message (9 of header, 16 of MAC) and the hello 41, so
// a message of 16 MiB still fits.
constexpr std::size_t MAX_PACKET_BYTES = (16 << 20) + 4096;
/// The reliable bytes kept in flight, as the room service keeps them: ENet's own most, 64 kB, would take a 1 MB
/// transfer 1.6 s at a round trip of 100 ms.
constexpr std::uint32_t RELIABLE_WINDOW_BYTES = 256 << 10;
constexpr auto CONNECT_PATIENCE = std::chrono::seconds(5);

// A nonce must not repeat under one key. Direction and channel keep apart the streams that count
// through the same numbers, and the counter keeps apart the frames of one stream. Counter 258 on
// channel 1 from the client gives the bytes 1, 1, 2, 1 and then zeros.
std::array<std::uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> NonceOf(std::uint8_t direction,
                                                                               std::uint8_t channel,
                                                                               std::uint64_t counter) {
  std::array<std::uint8_t, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES> nonce{};
  nonce[0] = direction;
  nonce[1] = channel;
  for (int i = 0; i < 8; ++i) nonce[2 + i] = static_cast<std::uint8_t>(counter >> (8 * i));
  return nonce;
}

bool StartLibraries() {
  // The static runs this once for the process, so a failure is remembered and not tried again.
  // sodium_init returns 1 when the library was already set up, which counts as success.
  static const bool started = sodium_init() >= 0 && enet_initialize() == 0;
  return started;
}

}  // namespace

struct UdpSession::Peer {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  Key key{};
  Ticket ticket{};
  std::string hello;
  bool connected = false;
  bool closed = false;
  std::chrono::steady_clock::time_point started;
  // Both counters start at zero with each new Peer, so a key used again for a second session would
  // repeat its nonces.
  std::array<std::uint64_t, CHANNELS> sent{};
  std::array<std::uint64_t, CHANNELS> received{};

  ~Peer() {
    // The goodbye has to go out before the host is destroyed, since the peer belongs to the host.
    // A session that is already closed has nothing left to say.
    if (peer && connected && !closed) {
      enet_peer_disconnect_now(peer, 0);
    }
    if (host) enet_host_destroy(host);
  }

  std::string Seal(std::uint8_t channel, std::string frame, std::string_view plain) {
    // Counting starts at 1, because a receiver that starts at 0, as OpenFrame does, refuses
    // anything not above its last counter.
    const auto counter = ++sent[channel];
    for (int i = 0; i < 8; ++i) frame.push_back(static_cast<char>(counter >> (8 * i)));
    // All that stands in the frame so far is authenticated but stays readable: 9 bytes for a
    // sealed frame, 25 for the hello with its ticket. A plain text of 100 bytes thus becomes a
    // sealed frame of 125.
    const auto header = frame.size();
    frame.resize(header + plain.size() + MAC_BYTES);
    const auto nonce = NonceOf(FROM_CLIENT, channel, counter);
    unsigned long long sealed = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(frame.data() + header), &sealed,
                                               reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                               reinterpret_cast<const unsigned char*>(frame.data()), header, nullptr,
                                               nonce.data(), key.data());
    frame.resize(header + sealed);
    return frame;
  }

  bool OpenFrame(std::uint8_t channel, std::string_view frame, std::string& plain) {
    constexpr std::size_t HEADER_BYTES = 9;
    // The length check comes before the first byte is read and keeps the subtraction below from
    // wrapping round. The shortest frame that passes has 25 bytes and carries an empty message.
    if (channel >= CHANNELS || frame.size() < HEADER_BYTES + MAC_BYTES ||
        static_cast<std::uint8_t>(frame[0]) != FRAME_SEALED) {
      return false;
    }
    std::uint64_t counter = 0;
    for (int i = 0; i < 8; ++i) counter |= std::uint64_t{static_cast<unsigned char>(frame[1 + i])} << (8 * i);
    // Gaps are accepted and steps back are not: after 5, a 9 passes, but a 3 or another 5 is
    // dropped.
    if (counter <= received[channel]) return false;
    const auto nonce = NonceOf(FROM_SERVER, channel, counter);
    plain.resize(frame.size() - HEADER_BYTES - MAC_BYTES);
    unsigned long long opened = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &opened, nullptr,
            reinterpret_cast<const unsigned char*>(frame.data() + HEADER_BYTES), frame.size() - HEADER_BYTES,
            reinterpret_cast<const unsigned char*>(frame.data()), HEADER_BYTES, nonce.data(), key.data()) != 0) {
      return false;
    }
    // The counter moves only once the frame has proved genuine; otherwise a bad frame with a huge
    // counter would shut out all the good ones after it.
    received[channel] = counter;
    plain.resize(opened);
    return true;
  }

  void Put(std::uint8_t channel, const std::string& frame) {
    auto* packet = enet_packet_create(frame.data(), frame.size(), channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet owns the packet once it is queued; when queueing fails, it is still ours to destroy.
    if (enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
  }
};

UdpSession::UdpSession() = default;
// Defined here, where Peer is complete, because the unique_ptr needs the whole type to delete it.
UdpSession::~UdpSession() = default;

// Ends any earlier session first, even if the new attempt then fails. True means only that the
// attempt has begun; Poll reports how it turns out. Looking up the host name may block. The port
// must fit in 16 bits, as the cast drops the rest.
bool UdpSession::Connect(std::string_view host, int port, const Ticket& ticket, const Key& key, std::string hello) {
  _peer.reset();
  if (!StartLibraries()) return false;
  auto peer = std::make_unique<Peer>();
  peer->host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
  if (!peer->host) return false;
  peer->host->maximumPacketSize = MAX_PACKET_BYTES;
  ENetAddress address{};
  if (enet_address_set_host(&address, std::string(host).c_str()) != 0) return false;
  address.port = static_cast<enet_uint16>(port);
  peer->peer = enet_host_connect(peer->host, &address, CHANNELS, 0);
  if (!peer->peer) return false;
  peer->key = key;
  peer->ticket = ticket;
  peer->hello = std::move(hello);
  peer->started = std::chrono::steady_clock::now();
  _peer = std::move(peer);
  return true;
}

// Bytes sent while the session is not open are dropped without notice. Otherwise they are queued,
// and leave with the next Poll.
void UdpSession::Send(std::uint8_t channel, std::string_view bytes) {
  if (!Open() || channel >= CHANNELS) return;
  _peer->Put(channel, _peer->Seal(channel, std::string(1, static_cast<char>(FRAME_SEALED)), bytes));
}

void UdpSession::Close() {
  if (!_peer) return;
  if (_peer->connected && !_peer->closed) {
    // ENet discards what is still queued for a peer when it is told to disconnect, so messages
    // sent since the last Poll may be lost. No Closed event follows a close from this side.
    enet_peer_disconnect(_peer->peer, 0);
    enet_host_flush(_peer->host);
  }
  _peer->closed = true;
}

bool UdpSession::Open() const { return _peer && _peer->connected && !_peer->closed; }

int UdpSession::RoundTripMs() const { return Open() ? static_cast<int>(_peer->peer->roundTripTime) : -1; }

std::vector<UdpSession::Event> UdpSession::Poll() {
  std::vector<Event> events;
  if (!_peer) return events;
  // A closed session is still served, so that ENet can finish the disconnect. Late packets are
  // handed to us and must be freed, though nobody reads them.
  if (_peer->closed) {
    ENetEvent event;
    while (enet_host_service(_peer->host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    return events;
  }
  const auto close = [&](std::string reason) {
    // Setting the flag ends the event loop and skips the patience check below, so a session
    // reports Closed only once.
    _peer->closed = true;
    events.push_back({Event::Kind::Closed, 0, {}, std::move(reason)});
  };
  // ENet sets a peer's window back to its own most whenever the peers of either host change.
  if (_peer->connected) _peer->peer->windowSize = RELIABLE_WINDOW_BYTES;
  ENetEvent event;
  // Only this call may touch the socket; the loop then drains the events already queued, and so
  // Poll does not wait. A negative result, an error, ends the loop like an empty queue.
  int served = enet_host_service(_peer->host, &event, 0);
  while (served > 0 && !_peer->closed) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        _peer->connected = true;
        std::string prefix(1, static_cast<char>(FRAME_HELLO));
        prefix.append(reinterpret_cast<const char*>(_peer->ticket.data()), _peer->ticket.size());
        // The hello is sealed before the caller learns of the connection, and Send refuses until
        // then, so it always takes counter 1 on channel 0.
        _peer->Put(0, _peer->Seal(0, std::move(prefix), _peer->hello));
        events.push_back({Event::Kind::Connected});
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        std::string plain;
        const std::string_view frame(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        if (_peer->OpenFrame(event.channelID, frame, plain)) {
          events.push_back({Event::Kind::Received, event.channelID, std::move(plain)});
        }
        // The frame is a view into this packet, so the packet may go only after OpenFrame has
        // written the plain text elsewhere.
        enet_packet_destroy(event.packet);
        break;
      }
      // ENet raises the same event when a peer times out, so "ServerClosed" also covers a lost
      // link.
      case ENET_EVENT_TYPE_DISCONNECT: close(_peer->connected ? "ServerClosed" : "ConnectFailed"); break;
      case ENET_EVENT_TYPE_NONE: break;
    }
    if (!_peer->closed) served = enet_host_check_events(_peer->host, &event);
  }
  // Checked after the events, so a connection that is found in this very poll still counts,
  // however late.
  if (!_peer->closed && !_peer->connected && std::chrono::steady_clock::now() - _peer->started > CONNECT_PATIENCE) {
    close("ConnectFailed");
  }
  // Sends the hello, and anything else queued since the socket was served, now instead of at the
  // next poll.
  if (!_peer->closed) enet_host_flush(_peer->host);
  return events;
}

}  // namespace velkor
