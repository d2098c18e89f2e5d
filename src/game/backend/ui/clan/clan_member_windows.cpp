// A clan's members and their roles, the invitations that a player holds and the requests to join a clan.

#include "game/backend/ui/clan/clan_windows.h"

#include "engine/ui/localization.h"
#include "engine/ui/widgets/choice.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/clan/clan_window_parts.h"
#include "game/backend/ui/profile/avatars.h"

namespace velkor::backend {

using namespace clan_ui;

// ---- members ----

void ClanMemberUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, ClanRole, Level, KickBtn, ChangeRoleBtn, Avatar, LevelTitle);
}

void ClanMemberUI::Awake() {
  Profile = &ProfileModule();
  OnClick(*this, KickBtn, [this] { KickHandler(); });
  OnClick(*this, ChangeRoleBtn, [this] { ChangeRoleHandler(); });
}

// A disabled row names nobody until Display gives it a member again.
void ClanMemberUI::OnDisable() { ProfileID.clear(); }

// Fills the row and keeps what its buttons need later: the profile ID for both requests, and the
// role list and current role for the picker.
void ClanMemberUI::Display(const ClanMemberUIRequest& request) {
  Roles = request.AvailableRoles;
  Member = request.Member;
  ProfileID = Member.ProfileID;
  RoleID = Member.RoleID;
  // Nobody can remove or re-role themselves from their own row, so both buttons are hidden there.
  const bool own = Profile && ProfileID == Profile->ProfileID();
  SetShown(KickBtn, !own);
  SetShown(ChangeRoleBtn, !own);
  SetText(ClanRole, Member.RoleName);
  // The entity may be absent. The name is then blank, the node is named after the profile ID, the
  // avatar is a default one and the level and online status are passed on as unknown.
  const auto& entity = Member.ProfileEntity;
  SetText(DisplayName, entity ? entity->DisplayName : "");
  Node().SetName(entity ? entity->DisplayName : ProfileID);
  SetText(Level, Localization::Get(LevelTitle) + EntityLevel(entity ? entity->Level : std::nullopt));
  if (Avatar) {
    Avatar->LoadProfileAvatar(ProfileID, entity && entity->Avatar ? entity->Avatar : AvatarInfo{});
    Avatar->SetClickable(ProfileID);
    Avatar->DrawOnlineStatus(entity ? entity->OnlineStatus : std::nullopt);
  }
}

// Only asks; the request goes out from ProcessKickMember once the player says yes. The popup may
// outlive the row, so the Ref is tested before the call.
void ClanMemberUI::KickHandler() {
  PopupViewer::ShowYesNoPopup({Localization::Get(ClanTXTHandler::WarningTitle),
                               Localization::Get(ClanTXTHandler::RemoveMemberWarning),
                               [self = Ref<ClanMemberUI>(this)] {
                                 if (self) self->ProcessKickMember();
                               },
                               nullptr});
}

void ClanMemberUI::ProcessKickMember() {
  ClanModule().KickClanMember(ProfileID, [self = Ref<ClanMemberUI>(this)](const QRVBaseResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    // The row is hidden in place, and the list is not loaded again.
    if (self) self->Node().SetActive(false);
  });
}

void ClanMemberUI::ChangeRoleHandler() {
  ChangeRolePopupRequest request;
  // Lets the popup open on the role that the member has now.
  request.CurrentRoleID = RoleID;
  request.Roles = Roles;
  request.SelectAction = [self = Ref<ClanMemberUI>(this)](const std::string& roleId) {
    if (self) self->ProcessChangeRole(roleId);
  };
  PopupViewer::ShowChangeRolePopup(request);
}

// Takes the role from the answer, not from the ID that was asked for, so the row shows what was
// granted. RoleID is updated too, so that opening the picker again starts from the new role; on
// failure the row is unchanged.
void ClanMemberUI::ProcessChangeRole(const std::string& roleId) {
  ClanModule().ChangeMemberRole(ProfileID, roleId, [self = Ref<ClanMemberUI>(this)](const QRVChangeRoleResult& r) {
    if (!r.IsSuccess) return PopupViewer::ShowSvcError(r.Error);
    if (!self) return;
    SetText(self->ClanRole, r.NewRole.DisplayName);
    self->RoleID = r.NewRole.RoleID;
    self->Member.RoleID = r.NewRole.RoleID;
    self->Member.RoleName = r.NewRole.DisplayName;
  });
}

