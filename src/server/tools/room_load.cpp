// velkor-room-load: simulated members in the rooms of a velkor-server on this machine. Each signs in with a device
// login, takes a ticket, joins a room of `--room-size` members over its own ENet connection, spawns one object and
// writes its state `--rate` times a second; every state that the room relays to the others is timed from when it
// was sent. Then one member sends a reliable transfer of `--transfer-kb` to another. Prints "name value" lines.
//
//   velkor-room-load --port P [--members N] [--room-size 8] [--rate 20] [--seconds S] [--threads T] [--transfer-kb K]

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/encoding.h"
#include "engine/base/json.h"
#include "protocol/rooms.h"
#include "protocol/wrapper.h"
#include "server/rooms/room_cipher.h"
#include "server/tools/histogram.h"

namespace velkor::server {
namespace {

using namespace protocol::rooms;
using Clock = std::chrono::steady_clock;

// Bounds that keep a run from turning into something else.
constexpr int MOST_MEMBERS = 8000;
constexpr int MOST_SECONDS = 120;
constexpr std::size_t STATE_BYTES = 64;  ///< a vehicle's state: position, rotation, velocity, inputs
constexpr auto JOIN_RETRY = std::chrono::milliseconds(200);
constexpr auto SET_UP_PATIENCE = std::chrono::seconds(60);

struct Options {
  int port = 0;
  int members = 3000;
  int roomSize = 8;
  int rate = 20;
  int seconds = 10;
  int threads = 4;
  int transferKb = 1024;
};

/// One blocking HTTP/1.1 POST to the server on loopback; the reply's body, or nothing.
std::optional<std::string> Post(int port, std::string_view path, std::string_view body, std::string_view session = {}) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  if (sock < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::optional<std::string> reply;
  if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    auto request = fmt::format(
        "POST {} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Content-Length: {}\r\nConnection: close\r\n",
        path, body.size());
    if (!session.empty()) request += fmt::format("X-Velkor-Session: {}\r\n", session);
    request += "\r\n";
    request += body;
    if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      std::string received;
      char buffer[16384];
      for (ssize_t got; (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) received.append(buffer, got);
      if (const auto start = received.find("\r\n\r\n"); start != std::string::npos) reply = received.substr(start + 4);
    }
  }
  ::close(sock);
  return reply;
}

struct Ticket {
  TicketId id{};
  Key key{};
};

std::optional<Ticket> TakeTicket(int port, int index) {
  const auto login =
      Post(port, "/Client/LoginWithDevice",
           fmt::format(R"({{"DeviceId": "room-load-{}-{}", "CreateAccount": true}})", ::getpid(), index));
  const auto session = login ? Json::TryParse(*login).value_or(Json())["data"]["SessionToken"].StringOr() : "";
  if (session.empty()) return std::nullopt;
  const auto answer =
      Post(port, "/Client/ExecuteFunction",
           fmt::format(R"({{"FunctionName": "{}", "FunctionParameter": {{}}}})", ROOM_TICKET_FUNCTION), session);
  const auto wrapped = answer ? Json::TryParse(*answer).value_or(Json())["data"]["FunctionResult"].StringOr() : "";
  const auto text = protocol::Unwrap(wrapped);
  const auto result = text ? Json::TryParse(*text).value_or(Json()) : Json();
  const auto id = DecodeBase64(result["Ticket"].StringOr());
  const auto key = DecodeBase64(result["Key"].StringOr());
  if (!id || !key || id->size() != TICKET_ID_BYTES || key->size() != KEY_BYTES) return std::nullopt;
  Ticket ticket;
  std::memcpy(ticket.id.data(), id->data(), TICKET_ID_BYTES);
  std::memcpy(ticket.key.data(), key->data(), KEY_BYTES);
  return ticket;
}

std::int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

struct Tally {
  std::atomic<int> ready = 0;
  std::atomic<int> failed = 0;
  std::atomic<bool> sending = false;
  std::atomic<std::int64_t> sent = 0;
  std::atomic<std::int64_t> expected = 0;
  std::atomic<std::int64_t> received = 0;
  std::mutex mutex;
  Histogram relay;
};

class Member {
 public:
  Member(int index, const Options& options, Ticket ticket, Tally& tally)
      : _index(index),
        _room(index / options.roomSize),
        _options(options),
        _ticket(ticket),
        _tally(tally),
        _cipher(ticket.key, FROM_CLIENT) {
    _host = enet_host_create(nullptr, 1, CHANNEL_COUNT, 0, 0);
    _host->maximumPacketSize = MAX_PACKET_BYTES;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(options.port);
    _peer = enet_host_connect(_host, &address, CHANNEL_COUNT, 0);
  }
  Member(const Member&) = delete;
  Member& operator=(const Member&) = delete;
  ~Member() {
    if (_peer) enet_peer_disconnect_now(_peer, 0);
    enet_host_destroy(_host);
  }

