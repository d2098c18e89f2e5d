#pragma once

// The rooms that matchmaking keeps for its matches. When a queue makes a match, the server books a room for the
// match's players alone; the room opens when the first of them asks for it, in that player's lobby (the match's
// region, the player's game version), so that the master is chosen as in any room and players of another build never
// meet in it. While the booking lasts, a player of the match who left may come back, and an empty room opens again;
// anyone else is refused, and no one may make a room of that name. The book is the process's own, as the tickets':
// the HTTP loop that makes the match writes it and the room thread reads it.

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "protocol/rooms.h"

namespace velkor::server {

struct MatchRoom {
  std::string name;
  std::string region;
  int maxPlayers = 0;
  protocol::rooms::Properties properties;
  std::set<std::string> players;  ///< by profile id
  std::chrono::steady_clock::time_point expires;
};

class MatchRooms {
 public:
  /// How long a match's room stays booked for its players.
  static constexpr int BOOKING_SECONDS = 600;

  static MatchRooms& Global();

  void Book(MatchRoom room);
  /// The booking of that name, or nothing when there is none or it has passed.
  std::optional<MatchRoom> Find(const std::string& name);

  /// The region in which match rooms open: the room service's default one.
  void SetRegion(const std::string& region);
  std::string Region();

 private:
  std::mutex _mutex;
  std::unordered_map<std::string, MatchRoom> _rooms;
  std::string _region;
};

}  // namespace velkor::server