void ClanMembers::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, Scroller);
}

void ClanMembers::Awake() {
  ClanScreenBase::Awake();
  QRVClan = &ClanModule();
  Profile = &ProfileModule();
  Prefabs = &QRVScriptable::Get<ClanPrefabs>();
}

void ClanMembers::Load() {
  // Old rows are hidden before the request, so the list is blank while waiting and stays blank if
  // the request fails, as OnGetMembers returns without a popup.
  if (Scroller) Scroller->HideAll();
  QRVClan->GetClanMemberships(Profile->ClanID(), QRVProfileConstraints::Default(),
                              [self = Ref<ClanMembers>(this)](const QRVGetClanMembersResult& result) {
                                if (self) self->OnGetMembers(result);
                              });
}

void ClanMembers::OnGetMembers(const QRVGetClanMembersResult& result) {
  if (!result.IsSuccess || !Scroller || !Prefabs) return;
  std::vector<ClanMemberUIRequest> rows;
  rows.reserve(result.Members.size());
  // The role list belongs to the clan, but it goes into the rows' requests because a row opens the
  // role picker by itself.
  for (const auto& member : result.Members) rows.push_back({member, result.AvailableRoles});
  Scroller->Spawn(Prefabs->ClanMember, rows);
}

// ---- the role picker ----

void ChangeRolePopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, RoleDropdown, Save, Cancel); }

void ChangeRolePopup::Awake() {
  OnClick(*this, Save, [this] { SaveHandler(); });
  OnClick(*this, Cancel, [this] { NoHandler(); });
}

// Prepares the popup for one member. The callbacks are stored before the dropdown is checked, so
// cancelling works even without one.
void ChangeRolePopup::Setup(const ChangeRolePopupRequest& request) {
  Clear();
  Roles = request.Roles;
  SelectAction = request.SelectAction;
  CancelAction = request.CancelAction;
  if (!RoleDropdown) return;
  std::vector<std::string> names;
  names.reserve(Roles.size());
  // The names are built in the order of Roles, so that the dropdown's index leads SaveHandler back
  // to the role. A role without a name is listed by its ID.
  for (const auto& role : Roles) names.push_back(role.DisplayName.empty() ? role.RoleID : role.DisplayName);
  RoleDropdown->SetOptions(names);
  // The member's own role is chosen to begin with, so that an untouched save changes nothing.
  int current = 0;
  // With three roles and the member holding the last, current becomes 2. Without a match it stays
  // 0, the first role, and if an ID occurred twice the later one would win, as the loop runs to
  // the end.
  for (int i = 0; i < static_cast<int>(Roles.size()); ++i) {
    if (Roles[static_cast<std::size_t>(i)].RoleID == request.CurrentRoleID) current = i;
  }
  RoleDropdown->SetIndex(current, Notify::No);
}

void ChangeRolePopup::SaveHandler() {
  // A missing dropdown gives -1, which the range check rejects along with an index past the list;
  // with an empty role list no index passes. The popup closes in those cases too, without calling
  // SelectAction.
  const int index = RoleDropdown ? RoleDropdown->Index() : -1;
  if (SelectAction && index >= 0 && index < static_cast<int>(Roles.size())) {
    SelectAction(Roles[static_cast<std::size_t>(index)].RoleID);
  }
  // Closes without waiting for the role change, which reports its own failure from ClanMemberUI.
  Node().SetActive(false);
}

void ChangeRolePopup::NoHandler() {
  // The cancel callback is optional; the popup closes with or without it.
  if (CancelAction) CancelAction();
  Node().SetActive(false);
}

