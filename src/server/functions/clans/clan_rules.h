#pragma once

// What every clan call shares: the limits, the roles and their rights, the level table, a clan's row and its removal,
// and the checks of who acts and of what a body holds. Everything runs inside the call's transaction.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/json.h"
#include "server/functions/clans/clan_store.h"
#include "server/functions/cloud_function.h"

namespace velkor::server {

class ServerContent;
class Transaction;

namespace clans {

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr int MaxClanMemberCount = 100;
inline constexpr int DefaultClanMemberCount = 20;
inline constexpr std::string_view AdminRoleID = "admins";
inline constexpr std::string_view MemberRoleID = "members";
inline constexpr std::string_view DefaultAdminDisplayName = "Owner";
inline constexpr std::string_view DefaultMemberDisplayName = "Member";
inline constexpr std::string_view JoinMessageTemplate = "Player {0} has joined the clan";
inline constexpr std::string_view LeftMessageTemplate = "Player {0} has left the clan";
inline constexpr std::string_view RoleMessageTemplate = "The player role of {0} has been changed to {1}";

inline constexpr std::size_t maxNameLength = 32;
inline constexpr std::size_t maxDescriptionLength = 512;
inline constexpr std::size_t maxIconIdLength = 64;
inline constexpr int maxDataKeys = 32;
inline constexpr std::size_t maxDataKeyLength = 64;
inline constexpr std::size_t maxDataValueLength = 1024;
inline constexpr std::int64_t dayMs = 24LL * 60 * 60 * 1000;
/// How long an invitation or a join request waits for its answer.
inline constexpr std::int64_t invitationLifetimeMs = 7 * dayMs;
inline constexpr std::int64_t hourMs = 60LL * 60 * 1000;
/// What one member may add to the clan's experience in an hour: the levels pay the clan's wallet.
inline constexpr std::int64_t memberExperiencePerHour = 2000;
inline constexpr std::int64_t maxExperience = std::numeric_limits<std::int32_t>::max();
// NOLINTEND(readability-identifier-naming)

/// The clan actions a role may be allowed, by the number and name the records give them.
enum class Permission {
  KICK_MEMBER = 0,
  SEND_INVITE = 1,
  ACCEPT_JOIN_REQUEST = 2,
  CLAIM_CLAN_INVENTORY_ITEM = 3,
  PUT_TO_CLAN_INVENTORY = 4,
  CHANGE_ROLE = 5,
  OPEN_RAID = 6,
  JOIN_TOURNAMENT = 7,
  CHANGE_META_DATA = 8,
  DISBAND_CLAN = 9,
  UPDATE_STATISTICS = 10,
  ADD_TASKS_POINTS = 11,
};

enum class Visibility { OPEN = 0, BY_REQUEST = 1 };

// The answers that the clan calls give on a refusal.
Json InvalidInput(std::string_view message);
Json ClanNotFound();
Json NotMember();
Json NotEnoughRights();
Json UnknownProfile();
Json NameNotAvailable();
/// A name that holds a word of the chat's list, matched as the chat matches it, is nobody's.
bool NameOffends(const ServerContent& content, std::string_view name);
Json NameNotAllowed();

/// The title data's "QRVClanData".
const Json& ClanData(const ServerContent& content);
/// How many members a clan may have, by the title data, within the server's own limit.
int MemberLimit(const ServerContent& content);

/// The roles, highest first: always the owner's first and the plain member's last, whatever the title data lists.
class Roles {
 public:
  explicit Roles(const ServerContent& content);

  /// The role's place, 0 for the owner's; nothing for a role that is none.
  std::optional<int> Rank(std::string_view roleId) const;
  const Json* Find(std::string_view roleId) const { return Find(_list, roleId); }
  bool Allows(std::string_view roleId, Permission permission) const;
  std::string DisplayName(std::string_view roleId) const;
  Json All() const { return Json::Array(_list); }

 private:
  static const Json* Find(const std::vector<Json>& list, std::string_view roleId);

  std::vector<Json> _list;
};

/// The rows of the title data's level table, the first level's first.
const Json& LevelRows(const ServerContent& content);
int ClanLevelOf(const ServerContent& content, std::int64_t experience);
/// The clan's level as the shared level form tells it, with the experience of its bounds and the next reward.
Json ClanLevelRecord(const ServerContent& content, std::string_view clanId, std::int64_t experience);

struct ClanRow {
  std::string clanId, groupId, displayName, description;
  Visibility visibility = Visibility::OPEN;
  Json avatar, customData;
  std::int64_t experience = 0;
};

std::optional<ClanRow> FindClan(Transaction& db, std::string_view clanId);
int MembersCount(Transaction& db, std::string_view clanId);
/// Every part of a clan's record.
Json FullConstraints();
/// The parts of a clan's record that the body's "Constraints" ask for.
Json ConstraintsOf(const Json& parameter);

/// Deletes the clan with all that it owned: its members, invitations, requests, tasks, inventory, wallet, rows on
/// the boards and chat.
void DeleteClan(Transaction& db, std::string_view clanId);
/// Takes the member out of the clan. The clan never stays without an owner: the longest-standing member of the
/// highest role becomes one when the last owner goes, and a clan that nobody is left in is disbanded.
void RemoveMember(Transaction& db, const ServerContent& content, std::string_view clanId, std::string_view profileId);

/// The actor's membership of the clan the body names (`key`), with the right `permission` when one is asked.
struct Acting {
  ClanRow clan;
  ClanMembership membership;
};

std::variant<Acting, Json> ActInClan(FunctionCall& call, std::string_view key,
                                     std::optional<Permission> permission = std::nullopt);

// The checks of what a body holds: a refusal in words for the player, or nothing.
std::optional<Visibility> VisibilityOf(const Json& value);
std::optional<std::string> CheckName(std::string_view name);
std::optional<std::string> CheckDescription(std::string_view description);
/// The avatar as the clan keeps it: its four known parts, each checked; a colour index below 0 is the first colour.
std::variant<Json, std::string> CleanAvatar(const Json& avatar);
std::variant<Json, std::string> CleanData(const Json& data);
bool NameTaken(Transaction& db, std::string_view name, std::string_view exceptClan = {});

}  // namespace clans
}  // namespace velkor::server
