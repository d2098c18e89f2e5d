#include "server/rooms/room_service.h"

#include <enet/enet.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "server/rooms/match_rooms.h"
#include "server/rooms/room_cipher.h"
#include "server/rooms/room_directory.h"
#include "server/rooms/room_tickets.h"

namespace velkor::server {

using namespace protocol::rooms;
using Clock = std::chrono::steady_clock;
using Transport = RoomService::Transport;

namespace {

/// A connection of one transport, unique in the service: the transport's number in the top 16 bits.
using LinkId = std::uint64_t;

constexpr auto HELLO_WAIT = std::chrono::seconds(5);
constexpr auto HOUSEKEEPING_EVERY = std::chrono::milliseconds(20);
constexpr int SOCKET_BUFFER_BYTES = 4 << 20;
constexpr int MAX_HOSTS = 64;
constexpr int IDLE_TURN_MS = 20;  ///< a host's turn while it has no peer
/// The shortest turn of a host with peers. Each service walks every peer of the host twice, whatever came, so a host
/// that turned for each datagram spent more on walking its peers than on its members' states; in a turn of this
/// length it takes in, and sends out, all that came meanwhile, and what it sends to one member goes in one datagram.
constexpr auto SHORTEST_TURN = std::chrono::milliseconds(1);
/// The datagrams that one service reads at most.
constexpr int SERVICE_READS = 256;
/// Frames that do not open before a connection is taken for an attack and closed.
constexpr int MAX_BAD_FRAMES = 50;
constexpr std::string_view KICKED = "You were kicked from the room";
constexpr std::string_view SERVER_GOING = "The server is shutting down";

struct Object {
  std::uint32_t id = 0;
  std::int32_t owner = 0;
  std::uint16_t kind = 0;
  std::uint32_t localTag = 0;
  std::string state;
};

/// A room's password as the server keeps it: a keyed hash under a salt of the room's own. It lives only as long as
/// the room, in memory, so a fast hash serves; the slow one of account passwords would let a burst of guesses halt
/// the room thread for every member.
class RoomPassword {
 public:
  RoomPassword() = default;
  explicit RoomPassword(std::string_view password) : _set(!password.empty()) {
    if (!_set) return;
    randombytes_buf(_salt.data(), _salt.size());
    _hash = HashOf(password);
  }

  bool Set() const { return _set; }
  bool Matches(std::string_view password) const {
    if (!_set) return true;
    const auto hash = HashOf(password);
    return sodium_memcmp(hash.data(), _hash.data(), hash.size()) == 0;
  }

 private:
  using Hash = std::array<unsigned char, crypto_generichash_BYTES>;
  Hash HashOf(std::string_view password) const {
    Hash hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(password.data()),
                       password.size(), _salt.data(), _salt.size());
    return hash;
  }

  bool _set = false;
  std::array<unsigned char, crypto_generichash_KEYBYTES> _salt{};
  Hash _hash{};
};

struct Room {
  std::string lobby;  ///< the key of its lobby
  RoomEntry entry;
  RoomPassword password;  ///< never sent, never logged
  std::vector<std::int32_t> members;
  std::int32_t master = 0;
  std::map<std::uint32_t, Object> objects;
  std::set<std::string> matchPlayers;  ///< the profiles of a match's room, which alone may join it; empty for others
};

struct Lobby {
  std::string region;
  std::string version;
  std::map<std::string, Room> rooms;
  int members = 0;  ///< connections that stand in it, in a room or not
  bool dirty = false;
  Clock::time_point pushed;
};

/// A connection as the room loop knows it: one that redeemed its ticket, on one of the transports.
struct Connection {
  LinkId handle = 0;
  Transport* transport = nullptr;
  std::int32_t id = 0;
  std::string name;
  std::string profileId;  ///< the account of the ticket
  std::string lobby;      ///< the key of its lobby, empty before `EnterLobby`
  std::string room;       ///< the name of its room, empty outside one
};

/// What a transport hands the room loop: a member whose ticket opened its connection, with its first message; a
/// message; or a member that is gone.
struct Arrival {
  enum class Kind { Came, Said, Gone };
  Kind kind = Kind::Said;
  LinkId handle = 0;
  Transport* transport = nullptr;
  std::string profileId;  ///< of a member that came
  std::string displayName;
  std::optional<Message> message;
};

/// What the room loop hands a transport to seal and send to one connection: a message encoded once for all its
/// receivers.
struct Departure {
  LinkId handle = 0;
  std::uint8_t channel = 0;
  std::shared_ptr<const std::string> encoded;
};

}  // namespace

