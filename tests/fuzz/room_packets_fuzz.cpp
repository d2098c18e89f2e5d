#include <enet/enet.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "protocol/rooms.h"
#include "server/rooms/room_cipher.h"
#include "server/rooms/room_service.h"
#include "server/rooms/room_tickets.h"

// Any packet a member may send reaches the room service, which answers the next one as before: the first byte chooses
// whether the rest goes out as a sealed message (any bytes, rightly sealed) or as a raw frame, and on which channel,
// or with its third and fourth bit both set, is the first frame of a new member: its hello, rightly sealed around
// those bytes, or raw. Two members share a room, so that the room's handlers run, not only the lobby's.
namespace {

using namespace velkor;
using namespace velkor::server;
using namespace velkor::protocol::rooms;

class Member {
 public:
  /// A member whose hello carries `first` in place of its entry to the lobby, or is `first` itself when it is raw.
  explicit Member(int port, std::optional<std::string_view> first = std::nullopt, bool raw = false) {
    const auto ticket = RoomTickets::Global().Issue("fuzz", "Fuzz");
    cipher.emplace(ticket.key, FROM_CLIENT);
    host = enet_host_create(nullptr, 1, CHANNEL_COUNT, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    peer = enet_host_connect(host, &address, CHANNEL_COUNT, 0);
    ENetEvent event;
    if (enet_host_service(host, &event, 3000) <= 0 || event.type != ENET_EVENT_TYPE_CONNECT) std::abort();
    if (raw) {
      Raw(RELIABLE_CHANNEL, first.value_or(""));
    } else {
      Raw(RELIABLE_CHANNEL,
          cipher->SealHello(ticket.id, first ? std::string(*first) : Encode(EnterLobby{"eu", "fuzz", "Fuzz"})));
    }
  }
  // Said goodbye to, so that the service forgets the member at once: a new member may be given the same port, and
  // packets of the old one's would reach it.
  ~Member() {
    enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
  }

  void Raw(std::uint8_t channel, std::string_view frame) {
    enet_peer_send(peer, channel,
                   enet_packet_create(frame.data(), frame.size(), channel ? 0 : ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
  }
  void Sealed(std::uint8_t channel, std::string_view plain) { Raw(channel, cipher->Seal(channel, plain)); }
  void Send(const Message& message) { Sealed(ChannelOf(message), Encode(message)); }

  /// Waits for a refusal, the answer to a kick of nobody, passing over whatever came first. False when the service
  /// closed the connection.
  bool AwaitRefusal(Member* other = nullptr) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string came;  // what came instead, told when nothing answers
    while (std::chrono::steady_clock::now() < until) {
      if (other) other->Drain();
      ENetEvent event;
      if (enet_host_service(host, &event, 5) <= 0) continue;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) return false;
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      const std::string_view frame(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
      const auto plain = cipher->Open(event.channelID, frame);
      std::uint64_t counter = 0;  // of the frame, told when nothing answers
      for (std::size_t i = 1; i < 9 && i < frame.size(); ++i)
        counter |= std::uint64_t{std::uint8_t(frame[i])} << (8 * (i - 1));
      enet_packet_destroy(event.packet);
      const auto message = plain ? Decode(*plain) : std::nullopt;
      came += !plain    ? fmt::format(" unsealed(channel {} counter {})", event.channelID, counter)
              : message ? fmt::format(" {}", message->index())
                        : " unread";
      const auto* refused = message ? std::get_if<Refused>(&*message) : nullptr;
      if (refused) came += fmt::format("({})", static_cast<int>(refused->refusal));
      const bool toTheKick =
          refused && (refused->refusal == Refusal::NotInRoom || refused->refusal == Refusal::NotMaster ||
                      refused->refusal == Refusal::NoSuchMember);
      if (toTheKick) return true;
    }
    fmt::print(stderr, "The service stopped answering; there came:{}\n", came);
    std::abort();
  }

  /// Takes in what came, unread, as a member that only listens.
  void Drain() {
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }

  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  std::optional<RoomCipher> cipher;
};

struct Fuzzed {
  RoomService service{RoomServiceOptions{.port = 0, .packetsPerSecond = 1e9}};
  std::optional<Member> master, fuzzer;

  Fuzzed() {
    service.Start();
    Join();
  }

  /// A member that comes with that first frame, and goes.
  void Newcomer(std::string_view first, bool raw) {
    Member newcomer(service.Port(), first, raw);
    newcomer.Drain();
  }

  void Join() {
    master.emplace(service.Port());
    fuzzer.emplace(service.Port());
    CreateRoom create;
    create.room.name = "fuzz";
    create.room.maxPlayers = 16;
    master->Send(create);
    master->Send(Spawn{1, 1, "master"});
    master->Send(Kick{-1});
    master->AwaitRefusal();
    fuzzer->Send(JoinRoom{"fuzz", ""});
    fuzzer->Send(Kick{-1});
    fuzzer->AwaitRefusal();
  }
};

Fuzzed& Fixture() {
  static const bool started = enet_initialize() == 0;
  if (!started) std::abort();
  static auto* fuzzed = new Fuzzed;
  return *fuzzed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  auto& fuzzed = Fixture();
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::uint8_t channel = (data[0] >> 1) % CHANNEL_COUNT;
  if ((data[0] >> 2 & 3) == 3) {
    fuzzed.Newcomer(bytes, data[0] & 1);
  } else if (data[0] & 1) {
    fuzzed.fuzzer->Raw(channel, bytes);
  } else {
    fuzzed.fuzzer->Sealed(channel, bytes);
  }
  // Back into the room if the input left it, then the kick whose refusal shows that the service still answers.
  fuzzed.fuzzer->Send(JoinRoom{"fuzz", ""});
  fuzzed.fuzzer->Send(Kick{-1});
  if (!fuzzed.fuzzer->AwaitRefusal(&*fuzzed.master)) {
    // A member that sent too much that is no frame is closed out; a new pair starts over.
    fuzzed.Join();
  }
  return 0;
}
