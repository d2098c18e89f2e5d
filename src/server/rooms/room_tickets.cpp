/*
 * Issues the tickets that open a room connection and takes each back once. The registered function
 * picks a host's port, has the book make a ticket, and returns its id and key as Base64. Redeeming
 * trades the id for the ticket, which leaves the book in the same step. One book serves the whole
 * process, so the methods that touch its tickets or ports hold its mutex.
 */
#include "server/rooms/room_tickets.h"

#include <sodium.h>

#include "engine/base/encoding.h"
#include "server/functions/cloud_function.h"

namespace velkor::server {
namespace {

std::string KeyOf(const protocol::rooms::TicketId& id) { return {reinterpret_cast<const char*>(id.data()), id.size()}; }

/// "GetRoomTicket": a ticket for the caller; its name in the rooms is the account's display name.
Json GetRoomTicket(FunctionCall& call) {
  // Asked first, so that no ticket enters the book while the service is down. The call also moves
  // the turn on to the next host.
  const int port = RoomTickets::Global().Port();
  if (port == 0) return FunctionError(protocol::ErrorCode::UNKNOWN, "The room service is not running");
  const auto ticket = RoomTickets::Global().Issue(call.caller.profileId, call.caller.displayName);
  return Json::Object({{"Ticket", EncodeBase64(KeyOf(ticket.id))},
                       {"Key", EncodeBase64({reinterpret_cast<const char*>(ticket.key.data()), ticket.key.size()})},
                       {"Port", port},
                       {"Seconds", protocol::rooms::TICKET_SECONDS}});
}

const RegisterFunction getRoomTicket{std::string(protocol::rooms::ROOM_TICKET_FUNCTION), Access::Player,
                                     &GetRoomTicket};

}  // namespace

RoomTickets& RoomTickets::Global() {
  static RoomTickets book;
  return book;
}

RoomTicket RoomTickets::Issue(const std::string& profileId, const std::string& displayName) {
  // A library that was already started answers 1, so only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  RoomTicket ticket;
  randombytes_buf(ticket.id.data(), ticket.id.size());
  crypto_aead_xchacha20poly1305_ietf_keygen(ticket.key.data());
  ticket.profileId = profileId;
  ticket.displayName = displayName;
  const auto now = std::chrono::steady_clock::now();
  ticket.expires = now + std::chrono::seconds(protocol::rooms::TICKET_SECONDS);
  const std::lock_guard lock(_mutex);
  // Tickets that nobody redeemed are swept here, at the next issue.
  DropExpired(now);
  _tickets[KeyOf(ticket.id)] = ticket;
  return ticket;
}

std::optional<RoomTicket> RoomTickets::Redeem(const protocol::rooms::TicketId& id) {
  const std::lock_guard lock(_mutex);
  const auto found = _tickets.find(KeyOf(id));
  if (found == _tickets.end()) return std::nullopt;
  auto ticket = std::move(found->second);
  // Erased before its time is checked, so an expired ticket leaves the book as well.
  _tickets.erase(found);
  if (ticket.expires < std::chrono::steady_clock::now()) return std::nullopt;
  return ticket;
}

void RoomTickets::SetPorts(std::vector<int> ports) {
  const std::lock_guard lock(_mutex);
  _ports = std::move(ports);
  _nextPort = 0;
}

int RoomTickets::Port() {
  const std::lock_guard lock(_mutex);
  if (_ports.empty()) return 0;
  // With ports 7000 and 7001 the answers run 7000, 7001, 7000.
  return _ports[_nextPort++ % _ports.size()];
}

void RoomTickets::DropExpired(std::chrono::steady_clock::time_point now) {
  std::erase_if(_tickets, [&](const auto& entry) { return entry.second.expires < now; });
}

}  // namespace velkor::server
