// velkor-room-load: simulated members in the rooms of a velkor-server on this machine. Each signs in with a device
// login, takes a ticket, joins a room of `--room-size` members over its own ENet connection, spawns one object and
// writes its state `--rate` times a second; every state that the room relays to the others is timed from when it
// was sent. Then one member sends a reliable transfer of `--transfer-kb` to another. Prints "name value" lines.
//
// With `--link-delay-ms` or `--link-loss`, every member reaches the server through a link of this program that holds
// each datagram that long on its way in and again on its way out, and drops that share of them (in hundredths of a
// percent, by a seeded draw), as a player far from the server has: for the transfer on a bad line.
//
// The processor time that the members took while their states flowed is printed too, and with `--server-pid` the
// server's: time per state relayed, which a machine shared with other work changes less than it changes latency.
//
//   velkor-room-load --port P [--members N] [--room-size 8] [--rate 20] [--seconds S] [--threads T] [--transfer-kb K]
//                    [--link-delay-ms D] [--link-loss L] [--server-pid PID]

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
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
constexpr int MOST_MEMBERS = 20000;
constexpr int MOST_SECONDS = 120;
constexpr std::size_t STATE_BYTES = 64;  ///< a vehicle's state: position, rotation, velocity, inputs
constexpr int ROOMS_PER_LOBBY = MAX_ROOMS_PER_LOBBY / 2;
constexpr auto JOIN_RETRY = std::chrono::milliseconds(200);
constexpr auto SET_UP_PATIENCE = std::chrono::seconds(90);
/// How often a member that sends nothing is serviced all the same, for ENet's acknowledgements and retries.
constexpr auto SERVICE_EVERY = std::chrono::milliseconds(10);

struct Options {
  int port = 0;
  int members = 3000;
  int roomSize = 8;
  int rate = 20;
  int seconds = 10;
  int threads = 4;
  int transferKb = 1024;
  int linkDelayMs = 0;
  int linkLoss = 0;  ///< in hundredths of a percent
  int serverPid = 0;
};

/// A blocking HTTP/1.1 connection to the server on loopback, kept open from one request to the next, as a game keeps
/// it: tens of thousands of members that each opened their own would use up the machine's ports.
class HttpLine {
 public:
  explicit HttpLine(int port) : _port(port) {}
  HttpLine(const HttpLine&) = delete;
  HttpLine& operator=(const HttpLine&) = delete;
  ~HttpLine() { Close(); }