  bool Ready() const { return _objectId != 0; }
  bool IsCreator() const { return _index % _options.roomSize == 0; }
  const Histogram& Relay() const { return _relay; }
  /// Nanoseconds from sending the transfer to its arrival, or nothing while it has not come.
  std::optional<std::int64_t> TransferArrived() const {
    const std::int64_t at = _transferReceived;
    return at ? std::optional(at) : std::nullopt;
  }
  std::int64_t TransferStart() const { return _transferStart; }

  /// Takes in what came and sends what is due.
  void Tick() {
    ENetEvent event;
    while (enet_host_service(_host, &event, 0) > 0) Handle(event);
    const auto now = Clock::now();
    if (_welcomed && !_joined && !IsCreator() && now >= _nextJoin) {
      Send(JoinRoom{RoomName(), ""});
      _nextJoin = now + JOIN_RETRY;
    }
    if (Ready() && _tally.sending && now >= _nextState) {
      std::string state(STATE_BYTES, '\0');
      const auto stamp = NowNanos();
      std::memcpy(state.data(), &stamp, sizeof stamp);
      Send(SetState{_objectId, std::move(state)});
      _tally.sent.fetch_add(1, std::memory_order_relaxed);
      _tally.expected.fetch_add(_roomMembers - 1, std::memory_order_relaxed);
      _nextState = (_nextState == Clock::time_point{} ? now : _nextState) +
                   std::chrono::nanoseconds(1'000'000'000 / _options.rate);
    }
    enet_host_flush(_host);
  }

  void SendTransferTo(int member, std::size_t bytes) {
    _transferStart = NowNanos();
    Send(Transfer{member, {77, 0, 0, 0, 88}, std::string(bytes, 'm')});
  }
  int Id() const { return _id; }

 private:
  std::string RoomName() const { return fmt::format("load-{}", _room); }

  void Handle(const ENetEvent& event) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      const auto hello = _cipher.SealHello(_ticket.id, Encode(EnterLobby{"load", "load", "Load"}));
      enet_peer_send(_peer, RELIABLE_CHANNEL,
                     enet_packet_create(hello.data(), hello.size(), ENET_PACKET_FLAG_RELIABLE));
      return;
    }
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      _peer = nullptr;
      _tally.failed.fetch_add(1);
      return;
    }
    if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
    const std::string_view frame(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
    const auto plain = _cipher.Open(event.channelID, frame);
    enet_packet_destroy(event.packet);
    if (const auto message = plain ? Decode(*plain) : std::nullopt) Receive(*message);
  }

  void Receive(const Message& message) {
    if (const auto* m = std::get_if<Welcome>(&message)) {
      _id = m->memberId;
      _welcomed = true;
      if (IsCreator()) {
        CreateRoom create;
        create.room.name = RoomName();
        create.room.maxPlayers = _options.roomSize;
        Send(create);
      }
    } else if (const auto* m = std::get_if<Joined>(&message)) {
      _joined = true;
      _roomMembers = static_cast<int>(m->room.members.size());
      Send(Spawn{1, 9, std::string(STATE_BYTES, '\0')});
    } else if (const auto* m = std::get_if<RoomChanged>(&message)) {
      _roomMembers = static_cast<int>(m->room.members.size());
    } else if (const auto* m = std::get_if<ObjectSpawned>(&message)) {
      if (m->owner == _id && m->localTag == 1 && !_objectId) {
        _objectId = m->objectId;
        _tally.ready.fetch_add(1);
      }
    } else if (const auto* m = std::get_if<ObjectState>(&message)) {
      if (m->state.size() < sizeof(std::int64_t)) return;
      std::int64_t stamp = 0;
      std::memcpy(&stamp, m->state.data(), sizeof stamp);
      _relay.Add((NowNanos() - stamp) / 1000);
      _tally.received.fetch_add(1, std::memory_order_relaxed);
    } else if (std::holds_alternative<TransferReceived>(message)) {
      _transferReceived = NowNanos();
    }
  }

  void Send(const Message& message);

  int _index;
  int _room;
  const Options& _options;
  Ticket _ticket;
  Tally& _tally;
  RoomCipher _cipher;
  ENetHost* _host = nullptr;
  ENetPeer* _peer = nullptr;
  int _id = 0;
  bool _welcomed = false;
  bool _joined = false;
  int _roomMembers = 1;
  std::uint32_t _objectId = 0;
  Clock::time_point _nextJoin;
  Clock::time_point _nextState;
  Histogram _relay;
  std::atomic<std::int64_t> _transferReceived = 0;  ///< when the transfer came, in nanoseconds of the clock
  std::int64_t _transferStart = 0;
};