/// The room loop's inbox, which every transport fills.
class RoomService::Inbox {
 public:
  void Put(std::vector<Arrival>& arrivals) {
    {
      const std::lock_guard lock(_mutex);
      if (_arrivals.empty()) {
        _arrivals.swap(arrivals);
      } else {
        std::ranges::move(arrivals, std::back_inserter(_arrivals));
      }
    }
    arrivals.clear();
    _waiting.notify_one();
  }

  /// What came, after waiting up to `patience` for something.
  void Take(std::vector<Arrival>& arrivals, Clock::duration patience) {
    arrivals.clear();
    std::unique_lock lock(_mutex);
    _waiting.wait_for(lock, patience, [&] { return !_arrivals.empty(); });
    arrivals.swap(_arrivals);
  }

 private:
  std::mutex _mutex;
  std::condition_variable _waiting;
  std::vector<Arrival> _arrivals;
};

/// One ENet host on a port of its own, on a thread of its own: it redeems the tickets, opens, checks and decodes what
/// its members send, and seals and sends what the room loop gives it. An ENet host holds at most 4,095 peers, and
/// the sealing and the system's sends are most of a relay's cost, so a server has one a core.
class RoomService::Transport {
 public:
  Transport(const RoomServiceOptions& options, int port, Inbox& inbox, int index)
      : _rate(options.packetsPerSecond), _inbox(inbox), _index(index) {
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, options.address.c_str()) != 0) {
      throw std::runtime_error("the room service cannot listen on " + options.address);
    }
    address.port = static_cast<enet_uint16>(port);
    _host = enet_host_create(&address, ENET_PROTOCOL_MAXIMUM_PEER_ID, CHANNEL_COUNT, 0, 0);
    if (!_host) throw std::runtime_error(fmt::format("the room service cannot bind UDP port {}", port));
    _host->maximumPacketSize = MAX_PACKET_BYTES;
    _host->maximumWaitingData = 4 * MAX_PACKET_BYTES;
    // Thousands of members' states arrive between two turns of the loop: ENet's 256 kB would drop them.
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, SOCKET_BUFFER_BYTES);
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, SOCKET_BUFFER_BYTES);
    _port = _host->address.port;
  }
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;
  ~Transport() {
    if (_thread.joinable()) Close();
    enet_host_destroy(_host);
  }

  int Port() const { return _port; }

  void Start() {
    _thread = std::thread([this] { Run(); });
  }

  /// Asks the thread to send what it was given last, say goodbye to every peer and end; Close waits for it.
  void BeginClosing() { _closing = true; }
  void Close() {
    _closing = true;
    if (_thread.joinable()) _thread.join();
  }

  /// Queues what the room loop sends, in order, for the next turn of the transport's loop.
  void Post(std::vector<Departure>& departures) {
    {
      const std::lock_guard lock(_mutex);
      if (_departures.empty()) {
        _departures.swap(departures);
      } else {
        std::ranges::move(departures, std::back_inserter(_departures));
      }
    }
    departures.clear();
  }

 private:
  /// A peer of the host, and what the transport keeps of it.
  struct Link {
    ENetPeer* peer = nullptr;
    LinkId handle = 0;
    Clock::time_point connected;
    std::optional<RoomCipher> cipher;  ///< from the redeemed ticket
    double tokens = 0;                 ///< set to a full burst on connecting
    Clock::time_point refilled;
    int badFrames = 0;
    std::uint64_t dropped = 0;
  };

  void Run() {
    std::vector<Departure> departures;
    while (!_closing) {
      const auto began = Clock::now();
      SendDepartures(departures);
      // What the room loop hands over waits for the next turn: a short one while there are members to send it to.
      ENetEvent event;
      int served = enet_host_service(_host, &event, _links.empty() ? IDLE_TURN_MS : 1);
      // A service stops reading at a member that connects or goes, and reads at most SERVICE_READS datagrams: after
      // either, more may wait, and the next turn begins at once.
      bool more = false;
      int events = 0;
      while (served > 0) {
        more = more || event.type != ENET_EVENT_TYPE_RECEIVE;
        Handle(event);
        ++events;
        served = enet_host_check_events(_host, &event);
      }
      more = more || events >= SERVICE_READS;
      if (!_arrivals.empty()) _inbox.Put(_arrivals);
      Housekeep();
      if (!_links.empty() && !more) std::this_thread::sleep_until(began + SHORTEST_TURN);
    }
    SendDepartures(departures);
    for (auto& [peer, link] : _links) enet_peer_disconnect_later(peer, 0);
    enet_host_flush(_host);
    // The goodbyes go out, and the peers' acknowledgements come in, for a moment.
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    ENetEvent event;
    while (Clock::now() < until && enet_host_service(_host, &event, 20) >= 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }

  void SendDepartures(std::vector<Departure>& departures) {
    {
      const std::lock_guard lock(_mutex);
      departures.swap(_departures);
    }
    for (const auto& departure : departures) {
      const auto found = _byHandle.find(departure.handle);
      if (found == _byHandle.end()) continue;  // gone meanwhile
      auto& link = *found->second;
      if (!link.cipher) continue;
      const auto& plain = *departure.encoded;
      auto* packet = enet_packet_create(nullptr, RoomCipher::SealedBytes(plain.size()),
                                        departure.channel == RELIABLE_CHANNEL ? ENET_PACKET_FLAG_RELIABLE : 0);
      if (!packet) continue;
      link.cipher->SealInto(departure.channel, plain, {packet->data, packet->dataLength});
      if (enet_peer_send(link.peer, departure.channel, packet) != 0) enet_packet_destroy(packet);
    }
    departures.clear();
  }

  void Handle(const ENetEvent& event) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        auto& link = _links[event.peer];
        link.peer = event.peer;
        link.handle = (static_cast<LinkId>(_index) << 48) | ++_lastHandle;
        link.connected = link.refilled = Clock::now();
        link.tokens = 2 * _rate;
        _byHandle[link.handle] = &link;
        enet_peer_timeout(event.peer, 0, TIMEOUT_MS, TIMEOUT_MS);
        // ENet drops a share of a peer's unreliable packets whenever a round trip takes longer than the last. To a
        // busy server a round trip grows with the server's own turns among thousands of members, not with the
        // member's line, and states were dropped on their way to members on loopback: the server's side of the
        // throttle never closes. Only this end is set, without telling the peer, so that what a member sends keeps
        // ENet's throttle for its own line.
        event.peer->packetThrottleDeceleration = 0;
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const std::string_view frame(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        if (const auto found = _links.find(event.peer); found != _links.end()) {
          Receive(found->second, event.channelID, frame);
        }
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        if (const auto found = _links.find(event.peer); found != _links.end()) Forget(found->second);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }

  void Receive(Link& link, std::uint8_t channel, std::string_view frame) {
    if (!TakeToken(link)) {
      if (link.dropped++ % 1000 == 0) {
        Log::Warning("[Rooms] a member floods; {} packets dropped", link.dropped);
      }
      return;
    }
    std::optional<std::string> plain;
    const bool hello = !link.cipher;
    if (hello) {
      plain = Redeem(link, frame);
      if (!plain) return;
    } else {
      plain = link.cipher->Open(channel, frame);
    }
    auto message = plain ? Decode(*plain) : std::nullopt;
    if (!message && !hello) {
      if (++link.badFrames > MAX_BAD_FRAMES) enet_peer_disconnect(link.peer, 0);
      return;
    }
    auto& arrival = _arrivals.emplace_back();
    arrival.handle = link.handle;
    arrival.transport = this;
    arrival.message = std::move(message);
    if (hello) {
      arrival.kind = Arrival::Kind::Came;
      arrival.profileId = std::move(_redeemed.profileId);
      arrival.displayName = std::move(_redeemed.displayName);
    }
  }

  /// The hello frame: the ticket id in the clear, then the sealed first message.
  std::optional<std::string> Redeem(Link& link, std::string_view frame) {
    if (frame.size() < 1 + TICKET_ID_BYTES || static_cast<std::uint8_t>(frame[0]) != FRAME_HELLO) {
      enet_peer_disconnect(link.peer, 0);
      return std::nullopt;
    }
    TicketId id;
    std::memcpy(id.data(), frame.data() + 1, id.size());
    auto ticket = RoomTickets::Global().Redeem(id);
    if (!ticket) {
      enet_peer_disconnect(link.peer, 0);
      return std::nullopt;
    }
    link.cipher.emplace(ticket->key);
    auto plain = link.cipher->OpenHello(frame);
    if (!plain) {
      link.cipher.reset();
      enet_peer_disconnect(link.peer, 0);
      return std::nullopt;
    }
    _redeemed = std::move(*ticket);
    return plain;
  }

  bool TakeToken(Link& link) {
    const auto now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - link.refilled).count();
    link.refilled = now;
    link.tokens = std::min(2 * _rate, link.tokens + seconds * _rate);
    if (link.tokens < 1) return false;
    link.tokens -= 1;
    return true;
  }

  void Forget(Link& link) {
    if (link.cipher) {
      auto& arrival = _arrivals.emplace_back();
      arrival.kind = Arrival::Kind::Gone;
      arrival.handle = link.handle;
      arrival.transport = this;
    }
    _byHandle.erase(link.handle);
    _links.erase(link.peer);
  }

  /// Closes the connections that have not shown a ticket in time, taken for attacks, and widens the windows of the
  /// others: ENet sets a peer's window back to its own most whenever the host's peers change.
  void Housekeep() {
    const auto now = Clock::now();
    if (now - _checked < HOUSEKEEPING_EVERY) return;
    _checked = now;
    std::vector<ENetPeer*> late;
    for (auto& [peer, link] : _links) {
      peer->windowSize = RELIABLE_WINDOW_BYTES;
      if (!link.cipher && now - link.connected > HELLO_WAIT) late.push_back(peer);
    }
    for (auto* peer : late) {
      enet_peer_reset(peer);
      _byHandle.erase(_links.at(peer).handle);
      _links.erase(peer);
    }
  }

  ENetHost* _host = nullptr;
  int _port = 0;
  double _rate;
  Inbox& _inbox;
  int _index;
  std::thread _thread;
  std::atomic<bool> _closing = false;
  std::mutex _mutex;
  std::vector<Departure> _departures;  ///< from the room loop, for the next turn
  std::vector<Arrival> _arrivals;      ///< for the room loop, handed over at the end of each turn
  std::unordered_map<ENetPeer*, Link> _links;
  std::unordered_map<LinkId, Link*> _byHandle;
  LinkId _lastHandle = 0;
  RoomTicket _redeemed;  ///< the ticket the last hello redeemed
  Clock::time_point _checked;
};

