#pragma once

// Friendships between players, as other modules read them: the friends board of the leaderboards ranks a profile
// among its friends.

#include <string>
#include <string_view>
#include <vector>

namespace velkor::server {

class Transaction;

/// The profile's friends, in the order they became friends.
std::vector<std::string> FriendsOf(Transaction& db, std::string_view profileId);

}  // namespace velkor::server