  /// The reply's body, or nothing; a connection that failed is opened again for the next.
  std::optional<std::string> Post(std::string_view path, std::string_view body, std::string_view session = {}) {
    if (_sock < 0 && !Open()) return std::nullopt;
    auto request =
        fmt::format("POST {} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: {}\r\n",
                    path, body.size());
    if (!session.empty()) request += fmt::format("X-Velkor-Session: {}\r\n", session);
    request += "\r\n";
    request += body;
    if (::send(_sock, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
      Close();
      return std::nullopt;
    }
    auto reply = Read();
    if (!reply) Close();
    return reply;
  }

 private:
  bool Open() {
    _sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_sock >= 0 && ::connect(_sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    Close();
    return false;
  }

  void Close() {
    if (_sock >= 0) ::close(_sock);
    _sock = -1;
    _received.clear();
  }

  /// One reply, by its Content-Length.
  std::optional<std::string> Read() {
    std::size_t headerEnd;
    while ((headerEnd = _received.find("\r\n\r\n")) == std::string::npos) {
      if (!Receive()) return std::nullopt;
    }
    std::string header = _received.substr(0, headerEnd);
    std::ranges::transform(header, header.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto field = header.find("content-length:");
    if (field == std::string::npos) return std::nullopt;
    const std::size_t length = std::strtoul(header.c_str() + field + 15, nullptr, 10);
    const std::size_t start = headerEnd + 4;
    while (_received.size() < start + length) {
      if (!Receive()) return std::nullopt;
    }
    auto body = _received.substr(start, length);
    _received.erase(0, start + length);
    return body;
  }

  bool Receive() {
    char buffer[16384];
    const ssize_t got = ::recv(_sock, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    _received.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  int _port;
  int _sock = -1;
  std::string _received;
};

struct Ticket {
  TicketId id{};
  Key key{};
  int port = 0;  ///< of the room service's host that the ticket names
};

std::optional<Ticket> TakeTicket(HttpLine& line, int index) {
  const auto login =
      line.Post("/Client/LoginWithDevice",
                fmt::format(R"({{"DeviceId": "room-load-{}-{}", "CreateAccount": true}})", ::getpid(), index));
  const auto session = login ? Json::TryParse(*login).value_or(Json())["data"]["SessionToken"].StringOr() : "";
  if (session.empty()) return std::nullopt;
  const auto answer =
      line.Post("/Client/ExecuteFunction",
                fmt::format(R"({{"FunctionName": "{}", "FunctionParameter": {{}}}})", ROOM_TICKET_FUNCTION), session);
  const auto wrapped = answer ? Json::TryParse(*answer).value_or(Json())["data"]["FunctionResult"].StringOr() : "";
  const auto text = protocol::Unwrap(wrapped);
  const auto result = text ? Json::TryParse(*text).value_or(Json()) : Json();
  const auto id = DecodeBase64(result["Ticket"].StringOr());
  const auto key = DecodeBase64(result["Key"].StringOr());
  if (!id || !key || id->size() != TICKET_ID_BYTES || key->size() != KEY_BYTES) return std::nullopt;
  Ticket ticket;
  ticket.port = result["Port"].IntOr(0);
  if (ticket.port <= 0 || ticket.port > 65535) return std::nullopt;
  std::memcpy(ticket.id.data(), id->data(), TICKET_ID_BYTES);
  std::memcpy(ticket.key.data(), key->data(), KEY_BYTES);
  return ticket;
}

/// This process's processor time, in milliseconds.
double OwnCpuMs() {
  timespec spent{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
  return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) / 1e6;
}

/// Another process's processor time in milliseconds, from /proc; nothing for one that cannot be read.
std::optional<double> CpuMsOf(int pid) {
  std::FILE* file = std::fopen(fmt::format("/proc/{}/stat", pid).c_str(), "r");
  if (!file) return std::nullopt;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // The fields after the command's name, which may hold spaces, in brackets: utime and stime are the 12th and 13th.
  const char* after = read ? std::strrchr(line, ')') : nullptr;
  if (!after) return std::nullopt;
  unsigned long long user = 0, system = 0;
  if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) {
    return std::nullopt;
  }
  return static_cast<double>(user + system) * 1e3 / static_cast<double>(::sysconf(_SC_CLK_TCK));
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
  /// Connects to the room service at that port on loopback: the server's, or a link's in front of it.
  Member(int index, const Options& options, Ticket ticket, Tally& tally, int port)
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
    address.port = static_cast<enet_uint16>(port);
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
  std::optional<std::int64_t> TransferStart() const {
    const std::int64_t at = _transferStart;
    return at ? std::optional(at) : std::nullopt;
  }

  int Socket() const { return _host->socket; }

  /// Takes in what came, once the socket has something to read.
  void Service() {
    Widen();
    ENetEvent event;
    while (enet_host_service(_host, &event, 0) > 0) Handle(event);
    enet_host_flush(_host);
  }

  /// Sends what is due: a state on the member's schedule, and ENet's own traffic at least every SERVICE_EVERY.
  void Due(Clock::time_point now) {
    const bool stateDue = Ready() && _tally.sending && now >= _nextState;
    if (!stateDue && now < _nextService && !_transferBytes) return;
    _nextService = now + SERVICE_EVERY;
    Tick(now);
  }

  /// Asks for the transfer, which the member's own thread sends.
  void SendTransferTo(int member, std::size_t bytes) {
    _transferTo = member;
    _transferBytes = bytes;
  }
  int Id() const { return _id; }

 private:
  void Tick(Clock::time_point now) {
    Widen();
    ENetEvent event;
    while (enet_host_service(_host, &event, 0) > 0) Handle(event);
    if (const std::size_t bytes = _transferBytes.exchange(0)) {
      _transferStart = NowNanos();
      Send(Transfer{_transferTo, {77, 0, 0, 0, 88}, std::string(bytes, 'm')});
    }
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

  /// Unique to the run: the rooms of a run just before may still stand while their members time out.
  /// The reliable window the game keeps, which ENet sets back to its own most whenever either host's peers change.
  void Widen() {
    if (_connected && _peer) _peer->windowSize = RELIABLE_WINDOW_BYTES;
  }

  std::string RoomName() const { return fmt::format("load-{}-{}", ::getpid(), _room); }

  void Handle(const ENetEvent& event) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      _connected = true;
      // A lobby lists at most MAX_ROOMS_PER_LOBBY rooms: the rooms are spread over lobbies of as many game versions.
      const auto version = fmt::format("load-{}", _room / ROOMS_PER_LOBBY);
      const auto hello = _cipher.SealHello(_ticket.id, Encode(EnterLobby{"load", version, "Load"}));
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
  bool _connected = false;
  bool _welcomed = false;
  bool _joined = false;
  int _roomMembers = 1;
  std::uint32_t _objectId = 0;
  Clock::time_point _nextJoin;
  Clock::time_point _nextState;
  Clock::time_point _nextService;
  Histogram _relay;
  std::atomic<std::int64_t> _transferReceived = 0;  ///< when the transfer came, in nanoseconds of the clock
  std::atomic<std::int64_t> _transferStart = 0;
  std::atomic<std::size_t> _transferBytes = 0;  ///< of a transfer asked for and not sent yet
  std::atomic<int> _transferTo = 0;
};

void Member::Send(const Message& message) {
  if (!_peer) return;
  const auto channel = ChannelOf(message);
  const auto frame = _cipher.Seal(channel, Encode(message));
  enet_peer_send(
      _peer, channel,
      enet_packet_create(frame.data(), frame.size(), channel == RELIABLE_CHANNEL ? ENET_PACKET_FLAG_RELIABLE : 0));
}

/// A bad line between the members and the server on loopback. A socket faces each member and another the server for
/// it, so that the server tells the members apart by their addresses as it would over the internet; every datagram
/// is held `--link-delay-ms` on its way, and `--link-loss` of them are dropped.
class Link {
 public:
  /// A way in for each member, to the port its ticket names.
  Link(const std::vector<int>& serverPorts, const Options& options)
      : _delay(std::chrono::milliseconds(options.linkDelayMs)), _loss(options.linkLoss) {
    for (const int serverPort : serverPorts) {
      Pair pair;
      pair.front = Bound(0);
      pair.back = Bound(0);
      sockaddr_in server = Loopback(serverPort);
      if (pair.front < 0 || pair.back < 0 ||
          ::connect(pair.back, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        throw std::runtime_error("the link cannot open its sockets");
      }
      sockaddr_in front{};
      socklen_t length = sizeof front;
      ::getsockname(pair.front, reinterpret_cast<sockaddr*>(&front), &length);
      pair.port = ntohs(front.sin_port);
      _pairs.push_back(pair);
    }
    _thread = std::thread([this] { Run(); });
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() {
    _stopping = true;
    _thread.join();
    for (const auto& pair : _pairs) {
      ::close(pair.front);
      ::close(pair.back);
    }
  }

  /// The port at which that member reaches the server.
  int PortFor(int member) const { return _pairs[member].port; }
  std::int64_t Dropped() const { return _dropped; }
  std::int64_t Passed() const { return _passed; }

 private:
  struct Pair {
    int front = -1;  ///< faces the member
    int back = -1;   ///< faces the server, connected to it
    int port = 0;    ///< of the front
    sockaddr_in member{};
  };
  struct Held {
    Clock::time_point due;
    const Pair* pair;
    bool toMember;
    std::string data;
  };

  static sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  static int Bound(int port) {
    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // A line's queue: a window's burst waits here rather than being dropped before the draw.
    const int bytes = 4 << 20;
    ::setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    const sockaddr_in address = Loopback(port);
    if (sock >= 0 && ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(sock);
      return -1;
    }
    return sock;
  }

  void Run() {
    std::vector<pollfd> sockets;
    for (const auto& pair : _pairs) {
      sockets.push_back({pair.front, POLLIN, 0});
      sockets.push_back({pair.back, POLLIN, 0});
    }
    char buffer[65536];
    while (!_stopping) {
      int wait = 1;
      if (!_held.empty()) {
        wait = static_cast<int>(std::clamp<std::int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(_held.front().due - Clock::now()).count(), 0, 1));
      }
      ::poll(sockets.data(), sockets.size(), wait);
      for (std::size_t i = 0; i < sockets.size(); ++i) {
        if (!(sockets[i].revents & POLLIN)) continue;
        auto& pair = _pairs[i / 2];
        const bool fromMember = i % 2 == 0;
        for (;;) {
          sockaddr_in from{};
          socklen_t length = sizeof from;
          const ssize_t got =
              ::recvfrom(sockets[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
          if (got < 0) break;
          if (fromMember) pair.member = from;
          if (std::uniform_int_distribution<int>(0, 9999)(_draw) < _loss) {
            ++_dropped;
            continue;
          }
          ++_passed;
          _held.push_back(
              {Clock::now() + _delay, &pair, !fromMember, std::string(buffer, static_cast<std::size_t>(got))});
        }
      }
      const auto now = Clock::now();
      while (!_held.empty() && _held.front().due <= now) {
        const auto& held = _held.front();
        if (held.toMember) {
          ::sendto(held.pair->front, held.data.data(), held.data.size(), 0,
                   reinterpret_cast<const sockaddr*>(&held.pair->member), sizeof held.pair->member);
        } else {
          ::send(held.pair->back, held.data.data(), held.data.size(), 0);
        }
        _held.pop_front();
      }
    }
  }

  Clock::duration _delay;
  int _loss;
  std::mt19937 _draw{44};
  std::vector<Pair> _pairs;
  std::deque<Held> _held;  ///< in the order they fall due, as every datagram is held alike
  std::atomic<std::int64_t> _dropped = 0;
  std::atomic<std::int64_t> _passed = 0;
  std::atomic<bool> _stopping = false;
  std::thread _thread;
};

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
    else if (name == "--link-delay-ms")
      options.linkDelayMs = std::clamp(*value, 0, 2000);
    else if (name == "--link-loss")
      options.linkLoss = std::clamp(*value, 0, 5000);
    else if (name == "--server-pid")
      options.serverPid = *value;
    else
      Refuse(fmt::format("unknown switch {}", name));
  }
  if (options.port <= 0) Refuse("--port is needed");
  return options;
}

/// Every member's ticket, over HTTP from several threads at once; nothing when one could not be had.
std::optional<std::vector<Ticket>> TakeTickets(const Options& options) {
  std::vector<std::optional<Ticket>> tickets(options.members);
  std::vector<std::thread> takers;
  takers.reserve(static_cast<std::size_t>(options.threads) * 4);
  std::atomic<int> next = 0;
  for (int t = 0; t < options.threads * 4; ++t) {
    takers.emplace_back([&] {
      HttpLine line(options.port);
      for (int i; (i = next++) < options.members;) {
        // A connection that the server closed, as it may under load, is opened again.
        for (int attempt = 0; attempt < 3 && !tickets[i]; ++attempt) tickets[i] = TakeTicket(line, i);
      }
    });
  }
  for (auto& taker : takers) taker.join();
  std::vector<Ticket> taken;
  taken.reserve(tickets.size());
  for (std::size_t i = 0; i < tickets.size(); ++i) {
    const auto& ticket = tickets[i];
    if (!ticket) {
      std::fprintf(stderr, "velkor-room-load: no ticket for member %zu\n", i);
      return std::nullopt;
    }
    taken.push_back(*ticket);
  }
  return taken;
}

/// Drives a thread's share of the members until done: at once when a member's socket has something to read, and as
/// its sends fall due.
void Drive(const std::vector<std::unique_ptr<Member>>& members, int thread, int threads,
           const std::atomic<bool>& done) {
  const int poller = ::epoll_create1(EPOLL_CLOEXEC);
  std::vector<Member*> mine;
  for (auto i = static_cast<std::size_t>(thread); i < members.size(); i += static_cast<std::size_t>(threads)) {
    mine.push_back(members[i].get());
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.ptr = members[i].get();
    ::epoll_ctl(poller, EPOLL_CTL_ADD, members[i]->Socket(), &watch);
  }
  std::array<epoll_event, 512> readable{};
  while (!done) {
    const int count = ::epoll_wait(poller, readable.data(), static_cast<int>(readable.size()), 1);
    for (int k = 0; k < count; ++k) static_cast<Member*>(readable[k].data.ptr)->Service();
    const auto now = Clock::now();
    for (auto* member : mine) member->Due(now);
  }
  ::close(poller);
}

int Run(const Options& options) {
  if (enet_initialize() != 0) Refuse("ENet could not start");
  Tally tally;
  const auto tickets = TakeTickets(options);
  if (!tickets) return 1;
  std::vector<int> ports;
  ports.reserve(tickets->size());
  for (const auto& ticket : *tickets) ports.push_back(ticket.port);
  std::unique_ptr<Link> link;
  if (options.linkDelayMs || options.linkLoss) link = std::make_unique<Link>(ports, options);
  std::vector<std::unique_ptr<Member>> members;
  members.reserve(tickets->size());
  for (int i = 0; i < options.members; ++i) {
    members.push_back(std::make_unique<Member>(i, options, (*tickets)[i], tally, link ? link->PortFor(i) : ports[i]));
  }

  std::atomic<bool> done = false;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(options.threads));
  for (int t = 0; t < options.threads; ++t) {
    threads.emplace_back([&, t] { Drive(members, t, options.threads, done); });
  }

  const auto giveUp = Clock::now() + SET_UP_PATIENCE;
  while (tally.ready < options.members && Clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int ready = tally.ready;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last joiners' room changes settle
  const double cpuBefore = OwnCpuMs();
  const auto serverCpuBefore = options.serverPid ? CpuMsOf(options.serverPid) : std::nullopt;
  tally.sending = true;
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  tally.sending = false;
  const double cpuMs = OwnCpuMs() - cpuBefore;
  const auto serverCpuAfter = options.serverPid ? CpuMsOf(options.serverPid) : std::nullopt;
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
  const auto started = members[0]->TransferStart();
  const double transferMs = arrived && started ? static_cast<double>(*arrived - *started) / 1e6 : -1;
  std::printf(
      "members %d\nready %d\nstates_sent %lld\nstates_per_second %.0f\nrelays_expected %lld\n"
      "relays_received %lld\nrelays_lost %lld\nrelay_p50_ms %.2f\nrelay_p99_ms %.2f\ntransfer_kb %d\n"
      "transfer_ms %.1f\ndisconnected %d\n",
      options.members, ready, static_cast<long long>(sent), static_cast<double>(sent) / options.seconds,
      static_cast<long long>(expected), static_cast<long long>(received),
      static_cast<long long>(std::max<std::int64_t>(0, expected - received)), relay.PercentileMs(50),
      relay.PercentileMs(99), options.transferKb, transferMs, tally.failed.load());
  std::printf("cpu_ms %.0f\n", cpuMs);
  if (serverCpuBefore && serverCpuAfter) std::printf("server_cpu_ms %.0f\n", *serverCpuAfter - *serverCpuBefore);
  if (link) {
    std::printf("link_passed %lld\nlink_dropped %lld\n", static_cast<long long>(link->Passed()),
                static_cast<long long>(link->Dropped()));
  }
  members.clear();
  enet_deinitialize();
  return ready == options.members ? 0 : 1;
}

}  // namespace
}  // namespace velkor::server

int main(int argc, char** argv) { return velkor::server::Run(velkor::server::ReadSwitches(argc, argv)); }
