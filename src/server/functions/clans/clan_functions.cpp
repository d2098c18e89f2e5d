// The clans: found one, find one, join it (at once when it is open, by an accepted request when it is not, or by an
// invitation), leave it, run it (members and roles, its name, description, visibility, avatar and data), and share
// in it: an inventory, a wallet, experience and levels.
//
// The server trusts no call's body for who acts: the actor is the session's profile, and every right is checked
// here against the actor's role in the clan (the roles and their permissions are the title data's "QRVClanData").
// Only members read what is the clan's own (its data, members, requests, inventory, wallet); a clan's record and
// level are public. Experience and the wallet are the server's sums of what members give.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "engine/base/text.h"
#include "server/accounts/account_store.h"
#include "server/accounts/secrets.h"
#include "server/content/server_content.h"
#include "server/functions/chat/chat_store.h"
#include "server/functions/clans/clan_store.h"
#include "server/functions/cloud_function.h"
#include "server/functions/currency/currency_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/leaderboards/statistics_store.h"
#include "server/functions/profile/profile_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// `name_key` is the display name in lower case: two clans never share a name but for its case.
const RegisterMigration clanTables{2600, "clans", R"(
CREATE TABLE clans (
  clan_id TEXT PRIMARY KEY,
  group_id TEXT NOT NULL,
  display_name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  description TEXT NOT NULL,
  visibility INTEGER NOT NULL,
  avatar TEXT NOT NULL,
  custom_data TEXT NOT NULL,
  experience BIGINT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE TABLE clan_members (
  profile_id TEXT PRIMARY KEY,
  clan_id TEXT NOT NULL,
  role_id TEXT NOT NULL,
  joined_ms BIGINT NOT NULL
);
CREATE INDEX clan_members_by_clan ON clan_members (clan_id, joined_ms);
CREATE TABLE clan_invitations (
  clan_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  role_id TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  PRIMARY KEY (clan_id, profile_id)
);
CREATE INDEX clan_invitations_by_profile ON clan_invitations (profile_id);
CREATE TABLE clan_requests (
  clan_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  PRIMARY KEY (clan_id, profile_id)
);
CREATE INDEX clan_requests_by_profile ON clan_requests (profile_id)
)"};

const RegisterMigration clanExperienceGrants{2601, "clan_experience_grants", R"(
CREATE TABLE clan_experience_grants (
  clan_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  granted_ms BIGINT NOT NULL,
  amount BIGINT NOT NULL
);
CREATE INDEX clan_experience_grants_by_member ON clan_experience_grants (profile_id, granted_ms)
)"};

// A clan's pool of tasks: the week it belongs to, and each task's points in it. `clan_task_grants` holds what each
// member added, for the hourly limit.
const RegisterMigration clanTaskTables{2602, "clan_tasks", R"(
CREATE TABLE clan_task_pools (
  clan_id TEXT PRIMARY KEY,
  period BIGINT NOT NULL
);
CREATE TABLE clan_task_points (
  clan_id TEXT NOT NULL,
  task_id TEXT NOT NULL,
  points BIGINT NOT NULL,
  completed INTEGER NOT NULL,
  PRIMARY KEY (clan_id, task_id)
);
CREATE TABLE clan_task_grants (
  clan_id TEXT NOT NULL,
  profile_id TEXT NOT NULL,
  granted_ms BIGINT NOT NULL,
  amount BIGINT NOT NULL
);
CREATE INDEX clan_task_grants_by_member ON clan_task_grants (profile_id, granted_ms)
)"};

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
constexpr int MaxClanMemberCount = 100;
constexpr int DefaultClanMemberCount = 20;
constexpr std::string_view AdminRoleID = "admins";
constexpr std::string_view MemberRoleID = "members";
constexpr std::string_view DefaultAdminDisplayName = "Owner";
constexpr std::string_view DefaultMemberDisplayName = "Member";
constexpr std::string_view JoinMessageTemplate = "Player {0} has joined the clan";
constexpr std::string_view LeftMessageTemplate = "Player {0} has left the clan";
constexpr std::string_view RoleMessageTemplate = "The player role of {0} has been changed to {1}";

constexpr std::size_t maxNameLength = 32;
constexpr std::size_t maxDescriptionLength = 512;
constexpr std::size_t maxIconIdLength = 64;
constexpr int maxDataKeys = 32;
constexpr std::size_t maxDataKeyLength = 64;
constexpr std::size_t maxDataValueLength = 1024;
constexpr std::int64_t dayMs = 24LL * 60 * 60 * 1000;
/// How long an invitation or a join request waits for its answer.
constexpr std::int64_t invitationLifetimeMs = 7 * dayMs;
constexpr std::int64_t hourMs = 60LL * 60 * 1000;
/// What one member may add to the clan's experience in an hour: the levels pay the clan's wallet.
constexpr std::int64_t memberExperiencePerHour = 2000;
constexpr std::int64_t maxExperience = std::numeric_limits<std::int32_t>::max();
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
constexpr std::array<std::string_view, 12> PERMISSION_NAMES = {
    "KICK_MEMBER",           "SEND_INVITE",  "ACCEPT_JOIN_REQUEST", "CLAIM_CLAN_INVENTORY_ITEM",
    "PUT_TO_CLAN_INVENTORY", "CHANGE_ROLE",  "OPEN_RAID",           "JOIN_TOURNAMENT",
    "CHANGE_META_DATA",      "DISBAND_CLAN", "UPDATE_STATISTICS",   "ADD_TASKS_POINTS"};

enum class Visibility { OPEN = 0, BY_REQUEST = 1 };

// ---- answers ----

Json InvalidInput(std::string_view message) {
  return FunctionError(ErrorCode::INVALID_INPUT, message, ServiceError::InvalidParams);
}
Json ClanNotFound() { return FunctionError(ErrorCode::CLAN_NOT_FOUND, "Clan not found", ServiceError::NotFound); }
Json NotMember() {
  return FunctionError(ErrorCode::PROFILE_IS_NOT_MEMBER_OF_CLAN, "The player is not a member of this clan",
                       ServiceError::NotAuthorized);
}
Json NotEnoughRights() {
  return FunctionError(ErrorCode::NOT_ENOUGH_RIGHTS, "Your clan role does not allow this", ServiceError::NotAuthorized);
}
Json UnknownProfile() { return FunctionError(ErrorCode::UNKNOWN, "User not found", ServiceError::AccountNotFound); }

// ---- the configuration ----

const Json& ClanData(const ServerContent& content) {
  return content.File("title_data")["Entries"]["QRVClanData"]["Data"];
}

int MemberLimit(const ServerContent& content) {
  const int configured = ClanData(content)["ClanMemberCount"].IntOr(0);
  return configured < 1 ? DefaultClanMemberCount : std::min(configured, MaxClanMemberCount);
}

std::optional<int> PermissionOf(const Json& value) {
  if (value.IsInteger()) {
    const auto number = value.Int64Or(-1);
    if (number >= 0 && number < static_cast<std::int64_t>(PERMISSION_NAMES.size())) return static_cast<int>(number);
    return std::nullopt;
  }
  const auto name = value.StringOr();
  for (std::size_t i = 0; i < PERMISSION_NAMES.size(); ++i) {
    if (PERMISSION_NAMES[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

Json Role(std::string_view id, std::string_view name) {
  return Json::Object({{"RoleID", std::string(id)}, {"DisplayName", std::string(name)}, {"RolePermissions", Json()}});
}

/// The roles, highest first: always the owner's first and the plain member's last, whatever the title data lists.
class Roles {
 public:
  explicit Roles(const ServerContent& content) {
    const auto& configured = ClanData(content)["RoleList"];
    Json admin = Role(AdminRoleID, DefaultAdminDisplayName);
    Json member = Role(MemberRoleID, DefaultMemberDisplayName);
    std::vector<Json> custom;
    for (const Json& role : configured.Items()) {
      const auto id = role["RoleID"].StringOr();
      if (id.empty() || Find(custom, id)) continue;
      auto clean = Role(id, role["DisplayName"].StringOr(id));
      if (id != AdminRoleID) {
        auto permissions = Json::Array();
        for (const Json& each : role["RolePermissions"].Items()) {
          if (const auto number = PermissionOf(each)) permissions.Push(*number);
        }
        clean.Set("RolePermissions", std::move(permissions));
      }
      if (id == AdminRoleID) {
        admin = std::move(clean);
      } else if (id == MemberRoleID) {
        member = std::move(clean);
      } else {
        custom.push_back(std::move(clean));
      }
    }
    _list.push_back(std::move(admin));
    for (auto& each : custom) _list.push_back(std::move(each));
    _list.push_back(std::move(member));
  }

  /// The role's place, 0 for the owner's; nothing for a role that is none.
  std::optional<int> Rank(std::string_view roleId) const {
    for (std::size_t i = 0; i < _list.size(); ++i) {
      if (_list[i]["RoleID"].StringOr() == roleId) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  const Json* Find(std::string_view roleId) const { return Find(_list, roleId); }

  bool Allows(std::string_view roleId, Permission permission) const {
    if (roleId == AdminRoleID) return true;
    const auto* role = Find(roleId);
    if (!role) return false;
    return std::ranges::any_of((*role)["RolePermissions"].Items(),
                               [&](const Json& each) { return each.IntOr(-1) == static_cast<int>(permission); });
  }

  std::string DisplayName(std::string_view roleId) const {
    const auto* role = Find(roleId);
    return role ? (*role)["DisplayName"].StringOr() : std::string(roleId);
  }

  Json All() const { return Json::Array(_list); }

 private:
  static const Json* Find(const std::vector<Json>& list, std::string_view roleId) {
    for (const auto& role : list) {
      if (role["RoleID"].StringOr() == roleId) return &role;
    }
    return nullptr;
  }

  std::vector<Json> _list;
};

// ---- the clan's level ----

const Json& LevelRows(const ServerContent& content) { return ClanData(content)["LevelTable"]["Table"]; }

std::int64_t RowExperience(const ServerContent& content, int level) {
  return LevelRows(content)[level - 1]["Expirience"].Int64Or(0);
}

int ClanLevelOf(const ServerContent& content, std::int64_t experience) {
  const int rows = LevelRows(content).Size();
  int level = rows > 0 ? 1 : 0;
  while (level < rows && RowExperience(content, level + 1) <= experience) ++level;
  return level;
}

Json ClanLevelRecord(const ServerContent& content, std::string_view clanId, std::int64_t experience) {
  const int level = ClanLevelOf(content, experience);
  const int rows = LevelRows(content).Size();
  const auto previous = level > 0 ? RowExperience(content, level) : 0;
  const bool top = level >= rows;
  return Json::Object({{"TargetID", std::string(clanId)},
                       {"Type", 1},
                       {"CurrentLevel", level},
                       {"PrevLevelExp", previous},
                       {"NextLevelExp", top ? previous : RowExperience(content, level + 1)},
                       {"CurrentExp", experience},
                       {"NextLevelReward", top ? Json::Object() : LevelRows(content)[level]["Reward"]}});
}

// ---- the tables ----

struct ClanRow {
  std::string clanId, groupId, displayName, description;
  Visibility visibility = Visibility::OPEN;
  Json avatar, customData;
  std::int64_t experience = 0;
};

std::optional<ClanRow> FindClan(Transaction& db, std::string_view clanId) {
  const auto row = db.QueryOne(
      "SELECT clan_id, group_id, display_name, description, visibility, avatar, custom_data, experience FROM clans "
      "WHERE clan_id = ?",
      {clanId});
  if (!row) return std::nullopt;
  return ClanRow{row->Text(0),
                 row->Text(1),
                 row->Text(2),
                 row->Text(3),
                 static_cast<Visibility>(row->Int(4)),
                 Json::TryParse(row->Text(5)).value_or(Json::Object()),
                 Json::TryParse(row->Text(6)).value_or(Json::Object()),
                 row->Int(7)};
}

int MembersCount(Transaction& db, std::string_view clanId) {
  const auto row = db.QueryOne("SELECT COUNT(*) FROM clan_members WHERE clan_id = ?", {clanId});
  return row ? static_cast<int>(row->Int(0)) : 0;
}

Json EntityOf(Transaction& db, const ClanRow& clan, const ServerContent& content, const Json& constraints,
              bool member) {
  auto entity = Json::Object({{"ClanID", clan.clanId}, {"DisplayName", clan.displayName}});
  entity.Set("Description", constraints["LoadDescription"].BoolOr(false) ? Json(clan.description) : Json());
  entity.Set("MembersCount", constraints["LoadMembersCount"].BoolOr(false) ? MembersCount(db, clan.clanId) : 0);
  entity.Set("Visibility", constraints["LoadVisibility"].BoolOr(false) ? static_cast<int>(clan.visibility) : 0);
  entity.Set("Avatar", constraints["LoadAvatar"].BoolOr(false) ? clan.avatar : Json());
  entity.Set("LevelInfo",
             constraints["LoadLevel"].BoolOr(false)
                 ? Json::Object({{"Expirience", clan.experience}, {"Level", ClanLevelOf(content, clan.experience)}})
                 : Json());
  if (constraints["LoadStatistics"].BoolOr(false)) {
    auto statistics = Json::Object();
    for (const auto& held : ClanStatisticsOf(db, content, clan.clanId))
      statistics.Set(held.name, Json::Object({{"Value", held.value}, {"Position", held.position}}));
    entity.Set("Statistics", std::move(statistics));
  } else {
    entity.Set("Statistics", Json());
  }
  entity.Set("ClanData",
             constraints["LoadClanData"].BoolOr(false) && member ? Json::Object({{"Data", clan.customData}}) : Json());
  return entity;
}

Json FullConstraints() {
  return Json::Object({{"LoadAvatar", true},
                       {"LoadLevel", true},
                       {"LoadStatistics", true},
                       {"LoadClanData", true},
                       {"LoadMembersCount", true},
                       {"LoadVisibility", true},
                       {"LoadDescription", true}});
}

Json ConstraintsOf(const Json& parameter) {
  return parameter["Constraints"].IsObject() ? parameter["Constraints"] : Json::Object();
}

/// A system message of the clan's chat: the joins, leaves and role changes the title data asks to be told.
void PostClanMessage(Transaction& db, const ServerContent& content, std::string_view flag, std::string_view clanId,
                     const std::string& message) {
  // The last member's leave disbands the clan, and its chat with it.
  if (!ClanData(content)[flag].BoolOr(true) || !FindClan(db, clanId)) return;
  PostSystemMessage(db, content, clanId, message);
}

/// A clan's chat has the clan's id, and is for its members alone; an id of no clan is no one's chat.
const RegisterChatChannel clanChats{
    [](Transaction& db, std::string_view chatId, std::string_view profileId) -> std::optional<bool> {
      if (!chatId.starts_with(ClanIdPrefix)) return std::nullopt;
      const auto clan = ClanOfProfile(db, profileId);
      return clan && clan->clanId == chatId;
    }};

std::string Filled(std::string_view pattern, std::string_view first, std::string_view second = {}) {
  std::string text(pattern);
  for (const auto& [key, value] : {std::pair{std::string_view("{0}"), first}, {std::string_view("{1}"), second}}) {
    if (const auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
  }
  return text;
}

std::string NameOf(Transaction& db, std::string_view profileId) {
  const auto account = FindAccount(db, profileId);
  return account ? account->displayName : std::string(profileId);
}

void AddMember(FunctionCall& call, std::string_view clanId, std::string_view profileId, std::string_view roleId) {
  call.db.Execute("INSERT INTO clan_members (profile_id, clan_id, role_id, joined_ms) VALUES (?, ?, ?, ?)",
                  {profileId, clanId, roleId, NowMs()});
  // Whoever is in a clan has nothing pending with another.
  call.db.Execute("DELETE FROM clan_invitations WHERE profile_id = ?", {profileId});
  call.db.Execute("DELETE FROM clan_requests WHERE profile_id = ?", {profileId});
  PostClanMessage(call.db, call.content, "SendJoinMessage", clanId,
                  Filled(JoinMessageTemplate, NameOf(call.db, profileId)));
}

void DeleteClan(Transaction& db, std::string_view clanId) {
  for (const char* table : {"clan_members", "clan_invitations", "clan_requests", "clan_experience_grants",
                            "clan_task_pools", "clan_task_points", "clan_task_grants"}) {
    db.Execute(fmt::format("DELETE FROM {} WHERE clan_id = ?", table), {clanId});
  }
  // What the clan owned goes with it.
  DeleteInventoryRows(db, clanId);
  db.Execute("DELETE FROM profile_currencies WHERE profile_id = ?", {clanId});
  // And its rows on the clans' boards, which would stand there under no name.
  DeleteStatistics(db, clanId);
  // And its chat, whose offered items go back to their owners.
  DeleteChat(db, clanId);
  db.Execute("DELETE FROM clans WHERE clan_id = ?", {clanId});
}

/// Takes the member out of the clan. The clan never stays without an owner: the longest-standing member of the
/// highest role becomes one when the last owner goes, and a clan that nobody is left in is disbanded.
void RemoveMember(Transaction& db, const ServerContent& content, std::string_view clanId, std::string_view profileId) {
  db.Execute("DELETE FROM clan_members WHERE profile_id = ? AND clan_id = ?", {profileId, clanId});
  const Roles roles(content);
  std::optional<std::pair<int, std::string>> heir;
  bool hasOwner = false;
  for (const auto& row : db.Query(
           "SELECT profile_id, role_id FROM clan_members WHERE clan_id = ? ORDER BY joined_ms, profile_id", {clanId})) {
    const auto rank = roles.Rank(row.Text(1)).value_or(std::numeric_limits<int>::max());
    if (rank == 0) hasOwner = true;
    if (!heir || rank < heir->first) heir = std::pair{rank, row.Text(0)};
  }
  if (!heir) {
    DeleteClan(db, clanId);
  } else if (!hasOwner) {
    db.Execute("UPDATE clan_members SET role_id = ? WHERE profile_id = ?", {AdminRoleID, heir->second});
  }
}

// ---- checks ----

/// The actor's membership of the clan the body names (`key`), with the right `permission` when one is asked.
struct Acting {
  ClanRow clan;
  ClanMembership membership;
};

std::variant<Acting, Json> ActInClan(FunctionCall& call, std::string_view key,
                                     std::optional<Permission> permission = std::nullopt) {
  const auto clanId = call.parameter[key].StringOr();
  auto clan = FindClan(call.db, clanId);
  if (!clan) return ClanNotFound();
  const auto membership = ClanOfProfile(call.db, call.caller.profileId);
  if (!membership || membership->clanId != clan->clanId) return NotMember();
  if (permission && !Roles(call.content).Allows(membership->roleId, *permission)) return NotEnoughRights();
  return Acting{std::move(*clan), *membership};
}

std::optional<Visibility> VisibilityOf(const Json& value) {
  if (value.IsNull()) return Visibility::OPEN;
  if (value.IsString()) {
    if (value.AsString() == "OPEN") return Visibility::OPEN;
    if (value.AsString() == "BY_REQUEST") return Visibility::BY_REQUEST;
    return std::nullopt;
  }
  if (value.IsInteger() && (value.Int64Or(-1) == 0 || value.Int64Or(-1) == 1)) {
    return static_cast<Visibility>(value.Int64Or(0));
  }
  return std::nullopt;
}

std::optional<std::string> CheckName(std::string_view name) {
  if (Trim(name).empty()) return "A clan needs a name";
  if (name.size() > maxNameLength) return fmt::format("A clan's name is at most {} characters", maxNameLength);
  if (name != Trim(name)) return "A clan's name neither begins nor ends with a space";
  return std::nullopt;
}

std::optional<std::string> CheckDescription(std::string_view description) {
  if (description.size() > maxDescriptionLength) {
    return fmt::format("A clan's description is at most {} characters", maxDescriptionLength);
  }
  return std::nullopt;
}

/// The avatar as the clan keeps it: its four known parts, each checked; a colour index below 0 is the first colour.
std::variant<Json, std::string> CleanAvatar(const Json& avatar) {
  if (avatar.IsNull()) return Json::Object({{"SimpleIconID", ""}});
  if (!avatar.IsObject()) return std::string("\"AvatarInfo\" is a clan avatar");
  const auto icon = avatar["SimpleIconID"].StringOr();
  if (icon.size() > maxIconIdLength) return std::string("An avatar's icon id is too long");
  auto clean = Json::Object({{"SimpleIconID", icon}});
  for (const auto* layer : {"ComplexBackground", "ComplexForeground", "ComplexEmblem"}) {
    const auto& part = avatar[layer];
    if (part.IsNull()) {
      clean.Set(layer, Json());
      continue;
    }
    const auto id = part["AvatarID"].StringOr();
    if (!part.IsObject() || id.size() > maxIconIdLength) return fmt::format("\"{}\" is an avatar layer", layer);
    clean.Set(layer, Json::Object({{"AvatarID", id},
                                   {"ColorID", std::clamp<std::int64_t>(part["ColorID"].Int64Or(0), 0, 255)}}));
  }
  return clean;
}

std::variant<Json, std::string> CleanData(const Json& data) {
  if (data.IsNull()) return Json::Object();
  if (!data.IsObject()) return std::string("The clan's data is a map of texts");
  if (data.Size() > maxDataKeys) return fmt::format("A clan keeps at most {} data keys", maxDataKeys);
  auto clean = Json::Object();
  for (const auto& [key, value] : data.Members()) {
    if (key.empty() || key.size() > maxDataKeyLength)
      return fmt::format("A data key is 1 to {} characters", maxDataKeyLength);
    if (!value.IsString() && !value.IsNull()) return fmt::format("The clan's data \"{}\" is a text", key);
    if (value.StringOr().size() > maxDataValueLength) return fmt::format("The clan's data \"{}\" is too long", key);
    clean.Set(key, value);
  }
  return clean;
}

bool NameTaken(Transaction& db, std::string_view name, std::string_view exceptClan = {}) {
  const auto row = db.QueryOne("SELECT clan_id FROM clans WHERE name_key = ?", {ToLower(name)});
  return row && row->Text(0) != exceptClan;
}

Json NameNotAvailable() {
  return FunctionError(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE, "Another clan has this name",
                       ServiceError::InvalidParams);
}

// ---- finding and reading clans ----

Json CreateClan(FunctionCall& call) {
  const auto& p = call.parameter;
  // The founder is the session's profile; the body's "ProfileID" and "EntityID" name nobody.
  const auto& profileId = call.caller.profileId;
  if (!FindAccount(call.db, profileId)) return UnknownProfile();
  if (ClanOfProfile(call.db, profileId)) return InvalidInput("You are in a clan already");
  const auto name = p["DisplayName"].StringOr();
  if (const auto refusal = CheckName(name)) return InvalidInput(*refusal);
  const auto description = p["Description"].StringOr();
  if (const auto refusal = CheckDescription(description)) return InvalidInput(*refusal);
  const auto visibility = VisibilityOf(p["Visibility"]);
  if (!visibility) return InvalidInput("\"Visibility\" is OPEN or BY_REQUEST");
  auto avatar = CleanAvatar(p["AvatarInfo"]);
  if (auto* refusal = std::get_if<std::string>(&avatar)) return InvalidInput(*refusal);
  auto data = CleanData(p["CustomData"]);
  if (auto* refusal = std::get_if<std::string>(&data)) return InvalidInput(*refusal);
  if (NameTaken(call.db, name)) return NameNotAvailable();

  const auto clanId = std::string(ClanIdPrefix) + NewId(64);
  const auto groupId = "group-" + NewId(64);
  call.db.Execute(
      "INSERT INTO clans (clan_id, group_id, display_name, name_key, description, visibility, avatar, custom_data, "
      "experience, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
      {clanId, groupId, name, ToLower(name), description, static_cast<int>(*visibility), std::get<Json>(avatar).Dump(),
       std::get<Json>(data).Dump(), NowMs()});
  call.db.Execute("INSERT INTO clan_members (profile_id, clan_id, role_id, joined_ms) VALUES (?, ?, ?, ?)",
                  {profileId, clanId, AdminRoleID, NowMs()});
  // A clan's wallet starts empty: a player's first balance of a currency is no clan's.
  for (const Json& currency : call.content.File("currencies")["Currencies"].Items()) {
    call.db.Execute("INSERT INTO profile_currencies (profile_id, code, value) VALUES (?, ?, 0)",
                    {clanId, currency["Code"].StringOr()});
  }
  call.db.Execute("DELETE FROM clan_invitations WHERE profile_id = ?", {profileId});
  call.db.Execute("DELETE FROM clan_requests WHERE profile_id = ?", {profileId});
  return Json::Object(
      {{"ClanID", clanId},
       {"GroupID", groupId},
       {"ClanEntity", ClanEntity(call.db, call.content, clanId, FullConstraints(), profileId).value_or(Json())}});
}

Json FindClanByName(FunctionCall& call) {
  const auto name = call.parameter["ID"].StringOr();
  const auto row = call.db.QueryOne("SELECT clan_id FROM clans WHERE name_key = ?", {ToLower(Trim(name))});
  if (!row) return ClanNotFound();
  return Json::Object(
      {{"ClanEntity",
        ClanEntity(call.db, call.content, row->Text(0), FullConstraints(), call.caller.profileId).value_or(Json())}});
}

Json GetClanEntity(FunctionCall& call) {
  const auto entity = ClanEntity(call.db, call.content, call.parameter["ClanID"].StringOr(),
                                 ConstraintsOf(call.parameter), call.caller.profileId);
  if (!entity) return ClanNotFound();
  return Json::Object({{"ClanEntity", *entity}});
}

Json GetClanOfProfile(FunctionCall& call) {
  auto profileId = call.parameter["ProfileID"].StringOr();
  if (profileId.empty()) profileId = call.caller.profileId;
  if (!FindAccount(call.db, profileId)) return UnknownProfile();
  const auto membership = ClanOfProfile(call.db, profileId);
  if (!membership) return NotMember();
  return Json::Object({{"ClanEntity", ClanEntity(call.db, call.content, membership->clanId,
                                                 ConstraintsOf(call.parameter), call.caller.profileId)
                                          .value_or(Json())}});
}

Json GetClanFullInformation(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clan = std::get<Acting>(acting).clan;
  return Json::Object(
      {{"Info", Json::Object({{"ClanID", clan.clanId},
                              {"ClanGroupID", clan.groupId},
                              {"DisplayName", clan.displayName},
                              {"Description", clan.description},
                              {"MembersCount", MembersCount(call.db, clan.clanId)},
                              {"LevelInfo", ClanLevelRecord(call.content, clan.clanId, clan.experience)},
                              {"AvatarInfo", clan.avatar},
                              {"Visibility", static_cast<int>(clan.visibility)},
                              {"RolesList", Roles(call.content).All()},
                              {"CustomData", clan.customData}})}});
}

// ---- invitations and requests ----

Json InviteToClan(FunctionCall& call) {
  const auto membership = ClanOfProfile(call.db, call.caller.profileId);
  if (!membership) return NotMember();
  if (!Roles(call.content).Allows(membership->roleId, Permission::SEND_INVITE)) return NotEnoughRights();
  const auto invitee = call.parameter["ID"].StringOr();
  if (!FindAccount(call.db, invitee)) return UnknownProfile();
  if (ClanOfProfile(call.db, invitee)) return InvalidInput("The player is in a clan already");
  const auto expires = NowMs() + invitationLifetimeMs;
  call.db.Execute(
      "INSERT INTO clan_invitations (clan_id, profile_id, role_id, expires_ms) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (clan_id, profile_id) DO UPDATE SET expires_ms = excluded.expires_ms",
      {membership->clanId, invitee, MemberRoleID, expires});
  return Json::Object({{"ProfileID", invitee}, {"RoleId", std::string(MemberRoleID)}, {"Expires", IsoTime(expires)}});
}

Json GetProfileInvations(FunctionCall& call) {
  const auto constraints = ConstraintsOf(call.parameter);
  auto invitations = Json::Array();
  for (const auto& row : call.db.Query(
           "SELECT clan_id, expires_ms FROM clan_invitations WHERE profile_id = ? AND expires_ms > ? ORDER BY "
           "expires_ms",
           {call.caller.profileId, NowMs()})) {
    const auto entity = ClanEntity(call.db, call.content, row.Text(0), constraints, call.caller.profileId);
    if (!entity) continue;
    invitations.Push(
        Json::Object({{"ClanID", row.Text(0)}, {"Expires", IsoTime(row.Int(1))}, {"ClanEntity", *entity}}));
  }
  return Json::Object({{"Invitations", std::move(invitations)}});
}

bool TakeInvitation(FunctionCall& call, std::string_view clanId) {
  const auto live = call.db.QueryOne(
      "SELECT expires_ms FROM clan_invitations WHERE clan_id = ? AND profile_id = ? AND expires_ms > ?",
      {clanId, call.caller.profileId, NowMs()});
  call.db.Execute("DELETE FROM clan_invitations WHERE clan_id = ? AND profile_id = ?", {clanId, call.caller.profileId});
  return live.has_value();
}

Json NoInvitation() { return InvalidInput("You have no invitation of this clan"); }

Json DeclineClanInvation(FunctionCall& call) {
  if (!TakeInvitation(call, call.parameter["ClanID"].StringOr())) return NoInvitation();
  return Json::Object();
}

/// Whether the clan has room for one more: an answer to refuse with, or nothing.
std::optional<Json> RefuseFull(FunctionCall& call, std::string_view clanId) {
  if (MembersCount(call.db, clanId) >= MemberLimit(call.content)) {
    return FunctionError(ErrorCode::MAX_MEMBER_REACHED, "The clan is full", ServiceError::InvalidParams);
  }
  return std::nullopt;
}

Json Joined(FunctionCall& call, std::string_view clanId) {
  AddMember(call, clanId, call.caller.profileId, MemberRoleID);
  return Json::Object(
      {{"ClanID", std::string(clanId)},
       {"ClanEntity",
        ClanEntity(call.db, call.content, clanId, FullConstraints(), call.caller.profileId).value_or(Json())}});
}

Json AcceptClanInvation(FunctionCall& call) {
  const auto clanId = call.parameter["ClanID"].StringOr();
  if (!FindClan(call.db, clanId)) return ClanNotFound();
  if (ClanOfProfile(call.db, call.caller.profileId)) return InvalidInput("You are in a clan already");
  if (auto full = RefuseFull(call, clanId)) return std::move(*full);
  if (!TakeInvitation(call, clanId)) return NoInvitation();
  return Joined(call, clanId);
}

Json JoinToClan(FunctionCall& call) {
  const auto clanId = call.parameter["ClanID"].StringOr();
  const auto clan = FindClan(call.db, clanId);
  if (!clan) return ClanNotFound();
  if (ClanOfProfile(call.db, call.caller.profileId)) return InvalidInput("You are in a clan already");
  if (clan->visibility != Visibility::OPEN) {
    return FunctionError(ErrorCode::CLAN_IS_CLOSED, "The clan takes members by request", ServiceError::NotAuthorized);
  }
  if (auto full = RefuseFull(call, clanId)) return std::move(*full);
  return Joined(call, clanId);
}

Json SendClanJoinRequest(FunctionCall& call) {
  const auto clanId = call.parameter["ClanID"].StringOr();
  const auto clan = FindClan(call.db, clanId);
  if (!clan) return ClanNotFound();
  if (ClanOfProfile(call.db, call.caller.profileId)) return InvalidInput("You are in a clan already");
  if (clan->visibility == Visibility::OPEN) return InvalidInput("The clan is open: join it");
  if (auto full = RefuseFull(call, clanId)) return std::move(*full);
  call.db.Execute(
      "INSERT INTO clan_requests (clan_id, profile_id, expires_ms) VALUES (?, ?, ?) "
      "ON CONFLICT (clan_id, profile_id) DO UPDATE SET expires_ms = excluded.expires_ms",
      {clanId, call.caller.profileId, NowMs() + invitationLifetimeMs});
  return Json::Object();
}

Json GetClanJoinRequestList(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const ViewerRights viewer{call.caller.profileId, call.caller.isOperator};
  const auto constraints = ConstraintsOf(call.parameter);
  auto requests = Json::Array();
  for (const auto& row :
       call.db.Query("SELECT profile_id, expires_ms FROM clan_requests WHERE clan_id = ? AND expires_ms > ? ORDER BY "
                     "expires_ms",
                     {clanId, NowMs()})) {
    auto entity = ProfileEntity(call.db, call.content, row.Text(0), constraints, viewer, NowMs());
    if (!entity) continue;
    requests.Push(
        Json::Object({{"ProfileID", row.Text(0)}, {"Expires", IsoTime(row.Int(1))}, {"ProfileEntity", *entity}}));
  }
  return Json::Object({{"RequestList", std::move(requests)}});
}

enum class Answer { Accept, Decline };

Json AnswerJoinRequest(FunctionCall& call, Answer answer) {
  auto acting = ActInClan(call, "ClanID", Permission::ACCEPT_JOIN_REQUEST);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const auto applicant = call.parameter["ProfileIDToJoin"].StringOr();
  const auto live =
      call.db.QueryOne("SELECT expires_ms FROM clan_requests WHERE clan_id = ? AND profile_id = ? AND expires_ms > ?",
                       {clanId, applicant, NowMs()});
  if (!live) return InvalidInput("The player has not asked to join");
  if (answer == Answer::Decline) {
    call.db.Execute("DELETE FROM clan_requests WHERE clan_id = ? AND profile_id = ?", {clanId, applicant});
    return Json::Object();
  }
  if (ClanOfProfile(call.db, applicant)) {
    call.db.Execute("DELETE FROM clan_requests WHERE profile_id = ?", {applicant});
    return InvalidInput("The player is in a clan already");
  }
  if (auto full = RefuseFull(call, clanId)) return std::move(*full);
  AddMember(call, clanId, applicant, MemberRoleID);
  const ViewerRights viewer{call.caller.profileId, call.caller.isOperator};
  auto entity = ProfileEntity(call.db, call.content, applicant, Json::Object({{"LoadAvatar", true}}), viewer, NowMs());
  return Json::Object({{"ProfileEntity", entity.value_or(Json())}});
}

Json AcceptClanJoinRequest(FunctionCall& call) { return AnswerJoinRequest(call, Answer::Accept); }
Json DeclineClanJoinRequest(FunctionCall& call) { return AnswerJoinRequest(call, Answer::Decline); }

Json GetClanBadge(FunctionCall& call) {
  const auto now = NowMs();
  const auto invitations = call.db.QueryOne(
      "SELECT COUNT(*) FROM clan_invitations WHERE profile_id = ? AND expires_ms > ?", {call.caller.profileId, now});
  std::int64_t requests = 0;
  if (const auto membership = ClanOfProfile(call.db, call.caller.profileId);
      membership && Roles(call.content).Allows(membership->roleId, Permission::ACCEPT_JOIN_REQUEST)) {
    const auto row = call.db.QueryOne("SELECT COUNT(*) FROM clan_requests WHERE clan_id = ? AND expires_ms > ?",
                                      {membership->clanId, now});
    requests = row ? row->Int(0) : 0;
  }
  return Json::Object({{"InvationsCount", invitations ? invitations->Int(0) : 0}, {"RequestsCount", requests}});
}

// ---- members and roles ----

Json GetClanMembers(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const Roles roles(call.content);
  const ViewerRights viewer{call.caller.profileId, call.caller.isOperator};
  const auto constraints = ConstraintsOf(call.parameter);
  auto members = Json::Array();
  for (const auto& row : call.db.Query(
           "SELECT profile_id, role_id FROM clan_members WHERE clan_id = ? ORDER BY joined_ms, profile_id", {clanId})) {
    auto entity = ProfileEntity(call.db, call.content, row.Text(0), constraints, viewer, NowMs());
    members.Push(Json::Object({{"ProfileID", row.Text(0)},
                               {"RoleID", row.Text(1)},
                               {"RoleName", roles.DisplayName(row.Text(1))},
                               {"ProfileEntity", entity.value_or(Json())}}));
  }
  return Json::Object({{"ClanID", clanId}, {"AvailableRoles", roles.All()}, {"Members", std::move(members)}});
}

/// Whether the actor stands above the member: an owner over anyone else, any other role over lower roles only.
bool Outranks(const Roles& roles, std::string_view actorRole, std::string_view memberRole) {
  if (actorRole == AdminRoleID) return true;
  const auto actor = roles.Rank(actorRole);
  const auto member = roles.Rank(memberRole);
  return actor && member && *actor < *member;
}

Json KickClanMember(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::KICK_MEMBER);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& [clan, actor] = std::get<Acting>(acting);
  const auto kicked = call.parameter["ProfileIDToKick"].StringOr();
  if (kicked == call.caller.profileId) return InvalidInput("Leave the clan instead");
  const auto membership = ClanOfProfile(call.db, kicked);
  if (!membership || membership->clanId != clan.clanId) return NotMember();
  const Roles roles(call.content);
  if (membership->roleId == AdminRoleID || !Outranks(roles, actor.roleId, membership->roleId)) {
    return NotEnoughRights();
  }
  RemoveMember(call.db, call.content, clan.clanId, kicked);
  PostClanMessage(call.db, call.content, "SendLeaveMessage", clan.clanId,
                  Filled(LeftMessageTemplate, NameOf(call.db, kicked)));
  return Json::Object();
}

Json ChangeClanMemberRole(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::CHANGE_ROLE);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& [clan, actor] = std::get<Acting>(acting);
  const auto memberId = call.parameter["ProfileIDToChange"].StringOr();
  const auto roleId = call.parameter["NewRoleID"].StringOr();
  const Roles roles(call.content);
  const auto* role = roles.Find(roleId);
  if (!role) return InvalidInput(fmt::format("There is no role \"{}\"", roleId.substr(0, 64)));
  if (memberId == call.caller.profileId) return InvalidInput("A member does not change his own role");
  const auto membership = ClanOfProfile(call.db, memberId);
  if (!membership || membership->clanId != clan.clanId) return NotMember();
  // Nobody raises a member to his own rank or above it, but an owner, who may share the clan with another.
  if (!Outranks(roles, actor.roleId, membership->roleId) ||
      (actor.roleId != AdminRoleID && !Outranks(roles, actor.roleId, roleId))) {
    return NotEnoughRights();
  }
  call.db.Execute("UPDATE clan_members SET role_id = ? WHERE profile_id = ?", {roleId, memberId});
  PostClanMessage(call.db, call.content, "SendChangeRoleMessage", clan.clanId,
                  Filled(RoleMessageTemplate, NameOf(call.db, memberId), roles.DisplayName(roleId)));
  return Json::Object({{"ProfileID", memberId}, {"NewRole", *role}});
}

Json LeaveClan(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto clanId = std::get<Acting>(acting).clan.clanId;
  const auto name = NameOf(call.db, call.caller.profileId);
  RemoveMember(call.db, call.content, clanId, call.caller.profileId);
  PostClanMessage(call.db, call.content, "SendLeaveMessage", clanId, Filled(LeftMessageTemplate, name));
  return Json::Object();
}

Json DisbandClan(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::DISBAND_CLAN);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  DeleteClan(call.db, std::get<Acting>(acting).clan.clanId);
  return Json::Object();
}

// ---- the clan's settings ----

enum class Setting { DisplayName, Description, Visibility, Avatar };

Json UpdateSetting(FunctionCall& call, Setting setting) {
  auto acting = ActInClan(call, "ClanID", Permission::CHANGE_META_DATA);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const auto& p = call.parameter;
  switch (setting) {
    case Setting::DisplayName: {
      const auto name = p["DisplayName"].StringOr();
      if (const auto refusal = CheckName(name)) return InvalidInput(*refusal);
      if (NameTaken(call.db, name, clanId)) return NameNotAvailable();
      call.db.Execute("UPDATE clans SET display_name = ?, name_key = ? WHERE clan_id = ?",
                      {name, ToLower(name), clanId});
      break;
    }
    case Setting::Description: {
      const auto description = p["Description"].StringOr();
      if (const auto refusal = CheckDescription(description)) return InvalidInput(*refusal);
      call.db.Execute("UPDATE clans SET description = ? WHERE clan_id = ?", {description, clanId});
      break;
    }
    case Setting::Visibility: {
      const auto visibility = VisibilityOf(p["Visibility"]);
      if (!visibility) return InvalidInput("\"Visibility\" is OPEN or BY_REQUEST");
      call.db.Execute("UPDATE clans SET visibility = ? WHERE clan_id = ?", {static_cast<int>(*visibility), clanId});
      break;
    }
    case Setting::Avatar: {
      auto avatar = CleanAvatar(p["AvatarInfo"]);
      if (auto* refusal = std::get_if<std::string>(&avatar)) return InvalidInput(*refusal);
      call.db.Execute("UPDATE clans SET avatar = ? WHERE clan_id = ?", {std::get<Json>(avatar).Dump(), clanId});
      break;
    }
  }
  return Json::Object();
}

Json UpdateClanDisplayName(FunctionCall& call) { return UpdateSetting(call, Setting::DisplayName); }
Json UpdateClanDescription(FunctionCall& call) { return UpdateSetting(call, Setting::Description); }
Json UpdateClanVisibility(FunctionCall& call) { return UpdateSetting(call, Setting::Visibility); }
Json UpdateClanAvatar(FunctionCall& call) { return UpdateSetting(call, Setting::Avatar); }

Json UpdateClanCustomData(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::CHANGE_META_DATA);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clan = std::get<Acting>(acting).clan;
  // The update lays its keys over the clan's data; an empty text removes its key.
  auto patch = CleanData(call.parameter["UpdateRequest"]);
  if (auto* refusal = std::get_if<std::string>(&patch)) return InvalidInput(*refusal);
  auto data = clan.customData;
  for (const auto& [key, value] : std::get<Json>(patch).Members()) {
    if (value.StringOr().empty()) {
      data.Erase(key);
    } else {
      data.Set(key, value);
    }
  }
  if (data.Size() > maxDataKeys) return InvalidInput(fmt::format("A clan keeps at most {} data keys", maxDataKeys));
  call.db.Execute("UPDATE clans SET custom_data = ? WHERE clan_id = ?", {data.Dump(), clan.clanId});
  return Json::Object();
}

Json GetClanCustomData(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clan = std::get<Acting>(acting).clan;
  return Json::Object({{"ClanID", clan.clanId}, {"CustomData", clan.customData}});
}

// ---- experience ----

/// Pays each level reached into the clan's wallet and inventory, and tells what it paid.
Json PayLevels(FunctionCall& call, std::string_view clanId, int from, int to) {
  auto origin = Json::Object();
  auto granted = Json::Object();
  auto instances = Json::Array();
  for (int level = from + 1; level <= to; ++level) {
    const auto& reward = LevelRows(call.content)[level - 1]["Reward"];
    for (const auto& [code, amount] : reward["BundledVirtualCurrencies"].Members()) {
      const auto added = GrantCurrency(call.db, call.content, clanId, code, amount.Int64Or(0));
      if (added == 0) continue;
      granted.Set(code, granted[code].Int64Or(0) + added);
      origin.Set(code, origin[code].Int64Or(0) + amount.Int64Or(0));
    }
    auto items = GrantRewardItems(call.db, call.content, clanId, reward);
    for (auto& instance : items.instances.Items()) instances.Push(std::move(instance));
    for (const auto& [code, amount] : items.currencies) granted.Set(code, granted[code].Int64Or(0) + amount);
  }
  return Json::Object({{"OriginReward", Json::Object({{"BundledVirtualCurrencies", std::move(origin)}})},
                       {"GrantedInstances", std::move(instances)},
                       {"GrantedCurrencies", std::move(granted)}});
}

Json AddExperienceToClan(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clan = std::get<Acting>(acting).clan;
  const auto& field = call.parameter["ExpToAdd"];
  const auto asked = field.Int64Or(0);
  if (!field.IsInteger() || asked < 1 || asked > memberExperiencePerHour) {
    return InvalidInput(fmt::format("\"ExpToAdd\" is a whole number from 1 to {}", memberExperiencePerHour));
  }
  const auto now = NowMs();
  if (!call.caller.isOperator) {
    const auto recent = call.db.QueryOne(
        "SELECT COALESCE(SUM(amount), 0) FROM clan_experience_grants WHERE profile_id = ? AND granted_ms > ?",
        {call.caller.profileId, now - hourMs});
    if (recent && recent->Int(0) + asked > memberExperiencePerHour) {
      return FunctionError(
          ErrorCode::INVALID_INPUT,
          fmt::format("A member adds at most {} experience to his clan in an hour", memberExperiencePerHour),
          ServiceError::TooManyRequests);
    }
    call.db.Execute("INSERT INTO clan_experience_grants (clan_id, profile_id, granted_ms, amount) VALUES (?, ?, ?, ?)",
                    {clan.clanId, call.caller.profileId, now, asked});
  }
  const auto multiply = ClanData(call.content)["LevelTable"]["ExpMultiply"].DoubleOr(1.0);
  const auto added = static_cast<std::int64_t>(std::llround(static_cast<double>(asked) * std::max(multiply, 0.0)));
  const auto after = std::min(clan.experience + added, maxExperience);
  call.db.Execute("UPDATE clans SET experience = ? WHERE clan_id = ?", {after, clan.clanId});
  const int oldLevel = ClanLevelOf(call.content, clan.experience);
  const int newLevel = ClanLevelOf(call.content, after);
  auto reply = ClanLevelRecord(call.content, clan.clanId, after);
  reply.Set("NewLevelReached", newLevel > oldLevel);
  if (newLevel > oldLevel) reply.Set("NewLevelReward", PayLevels(call, clan.clanId, oldLevel, newLevel));
  return reply;
}

Json GetClanExperience(FunctionCall& call) {
  // A clan's level is public, as its record tells it.
  const auto clan = FindClan(call.db, call.parameter["ClanID"].StringOr());
  if (!clan) return ClanNotFound();
  return ClanLevelRecord(call.content, clan->clanId, clan->experience);
}

// ---- the inventory and the wallet ----

Json GetClanInventory(FunctionCall& call) {
  auto acting = ActInClan(call, "ID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  return Json::Object({{"Instances", ListItems(call.db, std::get<Acting>(acting).clan.clanId)}});
}

Json GrantItemsToClan(FunctionCall& call) {
  // Items from nowhere are the operator's to give; members fill the clan's inventory by moving their own.
  const auto clan = FindClan(call.db, call.parameter["ClanID"].StringOr());
  if (!clan) return ClanNotFound();
  std::vector<std::string> ids;
  for (const Json& id : call.parameter["ItemsIDs"].Items()) ids.push_back(id.StringOr());
  if (ids.empty() || ids.size() > static_cast<std::size_t>(MaxItemsPerGrant)) {
    return InvalidInput(fmt::format("\"ItemsIDs\" holds 1 to {} item ids", MaxItemsPerGrant));
  }
  if (const auto unknown = UnknownItem(call.content, ids)) {
    return FunctionError(ErrorCode::ITEM_NOT_FOUND, fmt::format("There is no item \"{}\"", unknown->substr(0, 64)),
                         ServiceError::ItemNotFound);
  }
  std::vector<ItemGrant> grants;
  grants.reserve(ids.size());
  for (const auto& id : ids) grants.push_back({id, "", 0});
  auto granted = GrantItems(call.db, call.content, clan->clanId, grants);
  auto currencies = Json::Object();
  for (const auto& [code, amount] : granted.currencies) currencies.Set(code, amount);
  return Json::Object({{"TargetID", clan->clanId},
                       {"GrantedInstances", std::move(granted.instances)},
                       {"GrantedCurrencies", std::move(currencies)}});
}

Json CurrencyRecord(std::string_view code, std::int64_t value) {
  return Json::Object({{"Code", std::string(code)},
                       {"Value", value},
                       {"Rechargeable", false},
                       {"MaxRecharge", 0},
                       {"RechargeTime", Json()},
                       {"SecondsToRecharge", 0}});
}

std::int64_t ClanBalance(FunctionCall& call, std::string_view clanId, std::string_view code) {
  return CurrencyBalances(call.db, call.content, clanId)[code].Int64Or(0);
}

Json GetClanVirtualCurrency(FunctionCall& call) {
  auto acting = ActInClan(call, "ID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  auto currencies = Json::Object();
  const auto balances = CurrencyBalances(call.db, call.content, clanId);
  for (const auto& [code, value] : balances.Members()) {
    currencies.Set(code, CurrencyRecord(code, value.Int64Or(0)));
  }
  return Json::Object({{"TargetID", clanId}, {"Currencies", std::move(currencies)}});
}

enum class Flow { In, Out };

/// The one wallet of the clan. A member gives from his own balance into it; the owner, the one role that holds every
/// right, takes out of it into his own. An operator adds or removes without a wallet on the other side.
Json MoveCurrency(FunctionCall& call, Flow flow) {
  const auto& p = call.parameter;
  const auto code = p["Code"].StringOr();
  const auto& field = p["Amount"];
  const auto amount = field.Int64Or(0);
  if (!CurrencyExists(call.content, code))
    return InvalidInput(fmt::format("There is no currency \"{}\"", code.substr(0, 16)));
  if (!field.IsInteger() || amount < 1 || amount > maxExperience) {
    return InvalidInput("\"Amount\" is a whole number from 1");
  }
  std::string clanId;
  if (call.caller.isOperator) {
    const auto clan = FindClan(call.db, p["ClanID"].StringOr());
    if (!clan) return ClanNotFound();
    clanId = clan->clanId;
  } else {
    auto acting = ActInClan(call, "ClanID");
    if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
    const auto& [clan, membership] = std::get<Acting>(acting);
    if (flow == Flow::Out && membership.roleId != AdminRoleID) return NotEnoughRights();
    clanId = clan.clanId;
  }
  const auto& payer = flow == Flow::In ? call.caller.profileId : clanId;
  const auto& payee = flow == Flow::In ? clanId : call.caller.profileId;
  if (flow == Flow::Out || !call.caller.isOperator) {
    if (!ChargeCurrency(call.db, call.content, payer, code, amount)) {
      return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("Not enough {}", code),
                           ServiceError::InsufficientFunds);
    }
  }
  if (flow == Flow::In || !call.caller.isOperator) {
    if (GrantCurrency(call.db, call.content, payee, code, amount) != amount) {
      // The refusal undoes the charge: nothing is lost in a move.
      return InvalidInput(fmt::format("The balance of {} would pass what it holds", code));
    }
  }
  return Json::Object({{"TargetID", clanId},
                       {"BalanceChange", flow == Flow::In ? amount : -amount},
                       {"UpdatedCurrency", CurrencyRecord(code, ClanBalance(call, clanId, code))}});
}

Json AddClanVirtualCurrency(FunctionCall& call) { return MoveCurrency(call, Flow::In); }
Json SubtractClanVirtualCurrency(FunctionCall& call) { return MoveCurrency(call, Flow::Out); }

// The transfers' "ProfileAuthContext" is never read, logged or kept: the session says who moves the item.
Json TransferItem(FunctionCall& call, Flow flow) {
  auto acting = ActInClan(call, "ClanID",
                          flow == Flow::In ? Permission::PUT_TO_CLAN_INVENTORY : Permission::CLAIM_CLAN_INVENTORY_ITEM);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const auto instanceId = call.parameter["ItemInstanceID"].StringOr();
  const auto& from = flow == Flow::In ? call.caller.profileId : clanId;
  const auto& to = flow == Flow::In ? clanId : call.caller.profileId;
  if (!MoveItem(call.db, from, to, instanceId)) {
    return FunctionError(
        ErrorCode::ITEM_INSTANCE_NOT_FOUND,
        flow == Flow::In ? "You have no such item to give, or it is equipped" : "The clan has no such item",
        ServiceError::ItemNotFound);
  }
  return Json::Object({{"ProfileID", call.caller.profileId},
                       {"ClanID", clanId},
                       {"ItemInstanceID", instanceId},
                       {"TransferID", NewId(64)}});
}

Json TransferItemFromProfileToClan(FunctionCall& call) { return TransferItem(call, Flow::In); }
Json TransferItemFromClanToProfile(FunctionCall& call) { return TransferItem(call, Flow::Out); }

// ---- tasks ----

const Json& TaskPool(const ServerContent& content) { return content.File("clan_tasks"); }

const Json* FindTask(const ServerContent& content, std::string_view taskId) {
  for (const Json& task : TaskPool(content)["Tasks"].Items()) {
    if (task["ID"].StringOr() == taskId && !taskId.empty()) return &task;
  }
  return nullptr;
}

/// The clan's pool in the current week: a pool of an earlier week begins anew first.
void OpenPool(Transaction& db, std::string_view clanId) {
  const auto week = WeekOf(NowMs());
  const auto row = db.QueryOne("SELECT period FROM clan_task_pools WHERE clan_id = ?", {clanId});
  if (row && row->Int(0) == week) return;
  db.Execute("DELETE FROM clan_task_points WHERE clan_id = ?", {clanId});
  db.Execute(
      "INSERT INTO clan_task_pools (clan_id, period) VALUES (?, ?) ON CONFLICT (clan_id) DO UPDATE SET period = "
      "excluded.period",
      {clanId, week});
}

/// A task of the clan's pool in the shared task form: counted in steps, with the clan's reward and the member's.
Json TaskRecord(Transaction& db, const Json& task, std::string_view clanId) {
  const auto id = task["ID"].StringOr();
  const auto row =
      db.QueryOne("SELECT points, completed FROM clan_task_points WHERE clan_id = ? AND task_id = ?", {clanId, id});
  const auto points = row ? row->Int(0) : 0;
  const bool completed = row && row->Int(1) != 0;
  auto granted = Json::Array();
  if (completed) granted.Push(0);
  return Json::Object({{"ID", id},
                       {"Title", task["TitleKey"].StringOr()},
                       {"Description", task["DescriptionKey"].StringOr()},
                       {"PoolID", "clan"},
                       {"Type", 1},
                       {"Steps", task["TargetPoints"].Int64Or(1)},
                       {"Reward", task["ClanReward"]},
                       {"TaskState", Json::Object({{"IsComplete", completed},
                                                   {"CurrentStep", points},
                                                   {"Rewarded", completed},
                                                   {"IsAvailable", true},
                                                   {"TierIndex", 0},
                                                   {"GrantedRewards", std::move(granted)}})},
                       {"Weight", task["Weight"].Int64Or(1)},
                       {"ProfileReward", task["ProfileReward"]}});
}

Json TaskList(FunctionCall& call, std::string_view clanId) {
  auto tasks = Json::Array();
  for (const Json& task : TaskPool(call.content)["Tasks"].Items()) tasks.Push(TaskRecord(call.db, task, clanId));
  return Json::Object({{"Tasks", std::move(tasks)}, {"NextResetDate", IsoTime(WeekStartMs(WeekOf(NowMs()) + 1))}});
}

// Reading the pool may begin it anew for the week, so it runs as a write.
Json GetTasksForClan(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  OpenPool(call.db, clanId);
  return TaskList(call, clanId);
}

Json ResetClanTasks(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID");
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& [clan, membership] = std::get<Acting>(acting);
  if (membership.roleId != AdminRoleID) return NotEnoughRights();
  OpenPool(call.db, clan.clanId);
  call.db.Execute("DELETE FROM clan_task_points WHERE clan_id = ?", {clan.clanId});
  return TaskList(call, clan.clanId);
}

Json AddClanTaskPoints(FunctionCall& call) {
  auto acting = ActInClan(call, "ClanID", Permission::ADD_TASKS_POINTS);
  if (auto* error = std::get_if<Json>(&acting)) return std::move(*error);
  const auto& clanId = std::get<Acting>(acting).clan.clanId;
  const auto& p = call.parameter;
  const auto* task = FindTask(call.content, p["TaskID"].StringOr());
  if (!task) return FunctionError(ErrorCode::TASK_ID_NOT_FOUND, "There is no such task", ServiceError::NotFound);
  // A member adds to the pool; setting a task's points is nobody's.
  if (p["Method"].IntOr(0) != 0) return InvalidInput("Points are only added");
  const auto perCall = TaskPool(call.content)["MaxPointsPerCall"].Int64Or(1);
  const auto& field = p["Points"];
  const auto points = field.Int64Or(0);
  if (!field.IsInteger() || points < 1 || points > perCall) {
    return InvalidInput(fmt::format("\"Points\" is a whole number from 1 to {}", perCall));
  }
  const auto now = NowMs();
  const auto perHour = TaskPool(call.content)["MemberPointsPerHour"].Int64Or(perCall);
  const auto recent =
      call.db.QueryOne("SELECT COALESCE(SUM(amount), 0) FROM clan_task_grants WHERE profile_id = ? AND granted_ms > ?",
                       {call.caller.profileId, now - hourMs});
  if (!call.caller.isOperator && recent && recent->Int(0) + points > perHour) {
    return FunctionError(ErrorCode::INVALID_INPUT, fmt::format("A member adds at most {} points in an hour", perHour),
                         ServiceError::TooManyRequests);
  }
  call.db.Execute("INSERT INTO clan_task_grants (clan_id, profile_id, granted_ms, amount) VALUES (?, ?, ?, ?)",
                  {clanId, call.caller.profileId, now, points});

  OpenPool(call.db, clanId);
  const auto id = (*task)["ID"].StringOr();
  const auto target = (*task)["TargetPoints"].Int64Or(1);
  call.db.Execute(
      "INSERT INTO clan_task_points (clan_id, task_id, points, completed) VALUES (?, ?, 0, 0) ON CONFLICT DO NOTHING",
      {clanId, id});
  call.db.Execute(
      "UPDATE clan_task_points SET points = CASE WHEN points + ? > ? THEN ? ELSE points + ? END WHERE clan_id = ? "
      "AND task_id = ?",
      {points, target, target, points, clanId, id});
  // The point that completes the task marks it, in the same statement that tests it: it pays once.
  const bool completed =
      call.db.Execute(
          "UPDATE clan_task_points SET completed = 1 WHERE clan_id = ? AND task_id = ? AND completed = 0 "
          "AND points >= ?",
          {clanId, id, target}) == 1;
  auto reply = Json::Object(
      {{"Task", TaskRecord(call.db, *task, clanId)}, {"CompleteTask", completed}, {"CompleteTier", completed}});
  if (completed) {
    PayReward(call.db, call.content, clanId, (*task)["ClanReward"]);
    reply.Set("RewardResult", PayReward(call.db, call.content, call.caller.profileId, (*task)["ProfileReward"]));
  }
  return reply;
}

const RegisterFunction registrations[] = {
    {"CreateClan", Access::Player, &CreateClan, Storage::Writes},
    {"FindClan", Access::Player, &FindClanByName},
    {"GetClanEntity", Access::Player, &GetClanEntity},
    {"GetClanOfProfile", Access::Player, &GetClanOfProfile},
    {"GetClanFullInformation", Access::Player, &GetClanFullInformation},
    {"InviteToClan", Access::Player, &InviteToClan, Storage::Writes},
    {"GetProfileInvations", Access::Player, &GetProfileInvations},
    {"DeclineClanInvation", Access::Player, &DeclineClanInvation, Storage::Writes},
    {"AcceptClanInvation", Access::Player, &AcceptClanInvation, Storage::Writes},
    {"JoinToClan", Access::Player, &JoinToClan, Storage::Writes},
    {"SendClanJoinRequest", Access::Player, &SendClanJoinRequest, Storage::Writes},
    {"GetClanJoinRequestList", Access::Player, &GetClanJoinRequestList},
    {"AcceptClanJoinRequest", Access::Player, &AcceptClanJoinRequest, Storage::Writes},
    {"DeclineClanJoinRequest", Access::Player, &DeclineClanJoinRequest, Storage::Writes},
    {"GetClanBadge", Access::Player, &GetClanBadge},
    {"GetClanMembers", Access::Player, &GetClanMembers},
    {"KickClanMember", Access::Player, &KickClanMember, Storage::Writes},
    {"ChangeClanMemberRole", Access::Player, &ChangeClanMemberRole, Storage::Writes},
    {"LeaveClan", Access::Player, &LeaveClan, Storage::Writes},
    {"DisbandClan", Access::Player, &DisbandClan, Storage::Writes},
    {"UpdateClanDisplayName", Access::Player, &UpdateClanDisplayName, Storage::Writes},
    {"UpdateClanDescription", Access::Player, &UpdateClanDescription, Storage::Writes},
    {"UpdateClanVisibility", Access::Player, &UpdateClanVisibility, Storage::Writes},
    {"UpdateClanAvatar", Access::Player, &UpdateClanAvatar, Storage::Writes},
    {"UpdateClanCustomData", Access::Player, &UpdateClanCustomData, Storage::Writes},
    {"GetClanCustomData", Access::Player, &GetClanCustomData},
    {"AddExperienceToClan", Access::Player, &AddExperienceToClan, Storage::Writes},
    {"GetClanExperience", Access::Player, &GetClanExperience},
    {"GetClanInventory", Access::Player, &GetClanInventory},
    {"GrantItemsToClan", Access::Operator, &GrantItemsToClan, Storage::Writes},
    {"GetClanVirtualCurrency", Access::Player, &GetClanVirtualCurrency},
    {"AddClanVirtualCurrency", Access::Player, &AddClanVirtualCurrency, Storage::Writes},
    {"SubtractClanVirtualCurrency", Access::Player, &SubtractClanVirtualCurrency, Storage::Writes},
    {"TransferItemFromProfileToClan", Access::Player, &TransferItemFromProfileToClan, Storage::Writes},
    {"TransferItemFromClanToProfile", Access::Player, &TransferItemFromClanToProfile, Storage::Writes},
    {"GetTasksForClan", Access::Player, &GetTasksForClan, Storage::Writes},
    {"AddClanTaskPoints", Access::Player, &AddClanTaskPoints, Storage::Writes},
    {"ResetClanTasks", Access::Player, &ResetClanTasks, Storage::Writes},
};

}  // namespace

std::optional<ClanMembership> ClanOfProfile(Transaction& db, std::string_view profileId) {
  const auto row = db.QueryOne("SELECT clan_id, role_id FROM clan_members WHERE profile_id = ?", {profileId});
  if (!row) return std::nullopt;
  return ClanMembership{row->Text(0), row->Text(1)};
}

std::optional<Json> ClanEntity(Transaction& db, const ServerContent& content, std::string_view clanId,
                               const Json& constraints, std::string_view viewerId) {
  const auto clan = FindClan(db, clanId);
  if (!clan) return std::nullopt;
  const auto viewer = ClanOfProfile(db, viewerId);
  return EntityOf(db, *clan, content, constraints, viewer && viewer->clanId == clan->clanId);
}

bool ClanRoleAllows(const ServerContent& content, std::string_view roleId, ClanPermission permission) {
  switch (permission) {
    case ClanPermission::UpdateStatistics: return Roles(content).Allows(roleId, Permission::UPDATE_STATISTICS);
  }
  return false;
}

Json ClanEntityShown() {
  return Json::Object(
      {{"LoadAvatar", true}, {"LoadLevel", true}, {"LoadMembersCount", true}, {"LoadVisibility", true}});
}

void DeleteClanRows(Transaction& db, const ServerContent& content, std::string_view profileId) {
  if (const auto membership = ClanOfProfile(db, profileId)) RemoveMember(db, content, membership->clanId, profileId);
  db.Execute("DELETE FROM clan_invitations WHERE profile_id = ?", {profileId});
  db.Execute("DELETE FROM clan_requests WHERE profile_id = ?", {profileId});
}

}  // namespace velkor::server
