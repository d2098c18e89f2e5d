/*
 * Holds plain data that passes between callers, the clan functions and their results; beyond
 * default values, the one rule checked here is whether a creation body is complete. A request body
 * derives from FunctionBaseRequest and describes the base's fields before its own, while a reply
 * describes its own fields alone. The results derive from QRVBaseResult and declare no Describe.
 * Many payloads are therefore declared twice, once as a reply and once as a result, and a field
 * added to one does not appear in the other by itself.
 */
#pragma once

// The clans' records: what callers hand the clan module, the bodies and replies of the clan functions, and the results
// handed back. The members' names are the JSON keys, spelt as the wire spells them ("Invations", "RoleId").

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/core/format/date_record.h"
#include "game/backend/core/format/function_records.h"
#include "game/backend/core/format/qrv_error.h"
#include "game/backend/core/profile/level_records.h"
#include "game/backend/core/profile/profile_records.h"
#include "game/backend/core/rewards/reward_object.h"
#include "game/backend/social/clan/clan_entity.h"
#include "game/backend/social/tasks/qrv_task.h"

namespace velkor::backend {

/// The clan actions a role may be allowed.
enum class ClanRolePermission : std::int32_t {
  // The numbers are written out, so reordering the entries or inserting one leaves the values of
  // the others unchanged.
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

// ClanMetaData builds this by position as id, name, permissions. Swapping the two strings here
// would still compile and would put names where ids belong, so the order of the fields matters.
// The owner's role needs no permissions listed, because HasPermissionForAction grants it
// everything by its id.
struct ClanRoleInfo {
  std::string RoleID;
  std::string DisplayName;
  std::optional<std::vector<ClanRolePermission>> RolePermissions;  ///< none: the role may do nothing

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, RoleID, DisplayName, RolePermissions); }
};

// Unlike ClanEntity, this also carries the group's id, the roles and the custom data. Of its parts
// only the avatar can be none; elsewhere a default value does not tell whether the field was
// filled.
struct ClanFullInfo {
  std::string ClanID;
  std::string ClanGroupID;
  std::string DisplayName;
  std::string Description;
  std::int32_t MembersCount = 0;
  LevelInfo LevelInfo;
  std::optional<ClanAvatarInfo> AvatarInfo;
  ClanVisibility Visibility = ClanVisibility::OPEN;
  std::vector<ClanRoleInfo> RolesList;
  std::map<std::string, std::string> CustomData;

  void Describe(RecordFields& fields) {
    VELKOR_FIELDS(fields, ClanID, ClanGroupID, DisplayName, Description, MembersCount, LevelInfo, AvatarInfo,
                  Visibility, RolesList, CustomData);
  }
};

struct ClanMember {
  std::string ProfileID;
  std::string RoleID;
  std::string RoleName;
  // The namespace keeps the type reachable although the field of the same name hides it inside the
  // struct.
  std::optional<velkor::backend::ProfileEntity> ProfileEntity;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, RoleID, RoleName, ProfileEntity); }
};

// The clan is named by ClanID even when ClanEntity is none, so code that only needs to identify
// the clan should use the id.
struct ClanInvitationInfo {
  std::string ClanID;
  std::optional<DateTime> Expires;
  std::optional<velkor::backend::ClanEntity> ClanEntity;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ClanID, Expires, ClanEntity); }
};

// Names the player who asks but holds no clan id; code that keeps a request has to remember the
// clan separately.
struct ClanRequestInfo {
  std::string ProfileID;
  std::optional<DateTime> Expires;
  std::optional<velkor::backend::ProfileEntity> ProfileEntity;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, Expires, ProfileEntity); }
};

// ---- what callers ask ----

struct QRVCreateClanRequest {
  std::string DisplayName;
  std::string Description;
  ClanVisibility Visibility = ClanVisibility::OPEN;
  std::map<std::string, std::string> CustomData;
  // Held by value, so there is always an avatar object; with nothing chosen it has an empty icon
  // id and no layers.
  ClanAvatarInfo AvatarInfo;
};

// ---- bodies ----

struct FunctionClanRequest : FunctionBaseRequest {
  std::string ClanID;

  void Describe(RecordFields& fields) {
    // This Describe hides the one of the base, so the base's must be called by name; without the
    // call its fields would be left out. The other bodies below follow the same pattern.
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID);
  }
};

struct GetClanEntityRequest : FunctionBaseRequest {
  std::string ClanID;
  // Left at its defaults this asks for no part, since each flag starts false.
  // QRVClanConstraints::Default() asks for the avatar, the members count and the visibility, and
  // Full() for everything.
  QRVClanConstraints Constraints;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, Constraints);
  }
};

struct FunctionGetInvationsRequest : FunctionBaseRequest {
  QRVClanConstraints Constraints;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, Constraints);
  }
};