namespace {}  // namespace

/// The rooms themselves, on a thread of their own: every lobby, room, member and object of this server, whichever
/// transport its members came through.
class RoomService::Loop {
 public:
  Loop(const RoomServiceOptions& options, Inbox& inbox, std::atomic<int>& members)
      : _defaultRegion(options.defaultRegion), _inbox(inbox), _members(members) {}

  void SetDirectory(RoomDirectory* directory) { _directory = directory; }
  void SetTransports(const std::vector<std::unique_ptr<Transport>>& transports) {
    for (const auto& transport : transports) _outgoing[transport.get()];
  }

  void Run(const std::atomic<bool>& stopping) {
    std::vector<Arrival> arrivals;
    while (!stopping) {
      _inbox.Take(arrivals, HOUSEKEEPING_EVERY);
      for (auto& arrival : arrivals) Take(arrival);
      Housekeep();
      Post();
    }
    for (auto& [handle, connection] : _connections) Send(connection, Left{std::string(SERVER_GOING)});
    Post();
  }

 private:
  // Arrivals.

  void Take(Arrival& arrival) {
    if (arrival.kind == Arrival::Kind::Came) {
      auto& connection = _connections[arrival.handle];
      connection.handle = arrival.handle;
      connection.transport = arrival.transport;
      connection.id = ++_lastMemberId;
      connection.profileId = std::move(arrival.profileId);
      connection.name = arrival.displayName.empty() ? "Player" : arrival.displayName.substr(0, MAX_NAME_BYTES);
      if (!IsCleanText(connection.name, MAX_NAME_BYTES)) connection.name = "Player";
      _byId[connection.id] = &connection;
      ++_members;
      Send(connection, Welcome{connection.id, connection.name});
      if (arrival.message) std::visit([&](const auto& m) { On(connection, m); }, *arrival.message);
      return;
    }
    const auto found = _connections.find(arrival.handle);
    if (found == _connections.end()) return;
    if (arrival.kind == Arrival::Kind::Gone) return Forget(found->second);
    std::visit([&](const auto& m) { On(found->second, m); }, *arrival.message);
  }

