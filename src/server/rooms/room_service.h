#pragma once

// The room service: ENet over UDP on the server's port number and as many after it as it has hosts, each on a
// thread of its own, and the rooms on one more. Tickets name the hosts' ports in turn, and every room
// takes members from every host.
//
// A connection opens with a ticket from the backend, which names the account and carries the key that seals every
// packet. It then stands in the lobby of one region and game version, which is pushed the list of its rooms whenever
// it changes. A room has a name unique in its lobby, published properties, a password kept only as its hash, members
// in join order and one master: the first of them, chosen again when the master leaves. Members spawn networked
// objects whose state only the owner writes, call each other through the objects (the server stamps the true
// sender, and relays a master-only call only from the master), send reliable transfers of any size to one member and
// voice frames to the room. A member that goes silent is dropped after protocol::rooms::TIMEOUT_MS and its objects
// despawn everywhere; one that floods has what is over its rate dropped. The room of a match (server/rooms/
// match_rooms.h) opens only to the match's players.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/rooms.h"

namespace velkor::server {

class RoomDirectory;

struct RoomServiceOptions {
  std::string address = "127.0.0.1";
  int port = 0;
  std::string defaultRegion = "eu";                               ///< for a lobby that asks for none
  double packetsPerSecond = protocol::rooms::PACKETS_PER_SECOND;  ///< a member's rate, past which packets are dropped
  int hosts = 1;  ///< ENet hosts, on consecutive ports: each holds up to 4,095 members
};

class RoomService {
 public:
  /// Binds the port; throws when it cannot.
  explicit RoomService(const RoomServiceOptions& options);
  RoomService(const RoomService&) = delete;
  RoomService& operator=(const RoomService&) = delete;
  /// Stops, when that was not asked for yet.
  ~RoomService();

  /// With a directory, the lobbies list the rooms of every server that shares it, and a member that asks for a room of
  /// another server is sent there.
  void Start(RoomDirectory* directory = nullptr);
  /// Tells every member that the server is going, flushes, and ends the thread.
  void Stop();

  /// The first host's port, and every host's.
  int Port() const { return _port; }
  std::vector<int> Ports() const;
  /// Connections that hold a redeemed ticket.
  int Members() const { return _members; }

  class Loop;
  class Transport;
  class Inbox;

 private:
  std::unique_ptr<Inbox> _inbox;
  std::vector<std::unique_ptr<Transport>> _transports;
  std::unique_ptr<Loop> _loop;
  std::thread _thread;
  std::atomic<bool> _stopping = false;
  std::atomic<int> _members = 0;
  int _port = 0;
  std::string _region;
};

}  // namespace velkor::server
