// Friends: a request from one player that the other accepts or declines, the friendship that an accept makes (both
// ways at once), removal by either friend, and an operator's friendship made without a request. A player has at most
// the title data's "MaxFriend" friends and "MaxRequested" requests waiting on him, and as many of his own waiting on
// others (80 and 20 by default, never more than 800 and 200). Lists are read with the profile record that the
// constraints ask for; who is friends with whom is public, as on the friends board, but the requests are read by their
// receiver and sender only.

#include <algorithm>

#include "server/accounts/account_store.h"
#include "server/content/server_content.h"
#include "server/functions/cloud_function.h"
#include "server/functions/friends/friend_store.h"
#include "server/functions/profile/profile_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// A friendship is two rows, one for each side, so a player's friends are found by profile_id
// alone. A request is one row from sender to receiver, and the primary key allows one in each
// direction between two players. The index serves the requests waiting on a player, oldest first;
// the primary key starts with from_id and so serves the sender's side.
const RegisterMigration friendTables{2750, "friends", R"(
CREATE TABLE friendships (
  profile_id TEXT NOT NULL,
  friend_id TEXT NOT NULL,
  since_ms BIGINT NOT NULL,
  PRIMARY KEY (profile_id, friend_id)
);
CREATE TABLE friend_requests (
  from_id TEXT NOT NULL,
  to_id TEXT NOT NULL,
  sent_ms BIGINT NOT NULL,
  PRIMARY KEY (from_id, to_id)
);
CREATE INDEX friend_requests_to ON friend_requests (to_id, sent_ms)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records give these
constexpr int MAX_FRIEND_VALUE = 800;
// The two _VALUE constants cap what the title data may ask for; the two _DEFAULT ones stand in
// when it gives no positive whole number.
constexpr int MAX_REQUESTED_VALUE = 200;
constexpr int MAX_FRIEND_DEFAULT = 80;
constexpr int MAX_REQUESTED_DEFAULT = 20;
// NOLINTEND(readability-identifier-naming)

struct FriendLimits {
  int maxFriend = MAX_FRIEND_DEFAULT;
  int maxRequested = MAX_REQUESTED_DEFAULT;
};

// The configured values are clamped, not refused: a MaxFriend of 100 stays 100, 5000 becomes 800,
// and 0, -3, a text or a missing entry gives 80.
FriendLimits Limits(const ServerContent& content) {
  const auto& data = content.File("title_data")["Entries"]["QRVFriendsData"]["Data"];
  const auto read = [](const Json& value, int fallback, int most) {
    return value.IsInteger() && value.IntOr(0) > 0 ? std::min(value.IntOr(0), most) : fallback;
  };
  return {read(data["MaxFriend"], MAX_FRIEND_DEFAULT, MAX_FRIEND_VALUE),
          read(data["MaxRequested"], MAX_REQUESTED_DEFAULT, MAX_REQUESTED_VALUE)};
}

Json LimitReached(std::string_view message) {
  return FunctionError(ErrorCode::FRIENDS_LIMIT_REACHED, message, ServiceError::InvalidParams);
}

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, ServiceError::InvalidParams);
}

std::int64_t Count(Transaction& db, std::string_view sql, std::string_view profileId) {
  const auto row = db.QueryOne(sql, {profileId});
  return row ? row->Int(0) : 0;
}

std::int64_t FriendCount(Transaction& db, std::string_view profileId) {
  return Count(db, "SELECT COUNT(*) FROM friendships WHERE profile_id = ?", profileId);
}

std::int64_t IncomingCount(Transaction& db, std::string_view profileId) {
  return Count(db, "SELECT COUNT(*) FROM friend_requests WHERE to_id = ?", profileId);
}

std::int64_t OutgoingCount(Transaction& db, std::string_view profileId) {
  return Count(db, "SELECT COUNT(*) FROM friend_requests WHERE from_id = ?", profileId);
}

// One direction is enough to ask for, because Befriend writes both rows and RemoveFriend deletes
// both.
bool AreFriends(Transaction& db, std::string_view a, std::string_view b) {
  return db.QueryOne("SELECT 1 FROM friendships WHERE profile_id = ? AND friend_id = ?", {a, b}).has_value();
}