  void Forget(Connection& connection) {
    LeaveRoom(connection);
    LeaveLobby(connection);
    _byId.erase(connection.id);
    --_members;
    Log::Info("[Rooms] member {} is gone", connection.id);
    _connections.erase(connection.handle);
  }

  void Housekeep() {
    const auto now = Clock::now();
    if (now - _housekept < HOUSEKEEPING_EVERY) return;
    _housekept = now;
    if (_directory) ShareWithDirectory();
    for (auto& [key, lobby] : _lobbies) {
      if (lobby.dirty && now - lobby.pushed >= std::chrono::milliseconds(LIST_PUSH_MS)) PushList(key, lobby);
    }
  }

  /// Hands each transport what this turn sends through it.
  void Post() {
    for (auto& [transport, departures] : _outgoing) {
      if (!departures.empty()) transport->Post(departures);
    }
  }

  /// Hands our rooms to the directory when they changed, and takes in the other servers' when theirs did.
  void ShareWithDirectory() {
    if (_roomsChanged) {
      _roomsChanged = false;
      std::vector<DirectoryRoom> rooms;
      for (const auto& [key, lobby] : _lobbies) {
        for (const auto& [name, room] : lobby.rooms) {
          rooms.push_back({lobby.version, EntryOf(room), _directory->Address(), static_cast<int>(room.members.size())});
        }
      }
      _directory->Publish(std::move(rooms));
    }
    if (const auto generation = _directory->Generation(); generation != _remoteGeneration) {
      _remoteGeneration = generation;
      _remote = _directory->Remote();
      for (auto& [key, lobby] : _lobbies) lobby.dirty = true;
    }
  }

