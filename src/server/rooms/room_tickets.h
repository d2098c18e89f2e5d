#pragma once

// The tickets that open the room service: issued by the backend to a signed-in session, redeemed once by the first
// packet of a connection. The book is the process's own, shared by the HTTP loops that issue and the room thread
// that redeems; nothing of it is stored, so a restart asks every player for a new ticket.

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/rooms.h"

namespace velkor::server {

struct RoomTicket {
  protocol::rooms::TicketId id{};
  protocol::rooms::Key key{};
  std::string profileId;
  std::string displayName;
  std::chrono::steady_clock::time_point expires;
};

class RoomTickets {
 public:
  static RoomTickets& Global();

  /// A fresh ticket for the account, with a session key of its own.
  RoomTicket Issue(const std::string& profileId, const std::string& displayName);
  /// The ticket of that id, taken out of the book; nothing when it is unknown, used or expired.
  std::optional<RoomTicket> Redeem(const protocol::rooms::TicketId& id);

  /// The UDP ports of the room service's hosts, none while it does not run.
  void SetPorts(std::vector<int> ports);
  /// The port a new ticket is redeemed at, taking the hosts in turn; 0 while the service does not run.
  int Port();

 private:
  void DropExpired(std::chrono::steady_clock::time_point now);

  std::mutex _mutex;
  std::unordered_map<std::string, RoomTicket> _tickets;  ///< by the id's bytes
  std::vector<int> _ports;                               ///< under the mutex
  std::size_t _nextPort = 0;
};

}  // namespace velkor::server