bool Requested(Transaction& db, std::string_view from, std::string_view to) {
  return db.QueryOne("SELECT 1 FROM friend_requests WHERE from_id = ? AND to_id = ?", {from, to}).has_value();
}

/// Makes the two friends and drops the requests between them, or answers why not.
std::optional<Json> Befriend(Transaction& db, const FriendLimits& limits, std::string_view a, std::string_view b) {
  // Being friends already counts as success, so ForceAddFriend can be repeated without a second
  // insert breaking the primary key.
  if (AreFriends(db, a, b)) return std::nullopt;
  // Both sides are checked before anything is written, since each gains a row. With a limit of 80,
  // a player with 79 friends may gain one more and a player with 80 is refused. A refusal leaves
  // the request in place, so it can be accepted once there is room.
  if (FriendCount(db, a) >= limits.maxFriend || FriendCount(db, b) >= limits.maxFriend) {
    return LimitReached(fmt::format("A player has at most {} friends", limits.maxFriend));
  }
  const auto now = NowMs();
  db.Execute("INSERT INTO friendships (profile_id, friend_id, since_ms) VALUES (?, ?, ?)", {a, b, now});
  db.Execute("INSERT INTO friendships (profile_id, friend_id, since_ms) VALUES (?, ?, ?)", {b, a, now});
  // Both directions go, so no request outlives the friendship it asked for, whichever of the two
  // had sent it.
  db.Execute("DELETE FROM friend_requests WHERE (from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?)",
             {a, b, b, a});
  return std::nullopt;
}

/// The other player the call names, checked: an account that is not the acting one.
std::variant<std::string, Json> OtherProfile(FunctionCall& call, std::string_view self) {
  // An empty id and the player's own are refused before the account lookup. Callers tell the
  // outcomes apart by type: a string is the checked id, a Json the error to return.
  auto other = call.parameter["FriendProfileID"].StringOr();
  if (other.empty() || other == self) return InvalidInput("\"FriendProfileID\" names another player");
  if (!FindAccount(call.db, other)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", ServiceError::AccountNotFound);
  }
  return other;
}

Json FriendReply(std::string_view friendId) { return Json::Object({{"FriendProfileID", std::string(friendId)}}); }

/// `{"Max", "Profiles": {id: profile}}` of the ids, in their order.
Json ProfileList(FunctionCall& call, const std::vector<std::string>& ids, int max) {
  auto profiles = Json::Object();
  // The viewer is the caller, not the player whose list is read, so each profile is read with the
  // rights of whoever asked.
  const ViewerRights viewer{call.caller.profileId, call.caller.isOperator};
  const auto& constraints = call.parameter["Constraints"].IsObject() ? call.parameter["Constraints"] : Json::Object();
  const auto now = NowMs();
  for (const auto& id : ids) {
    // An id without a profile entity is left out, so the reply can hold fewer profiles than there
    // are ids.
    if (auto entity = ProfileEntity(call.db, call.content, id, constraints, viewer, now)) profiles.Set(id, *entity);
  }
  return Json::Object({{"Max", max}, {"Profiles", std::move(profiles)}});
}

std::vector<std::string> Ids(Transaction& db, std::string_view sql, std::string_view profileId) {
  std::vector<std::string> ids;
  for (const auto& row : db.Query(sql, {profileId})) ids.push_back(row.Text(0));
  return ids;
}

Json GetFriendsList(FunctionCall& call) {
  auto profileId = call.parameter["ProfileID"].StringOr();
  // Without a ProfileID the caller's own list is meant; another player's can be read as well, as
  // long as the account exists.
  if (profileId.empty()) profileId = call.caller.profileId;
  if (!FindAccount(call.db, profileId)) {
    return FunctionError(ErrorCode::UNKNOWN, "User not found", ServiceError::AccountNotFound);
  }
  return ProfileList(call, FriendsOf(call.db, profileId), Limits(call.content).maxFriend);
}