  /// Another server's room of that name in the lobby, if there is one.
  const DirectoryRoom* RemoteRoom(const std::string& lobby, const std::string& name) const {
    const auto found = _remote->find(lobby);
    if (found == _remote->end()) return nullptr;
    const auto room = std::ranges::find_if(found->second, [&](const auto& r) { return r.entry.name == name; });
    return room == found->second.end() ? nullptr : &*room;
  }

  // Messages from a member. Before `EnterLobby` a member may do nothing else.

  void On(Connection& connection, const EnterLobby& m) {
    LeaveRoom(connection);
    LeaveLobby(connection);
    const auto region = m.region.empty() ? _defaultRegion : m.region;
    connection.lobby = RoomDirectory::LobbyKey(region, m.version);
    auto& lobby = _lobbies[connection.lobby];
    lobby.region = region;
    lobby.version = m.version;
    ++lobby.members;
    Send(connection, ListOf(lobby));
  }

  void On(Connection& connection, const CreateRoom& m) {
    auto* lobby = LobbyOf(connection);
    if (!lobby) return Refuse(connection, Refusal::NotInLobby);
    if (!connection.room.empty()) return Refuse(connection, Refusal::AlreadyInRoom);
    if (m.room.name.empty() || m.room.maxPlayers < 1 || m.room.maxPlayers > MAX_MEMBERS) {
      return Refuse(connection, Refusal::BadRequest);
    }
    if (lobby->rooms.contains(m.room.name) || MatchRooms::Global().Find(m.room.name) ||
        RemoteRoom(connection.lobby, m.room.name)) {
      return Refuse(connection, Refusal::NameTaken);
    }
    if (std::ssize(lobby->rooms) >= MAX_ROOMS_PER_LOBBY) return Refuse(connection, Refusal::TooManyRooms);
    Room room;
    room.lobby = connection.lobby;
    room.entry.name = m.room.name;
    room.entry.region = lobby->region;
    room.entry.maxPlayers = m.room.maxPlayers;
    room.entry.isOpen = m.room.isOpen;
    room.entry.isVisible = m.room.isVisible;
    room.entry.properties = m.room.properties;
    room.entry.properties.erase("pw");  // a password is the server's alone
    room.password = RoomPassword(m.password);
    room.entry.hasPassword = room.password.Set();
    auto& created = lobby->rooms.emplace(m.room.name, std::move(room)).first->second;
    Log::Info("[Rooms] member {} creates room \"{}\" in {}", connection.id, m.room.name, lobby->region);
    Enter(connection, *lobby, created);
  }

  void On(Connection& connection, const JoinRoom& m) {
    auto* lobby = LobbyOf(connection);
    if (!lobby) return Refuse(connection, Refusal::NotInLobby);
    if (!connection.room.empty()) return Refuse(connection, Refusal::AlreadyInRoom);
    auto found = lobby->rooms.find(m.name);
    if (found == lobby->rooms.end()) {
      if (const auto* remote = RemoteRoom(connection.lobby, m.name)) {
        Log::Info("[Rooms] member {} is sent to {} for room \"{}\"", connection.id, remote->address, m.name);
        return Send(connection, Moved{m.name, remote->address});
      }
      const auto booked = MatchRooms::Global().Find(m.name);
      if (!booked || booked->region != lobby->region) return Refuse(connection, Refusal::NoSuchRoom);
      if (!booked->players.contains(connection.profileId)) return Refuse(connection, Refusal::NotInvited);
      if (std::ssize(lobby->rooms) >= MAX_ROOMS_PER_LOBBY) return Refuse(connection, Refusal::TooManyRooms);
      found = OpenMatchRoom(connection, *lobby, *booked);
    }
    auto& room = found->second;
    if (!room.matchPlayers.empty() && !room.matchPlayers.contains(connection.profileId)) {
      return Refuse(connection, Refusal::NotInvited);
    }
    if (!room.entry.isOpen || std::ssize(room.members) >= room.entry.maxPlayers) {
      return Refuse(connection, Refusal::RoomFull);
    }
    if (!room.password.Matches(m.password)) {
      Log::Info("[Rooms] member {} gave a wrong password for \"{}\"", connection.id, m.name);
      return Refuse(connection, Refusal::WrongPassword);
    }
    Enter(connection, *lobby, room);
  }