// Drops the callbacks of the previous use, so a popup set up again cannot act on an earlier
// member.
void ChangeRolePopup::Clear() {
  SelectAction = nullptr;
  CancelAction = nullptr;
}

// ---- invitations ----

void ClanInvationResult::Describe(Fields& fields) { VELKOR_FIELDS(fields, Name, Expires, Avatar, Accept, Decline); }

void ClanInvationResult::Awake() {
  OnClick(*this, Accept, [this] { OnAccept(); });
  OnClick(*this, Decline, [this] { OnDecline(); });
}

void ClanInvationResult::Display(const ClanInvitationInfo& invitation) {
  ClanID = invitation.ClanID;
  // An invitation may come without its clan's entity; the clan ID then stands in for the name, on
  // the label and the node alike.
  const auto name = invitation.ClanEntity ? invitation.ClanEntity->DisplayName : invitation.ClanID;
  SetText(Name, name);
  Node().SetName(name);
  SetText(Expires, ClanTXTHandler::ExpiryText(invitation.Expires));
  if (Avatar) Avatar->Load(ClanID, invitation.ClanEntity ? invitation.ClanEntity->Avatar : std::nullopt);
}

// On success the row goes first, then the message, and the popup's action leads through OnJoinClan
// to AcceptAction, which ProfileInvitations uses to leave the screen. On failure the row stays, so
// the invitation can be tried again.
void ClanInvationResult::OnAccept() {
  ClanModule().AcceptInvite(ClanID, [self = Ref<ClanInvationResult>(this)](const QRVJoinToClanResult& result) {
    if (!result.IsSuccess) return Simple(Localization::Get(ClanTXTHandler::ErrorTitle), result.Error.Message);
    if (self) self->Node().SetActive(false);
    Simple(Localization::Get(ClanTXTHandler::SuccessTitle), Localization::Get(ClanTXTHandler::JoinClan), [self] {
      if (self) self->OnJoinClan();
    });
  });
}

void ClanInvationResult::OnDecline() {
  ClanModule().DeclineInvite(ClanID, [self = Ref<ClanInvationResult>(this)](const QRVDeclineInviteResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    // Declining only hides this row; AcceptAction is not called, so the player stays on the list
    // with the other invitations.
    if (self) self->Node().SetActive(false);
  });
}

void ClanInvationResult::OnJoinClan() {
  if (AcceptAction) AcceptAction();
}

void ProfileInvitations::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, Scroller, EmptyNote);
}

void ProfileInvitations::Awake() {
  ClanScreenBase::Awake();
  QRVClan = &ClanModule();
  if (Scroller) Listen(Scroller->OnSpawn, &ProfileInvitations::OnClanSpawn);
}

void ProfileInvitations::OnEnable() {
  // The rows and the empty note are cleared before the request, so the note cannot claim that
  // there are no invitations before the answer is known.
  if (Scroller) Scroller->Clear();
  SetShown(EmptyNote, false);
  QRVClan->GetProfileInvitations(QRVClanConstraints::Default(),
                                 [self = Ref<ProfileInvitations>(this)](const QRVGetProfileInvationsResult& result) {
                                   if (self) self->OnGetInvitations(result);
                                 });
}

void ProfileInvitations::OnGetInvitations(const QRVGetProfileInvationsResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // Stored before SpawnItems, because OnClanSpawn reads the invitation for a row from this list by
  // index.
  Invitations = result.Invites;
  SetShown(EmptyNote, Invitations.empty());
  if (Scroller)
    Scroller->SpawnItems(QRVScriptable::Get<ClanPrefabs>().ClanInviteResult, static_cast<int>(Invitations.size()));
}

void ProfileInvitations::OnClanSpawn(Ref<SceneObject> row, int index) {
  // Guards the lookup against an index outside the current list: with two invitations only 0 and 1
  // are drawn.
  if (!row || index < 0 || index >= static_cast<int>(Invitations.size())) return;
  if (const auto view = row->GetComponent<ClanInvationResult>()) {
    view->Display(Invitations[static_cast<std::size_t>(index)]);
    // Set anew whenever a row is spawned, since the row itself does not know which screen holds
    // it.
    view->AcceptAction = [self = Ref<ProfileInvitations>(this)] {
      if (self) self->BackHandler();
    };
  }
}

