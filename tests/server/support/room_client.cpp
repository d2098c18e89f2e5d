/*
 * Plays a game client against a running server so that tests can exchange room messages with it. A
 * client turns a session into a ticket, connects over ENet with the ticket's key and port, sends a
 * sealed hello and is ready once the welcome arrives. From then on, waiting for a message also
 * services the other live clients, and what arrives is opened, decoded and queued in the inbox of
 * its own client. The list of live clients has no lock, so they must all be used from one thread.
 */
#include "tests/server/support/room_client.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "engine/base/encoding.h"
#include "protocol/wrapper.h"

namespace velkor::server::test {

using namespace protocol::rooms;

namespace {

// Together with the process id this keeps emails distinct, both within a run and between test
// processes sharing a server.
int accounts = 0;
/// Every live client: each keeps all of them serviced while it waits, as their games would run side by side.
std::vector<RoomClient*> clients;

Json Ticket(ServerProcess& server, std::string_view token) {
  const auto reply =
      server.Call("ExecuteFunction",
                  Json::Object({{"FunctionName", ROOM_TICKET_FUNCTION}, {"FunctionParameter", Json::Object()}}), token);
  // The function's result is JSON wrapped in a string. A failure to unwrap or parse ends as an
  // empty value, so the one check on Ticket catches them all and reports the raw reply.
  const auto text = protocol::Unwrap(reply.Data()["FunctionResult"].StringOr());
  auto ticket = text ? Json::TryParse(*text).value_or(Json()) : Json();
  if (ticket["Ticket"].StringOr().empty()) throw std::runtime_error("no ticket: " + reply.body);
  return ticket;
}

template <std::size_t N>
std::array<std::uint8_t, N> BytesOf(const std::string& base64) {
  // Undecodable text becomes an empty string, which then fails the size check ahead of the copy.
  const auto bytes = DecodeBase64(base64).value_or("");
  std::array<std::uint8_t, N> array{};
  if (bytes.size() != N) throw std::runtime_error("a ticket of the wrong size");
  std::memcpy(array.data(), bytes.data(), N);
  return array;
}

std::string Register(ServerProcess& server, std::string_view displayName) {
  const auto email = fmt::format("member{}-{}@example.org", ++accounts, ::getpid());
  const auto registered = server.Call(
      "RegisterUser", Json::Object({{"Email", email}, {"Password", "hunter2222"}, {"DisplayName", displayName}}));
  auto token = registered.Data()["SessionToken"].StringOr();
  if (token.empty()) throw std::runtime_error("no session: " + registered.body);
  return token;
}

}  // namespace

RoomClient::RoomClient(ServerProcess& server, std::string_view displayName, std::string_view region)
    : name(displayName) {
  Open(Ticket(server, Register(server, displayName)), region);
}

RoomClient::RoomClient(ServerProcess& server, std::string_view sessionToken, std::string_view displayName,
                       std::string_view region)
    : name(displayName) {
  Open(Ticket(server, sessionToken), region);
}

void RoomClient::Open(const Json& ticket, std::string_view region) {
  // Initialized once per process; the outcome is remembered, so after a failure every later client
  // throws too.
  static const bool started = enet_initialize() == 0;
  if (!started) throw std::runtime_error("ENet could not start");
  _cipher.emplace(BytesOf<KEY_BYTES>(ticket["Key"].StringOr()), FROM_CLIENT);
  _host = enet_host_create(nullptr, 1, CHANNEL_COUNT, 0, 0);
  _host->maximumPacketSize = MAX_PACKET_BYTES;
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = static_cast<enet_uint16>(ticket["Port"].IntOr(0));
  _peer = enet_host_connect(_host, &address, CHANNEL_COUNT, 0);
  ENetEvent event;
  // Connecting only starts the handshake; servicing the host completes it, here within three
  // seconds.
  if (enet_host_service(_host, &event, 3000) <= 0 || event.type != ENET_EVENT_TYPE_CONNECT) {
    throw std::runtime_error("the room service did not answer");
  }
  const auto hello = _cipher->SealHello(BytesOf<TICKET_ID_BYTES>(ticket["Ticket"].StringOr()),
                                        Encode(EnterLobby{std::string(region), "test", name}));
  SendFrame(RELIABLE_CHANNEL, hello);
  const auto welcome = Await<Welcome>();
  if (!welcome) throw std::runtime_error("no welcome");
  id = welcome->memberId;
  // Joined last, so a constructor that throws leaves no dangling pointer in the list. The wait for
  // the welcome works without it, as ServiceAll services its own client separately.
  clients.push_back(this);
}

RoomClient::~RoomClient() {
  std::erase(clients, this);
  if (_peer && !_disconnected && !_silent) {
    enet_peer_disconnect(_peer, 0);
    // The disconnect is only queued until the host is serviced. A silent client skips this and
    // vanishes without a goodbye.
    Service(100);
  }
  enet_host_destroy(_host);
}

void RoomClient::Send(const Message& message) {
  const auto channel = ChannelOf(message);
  // The channel goes into the seal as well as the send, and the receiving side opens a frame with
  // the channel it came on, so the two must match.
  SendFrame(channel, _cipher->Seal(channel, Encode(message)), channel == RELIABLE_CHANNEL);
}

void RoomClient::SendFrame(std::uint8_t channel, std::string_view frame, bool reliable) {
  auto* packet = enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  enet_peer_send(_peer, channel, packet);
  // Sends the queued packet now instead of at the next servicing.
  enet_host_flush(_host);
}

std::optional<Message> RoomClient::Next(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (_inbox.empty() && !_disconnected && std::chrono::steady_clock::now() < until) ServiceAll();
  // Messages that arrived before a disconnect are still handed out, one per call; nothing is
  // returned only when the inbox is empty.
  if (_inbox.empty()) return std::nullopt;
  auto message = std::move(_inbox.front());
  _inbox.pop_front();
  return message;
}

void RoomClient::Drain(double seconds) {
  // Runs for the full time even when messages arrive, so that late ones are discarded too.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) ServiceAll();
  _inbox.clear();
}

void RoomClient::ServiceAll() {
  for (auto* client : clients) {
    if (client != this) client->Service(0);
  }
  // Only this client waits, up to 2 ms, which keeps the callers' loops from spinning.
  Service(2);
}

// An unserviced host acknowledges nothing, so to the server this looks like a lost connection
// rather than a leave.
void RoomClient::GoSilent() { _silent = true; }

void RoomClient::Service(int milliseconds) {
  if (_silent) return;
  ENetEvent event;
  if (enet_host_service(_host, &event, milliseconds) <= 0) return;
  do {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      const std::string_view frame(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
      // Frames that don't open or decode are dropped without a trace, so a test sees them only as
      // a message that never comes.
      if (auto plain = _cipher->Open(event.channelID, frame)) {
        if (auto message = Decode(*plain)) _inbox.push_back(std::move(*message));
      }
      // The frame is a view into the packet, so this must follow the decoding.
      enet_packet_destroy(event.packet);
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      _disconnected = true;
    }
  } while (enet_host_check_events(_host, &event) > 0);
}

}  // namespace velkor::server::test
