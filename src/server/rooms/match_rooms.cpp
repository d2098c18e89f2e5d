/*
 * Keeps the process's bookings of match rooms in one map under a mutex: Book stamps a booking with
 * its end, and Find hands out copies, so callers never hold a reference into the map.
 */
#include "server/rooms/match_rooms.h"

namespace velkor::server {

MatchRooms& MatchRooms::Global() {
  static MatchRooms book;
  return book;
}

void MatchRooms::Book(MatchRoom room) {
  const auto now = std::chrono::steady_clock::now();
  room.expires = now + std::chrono::seconds(BOOKING_SECONDS);
  const std::lock_guard lock(_mutex);
  // Passed bookings are erased only here; Find merely ignores them.
  std::erase_if(_rooms, [&](const auto& entry) { return entry.second.expires < now; });
  auto name = room.name;
  // Booking a name again replaces the earlier booking.
  _rooms[std::move(name)] = std::move(room);
}

std::optional<MatchRoom> MatchRooms::Find(const std::string& name) {
  const std::lock_guard lock(_mutex);
  const auto found = _rooms.find(name);
  if (found == _rooms.end() || found->second.expires < std::chrono::steady_clock::now()) return std::nullopt;
  return found->second;
}

void MatchRooms::SetRegion(const std::string& region) {
  const std::lock_guard lock(_mutex);
  _region = region;
}

std::string MatchRooms::Region() {
  const std::lock_guard lock(_mutex);
  return _region;
}

}  // namespace velkor::server
