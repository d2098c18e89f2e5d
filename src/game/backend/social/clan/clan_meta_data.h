#pragma once

// The clans' configuration, as the title data keeps it under "QRVClanData": the member limit, which messages the
// clan's chat is told, the clan level table and the roles, highest first. The owner's role comes first and holds every
// right; the plain member's comes last; the roles between are the title's own. The editing operations keep that order
// wherever the configuration is edited.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/backend/core/profile/level_records.h"
#include "game/backend/social/clan/clan_records.h"

namespace velkor::backend {

/// The clan level table: the rows, with the actions of a clan's registration and of each level beside them.
struct ClanLevelTable : LevelTable {
  ClanEventContainer RegistrationEvents;
  velkor::backend::RewardDelivery RewardDelivery;
  std::optional<std::vector<ClanEventContainer>> LevelEvents;

  void Describe(RecordFields& fields) {
    LevelTable::Describe(fields);
    VELKOR_FIELDS(fields, RegistrationEvents, RewardDelivery, LevelEvents);
  }

  /// The row, and an empty container of actions beside it.
  void AddLevelDetail(const LevelDetail& row);
  /// The row and its actions; an index outside the rows changes nothing.
  void RemoveLevelDetailAt(int index);
};

struct ClanMetaData {
  // NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
  static constexpr int MaxClanMemberCount = 100;
  static constexpr int DefaultClanMemberCount = 20;
  static constexpr std::string_view AdminRoleID = "admins";
  static constexpr std::string_view MemberRoleID = "members";
  static constexpr std::string_view DefaultAdminDisplayName = "Owner";
  static constexpr std::string_view DefaultMemberDisplayName = "Member";
  static constexpr std::string_view JoinMessageTemplate = "Player {0} has joined the clan";
  static constexpr std::string_view LeftMessageTemplate = "Player {0} has left the clan";
  static constexpr std::string_view RoleMessageTemplate = "The player role of {0} has been changed to {1}";
  // NOLINTEND(readability-identifier-naming)

  std::int32_t ClanMemberCount = 0;
  bool SendJoinMessage = false;
  bool SendLeaveMessage = false;
  bool SendChangeRoleMessage = false;
  bool DisplayNameProfanityCheck = false;
  std::optional<ClanLevelTable> LevelTable;
  std::optional<std::vector<ClanRoleInfo>> RoleList;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ClanMemberCount, SendJoinMessage, SendLeaveMessage, SendChangeRoleMessage,
                  DisplayNameProfanityCheck, LevelTable, RoleList);
  }

  /// 20 for a count below 1, else the count but never more than 100.
  int GetClanMemberCount() const;
  ClanLevelTable& GetLevelTable();
  /// The roles; an empty list becomes the two default roles.
  std::vector<ClanRoleInfo>& GetRoleList();
  static std::vector<ClanRoleInfo> GetDefaultRoleList();
  /// The roles between the owner's and the plain member's, in order.
  std::vector<ClanRoleInfo> GetCustomRoleList();

  /// A new role right after the owner's; nothing for an empty id or one that is taken.
  void AddNewRole(const std::string& roleId);
  /// Removes a custom role; the two default roles stay.
  void RemoveRole(const std::string& roleId);
  static bool IsDefaultRole(std::string_view roleId) { return roleId == AdminRoleID || roleId == MemberRoleID; }
  static bool IsAdminRole(std::string_view roleId) { return roleId == AdminRoleID; }
  /// A custom role one place up or down among the custom roles; the default roles, unknown ids and moves past either
  /// end of the custom roles change nothing.
  void MoveRoleUp(const std::string& roleId);
  void MoveRoleDown(const std::string& roleId);

  bool HasPermissionForAction(std::string_view roleId, ClanRolePermission permission) const;
  void AddPermissionForAction(std::string_view roleId, ClanRolePermission permission);
  void RemovePermissionForAction(std::string_view roleId, ClanRolePermission permission);

 private:
  /// The index of the first role with the id, or -1.
  int IndexOf(std::string_view roleId) const;
  ClanRoleInfo* Find(std::string_view roleId);
  /// Swaps a custom role with its neighbour `step` places away, unless that is a default role or none.
  void MoveRole(const std::string& roleId, int step);
};

}  // namespace velkor::backend
