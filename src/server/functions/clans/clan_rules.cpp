// What every clan call shares; see clan_rules.h.

#include "server/functions/clans/clan_rules.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "engine/base/text.h"
#include "server/content/server_content.h"
#include "server/functions/chat/chat_rules.h"
#include "server/functions/chat/chat_store.h"
#include "server/functions/inventory/inventory_store.h"
#include "server/functions/leaderboards/statistics_store.h"
#include "server/store/store.h"

namespace velkor::server {
namespace clans {
namespace {

using protocol::ErrorCode;
using protocol::ServiceError;

// A name's place is its number, and that number is compared with the value of Permission in
// Roles::Allows. The order must therefore match the enum: a name put in the middle would shift the
// meaning of those after it.
constexpr std::array<std::string_view, 12> PERMISSION_NAMES = {
    "KICK_MEMBER",           "SEND_INVITE",  "ACCEPT_JOIN_REQUEST", "CLAIM_CLAN_INVENTORY_ITEM",
    "PUT_TO_CLAN_INVENTORY", "CHANGE_ROLE",  "OPEN_RAID",           "JOIN_TOURNAMENT",
    "CHANGE_META_DATA",      "DISBAND_CLAN", "UPDATE_STATISTICS",   "ADD_TASKS_POINTS"};

// Reads a permission written either as a number or as a name: 5 and "CHANGE_ROLE" both give 5. A
// number outside the table, such as 12 or -1, or an unknown name gives nothing.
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

// The permissions start as null; the Roles constructor fills them in for each configured role but
// the owner's.
Json Role(std::string_view id, std::string_view name) {
  return Json::Object({{"RoleID", std::string(id)}, {"DisplayName", std::string(name)}, {"RolePermissions", Json()}});
}

// Levels count from 1 and rows from 0, so level 3 reads row 2. The level must lie between 1 and
// the number of rows; nothing is checked here.
std::int64_t RowExperience(const ServerContent& content, int level) {
  return LevelRows(content)[level - 1]["Expirience"].Int64Or(0);
}

// Every field is set whatever was asked for, so the answer keeps one shape: an unrequested field
// is null, or 0 for the member count and the visibility. A 0 there can thus also mean that it was
// not requested.
Json EntityOf(Transaction& db, const ClanRow& clan, const ServerContent& content, const Json& constraints,
              bool member) {
  auto entity = Json::Object({{"ClanID", clan.clanId}, {"DisplayName", clan.displayName}});
  entity.Set("Description", constraints["LoadDescription"].BoolOr(false) ? Json(clan.description) : Json());
  entity.Set("MembersCount", constraints["LoadMembersCount"].BoolOr(false) ? MembersCount(db, clan.clanId) : 0);
  entity.Set("Visibility", constraints["LoadVisibility"].BoolOr(false) ? static_cast<int>(clan.visibility) : 0);
  entity.Set("Avatar", constraints["LoadAvatar"].BoolOr(false) ? clan.avatar : Json());
  // The level is worked out from the experience on each read, so a changed level table takes
  // effect at once for existing clans.
  entity.Set("LevelInfo",
             constraints["LoadLevel"].BoolOr(false)
                 ? Json::Object({{"Expirience", clan.experience}, {"Level", ClanLevelOf(content, clan.experience)}})
                 : Json());
  // The statistics with their positions are looked up only on request.
  if (constraints["LoadStatistics"].BoolOr(false)) {
    auto statistics = Json::Object();
    for (const auto& held : ClanStatisticsOf(db, content, clan.clanId))
      statistics.Set(held.name, Json::Object({{"Value", held.value}, {"Position", held.position}}));
    entity.Set("Statistics", std::move(statistics));
  } else {
    entity.Set("Statistics", Json());
  }
  // Asking is not enough here: a viewer from outside the clan gets null, just as if he had not
  // asked.
  entity.Set("ClanData",
             constraints["LoadClanData"].BoolOr(false) && member ? Json::Object({{"Data", clan.customData}}) : Json());
  return entity;
}

}  // namespace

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

// The reference points into the content and is good only as long as the content is.
const Json& ClanData(const ServerContent& content) {
  return content.File("title_data")["Entries"]["QRVClanData"]["Data"];
}

int MemberLimit(const ServerContent& content) {
  const int configured = ClanData(content)["ClanMemberCount"].IntOr(0);
  // A missing, zero or negative setting gives the default, and one above the maximum is cut down
  // to it.
  return configured < 1 ? DefaultClanMemberCount : std::min(configured, MaxClanMemberCount);
}

// Builds the role list in order of rank: owner first, custom roles as the title data lists them,
// plain member last. A configured list of member, "officer", owner, "veteran" becomes owner 0,
// officer 1, veteran 2, member 3. The owner and member roles exist even if the title data names
// neither.
Roles::Roles(const ServerContent& content) {
  const auto& configured = ClanData(content)["RoleList"];
  Json admin = Role(AdminRoleID, DefaultAdminDisplayName);
  Json member = Role(MemberRoleID, DefaultMemberDisplayName);
  std::vector<Json> custom;
  for (const Json& role : configured.Items()) {
    const auto id = role["RoleID"].StringOr();
    // A role without an id is skipped, and of custom roles with the same id the first one counts.
    if (id.empty() || Find(custom, id)) continue;
    auto clean = Role(id, role["DisplayName"].StringOr(id));
    // Permissions configured for the owner are not read, as Allows grants him everything without
    // looking at the list.
    if (id != AdminRoleID) {
      auto permissions = Json::Array();
      for (const Json& each : role["RolePermissions"].Items()) {
        // Names are turned into numbers here, the form Allows compares; entries that are no known
        // permission are dropped without failing the rest.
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
  // The order of these three steps is what makes up the ranks; the owner has to land at position
  // 0, which RemoveMember relies on to recognise him.
  _list.push_back(std::move(admin));
  for (auto& each : custom) _list.push_back(std::move(each));
  _list.push_back(std::move(member));
}

// The rank is the position in the list, so smaller is higher. A role that members still hold but
// the title data no longer lists has none.
std::optional<int> Roles::Rank(std::string_view roleId) const {
  for (std::size_t i = 0; i < _list.size(); ++i) {
    if (_list[i]["RoleID"].StringOr() == roleId) return static_cast<int>(i);
  }
  return std::nullopt;
}

bool Roles::Allows(std::string_view roleId, Permission permission) const {
  if (roleId == AdminRoleID) return true;
  const auto* role = Find(roleId);
  // A role taken out of the title data grants nothing to the members who still hold it.
  if (!role) return false;
  // An entry that is no number reads as -1, which matches no permission.
  return std::ranges::any_of((*role)["RolePermissions"].Items(),
                             [&](const Json& each) { return each.IntOr(-1) == static_cast<int>(permission); });
}

std::string Roles::DisplayName(std::string_view roleId) const {
  const auto* role = Find(roleId);
  return role ? (*role)["DisplayName"].StringOr() : std::string(roleId);
}

// The pointer leads into the given list and is void once that list grows or goes away.
const Json* Roles::Find(const std::vector<Json>& list, std::string_view roleId) {
  for (const auto& role : list) {
    if (role["RoleID"].StringOr() == roleId) return &role;
  }
  return nullptr;
}

const Json& LevelRows(const ServerContent& content) { return ClanData(content)["LevelTable"]["Table"]; }

// Finds the highest level whose threshold is reached. With thresholds 0, 100 and 300, an
// experience of 250 gives level 2, and exactly 300 gives level 3. The climb stops at the first row
// not reached, so thresholds must rise. An empty table gives level 0; otherwise level 1 is the
// least, whatever the first row says.
int ClanLevelOf(const ServerContent& content, std::int64_t experience) {
  const int rows = LevelRows(content).Size();
  int level = rows > 0 ? 1 : 0;
  while (level < rows && RowExperience(content, level + 1) <= experience) ++level;
  return level;
}

// With thresholds 0, 100 and 300 and an experience of 250, the level is 2, the previous threshold
// 100 and the next 300. The reward is that of row 2, which is level 3, the one being worked
// towards.
Json ClanLevelRecord(const ServerContent& content, std::string_view clanId, std::int64_t experience) {
  const int level = ClanLevelOf(content, experience);
  const int rows = LevelRows(content).Size();
  const auto previous = level > 0 ? RowExperience(content, level) : 0;
  // True for an empty table as well, where level and rows are both 0. It guards the reads of the
  // next row below: at the top, the next threshold repeats the previous one and the reward is
  // empty.
  const bool top = level >= rows;
  return Json::Object({{"TargetID", std::string(clanId)},
                       {"Type", 1},
                       {"CurrentLevel", level},
                       {"PrevLevelExp", previous},
                       {"NextLevelExp", top ? previous : RowExperience(content, level + 1)},
                       {"CurrentExp", experience},
                       {"NextLevelReward", top ? Json::Object() : LevelRows(content)[level]["Reward"]}});
}

std::optional<ClanRow> FindClan(Transaction& db, std::string_view clanId) {
  const auto row = db.QueryOne(
      "SELECT clan_id, group_id, display_name, description, visibility, avatar, custom_data, experience FROM clans "
      "WHERE clan_id = ?",
      {clanId});
  if (!row) return std::nullopt;
  // The columns are read by position, so the SELECT list and the fields of ClanRow must stay in
  // step. An avatar or data text that does not parse becomes an empty object, so one bad row does
  // not make the clan unreadable.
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

// Names every flag that EntityOf reads; a field added there needs its flag here to be part of the
// full view.
Json FullConstraints() {
  return Json::Object({{"LoadAvatar", true},
                       {"LoadLevel", true},
                       {"LoadStatistics", true},
                       {"LoadClanData", true},
                       {"LoadMembersCount", true},
                       {"LoadVisibility", true},
                       {"LoadDescription", true}});
}

// Missing or malformed constraints become an empty object, which asks for none of the optional
// fields.
Json ConstraintsOf(const Json& parameter) {
  return parameter["Constraints"].IsObject() ? parameter["Constraints"] : Json::Object();
}

void DeleteClan(Transaction& db, std::string_view clanId) {
  // A new table with rows per clan has to be added here, or its rows outlive the clan.
  for (const char* table : {"clan_members", "clan_invitations", "clan_requests", "clan_experience_grants",
                            "clan_task_pools", "clan_task_points", "clan_task_grants"}) {
    db.Execute(fmt::format("DELETE FROM {} WHERE clan_id = ?", table), {clanId});
  }
  // What the clan owned goes with it.
  DeleteInventoryRows(db, clanId);
  // A clan's currencies sit in the same table as the players', with the clan's id in the profile
  // column.
  db.Execute("DELETE FROM profile_currencies WHERE profile_id = ?", {clanId});
  // And its rows on the clans' boards, which would stand there under no name.
  DeleteStatistics(db, clanId);
  // And its chat, whose offered items go back to their owners.
  DeleteChat(db, clanId);
  // From here on FindClan finds nothing, which is how PostClanMessage knows to stay silent after
  // the last member has left.
  db.Execute("DELETE FROM clans WHERE clan_id = ?", {clanId});
}

// Takes a member out and keeps the clan in order: while it has members it has an owner, and
// without members it is deleted. Callers must therefore expect that the clan may be gone
// afterwards.
void RemoveMember(Transaction& db, const ServerContent& content, std::string_view clanId, std::string_view profileId) {
  // Has to come before the search for an heir, or the leaver could be counted as the owner or
  // inherit the clan himself.
  db.Execute("DELETE FROM clan_members WHERE profile_id = ? AND clan_id = ?", {profileId, clanId});
  const Roles roles(content);
  std::optional<std::pair<int, std::string>> heir;
  bool hasOwner = false;
  for (const auto& row : db.Query(
           "SELECT profile_id, role_id FROM clan_members WHERE clan_id = ? ORDER BY joined_ms, profile_id", {clanId})) {
    // A role unknown to the title data ranks below all others, so its holder inherits only if
    // nobody with a known role is left.
    const auto rank = roles.Rank(row.Text(1)).value_or(std::numeric_limits<int>::max());
    if (rank == 0) hasOwner = true;
    // The strict comparison, together with the order by joining time, gives equals by seniority:
    // among a veteran of rank 2 and two officers of rank 1, the officer who joined first inherits.
    if (!heir || rank < heir->first) heir = std::pair{rank, row.Text(0)};
  }
  if (!heir) {
    DeleteClan(db, clanId);
  } else if (!hasOwner) {
    // Reached only when no owner remains; with a second owner still there, nobody's role changes.
    db.Execute("UPDATE clan_members SET role_id = ? WHERE profile_id = ?", {AdminRoleID, heir->second});
  }
}

// The common gate for calls that name a clan: it must exist, the caller must belong to that very
// clan, and his role must hold the permission if one is given. The result is either the clan with
// his membership or the finished refusal, so callers look for the Json first and return it.
std::variant<Acting, Json> ActInClan(FunctionCall& call, std::string_view key, std::optional<Permission> permission) {
  const auto clanId = call.parameter[key].StringOr();
  auto clan = FindClan(call.db, clanId);
  if (!clan) return ClanNotFound();
  const auto membership = ClanOfProfile(call.db, call.caller.profileId);
  if (!membership || membership->clanId != clan->clanId) return NotMember();
  if (permission && !Roles(call.content).Allows(membership->roleId, *permission)) return NotEnoughRights();
  return Acting{std::move(*clan), *membership};
}

// A missing visibility means an open clan. Otherwise a name or the number 0 or 1 is taken, and
// anything else gives nothing, which callers must tell apart from the default.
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

// Answers with the complaint, or with nothing when the name will do. The blank check comes first,
// so a name of spaces is told that it is missing and not that it begins with a space.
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

// Builds a new avatar from the known fields instead of keeping the given one, so any other key the
// caller sent is dropped. The result is the avatar, or a text that says what is wrong.
std::variant<Json, std::string> CleanAvatar(const Json& avatar) {
  if (avatar.IsNull()) return Json::Object({{"SimpleIconID", ""}});
  if (!avatar.IsObject()) return std::string("\"AvatarInfo\" is a clan avatar");
  const auto icon = avatar["SimpleIconID"].StringOr();
  if (icon.size() > maxIconIdLength) return std::string("An avatar's icon id is too long");
  auto clean = Json::Object({{"SimpleIconID", icon}});
  for (const auto* layer : {"ComplexBackground", "ComplexForeground", "ComplexEmblem"}) {
    const auto& part = avatar[layer];
    if (part.IsNull()) {
      // A layer left out is stored as an explicit null and is no error.
      clean.Set(layer, Json());
      continue;
    }
    const auto id = part["AvatarID"].StringOr();
    if (!part.IsObject() || id.size() > maxIconIdLength) return fmt::format("\"{}\" is an avatar layer", layer);
    // A colour out of range is pulled in and not refused: 300 becomes 255, -5 becomes 0, and a
    // missing one is 0.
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
    // Null is allowed beside text and is kept as null under its key.
    if (!value.IsString() && !value.IsNull()) return fmt::format("The clan's data \"{}\" is a text", key);
    if (value.StringOr().size() > maxDataValueLength) return fmt::format("The clan's data \"{}\" is too long", key);
    clean.Set(key, value);
  }
  return clean;
}

// Compares in lower case, so "Wolves" and "wolves" are the same name; this needs name_key to be
// stored through the same ToLower. Leaving out exceptClan lets a clan keep its name or change only
// its capitals.
bool NameTaken(Transaction& db, std::string_view name, std::string_view exceptClan) {
  const auto row = db.QueryOne("SELECT clan_id FROM clans WHERE name_key = ?", {ToLower(name)});
  return row && row->Text(0) != exceptClan;
}

Json NameNotAvailable() {
  return FunctionError(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE, "Another clan has this name",
                       ServiceError::InvalidParams);
}

// Uses the word list of the chat and only asks whether something was found; the name is refused,
// not masked.
bool NameOffends(const ServerContent& content, std::string_view name) {
  return Censor(name, ReadChatRules(content).badWords, DefaultCensorChar).found;
}

// Has the same error code as NameNotAvailable, so only the text tells a forbidden name from a
// taken one.
Json NameNotAllowed() {
  return FunctionError(ErrorCode::DISPLAY_NAME_NOT_AVAILABLE, "This clan name is not allowed",
                       ServiceError::InvalidParams);
}

}  // namespace clans

using namespace clans;

// Reads a single row, as a profile is in one clan at most; the code that adds members has to keep
// it so.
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
  // Being in some clan is not enough: the viewer counts as a member only if it is this clan.
  return EntityOf(db, *clan, content, constraints, viewer && viewer->clanId == clan->clanId);
}

// Translates the permission known outside the clan code into the one the roles use. A new
// ClanPermission needs its own case, as a value without one is denied.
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

// Clears a profile out of all clan tables. Membership goes through RemoveMember and not a plain
// delete, so that a clan left behind gets an heir or is disbanded; the pending rows are removed
// whether or not he was in a clan.
void DeleteClanRows(Transaction& db, const ServerContent& content, std::string_view profileId) {
  if (const auto membership = ClanOfProfile(db, profileId)) RemoveMember(db, content, membership->clanId, profileId);
  db.Execute("DELETE FROM clan_invitations WHERE profile_id = ?", {profileId});
  db.Execute("DELETE FROM clan_requests WHERE profile_id = ?", {profileId});
}

}  // namespace velkor::server