struct FunctionGetClanProfilesRequest : FunctionBaseRequest {
  std::string ClanID;
  QRVProfileConstraints Constraints;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, Constraints);
  }
};

// Repeats the fields of QRVCreateClanRequest and adds the entity's id, while the player's id comes
// from the base. A new creation field has to be added to both structs and to the list in Describe.
struct FunctionCreateClanRequest : FunctionBaseRequest {
  std::string EntityID;
  std::string DisplayName;
  std::string Description;
  ClanVisibility Visibility = ClanVisibility::OPEN;
  std::map<std::string, std::string> CustomData;
  ClanAvatarInfo AvatarInfo;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, EntityID, DisplayName, Description, Visibility, CustomData, AvatarInfo);
  }

  // Only emptiness is tested: a name of one space passes. The description, custom data and avatar
  // may stay empty.
  bool IsValid() const { return !DisplayName.empty() && !ProfileID.empty() && !EntityID.empty(); }
};

struct FunctionAcceptJoinRequest : FunctionBaseRequest {
  // A field of its own beside the base's ProfileID, so the two can name different players; the
  // kick and role bodies below keep the same split.
  std::string ProfileIDToJoin;
  std::string ClanID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ProfileIDToJoin, ClanID);
  }
};

/// One update of the clan's settings: the one field it changes is set, the others stay empty.
struct FunctionUpdateClanMetaDataRequest : FunctionBaseRequest {
  std::string ClanID;
  // None is distinct from a set but empty text, a difference that a plain string could not carry.
  std::optional<std::string> DisplayName;
  std::optional<std::string> Description;
  ClanVisibility Visibility = ClanVisibility::OPEN;
  std::optional<ClanAvatarInfo> AvatarInfo;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, DisplayName, Description, Visibility, AvatarInfo);
  }
};

struct FunctionKickClanMemberRequest : FunctionBaseRequest {
  std::string ProfileIDToKick;
  std::string ClanID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ProfileIDToKick, ClanID);
  }
};

struct FunctionChangeRoleRequest : FunctionBaseRequest {
  std::string ClanID;
  std::string ProfileIDToChange;
  // A role's id and not its display name: "members", not "Member".
  std::string NewRoleID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, ProfileIDToChange, NewRoleID);
  }
};

struct FunctionAddClanExpRequest : FunctionBaseRequest {
  std::string ClanID;
  std::int32_t ExpToAdd = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, ExpToAdd);
  }
};

struct GrantItemsToClanRequest : FunctionBaseRequest {
  std::string ClanID;
  // A vector keeps order and repeats, so the same item id may stand in it twice.
  std::vector<std::string> ItemsIDs;
  bool ContainPack = false;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, ItemsIDs, ContainPack);
  }
};

struct FunctionChangeClanCurrencyRequest : FunctionBaseRequest {
  std::string ClanID;
  std::string Code;
  // A signed 32-bit number; the record itself sets no bounds on it.
  std::int32_t Amount = 0;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, Code, Amount);
  }
};

/// An item's move between the player and the clan. The context names the player and his entity; it carries no
/// secret, and the server moves the item of the session's player whatever it names.
struct FunctionClanTransferItemRequest : FunctionBaseRequest {
  std::string ClanID;
  std::string ItemInstanceID;
  std::optional<AuthenticationContext> ProfileAuthContext;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, ItemInstanceID, ProfileAuthContext);
  }
};

struct FunctionClanTasksRequest : FunctionBaseRequest {
  std::string ClanID;
  // An omitted task or pool is none rather than an empty id, whereas the points body below always
  // carries a task id.
  std::optional<std::string> TaskID;
  std::optional<std::string> TasksPoolID;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, TaskID, TasksPoolID);
  }
};

struct FunctionModifyClanTasksPointsRequest : FunctionBaseRequest {
  std::string ClanID;
  std::optional<std::string> TasksPoolID;
  std::string TaskID;
  std::int32_t Points = 0;
  // Goes with Points, and stays ADD unless the caller sets another method.
  ModifyMethod Method = ModifyMethod::ADD;

  void Describe(RecordFields& fields) {
    FunctionBaseRequest::Describe(fields);
    VELKOR_FIELDS(fields, ClanID, TasksPoolID, TaskID, Points, Method);
  }
};

// ---- replies ----

struct FunctionCreateClanResult {
  std::string ClanID;
  std::string GroupID;
  std::optional<velkor::backend::ClanEntity> ClanEntity;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ClanID, GroupID, ClanEntity); }
};

struct FunctionGetClanEntityResult {
  std::optional<velkor::backend::ClanEntity> ClanEntity;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ClanEntity); }
};

struct FunctionGetClanFullInfoResult {
  ClanFullInfo Info;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Info); }
};

struct FunctionInviteToClanResult {
  std::string ProfileID;
  // Spelt "RoleId" here but "RoleID" in the other records; since the name is the JSON key, making
  // them alike would change the wire format.
  std::string RoleId;
  std::optional<DateTime> Expires;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, RoleId, Expires); }
};