  void On(Connection& connection, const LeaveRoom&) {
    if (connection.room.empty()) return Refuse(connection, Refusal::NotInRoom);
    LeaveRoom(connection);
    Send(connection, Left{});
    if (auto* lobby = LobbyOf(connection)) Send(connection, ListOf(*lobby));
  }

  void On(Connection& connection, const SetProperties& m) {
    auto* room = RoomOf(connection);
    if (!room) return Refuse(connection, Refusal::NotInRoom);
    if (room->master != connection.id) return Refuse(connection, Refusal::NotMaster);
    auto properties = room->entry.properties;
    for (const auto& [key, value] : m.properties) {
      if (key != "pw") properties[key] = value;
    }
    if (properties.size() > MAX_PROPERTIES) return Refuse(connection, Refusal::BadRequest);
    room->entry.properties = std::move(properties);
    RoomChangedFor(*room);
  }

  void On(Connection& connection, const Spawn& m) {
    auto* room = RoomOf(connection);
    if (!room) return Refuse(connection, Refusal::NotInRoom);
    const auto owned =
        std::ranges::count_if(room->objects, [&](const auto& o) { return o.second.owner == connection.id; });
    if (owned >= MAX_OBJECTS_PER_MEMBER) return Refuse(connection, Refusal::TooManyObjects);
    Object object{++_lastObjectId, connection.id, m.kind, m.localTag, m.state};
    room->objects[object.id] = object;
    const ObjectSpawned spawned{object.id, object.owner, object.localTag, object.kind, object.state};
    for (const auto member : room->members) SendTo(member, spawned);
  }

  void On(Connection& connection, const SetState& m) {
    auto* object = OwnObject(connection, m.objectId);
    if (!object) return;  // another's state, or a late packet of a despawned object: dropped
    object->state = m.state;
    const auto state = std::make_shared<const std::string>(Encode(ObjectState{m.objectId, m.state}));
    for (const auto member : RoomOf(connection)->members) {
      if (member != connection.id) SendEncodedTo(member, UNRELIABLE_CHANNEL, state);
    }
  }

  void On(Connection& connection, const Despawn& m) {
    auto* room = RoomOf(connection);
    if (!OwnObject(connection, m.objectId)) return;
    room->objects.erase(m.objectId);
    for (const auto member : room->members) SendTo(member, ObjectDespawned{m.objectId});
  }

  void On(Connection& connection, const Call& m) {
    auto* room = RoomOf(connection);
    if (!room) return Refuse(connection, Refusal::NotInRoom);
    const auto object = room->objects.find(m.objectId);
    if (object == room->objects.end()) return;
    if (m.masterOnly && room->master != connection.id) return Refuse(connection, Refusal::NotMaster);
    const CallReceived call{m.objectId, m.call, connection.id, m.payload};
    if (m.target == CallTarget::Owner) return SendTo(object->second.owner, call);
    for (const auto member : room->members) SendTo(member, call);
  }

  void On(Connection& connection, const Transfer& m) {
    auto* room = RoomOf(connection);
    if (!room) return Refuse(connection, Refusal::NotInRoom);
    if (std::ranges::find(room->members, m.to) == room->members.end()) {
      return Refuse(connection, Refusal::NoSuchMember);
    }
    SendTo(m.to, TransferReceived{connection.id, m.key, m.payload});
  }

  void On(Connection& connection, const Voice& m) {
    auto* room = RoomOf(connection);
    if (!room) return;
    const auto voice = std::make_shared<const std::string>(Encode(VoiceReceived{connection.id, m.frame}));
    for (const auto member : room->members) {
      if (member != connection.id) SendEncodedTo(member, UNRELIABLE_CHANNEL, voice);
    }
  }

  void On(Connection& connection, const Kick& m) {
    auto* room = RoomOf(connection);
    if (!room) return Refuse(connection, Refusal::NotInRoom);
    if (room->master != connection.id) return Refuse(connection, Refusal::NotMaster);
    if (m.member == connection.id || std::ranges::find(room->members, m.member) == room->members.end()) {
      return Refuse(connection, Refusal::NoSuchMember);
    }
    auto& kicked = *_byId.at(m.member);
    Log::Info("[Rooms] member {} kicks member {} from \"{}\"", connection.id, m.member, kicked.room);
    LeaveRoom(kicked);
    Send(kicked, Left{std::string(KICKED)});
    if (auto* lobby = LobbyOf(kicked)) Send(kicked, ListOf(*lobby));
  }

  /// What only the server sends is refused from a member.
  template <typename T>
  void On(Connection& connection, const T&) {
    Refuse(connection, Refusal::BadRequest);
  }