// Those who asked this player, the longest waiting first, with the id settling equal times so that
// the order is stable. Max is the limit on requests, not on friends.
Json GetRequestedFriendsList(FunctionCall& call) {
  return ProfileList(call,
                     Ids(call.db, "SELECT from_id FROM friend_requests WHERE to_id = ? ORDER BY sent_ms, from_id",
                         call.TargetProfile()),
                     Limits(call.content).maxRequested);
}

// The same table as in GetRequestedFriendsList, read from the sender's side. One limit holds for
// both directions, so Max is the same number.
Json GetOutgoingRequestsList(FunctionCall& call) {
  return ProfileList(
      call,
      Ids(call.db, "SELECT to_id FROM friend_requests WHERE from_id = ? ORDER BY sent_ms, to_id", call.TargetProfile()),
      Limits(call.content).maxRequested);
}

// The result keeps the order of the acting player's own list. An unknown WithProfileID has no
// friendships and gives an empty list instead of an error. Max is sent as 0 here, not as one of
// the limits.
Json GetSharedFriends(FunctionCall& call) {
  const auto self = call.TargetProfile();
  const auto other = call.parameter["WithProfileID"].StringOr();
  const auto mine = FriendsOf(call.db, self);
  const auto theirs = FriendsOf(call.db, other);
  std::vector<std::string> shared;
  // A plain search is enough at these sizes: two full lists of 800 friends cost at most 640,000
  // comparisons of ids.
  std::ranges::copy_if(mine, std::back_inserter(shared),
                       [&](const std::string& id) { return std::ranges::find(theirs, id) != theirs.end(); });
  return ProfileList(call, shared, 0);
}

// The order of the checks decides the answer: an existing friendship is refused first, then a
// request the other way becomes a friendship, then a repeated request is answered, and the limits
// are tested last, just before the insert.
Json SendFriendRequest(FunctionCall& call) {
  const auto self = call.TargetProfile();
  auto checked = OtherProfile(call, self);
  if (auto* error = std::get_if<Json>(&checked)) return std::move(*error);
  const auto& other = std::get<std::string>(checked);
  if (AreFriends(call.db, self, other)) return InvalidInput("The players are friends already");
  const auto limits = Limits(call.content);
  // A request to one who asked first is the accept he waits for.
  if (Requested(call.db, other, self)) {
    if (auto refused = Befriend(call.db, limits, self, other)) return std::move(*refused);
    return FriendReply(other);
  }
  // Sending again is answered like the first time and keeps the first request's time; a second
  // insert would break the primary key.
  if (Requested(call.db, self, other)) return FriendReply(other);
  // Just the sender's own friend count is tested here. The receiver's is tested in Befriend when
  // he accepts, since his list may have changed by then.
  if (FriendCount(call.db, self) >= limits.maxFriend) {
    return LimitReached(fmt::format("A player has at most {} friends", limits.maxFriend));
  }
  // As many waiting on others as may wait on him: one player cannot fill everybody's requests.
  if (OutgoingCount(call.db, self) >= limits.maxRequested) {
    return LimitReached(fmt::format("A player has at most {} friend requests waiting on others", limits.maxRequested));
  }
  if (IncomingCount(call.db, other) >= limits.maxRequested) {
    return LimitReached("This player has too many friend requests waiting");
  }
  call.db.Execute("INSERT INTO friend_requests (from_id, to_id, sent_ms) VALUES (?, ?, ?)", {self, other, NowMs()});
  return FriendReply(other);
}

Json AcceptFriendRequest(FunctionCall& call) {
  const auto self = call.TargetProfile();
  auto checked = OtherProfile(call, self);
  if (auto* error = std::get_if<Json>(&checked)) return std::move(*error);
  const auto& other = std::get<std::string>(checked);
  // Befriend does not ask whether a request exists, so this check is what keeps a player from
  // making a friendship alone. It looks for a request from the other player; having sent one
  // oneself does not count.
  if (!Requested(call.db, other, self)) return InvalidInput("This player sent no friend request");
  if (auto refused = Befriend(call.db, Limits(call.content), self, other)) return std::move(*refused);
  return FriendReply(other);
}

