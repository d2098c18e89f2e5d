#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "engine/base/encoding.h"
#include "game/backend/core/service/backend_service.h"
#include "game/multiplayer/lobby/network_lobby_client.h"
#include "protocol/functions.h"
#include "protocol/rooms.h"
#include "protocol/wire.h"
#include "protocol/wrapper.h"
#include "server/rooms/room_cipher.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/game/support/test_game.h"

// Whatever a room service sends, rightly sealed or not, the game's lobby client takes it without harm: the lobby and
// its room list, rooms joined, changed and left, refusals, moves, the lobby players and the match's objects, calls,
// transfers and voice. The game signs in to a backend here that hands out a ticket to a room service here, which then
// sends the input: frames, each a two-byte length (low byte first), a byte whose lowest bit makes the rest a raw frame
// rather than a sealed one and whose next bit is the channel, and the bytes. A room service that moves the game on
// may name only this machine.
namespace {

using namespace velkor;
using namespace velkor::protocol::rooms;

constexpr auto CONNECT_WAIT = std::chrono::seconds(3);
/// Frames of the game, with the network serviced between them, that pass after each input.
constexpr int SETTLE_FRAMES = 6;

struct Fuzzed {
  TicketId ticket{};
  Key key{};
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  std::optional<server::RoomCipher> cipher;  ///< once the game's hello has come

  /// The backend: a ticket for every GetRoomTicket, and a plain success for whatever else is asked.
  LoopbackServer backend{[this](const ReceivedRequest& request) {
    auto data = Json::Object();
    if (request.head.starts_with("POST /Client/ExecuteFunction ")) {
      protocol::ExecuteFunctionResult result;
      result.functionName = std::string(ROOM_TICKET_FUNCTION);
      const auto answer =
          Json::Object({{"Ticket", EncodeBase64({reinterpret_cast<const char*>(ticket.data()), ticket.size()})},
                        {"Key", EncodeBase64({reinterpret_cast<const char*>(key.data()), key.size()})},
                        {"Port", host->address.port}});
      result.functionResult = Json(protocol::Wrap(answer.Dump()));
      data = protocol::ToJson(result);
    }
    return ServerReply{PlainReply(200, protocol::SuccessEnvelope(data), "Content-Type: application/json\r\n")};
  }};
  TestGame game;
  Ref<NetworkLobbyClient> client;

  Fuzzed() {
    if (enet_initialize() != 0) std::abort();
    for (std::size_t i = 0; i < ticket.size(); ++i) ticket[i] = static_cast<std::uint8_t>(i + 1);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(7 * i + 3);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    host = enet_host_create(&address, 4, CHANNEL_COUNT, 0, 0);
    if (!host) std::abort();
    auto& backendService = backend::BackendService::Instance();
    backendService.SetServer(backend.Url(""));
    backendService.SignIn({"fuzz-session", "FUZZ", "fuzz-entity"});
    client = game.Add<NetworkLobbyClient>();
  }

  /// Takes in what the game sent: its hello opens the conversation, which the lobby's welcome and list answer.
  void Service() {
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        peer = event.peer;
        cipher.reset();
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer) {
        peer = nullptr;
        cipher.reset();
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        const std::string_view frame(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        if (event.peer == peer && !cipher) {
          cipher.emplace(key);
          if (!cipher->OpenHello(frame)) std::abort();  // the game's first frame is not its hello
          Send(Encode(Welcome{1, "Fuzzer"}), RELIABLE_CHANNEL);
          Send(Encode(RoomList{}), RELIABLE_CHANNEL);
        } else if (event.peer == peer) {
          std::ignore = cipher->Open(event.channelID, frame);
        }
        enet_packet_destroy(event.packet);
      }
    }
  }

  void Send(std::string_view bytes, std::uint8_t channel, bool raw = false) {
    if (!peer || !cipher) return;
    const std::string frame = raw ? std::string(bytes) : cipher->Seal(channel, bytes);
    enet_peer_send(peer, channel,
                   enet_packet_create(frame.data(), frame.size(), channel ? 0 : ENET_PACKET_FLAG_RELIABLE));
  }

  void Settle(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      enet_host_flush(host);
      game.Step();
      Service();
    }
  }

  /// Into the lobby, if the last input took the game out of it; false when it does not come back.
  bool Connected() {
    if (peer && cipher) return true;
    if (!client->InLobby()) client->EnterLobby();
    const auto until = std::chrono::steady_clock::now() + CONNECT_WAIT;
    while (!(peer && cipher) && std::chrono::steady_clock::now() < until) Settle(1);
    return peer && cipher;
  }
};

Fuzzed& Fixture() {
  static auto* fuzzed = new Fuzzed;
  return *fuzzed;
}

/// A move to anywhere but this machine would send the game there.
bool StaysHere(std::string_view bytes, bool raw) {
  if (raw) return true;
  const auto message = Decode(bytes);
  const auto* moved = message ? std::get_if<Moved>(&*message) : nullptr;
  return !moved || moved->address.starts_with("127.0.0.1:");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& fuzzed = Fixture();
  if (!fuzzed.Connected()) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (rest.size() >= 3) {
    const std::size_t length = static_cast<std::uint8_t>(rest[0]) | static_cast<std::uint8_t>(rest[1]) << 8;
    const auto how = static_cast<std::uint8_t>(rest[2]);
    rest.remove_prefix(3);
    const auto bytes = rest.substr(0, length);
    rest.remove_prefix(bytes.size());
    const bool raw = how & 1;
    if (StaysHere(bytes, raw)) fuzzed.Send(bytes, (how >> 1) % CHANNEL_COUNT, raw);
  }
  fuzzed.Settle(SETTLE_FRAMES);
  return 0;
}
