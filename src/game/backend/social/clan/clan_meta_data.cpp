/*
 * Fills in defaults for the clans' configuration, edits its role list and level table, and answers
 * whether a role has a right. GetRoleList and GetLevelTable create what is absent, while adding,
 * moving or removing a role does nothing until a list exists, so a fresh configuration needs
 * GetRoleList first. Role ids are compared exactly, case included.
 */
#include "game/backend/social/clan/clan_meta_data.h"

#include <algorithm>
#include <utility>

namespace velkor::backend {

// ---- the level table ----

void ClanLevelTable::AddLevelDetail(const LevelDetail& row) {
  LevelTable::AddLevelDetail(row);
  auto& events = LevelEvents ? *LevelEvents : LevelEvents.emplace();
  events.emplace_back();
}

void ClanLevelTable::RemoveLevelDetailAt(int index) {
  // Checked before the base call because the container beside the row goes too: an index past the
  // rows must not erase from LevelEvents.
  if (!Table || index < 0 || index >= static_cast<int>(Table->size())) return;
  LevelTable::RemoveLevelDetailAt(index);
  if (!LevelEvents) return;
  auto& events = *LevelEvents;
  // There may be fewer containers than rows: with three rows and one container, index 2 leaves the
  // container alone.
  if (index < static_cast<int>(events.size())) events.erase(events.begin() + index);
}

// ---- the configuration ----

int ClanMetaData::GetClanMemberCount() const {
  // 0 gives 20, 35 stays 35 and 150 gives 100; the stored count is left as it is.
  return ClanMemberCount < 1 ? DefaultClanMemberCount : std::min(ClanMemberCount, MaxClanMemberCount);
}

ClanLevelTable& ClanMetaData::GetLevelTable() { return LevelTable ? *LevelTable : LevelTable.emplace(); }

std::vector<ClanRoleInfo>& ClanMetaData::GetRoleList() {
  auto& list = RoleList ? *RoleList : RoleList.emplace();
  if (list.empty()) list = GetDefaultRoleList();
  return list;
}

std::vector<ClanRoleInfo> ClanMetaData::GetDefaultRoleList() {
  return {ClanRoleInfo{std::string(AdminRoleID), std::string(DefaultAdminDisplayName), std::nullopt},
          ClanRoleInfo{std::string(MemberRoleID), std::string(DefaultMemberDisplayName), std::nullopt}};
}

// Returns copies, so edits to them do not reach the configuration; going through GetRoleList, the
// call may create the default roles.
std::vector<ClanRoleInfo> ClanMetaData::GetCustomRoleList() {
  std::vector<ClanRoleInfo> custom;
  for (const auto& role : GetRoleList()) {
    if (!IsDefaultRole(role.RoleID)) custom.push_back(role);
  }
  return custom;
}

int ClanMetaData::IndexOf(std::string_view roleId) const {
  if (!RoleList) return -1;
  const auto found = std::ranges::find(*RoleList, roleId, &ClanRoleInfo::RoleID);
  return found == RoleList->end() ? -1 : static_cast<int>(found - RoleList->begin());
}

void ClanMetaData::AddNewRole(const std::string& roleId) {
  if (roleId.empty() || !RoleList || IndexOf(roleId) >= 0) return;
  auto& list = *RoleList;
  // Place 1 is right after the owner's; an empty list gives min(1, 0) = 0, since place 1 would lie
  // past its end.
  const auto at = std::min<std::size_t>(1, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), ClanRoleInfo{roleId, "", std::nullopt});
}

void ClanMetaData::RemoveRole(const std::string& roleId) {
  if (roleId.empty() || IsDefaultRole(roleId) || !RoleList) return;
  auto& list = *RoleList;
  const auto found = std::ranges::find(list, roleId, &ClanRoleInfo::RoleID);
  if (found != list.end()) list.erase(found);
}

// Only custom roles move, and only among themselves: the owner's stays first and the plain member's last, whatever
// place the list gives them.
void ClanMetaData::MoveRole(const std::string& roleId, int step) {
  if (IsDefaultRole(roleId) || !RoleList) return;
  auto& list = *RoleList;
  const int index = IndexOf(roleId);
  const int other = index + step;
  // An unknown id has index -1, and a step of 1 would turn that into the valid place 0, so the
  // index is tested as well.
  if (index < 0 || other < 0 || other >= static_cast<int>(list.size())) return;
  auto& mine = list[static_cast<std::size_t>(index)];
  auto& theirs = list[static_cast<std::size_t>(other)];
  if (!IsDefaultRole(theirs.RoleID)) std::swap(mine, theirs);
}

void ClanMetaData::MoveRoleUp(const std::string& roleId) { MoveRole(roleId, -1); }
void ClanMetaData::MoveRoleDown(const std::string& roleId) { MoveRole(roleId, 1); }

// The pointer leads into the vector: adding, moving or removing a role may leave it dangling or on
// another role.
ClanRoleInfo* ClanMetaData::Find(std::string_view roleId) {
  if (!RoleList) return nullptr;
  const auto found = std::ranges::find(*RoleList, roleId, &ClanRoleInfo::RoleID);
  return found == RoleList->end() ? nullptr : &*found;
}

bool ClanMetaData::HasPermissionForAction(std::string_view roleId, ClanRolePermission permission) const {
  // Answered before the list is read, so the owner keeps every right even with no list or no
  // stored permissions.
  if (IsAdminRole(roleId)) return true;
  if (!RoleList) return false;
  const auto found = std::ranges::find(*RoleList, roleId, &ClanRoleInfo::RoleID);
  if (found == RoleList->end()) return false;
  const auto& permissions = found->RolePermissions;
  return permissions.has_value() && std::ranges::count(permissions.value(), permission) > 0;
}

void ClanMetaData::AddPermissionForAction(std::string_view roleId, ClanRolePermission permission) {
  auto* role = IsAdminRole(roleId) ? nullptr : Find(roleId);
  if (!role) return;
  auto& permissions = role->RolePermissions ? *role->RolePermissions : role->RolePermissions.emplace();
  if (std::ranges::find(permissions, permission) == permissions.end()) permissions.push_back(permission);
}

void ClanMetaData::RemovePermissionForAction(std::string_view roleId, ClanRolePermission permission) {
  auto* role = IsAdminRole(roleId) ? nullptr : Find(roleId);
  if (!role) return;
  // A role without a permission list ends up with an empty one; HasPermissionForAction answers
  // false for both.
  auto& permissions = role->RolePermissions ? *role->RolePermissions : role->RolePermissions.emplace();
  std::erase(permissions, permission);
}

}  // namespace velkor::backend
