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
  if (!Table || index < 0 || index >= static_cast<int>(Table->size())) return;
  LevelTable::RemoveLevelDetailAt(index);
  if (LevelEvents && index < static_cast<int>(LevelEvents->size())) LevelEvents->erase(LevelEvents->begin() + index);
}

// ---- the configuration ----

int ClanMetaData::GetClanMemberCount() const {
  return ClanMemberCount < 1 ? DefaultClanMemberCount : std::min(ClanMemberCount, MaxClanMemberCount);
}

ClanLevelTable& ClanMetaData::GetLevelTable() { return LevelTable ? *LevelTable : LevelTable.emplace(); }

std::vector<ClanRoleInfo>& ClanMetaData::GetRoleList() {
  if (!RoleList || RoleList->empty()) RoleList = GetDefaultRoleList();
  return *RoleList;
}

std::vector<ClanRoleInfo> ClanMetaData::GetDefaultRoleList() {
  return {ClanRoleInfo{std::string(AdminRoleID), std::string(DefaultAdminDisplayName), std::nullopt},
          ClanRoleInfo{std::string(MemberRoleID), std::string(DefaultMemberDisplayName), std::nullopt}};
}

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
  const auto at = std::min<std::size_t>(1, RoleList->size());
  RoleList->insert(RoleList->begin() + static_cast<std::ptrdiff_t>(at), ClanRoleInfo{roleId, "", std::nullopt});
}

void ClanMetaData::RemoveRole(const std::string& roleId) {
  if (roleId.empty() || IsDefaultRole(roleId)) return;
  const int index = IndexOf(roleId);
  if (index >= 0) RoleList->erase(RoleList->begin() + index);
}

// Only custom roles move, and only among themselves: the owner's stays first and the plain member's last, whatever
// place the list gives them.
void ClanMetaData::MoveRoleUp(const std::string& roleId) {
  const int index = IndexOf(roleId);
  if (index < 0 || IsDefaultRole(roleId)) return;
  const int above = index - 1;
  if (above < 0 || IsDefaultRole((*RoleList)[static_cast<std::size_t>(above)].RoleID)) return;
  std::swap((*RoleList)[static_cast<std::size_t>(index)], (*RoleList)[static_cast<std::size_t>(above)]);
}

void ClanMetaData::MoveRoleDown(const std::string& roleId) {
  const int index = IndexOf(roleId);
  if (index < 0 || IsDefaultRole(roleId)) return;
  const int below = index + 1;
  if (below >= static_cast<int>(RoleList->size()) ||
      IsDefaultRole((*RoleList)[static_cast<std::size_t>(below)].RoleID)) {
    return;
  }
  std::swap((*RoleList)[static_cast<std::size_t>(index)], (*RoleList)[static_cast<std::size_t>(below)]);
}

bool ClanMetaData::HasPermissionForAction(std::string_view roleId, ClanRolePermission permission) const {
  if (IsAdminRole(roleId)) return true;
  const int index = IndexOf(roleId);
  if (index < 0) return false;
  const auto& permissions = (*RoleList)[static_cast<std::size_t>(index)].RolePermissions;
  return permissions && std::ranges::find(*permissions, permission) != permissions->end();
}

void ClanMetaData::AddPermissionForAction(std::string_view roleId, ClanRolePermission permission) {
  const int index = IndexOf(roleId);
  if (IsAdminRole(roleId) || index < 0) return;
  auto& permissions = (*RoleList)[static_cast<std::size_t>(index)].RolePermissions;
  if (!permissions) permissions.emplace();
  if (std::ranges::find(*permissions, permission) == permissions->end()) permissions->push_back(permission);
}

void ClanMetaData::RemovePermissionForAction(std::string_view roleId, ClanRolePermission permission) {
  const int index = IndexOf(roleId);
  if (IsAdminRole(roleId) || index < 0) return;
  auto& permissions = (*RoleList)[static_cast<std::size_t>(index)].RolePermissions;
  if (!permissions) permissions.emplace();
  std::erase(*permissions, permission);
}

}  // namespace velkor::backend
