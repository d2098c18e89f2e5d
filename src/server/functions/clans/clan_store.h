#pragma once

// The clans as other modules reach them, inside the caller's transaction: whose clan a profile is in, with which
// role, and the clan's record as the clan functions tell it. A clan owns an inventory and a wallet of its own, kept in
// the inventory's and the currencies' tables under the clan's id, which no profile id can equal.

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace velkor::server {

class Transaction;
class ServerContent;

/// What starts every clan's id.
inline constexpr std::string_view ClanIdPrefix = "clan-";  // NOLINT(readability-identifier-naming): as it is written

/// The clan rights other modules check.
enum class ClanPermission { UpdateStatistics };

struct ClanMembership {
  std::string clanId;
  std::string roleId;
};

/// The clan the profile is in, or nothing.
std::optional<ClanMembership> ClanOfProfile(Transaction& db, std::string_view profileId);

/// The clan's record (`ClanEntity`) with the parts `constraints` asks for ("LoadAvatar", "LoadLevel",
/// "LoadStatistics", "LoadClanData", "LoadMembersCount", "LoadVisibility", "LoadDescription"); the clan's data only
/// for `viewerId` when it is a member. Nothing when there is no such clan.
std::optional<Json> ClanEntity(Transaction& db, const ServerContent& content, std::string_view clanId,
                               const Json& constraints, std::string_view viewerId);

/// Whether the role (of the title data's roles) may do what `permission` names; the owner's may do everything.
bool ClanRoleAllows(const ServerContent& content, std::string_view roleId, ClanPermission permission);

/// The constraints of a clan as others see it beside a player: its name, avatar, level, size and visibility.
Json ClanEntityShown();

/// Adds what one finished match of the profile brings to its clan's tasks that the members' matches move ("Feed", as
/// a player's tasks count it), within the member's points of the hour.
void FeedClanTasks(Transaction& db, const ServerContent& content, std::string_view profileId, const Json& stats);

/// Takes the profile out of its clan, and its invitations and requests with it, as a deleted account leaves.
void DeleteClanRows(Transaction& db, const ServerContent& content, std::string_view profileId);

}  // namespace velkor::server