// ---- join requests ----

void ClanRequestedUser::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, Expires, Avatar, Accept, Decline);
}

void ClanRequestedUser::Awake() {
  OnClick(*this, Accept, [this] { OnAccept(); });
  OnClick(*this, Decline, [this] { OnDecline(); });
}

// The ID belongs to the request on show, so it is dropped with it; Display must run again before
// the buttons have a profile to act on.
void ClanRequestedUser::OnDisable() { ProfileID.clear(); }

void ClanRequestedUser::Display(const ClanRequestInfo& request) {
  const auto& entity = request.ProfileEntity;
  // The entity's ID is preferred and the request's own is the fallback, so both buttons have an ID
  // to send even when no profile came along. The visible name is blank in that case, and the node
  // takes the ID.
  ProfileID = entity ? entity->ProfileID : request.ProfileID;
  SetText(Expires, ClanTXTHandler::ExpiryText(request.Expires));
  SetText(DisplayName, entity ? entity->DisplayName : "");
  Node().SetName(entity ? entity->DisplayName : ProfileID);
  if (Avatar) {
    Avatar->LoadProfileAvatar(ProfileID, entity ? entity->Avatar : std::nullopt);
    Avatar->SetClickable(ProfileID);
    // Without an entity the status is passed as nullopt, that is, as not known.
    Avatar->DrawOnlineStatus(entity ? entity->OnlineStatus : std::nullopt);
  }
}

// Accepting and declining differ only in the call: either way a success hides the row and a
// failure shows the error and leaves the row to be tried again.
void ClanRequestedUser::OnAccept() {
  ClanModule().AcceptProfileJoinRequest(
      ProfileID, [self = Ref<ClanRequestedUser>(this)](const QRVAcceptDeclineClanRequestResult& result) {
        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
        if (self) self->Node().SetActive(false);
      });
}

void ClanRequestedUser::OnDecline() {
  ClanModule().DeclineProfileJoinRequest(
      ProfileID, [self = Ref<ClanRequestedUser>(this)](const QRVAcceptDeclineClanRequestResult& result) {
        if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
        if (self) self->Node().SetActive(false);
      });
}

void ClanRequests::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, Scroller, EmptyNote);
}

void ClanRequests::Awake() {
  ClanScreenBase::Awake();
  QRVClan = &ClanModule();
  if (Scroller) Listen(Scroller->OnSpawn, &ClanRequests::OnSpawnItem);
}

void ClanRequests::OnEnable() {
  if (Scroller) Scroller->Clear();
  SetShown(EmptyNote, false);
  // No clan ID is passed here, unlike in ClanMembers::Load; the clan module is left to settle
  // which clan is meant.
  QRVClan->GetClanJoinRequestsList(QRVProfileConstraints::Default(),
                                   [self = Ref<ClanRequests>(this)](const QRVGetClanJoinRequestListResult& result) {
                                     if (self) self->OnGetRequests(result);
                                   });
}

void ClanRequests::OnGetRequests(const QRVGetClanJoinRequestListResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  // The copy must precede SpawnItems, since OnSpawnItem indexes into it. After a failure the list
  // is not replaced, but its rows were already cleared in OnEnable.
  RequestList = result.RequestList;
  SetShown(EmptyNote, RequestList.empty());
  if (Scroller) {
    Scroller->SpawnItems(QRVScriptable::Get<ClanPrefabs>().ClanRequestedUser, static_cast<int>(RequestList.size()));
  }
}

void ClanRequests::OnSpawnItem(Ref<SceneObject> row, int index) {
  // Skips a missing row or an index that the current list does not reach, so an empty list draws
  // nothing.
  if (!row || index < 0 || index >= static_cast<int>(RequestList.size())) return;
  if (const auto view = row->GetComponent<ClanRequestedUser>())
    view->Display(RequestList[static_cast<std::size_t>(index)]);
}

}  // namespace velkor::backend