struct FunctionGetInvationsResult {
  std::vector<ClanInvitationInfo> Invitations;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Invitations); }
};

struct FunctionAcceptInvationResult {
  std::string ClanID;
  std::optional<velkor::backend::ClanEntity> ClanEntity;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ClanID, ClanEntity); }
};

struct FunctionGetJoinRequestListResult {
  std::vector<ClanRequestInfo> RequestList;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, RequestList); }
};

struct FunctionAcceptJoinRequestResult {
  std::optional<velkor::backend::ProfileEntity> ProfileEntity;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileEntity); }
};

struct FunctionGetClanBadgeResult {
  std::int32_t InvationsCount = 0;
  std::int32_t RequestsCount = 0;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, InvationsCount, RequestsCount); }
};

struct FunctionGetClanMembersResult {
  std::string ClanID;
  // Members carry just a role's id and name; to learn what a member may do, match his RoleID
  // against this list.
  std::vector<ClanRoleInfo> AvailableRoles;
  std::vector<ClanMember> Members;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ClanID, AvailableRoles, Members); }
};

struct FunctionChangeClanRoleResult {
  std::string ProfileID;
  ClanRoleInfo NewRole;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, NewRole); }
};

struct FunctionClanTransferItemResult {
  std::string ProfileID;
  std::string ClanID;
  std::string ItemInstanceID;
  std::string TransferID;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, ProfileID, ClanID, ItemInstanceID, TransferID); }
};

struct FunctionClanTasksResult {
  std::vector<QRVClanTask> Tasks;
  // The same date is called ResetDate in QRVGetTasksForClanResult, so the two cannot be copied by
  // matching names.
  std::optional<DateTime> NextResetDate;

  void Describe(RecordFields& fields) { VELKOR_FIELDS(fields, Tasks, NextResetDate); }
};

// ---- results ----

struct QRVCreateClanResult : QRVBaseResult {
  std::string ClanID;
  std::string GroupID;
  std::optional<velkor::backend::ClanEntity> ClanEntity;
};

struct QRVGetClanEntityResult : QRVBaseResult {
  std::optional<velkor::backend::ClanEntity> ClanEntity;
};

struct QRVGetClanFullInfoResult : QRVBaseResult {
  ClanFullInfo Info;
};

struct QRVInviteToClanResult : QRVBaseResult {
  std::string ProfileID;
  std::string RoleId;
  std::optional<DateTime> Expires;
};

struct QRVGetProfileInvationsResult : QRVBaseResult {
  // Named Invitations in the reply, FunctionGetInvationsResult, though the element type is the
  // same.
  std::vector<ClanInvitationInfo> Invites;
};

struct QRVDeclineInviteResult : QRVBaseResult {
  std::string ClanID;
};

// Has the same fields as the reply FunctionAcceptInvationResult, with the base result added.
struct QRVJoinToClanResult : QRVBaseResult {
  std::string ClanID;
  std::optional<velkor::backend::ClanEntity> ClanEntity;
};

struct QRVGetClanJoinRequestListResult : QRVBaseResult {
  std::vector<ClanRequestInfo> RequestList;
};

// One result serves both answers, so a missing profile is not by itself a sign of failure.
struct QRVAcceptDeclineClanRequestResult : QRVBaseResult {
  std::optional<velkor::backend::ProfileEntity> ProfileEntity;  ///< none after a decline
};

struct QRVGetClanMembersResult : QRVBaseResult {
  std::string ClanID;
  std::vector<ClanRoleInfo> AvailableRoles;
  std::vector<ClanMember> Members;
};

struct QRVChangeRoleResult : QRVBaseResult {
  std::string ProfileID;
  ClanRoleInfo NewRole;
};

struct QRVGetClanBadgeResult : QRVBaseResult {
  std::int32_t InvationsCount = 0;
  std::int32_t RequestsCount = 0;
};

struct QRVGetClanCustomDataResult : QRVBaseResult {
  std::string ClanID;
  // Keys are unique and iterate in sorted order, not in the order they were added.
  std::map<std::string, std::string> CustomData;
};

struct QRVClanTransferItemResult : QRVBaseResult {
  std::string ProfileID;
  std::string ClanID;
  std::string ItemInstanceID;
  std::string TransferID;
};

struct QRVGetTasksForClanResult : QRVBaseResult {
  std::vector<QRVClanTask> Tasks;
  std::optional<DateTime> ResetDate;
};

struct QRVModifyClanTaskPointsResult : QRVBaseResult {
  QRVClanTask Task;
  // The two flags are separate and both start false; the reward has its own state for none, so
  // test it before reading it, whatever the flags say.
  bool CompleteTask = false;
  bool CompleteTier = false;
  std::optional<GrantRewardResult> ReceivedReward;
};

}  // namespace velkor::backend