  // Rooms.

  /// A match's room, opened by the first of its players to ask: hidden from the list, and as large as the match.
  std::map<std::string, Room>::iterator OpenMatchRoom(const Connection& connection, Lobby& lobby,
                                                      const MatchRoom& booked) {
    Room room;
    room.lobby = connection.lobby;
    room.entry.name = booked.name;
    room.entry.region = lobby.region;
    room.entry.maxPlayers = std::clamp(booked.maxPlayers, 1, MAX_MEMBERS);
    room.entry.isVisible = false;
    room.entry.properties = booked.properties;
    room.matchPlayers = booked.players;
    Log::Info("[Rooms] member {} opens the match room \"{}\" in {}", connection.id, booked.name, lobby.region);
    return lobby.rooms.emplace(booked.name, std::move(room)).first;
  }

  void Enter(Connection& connection, Lobby& lobby, Room& room) {
    room.members.push_back(connection.id);
    if (room.master == 0) room.master = connection.id;
    connection.room = room.entry.name;
    lobby.dirty = true;
    _roomsChanged = true;
    Send(connection, Joined{InfoOf(room)});
    for (const auto& [id, object] : room.objects) {
      Send(connection, ObjectSpawned{object.id, object.owner, 0, object.kind, object.state});
    }
    for (const auto member : room.members) {
      if (member != connection.id) SendTo(member, RoomChanged{InfoOf(room)});
    }
  }

  /// Out of its room, if it is in one: its objects despawn, a new master is chosen, an empty room ends.
  void LeaveRoom(Connection& connection) {
    auto* lobby = LobbyOf(connection);
    auto* room = RoomOf(connection);
    connection.room.clear();
    if (!room) return;
    std::erase(room->members, connection.id);
    std::vector<std::uint32_t> gone;
    for (const auto& [id, object] : room->objects) {
      if (object.owner == connection.id) gone.push_back(id);
    }
    for (const auto id : gone) {
      room->objects.erase(id);
      for (const auto member : room->members) SendTo(member, ObjectDespawned{id});
    }
    lobby->dirty = true;
    _roomsChanged = true;
    if (room->members.empty()) {
      Log::Info("[Rooms] room \"{}\" ends", room->entry.name);
      lobby->rooms.erase(room->entry.name);
      return;
    }
    if (room->master == connection.id) {
      room->master = room->members.front();
      Log::Info("[Rooms] member {} is the master of \"{}\"", room->master, room->entry.name);
    }
    RoomChangedFor(*room);
  }

  /// Out of its lobby; a lobby with no one in it and no room ends, so that made-up versions leave nothing behind.
  void LeaveLobby(Connection& connection) {
    const auto found = _lobbies.find(connection.lobby);
    connection.lobby.clear();
    if (found == _lobbies.end()) return;
    auto& lobby = found->second;
    lobby.dirty = true;
    if (--lobby.members <= 0 && lobby.rooms.empty()) _lobbies.erase(found);
  }

  void RoomChangedFor(Room& room) {
    if (auto* lobby = LobbyOf(room)) lobby->dirty = true;
    _roomsChanged = true;
    const RoomChanged changed{InfoOf(room)};
    for (const auto member : room.members) SendTo(member, changed);
  }

  RoomInfo InfoOf(const Room& room) const {
    RoomInfo info;
    info.entry = EntryOf(room);
    info.master = room.master;
    for (const auto member : room.members) info.members.push_back({member, _byId.at(member)->name});
    return info;
  }

  static RoomEntry EntryOf(const Room& room) {
    auto entry = room.entry;
    entry.playerCount = static_cast<int>(room.members.size());
    return entry;
  }

  RoomList ListOf(const Lobby& lobby) const {
    RoomList list;
    for (const auto& [name, room] : lobby.rooms) {
      list.onlinePlayers += static_cast<int>(room.members.size());
      if (room.entry.isVisible) list.rooms.push_back(EntryOf(room));
    }
    if (const auto found = _remote->find(RoomDirectory::LobbyKey(lobby.region, lobby.version));
        found != _remote->end()) {
      for (const auto& room : found->second) {
        list.onlinePlayers += room.members;
        if (room.entry.isVisible && std::ssize(list.rooms) < MAX_ROOMS_PER_LOBBY) list.rooms.push_back(room.entry);
      }
    }
    return list;
  }

  void PushList(const std::string& key, Lobby& lobby) {
    lobby.dirty = false;
    lobby.pushed = Clock::now();
    const auto list = ListOf(lobby);
    for (auto& [peer, connection] : _connections) {
      if (connection.id && connection.lobby == key && connection.room.empty()) Send(connection, list);
    }
  }