// The delete is itself the check: the number of rows it removed tells whether there was a request,
// so no separate query is needed.
Json DeclineFriendRequest(FunctionCall& call) {
  const auto self = call.TargetProfile();
  auto checked = OtherProfile(call, self);
  if (auto* error = std::get_if<Json>(&checked)) return std::move(*error);
  const auto& other = std::get<std::string>(checked);
  // The receiver declines; a sender takes his own request back the same way.
  if (call.db.Execute("DELETE FROM friend_requests WHERE (from_id = ? AND to_id = ?) OR (from_id = ? AND to_id = ?)",
                      {other, self, self, other}) == 0) {
    return InvalidInput("There is no friend request between these players");
  }
  return FriendReply(other);
}

// Both rows go in one statement, which AreFriends relies on when it looks at a single direction.
// No request is left behind, so becoming friends again takes a new one.
Json RemoveFriend(FunctionCall& call) {
  const auto self = call.TargetProfile();
  auto checked = OtherProfile(call, self);
  if (auto* error = std::get_if<Json>(&checked)) return std::move(*error);
  const auto& other = std::get<std::string>(checked);
  if (call.db.Execute("DELETE FROM friendships WHERE (profile_id = ? AND friend_id = ?) OR "
                      "(profile_id = ? AND friend_id = ?)",
                      {self, other, other, self}) == 0) {
    return InvalidInput("The players are not friends");
  }
  return FriendReply(other);
}

// Skips the request but not the limits: Befriend refuses a full list for an operator as well. A
// request pending between the two is dropped when the friendship is made.
Json ForceAddFriend(FunctionCall& call) {
  const auto self = call.TargetProfile();
  auto checked = OtherProfile(call, self);
  if (auto* error = std::get_if<Json>(&checked)) return std::move(*error);
  const auto& other = std::get<std::string>(checked);
  if (auto refused = Befriend(call.db, Limits(call.content), self, other)) return std::move(*refused);
  return FriendReply(other);
}

// IsInRequestList means that the other player asked this one, WaitForProfileAccept that this one
// asked him. The other id is not looked up, so an unknown one gets false three times instead of an
// error.
Json CheckFriendship(FunctionCall& call) {
  const auto self = call.TargetProfile();
  const auto other = call.parameter["FriendProfileID"].StringOr();
  return Json::Object({{"FriendProfileID", other},
                       {"IsFriend", AreFriends(call.db, self, other)},
                       {"IsInRequestList", Requested(call.db, other, self)},
                       {"WaitForProfileAccept", Requested(call.db, self, other)}});
}

Json GetFriendsBadge(FunctionCall& call) {
  return Json::Object({{"Count", IncomingCount(call.db, call.TargetProfile())}});
}

const RegisterFunction registrations[] = {
    {"GetFriendsList", Access::Player, &GetFriendsList},
    {"GetRequestedFriendsList", Access::Player, &GetRequestedFriendsList},
    {"GetOutgoingRequestsList", Access::Player, &GetOutgoingRequestsList},
    {"GetSharedFriends", Access::Player, &GetSharedFriends},
    {"SendFriendRequest", Access::Player, &SendFriendRequest, Storage::Writes},
    {"AcceptFriendRequest", Access::Player, &AcceptFriendRequest, Storage::Writes},
    {"DeclineFriendRequest", Access::Player, &DeclineFriendRequest, Storage::Writes},
    {"RemoveFriend", Access::Player, &RemoveFriend, Storage::Writes},
    // A friendship without the other's accept is for operators only.
    {"ForceAddFriend", Access::Operator, &ForceAddFriend, Storage::Writes},
    {"CheckFriendship", Access::Player, &CheckFriendship},
    {"GetFriendsBadge", Access::Player, &GetFriendsBadge},
};

}  // namespace

// Equal times are ordered by id, so that two reads of an unchanged list give the same order.
std::vector<std::string> FriendsOf(Transaction& db, std::string_view profileId) {
  return Ids(db, "SELECT friend_id FROM friendships WHERE profile_id = ? ORDER BY since_ms, friend_id", profileId);
}

}  // namespace velkor::server