void Member::Send(const Message& message) {
  if (!_peer) return;
  const auto channel = ChannelOf(message);
  const auto frame = _cipher.Seal(channel, Encode(message));
  enet_peer_send(
      _peer, channel,
      enet_packet_create(frame.data(), frame.size(), channel == RELIABLE_CHANNEL ? ENET_PACKET_FLAG_RELIABLE : 0));
}

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

[[noreturn]] void Refuse(std::string_view why) {
  std::fprintf(stderr, "velkor-room-load: %.*s\n", static_cast<int>(why.size()), why.data());
  std::exit(2);
}

Options ReadSwitches(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const auto value = Number(argv[i + 1]);
    if (!value) Refuse(fmt::format("{} takes a number", name));
    if (name == "--port")
      options.port = *value;
    else if (name == "--members")
      options.members = std::clamp(*value, 2, MOST_MEMBERS);
    else if (name == "--room-size")
      options.roomSize = std::clamp(*value, 2, MAX_MEMBERS);
    else if (name == "--rate")
      options.rate = std::clamp(*value, 1, 100);
    else if (name == "--seconds")
      options.seconds = std::clamp(*value, 1, MOST_SECONDS);
    else if (name == "--threads")
      options.threads = std::clamp(*value, 1, 64);
    else if (name == "--transfer-kb")
      options.transferKb = std::clamp(*value, 1, static_cast<int>(MAX_TRANSFER_BYTES >> 10));
    else
      Refuse(fmt::format("unknown switch {}", name));
  }
  if (options.port <= 0) Refuse("--port is needed");
  return options;
}

int Run(const Options& options) {
  if (enet_initialize() != 0) Refuse("ENet could not start");
  Tally tally;
  // The tickets first, over HTTP, from all threads at once.
  std::vector<std::optional<Ticket>> tickets(options.members);
  {
    std::vector<std::thread> takers;
    takers.reserve(static_cast<std::size_t>(options.threads) * 4);
    std::atomic<int> next = 0;
    for (int t = 0; t < options.threads * 4; ++t) {
      takers.emplace_back([&] {
        for (int i; (i = next++) < options.members;) tickets[i] = TakeTicket(options.port, i);
      });
    }
    for (auto& taker : takers) taker.join();
  }
  std::vector<std::unique_ptr<Member>> members;
  members.reserve(tickets.size());
  for (int i = 0; i < options.members; ++i) {
    const auto& ticket = tickets[i];
    if (!ticket) {
      std::fprintf(stderr, "velkor-room-load: no ticket for member %d\n", i);
      return 1;
    }
    members.push_back(std::make_unique<Member>(i, options, *ticket, tally));
  }

  // Each thread drives a share of the members; the first runs the schedule as well.
  std::atomic<bool> done = false;
  const auto drive = [&](int thread) {
    while (!done) {
      for (std::size_t i = thread; i < members.size(); i += options.threads) members[i]->Tick();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(options.threads));
  for (int t = 0; t < options.threads; ++t) threads.emplace_back(drive, t);

  const auto giveUp = Clock::now() + SET_UP_PATIENCE;
  while (tally.ready < options.members && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int ready = tally.ready;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last joiners' room changes settle
  tally.sending = true;
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  tally.sending = false;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // what is under way arrives
  const std::int64_t sent = tally.sent, expected = tally.expected, received = tally.received;

  // One reliable transfer, of the given size, between the first two members of the first room.
  members[0]->SendTransferTo(members[1]->Id(), static_cast<std::size_t>(options.transferKb) << 10);
  const auto transferGiveUp = Clock::now() + std::chrono::seconds(30);
  while (!members[1]->TransferArrived() && Clock::now() < transferGiveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  done = true;
  for (auto& thread : threads) thread.join();

  Histogram relay;
  for (const auto& member : members) relay.Merge(member->Relay());
  const auto arrived = members[1]->TransferArrived();
  const double transferMs = arrived ? static_cast<double>(*arrived - members[0]->TransferStart()) / 1e6 : -1;
  std::printf(
      "members %d\nready %d\nstates_sent %lld\nstates_per_second %.0f\nrelays_expected %lld\n"
      "relays_received %lld\nrelays_lost %lld\nrelay_p50_ms %.2f\nrelay_p99_ms %.2f\ntransfer_kb %d\n"
      "transfer_ms %.1f\ndisconnected %d\n",
      options.members, ready, static_cast<long long>(sent), static_cast<double>(sent) / options.seconds,
      static_cast<long long>(expected), static_cast<long long>(received),
      static_cast<long long>(std::max<std::int64_t>(0, expected - received)), relay.PercentileMs(50),
      relay.PercentileMs(99), options.transferKb, transferMs, tally.failed.load());
  members.clear();
  enet_deinitialize();
  return ready == options.members ? 0 : 1;
}

}  // namespace
}  // namespace velkor::server

int main(int argc, char** argv) { return velkor::server::Run(velkor::server::ReadSwitches(argc, argv)); }