  Lobby* LobbyOf(const Connection& connection) {
    const auto found = _lobbies.find(connection.lobby);
    return found == _lobbies.end() ? nullptr : &found->second;
  }

  Lobby* LobbyOf(const Room& room) {
    const auto found = _lobbies.find(room.lobby);
    return found == _lobbies.end() ? nullptr : &found->second;
  }

  Room* RoomOf(const Connection& connection) {
    if (connection.room.empty()) return nullptr;
    auto* lobby = LobbyOf(connection);
    if (!lobby) return nullptr;
    const auto found = lobby->rooms.find(connection.room);
    return found == lobby->rooms.end() ? nullptr : &found->second;
  }

  Object* OwnObject(const Connection& connection, std::uint32_t id) {
    auto* room = RoomOf(connection);
    if (!room) return nullptr;
    const auto found = room->objects.find(id);
    if (found == room->objects.end() || found->second.owner != connection.id) return nullptr;
    return &found->second;
  }

  // Sending.

  void Refuse(Connection& connection, Refusal refusal) { Send(connection, Refused{refusal}); }

  void SendTo(std::int32_t member, const Message& message) {
    if (const auto found = _byId.find(member); found != _byId.end()) Send(*found->second, message);
  }

  /// A message encoded once, for many.
  void SendEncodedTo(std::int32_t member, std::uint8_t channel, const std::shared_ptr<const std::string>& encoded) {
    if (const auto found = _byId.find(member); found != _byId.end()) SendEncoded(*found->second, channel, encoded);
  }

  void Send(Connection& connection, const Message& message) {
    SendEncoded(connection, ChannelOf(message), std::make_shared<const std::string>(Encode(message)));
  }

  void SendEncoded(const Connection& connection, std::uint8_t channel, std::shared_ptr<const std::string> encoded) {
    _outgoing[connection.transport].push_back({connection.handle, channel, std::move(encoded)});
  }

  std::string _defaultRegion;
  Inbox& _inbox;
  std::atomic<int>& _members;
  std::unordered_map<LinkId, Connection> _connections;
  std::unordered_map<std::int32_t, Connection*> _byId;
  std::map<std::string, Lobby> _lobbies;                   ///< by region and version
  std::map<Transport*, std::vector<Departure>> _outgoing;  ///< what this turn sends, by the transport that sends it
  Clock::time_point _housekept;
  std::int32_t _lastMemberId = 0;
  RoomDirectory* _directory = nullptr;
  bool _roomsChanged = true;
  std::shared_ptr<const RemoteRooms> _remote = std::make_shared<RemoteRooms>();
  std::uint64_t _remoteGeneration = 0;
  std::uint32_t _lastObjectId = 0;
};

RoomService::RoomService(const RoomServiceOptions& options) : _region(options.defaultRegion) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  if (enet_initialize() != 0) throw std::runtime_error("ENet could not start");
  _inbox = std::make_unique<Inbox>();
  // The first host takes the port asked for and the others the ones after it; asked for any, each takes any.
  const int hosts = std::clamp(options.hosts, 1, MAX_HOSTS);
  for (int i = 0; i < hosts; ++i) {
    const int port = options.port == 0 ? 0 : options.port + i;
    if (port > 65535) throw std::runtime_error(fmt::format("the room service cannot bind UDP port {}", port));
    _transports.push_back(std::make_unique<Transport>(options, port, *_inbox, i));
  }
  _port = _transports.front()->Port();
  _loop = std::make_unique<Loop>(options, *_inbox, _members);
  _loop->SetTransports(_transports);
}

RoomService::~RoomService() {
  Stop();
  _transports.clear();
  enet_deinitialize();
}

void RoomService::Start(RoomDirectory* directory) {
  _loop->SetDirectory(directory);
  std::vector<int> ports;
  for (const auto& transport : _transports) {
    transport->Start();
    ports.push_back(transport->Port());
  }
  RoomTickets::Global().SetPorts(std::move(ports));
  MatchRooms::Global().SetRegion(_region);
  _thread = std::thread([this] { _loop->Run(_stopping); });
}

void RoomService::Stop() {
  RoomTickets::Global().SetPorts({});
  _stopping = true;
  if (_thread.joinable()) _thread.join();
  // The hosts say their goodbyes together.
  for (const auto& transport : _transports) transport->BeginClosing();
  for (const auto& transport : _transports) transport->Close();
}

std::vector<int> RoomService::Ports() const {
  std::vector<int> ports;
  ports.reserve(_transports.size());
  for (const auto& transport : _transports) ports.push_back(transport->Port());
  return ports;
}

}  // namespace velkor::server
