#include "game/backend/ui/clan/clan_windows.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/choice.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "engine/ui/widgets/toggle.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/core/utils/date_utils.h"
#include "game/backend/social/chat/chat_views.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "game/backend/ui/clan/clan_avatars.h"
#include "game/backend/ui/clan/clan_economy.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"
#include "game/backend/ui/profile/profile_windows.h"

namespace velkor::backend {
namespace {

const RegisterTypes<ClanMetaIcon, ClanGeneral, CreateClanForm, ClanInfoForm, ClanSearchForm, ClanMetaScreen,
                    ClanMembersScroller, ClanMemberUI, ClanMembers, ChangeRolePopup, ClanInvationResult,
                    ProfileInvitations, ClanRequestedUser, ClanRequests, ClanChat, ClanBadge, ClanScreenLoader>
    registered;

QRVClanModule& ClanModule() { return QRVModule::Get<QRVClanModule>(); }
QRVProfileModule& ProfileModule() { return QRVModule::Get<QRVProfileModule>(); }

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

template <class T>
void SetShown(const Ref<T>& part, bool shown) {
  if (part) part->Node().SetActive(shown);
}
void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void Simple(std::string_view title, std::string_view body, std::function<void()> ok = nullptr) {
  PopupViewer::ShowSimplePopup({std::string(title), std::string(body), std::move(ok)});
}

void OnClick(Component& owner, const Ref<Button>& button, std::function<void()> handler) {
  if (button) owner.Listen(button->clicked, std::move(handler));
}

std::string EntityLevel(const std::optional<EntityLevelInfo>& level) {
  return std::to_string(level && level->Level ? *level->Level : 0);
}

}  // namespace

namespace ClanTXTHandler {

std::string ExpiryText(const std::optional<DateTime>& expires) {
  if (!expires) return {};
  using namespace std::chrono;
  const auto local = *expires + milliseconds(DateUtils::GetZoneOffset());
  const auto day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss time{floor<minutes>(local - day)};
  return fmt::format("{:02}/{:02}/{:04} {}:{:02}", static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()), static_cast<int>(date.year()), time.hours().count(),
                     time.minutes().count());
}

}  // namespace ClanTXTHandler

// ---- screens ----

void ClanScreenBase::DescribeBase(Fields& fields) { VELKOR_FIELDS(fields, BackButton); }

void ClanScreenBase::Awake() {
  OnClick(*this, BackButton, [this] { BackHandler(); });
}

void ClanScreenBase::Show() {
  Node().SetActive(true);
  Load();
}

void ClanScreenBase::Hide() { Node().SetActive(false); }

void ClanScreenBase::BackHandler() {
  if (OnBack) OnBack();
}

// ---- the hub ----

void ClanMetaIcon::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayName); }

void ClanMetaIcon::Init(const std::optional<ClanEntity>& entity) {
  SetText(DisplayName, entity ? entity->DisplayName : "");
}

void ClanGeneral::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, LeaveIcon, CreateIcon, RequestsIcon, ClanMeta, Members, Disband, Chat, Inventory, Tasks, Search,
                Invitations, NoClanNote);
}

void ClanGeneral::Awake() {
  Clan = &ClanModule();
  Profile = &ProfileModule();
  const auto open = [this](ClanScreen screen) { return [this, screen] { OnLoadScreen(screen); }; };
  OnClick(*this, CreateIcon, open(ClanScreen::CREATE_CLAN));
  OnClick(*this, Search, open(ClanScreen::SEARCH_CLAN));
  OnClick(*this, Invitations, open(ClanScreen::INVATIONS));
  OnClick(*this, RequestsIcon, open(ClanScreen::REQUESTS));
  OnClick(*this, ClanMeta, open(ClanScreen::CLAN_META));
  OnClick(*this, Members, open(ClanScreen::MEMBERS));
  OnClick(*this, Chat, open(ClanScreen::CHAT));
  OnClick(*this, Inventory, open(ClanScreen::INVENTORY));
  OnClick(*this, Tasks, open(ClanScreen::TASKS));
  OnClick(*this, LeaveIcon, [this] { LeaveClanHandler(); });
  OnClick(*this, Disband, [this] { DisbandClanHandler(); });
}

void ClanGeneral::Load(bool inClan) {
  for (const auto& button : {LeaveIcon, Members, RequestsIcon, ClanMeta, Disband, Chat, Inventory, Tasks}) {
    SetShown(button, inClan);
  }
  SetShown(CreateIcon, !inClan);
  SetShown(NoClanNote, !inClan);
  InitMetaIcon();
}

void ClanGeneral::InitMetaIcon() {
  if (!Profile || !Profile->ExistInClan() || !ClanMeta) return;
  if (const auto icon = ClanMeta->GetComponent<ClanMetaIcon>()) icon->Init(Profile->ClanEntity());
}

void ClanGeneral::LeaveClanHandler() {
  PopupViewer::ShowYesNoPopup({Localization::Get(ClanTXTHandler::WarningTitle),
                               Localization::Get(ClanTXTHandler::LeaveClanWarning),
                               [this] {
                                 Clan->LeaveClan([this](const QRVBaseResult& result) {
                                   if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                                   Load(false);
                                 });
                               },
                               nullptr});
}

void ClanGeneral::DisbandClanHandler() {
  PopupViewer::ShowYesNoPopup({Localization::Get(ClanTXTHandler::WarningTitle),
                               Localization::Get(ClanTXTHandler::DisbandClanWarning),
                               [this] {
                                 Clan->DisbandClan([this](const QRVBaseResult& result) {
                                   if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                                   Load(false);
                                 });
                               },
                               nullptr});
}

// ---- founding ----

void CreateClanForm::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, NameInput, DescriptionInput, AvatarSelector, VisibilityToggle, CreateButton);
}

void CreateClanForm::Awake() {
  ClanScreenBase::Awake();
  QRVClan = &ClanModule();
  OnClick(*this, CreateButton, [this] { CreateClan(); });
}

void CreateClanForm::Load() {
  if (CreateButton) CreateButton->interactable = true;
  // A new emblem starts in three colours of the palette, so that its layers stand apart from the first.
  _avatar = ClanAvatarInfo{};
  _avatar.ComplexBackground = ColorAvatar{"", 0};
  _avatar.ComplexForeground = ColorAvatar{"", 5};
  _avatar.ComplexEmblem = ColorAvatar{"", 7};
  if (AvatarSelector) AvatarSelector->Load(_avatar);
}

bool CreateClanForm::ValidInputs() {
  const bool valid = NameInput && DescriptionInput && !NameInput->Value().empty() && !DescriptionInput->Value().empty();
  if (!valid) Simple(Localization::Get(ClanTXTHandler::ErrorTitle), Localization::Get(ClanTXTHandler::InvalidInput));
  return valid;
}

void CreateClanForm::CreateClan() {
  if (!ValidInputs() || (CreateButton && !CreateButton->interactable)) return;
  QRVCreateClanRequest request;
  request.DisplayName = NameInput->Value();
  request.Description = DescriptionInput->Value();
  request.AvatarInfo = AvatarSelector ? AvatarSelector->GetAvatarInfo() : ClanAvatarInfo{};
  request.Visibility =
      VisibilityToggle && !VisibilityToggle->IsOn() ? ClanVisibility::BY_REQUEST : ClanVisibility::OPEN;
  if (CreateButton) CreateButton->interactable = false;
  QRVClan->CreateClan(request, [self = Ref<CreateClanForm>(this)](const QRVCreateClanResult& result) {
    if (!self) return;
    if (self->CreateButton) self->CreateButton->interactable = true;
    if (!result.IsSuccess) return Simple(Localization::Get(ClanTXTHandler::ErrorTitle), result.Error.Message);
    Simple(Localization::Get(ClanTXTHandler::SuccessTitle), Localization::Get(ClanTXTHandler::ClanCreated), [self] {
      if (self) self->BackHandler();
    });
  });
}

// ---- one clan ----

void ClanInfoForm::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, Members, Level, Description, RequestButton, JoinButton, Avatar);
}

void ClanInfoForm::Awake() {
  Clan = &ClanModule();
  Profile = &ProfileModule();
  OnClick(*this, RequestButton, [this] { SendJoinRequest(); });
  OnClick(*this, JoinButton, [this] { JoinHandler(); });
}

void ClanInfoForm::Display(const ClanEntity& entity) {
  Entity = entity;
  SetText(DisplayName, entity.DisplayName);
  SetText(Description, entity.Description);
  SetText(Members, std::to_string(entity.MembersCount));
  SetText(Level, EntityLevel(entity.LevelInfo));
  const bool own = Profile && entity.ClanID == Profile->ClanID();
  SetShown(RequestButton, entity.Visibility == ClanVisibility::BY_REQUEST && !own);
  SetShown(JoinButton, entity.Visibility == ClanVisibility::OPEN && !own);
  if (Avatar) Avatar->Load(entity.ClanID, entity.Avatar);
}

void ClanInfoForm::SendJoinRequest() {
  Clan->SendJoinRequest(Entity.ClanID, [self = Ref<ClanInfoForm>(this)](const QRVBaseResult& result) {
    if (self) SetShown(self->RequestButton, !result.IsSuccess);
    if (!result.IsSuccess) return Simple(Localization::Get(ClanTXTHandler::ErrorTitle), result.Error.Message);
    Simple(Localization::Get(ClanTXTHandler::SuccessTitle), Localization::Get(ClanTXTHandler::ClanSendJoin));
  });
}

void ClanInfoForm::JoinHandler() {
  Clan->JoinToClan(Entity.ClanID, [self = Ref<ClanInfoForm>(this)](const QRVJoinToClanResult& result) {
    if (self) SetShown(self->JoinButton, !result.IsSuccess);
    if (!result.IsSuccess) return Simple(Localization::Get(ClanTXTHandler::ErrorTitle), result.Error.Message);
    Simple(Localization::Get(ClanTXTHandler::SuccessTitle), Localization::Get(ClanTXTHandler::JoinClan));
    if (self) self->OnJoin();
  });
}

void ClanSearchForm::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, SearchInput, SearchButton, ClanInfo);
}

void ClanSearchForm::Awake() {
  ClanScreenBase::Awake();
  QRVClan = &ClanModule();
  OnClick(*this, SearchButton, [this] { OnSearch(); });
  if (SearchInput) Listen(SearchInput->submitted, [this] { OnSearch(); });
  if (ClanInfo) Listen(ClanInfo->OnJoin, [this] { BackHandler(); });
}

void ClanSearchForm::Load() { SetShown(ClanInfo, false); }

void ClanSearchForm::OnDisable() {
  if (SearchInput) SearchInput->SetValue("", Notify::No);
}

void ClanSearchForm::OnSearch() {
  if (!SearchInput || SearchInput->Value().empty()) return;
  QRVClan->SearchClanByName(SearchInput->Value(), [self = Ref<ClanSearchForm>(this)](const QRVGetClanEntityResult& r) {
    if (self) self->OnGetClan(r);
  });
}

void ClanSearchForm::OnGetClan(const QRVGetClanEntityResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  SetShown(ClanInfo, true);
  if (ClanInfo) ClanInfo->Display(result.ClanEntity.value_or(ClanEntity{}));
}

// ---- the clan's details ----

void ClanMetaScreen::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, InfoPanel, EditAvatarPanel, DisplayName, Members, Description, Level, Expirience, ExpSlider,
                Avatar, IsOpen, AvatarSelector, EditName, EditDescription, EditAvatar, SaveAvatar, CancelAvatar);
}

void ClanMetaScreen::Awake() {
  ClanScreenBase::Awake();
  Clan = &ClanModule();
  Profile = &ProfileModule();
  if (IsOpen) Listen(IsOpen->changed, &ClanMetaScreen::OnVisibilityChange);
  OnClick(*this, EditName, [this] { EditDisplayNameHandler(); });
  OnClick(*this, EditDescription, [this] { EditDescriptionHandler(); });
  OnClick(*this, EditAvatar, [this] { EditAvatarHandler(); });
  OnClick(*this, SaveAvatar, [this] { SaveAvatarHandler(); });
  OnClick(*this, CancelAvatar, [this] { CancelAvatarHandler(); });
}

void ClanMetaScreen::Load() {
  SetShown(InfoPanel, false);
  SetShown(EditAvatarPanel, false);
  Clan->GetClanFullInformation(Profile->ClanID(),
                               [self = Ref<ClanMetaScreen>(this)](const QRVGetClanFullInfoResult& r) {
                                 if (!r.IsSuccess) return PopupViewer::ShowSvcError(r.Error);
                                 if (!self) return;
                                 SetShown(self->InfoPanel, true);
                                 self->Display(r.Info);
                               });
}

void ClanMetaScreen::Display(const ClanFullInfo& info) {
  ClanInfo = info;
  SetText(DisplayName, info.DisplayName);
  SetText(Description, info.Description);
  SetText(Members, std::to_string(info.MembersCount));
  if (IsOpen) IsOpen->SetOn(info.Visibility == ClanVisibility::OPEN, Notify::No);
  DisplayLevel(info.LevelInfo);
  if (Avatar) Avatar->Load(info.ClanID, info.AvatarInfo);
}

void ClanMetaScreen::DisplayLevel(const LevelInfo& level) {
  SetText(Level, std::to_string(level.CurrentLevel));
  SetText(Expirience, fmt::format("{}/{}", level.CurrentExp, level.NextLevelExp));
  const double span = static_cast<double>(level.NextLevelExp) - level.PrevLevelExp;
  // At the top level the bar stands full; before any level data, empty.
  const double share = span > 0 ? (static_cast<double>(level.CurrentExp) - level.PrevLevelExp) / span
                                : (level.CurrentExp > 0 ? 1.0 : 0.0);
  if (ExpSlider) ExpSlider->SetValue(static_cast<float>(share), Notify::No);
}

void ClanMetaScreen::EditDisplayNameHandler() {
  EditTextPopupRequest request;
  request.Title = Localization::Get(ClanTXTHandler::EditNameTitle);
  request.InitialInput = ClanInfo.DisplayName;
  request.SaveAction = [self = Ref<ClanMetaScreen>(this)](const std::string& name) {
    if (!self || name == self->ClanInfo.DisplayName) return;
    self->Clan->UpdateClanDisplayName(name, [self, name](const QRVBaseResult& result) {
      if (!self) return;
      if (!result.IsSuccess) {
        SetText(self->DisplayName, self->ClanInfo.DisplayName);
        return PopupViewer::ShowSvcError(result.Error);
      }
      self->ClanInfo.DisplayName = name;
      SetText(self->DisplayName, name);
    });
  };
  PopupViewer::ShowEditTextPopup(request);
}

void ClanMetaScreen::EditDescriptionHandler() {
  EditTextPopupRequest request;
  request.Title = Localization::Get(ClanTXTHandler::EditDescriptionTitle);
  request.InitialInput = ClanInfo.Description;
  request.SaveAction = [self = Ref<ClanMetaScreen>(this)](const std::string& text) {
    if (!self || text == self->ClanInfo.Description) return;
    self->Clan->UpdateClanDescription(text, [self, text](const QRVBaseResult& result) {
      if (!self) return;
      if (!result.IsSuccess) {
        SetText(self->Description, self->ClanInfo.Description);
        return PopupViewer::ShowSvcError(result.Error);
      }
      self->ClanInfo.Description = text;
      SetText(self->Description, text);
    });
  };
  PopupViewer::ShowEditTextPopup(request);
}

void ClanMetaScreen::EditAvatarHandler() {
  SetShown(InfoPanel, false);
  SetShown(EditAvatarPanel, true);
  _editing = ClanInfo.AvatarInfo.value_or(ClanAvatarInfo{});
  if (AvatarSelector) AvatarSelector->Load(_editing);
}

void ClanMetaScreen::SaveAvatarHandler() {
  SetShown(InfoPanel, true);
  SetShown(EditAvatarPanel, false);
  const auto avatar = AvatarSelector ? AvatarSelector->GetAvatarInfo() : _editing;
  Clan->UpdateClanAvatar(avatar, [self = Ref<ClanMetaScreen>(this), avatar](const QRVBaseResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (!self) return;
    self->ClanInfo.AvatarInfo = avatar;
    if (self->Avatar) self->Avatar->Load(self->ClanInfo.ClanID, avatar);
  });
}

void ClanMetaScreen::CancelAvatarHandler() {
  SetShown(InfoPanel, true);
  SetShown(EditAvatarPanel, false);
}

void ClanMetaScreen::OnVisibilityChange(bool on) {
  const auto visibility = on ? ClanVisibility::OPEN : ClanVisibility::BY_REQUEST;
  Clan->UpdateClanVisibility(visibility, [self = Ref<ClanMetaScreen>(this), on, visibility](const QRVBaseResult& r) {
    if (!self) return;
    if (r.IsSuccess) {
      self->ClanInfo.Visibility = visibility;
      return;
    }
    if (self->IsOpen) self->IsOpen->SetOn(!on, Notify::No);
    PopupViewer::ShowSvcError(r.Error);
  });
}

// ---- members ----

void ClanMemberUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, ClanRole, Level, KickBtn, ChangeRoleBtn, Avatar, LevelTitle);
}

void ClanMemberUI::Awake() {
  Profile = &ProfileModule();
  OnClick(*this, KickBtn, [this] { KickHandler(); });
  OnClick(*this, ChangeRoleBtn, [this] { ChangeRoleHandler(); });
}

void ClanMemberUI::OnDisable() { ProfileID.clear(); }

void ClanMemberUI::Display(const ClanMemberUIRequest& request) {
  Roles = request.AvailableRoles;
  Member = request.Member;
  ProfileID = Member.ProfileID;
  RoleID = Member.RoleID;
  const bool own = Profile && ProfileID == Profile->ProfileID();
  SetShown(KickBtn, !own);
  SetShown(ChangeRoleBtn, !own);
  SetText(ClanRole, Member.RoleName);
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
    if (self) self->Node().SetActive(false);
  });
}

void ClanMemberUI::ChangeRoleHandler() {
  ChangeRolePopupRequest request;
  request.CurrentRoleID = RoleID;
  request.Roles = Roles;
  request.SelectAction = [self = Ref<ClanMemberUI>(this)](const std::string& roleId) {
    if (self) self->ProcessChangeRole(roleId);
  };
  PopupViewer::ShowChangeRolePopup(request);
}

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
  for (const auto& member : result.Members) rows.push_back({member, result.AvailableRoles});
  Scroller->Spawn(Prefabs->ClanMember, rows);
}

// ---- the role picker ----

void ChangeRolePopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, RoleDropdown, Save, Cancel); }

void ChangeRolePopup::Awake() {
  OnClick(*this, Save, [this] { SaveHandler(); });
  OnClick(*this, Cancel, [this] { NoHandler(); });
}

void ChangeRolePopup::Setup(const ChangeRolePopupRequest& request) {
  Clear();
  Roles = request.Roles;
  SelectAction = request.SelectAction;
  CancelAction = request.CancelAction;
  if (!RoleDropdown) return;
  std::vector<std::string> names;
  names.reserve(Roles.size());
  for (const auto& role : Roles) names.push_back(role.DisplayName.empty() ? role.RoleID : role.DisplayName);
  RoleDropdown->SetOptions(names);
  // The member's own role is chosen to begin with, so that an untouched save changes nothing.
  int current = 0;
  for (int i = 0; i < static_cast<int>(Roles.size()); ++i) {
    if (Roles[static_cast<std::size_t>(i)].RoleID == request.CurrentRoleID) current = i;
  }
  RoleDropdown->SetIndex(current, Notify::No);
}

void ChangeRolePopup::SaveHandler() {
  const int index = RoleDropdown ? RoleDropdown->Index() : -1;
  if (SelectAction && index >= 0 && index < static_cast<int>(Roles.size())) {
    SelectAction(Roles[static_cast<std::size_t>(index)].RoleID);
  }
  Node().SetActive(false);
}

void ChangeRolePopup::NoHandler() {
  if (CancelAction) CancelAction();
  Node().SetActive(false);
}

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
  const auto name = invitation.ClanEntity ? invitation.ClanEntity->DisplayName : invitation.ClanID;
  SetText(Name, name);
  Node().SetName(name);
  SetText(Expires, ClanTXTHandler::ExpiryText(invitation.Expires));
  if (Avatar) Avatar->Load(ClanID, invitation.ClanEntity ? invitation.ClanEntity->Avatar : std::nullopt);
}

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
  if (Scroller) Scroller->Clear();
  SetShown(EmptyNote, false);
  QRVClan->GetProfileInvitations(QRVClanConstraints::Default(),
                                 [self = Ref<ProfileInvitations>(this)](const QRVGetProfileInvationsResult& result) {
                                   if (self) self->OnGetInvitations(result);
                                 });
}

void ProfileInvitations::OnGetInvitations(const QRVGetProfileInvationsResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  Invitations = result.Invites;
  SetShown(EmptyNote, Invitations.empty());
  if (Scroller)
    Scroller->SpawnItems(QRVScriptable::Get<ClanPrefabs>().ClanInviteResult, static_cast<int>(Invitations.size()));
}

void ProfileInvitations::OnClanSpawn(Ref<SceneObject> row, int index) {
  if (!row || index < 0 || index >= static_cast<int>(Invitations.size())) return;
  if (const auto view = row->GetComponent<ClanInvationResult>()) {
    view->Display(Invitations[static_cast<std::size_t>(index)]);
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

void ClanRequestedUser::OnDisable() { ProfileID.clear(); }

void ClanRequestedUser::Display(const ClanRequestInfo& request) {
  const auto& entity = request.ProfileEntity;
  ProfileID = entity ? entity->ProfileID : request.ProfileID;
  SetText(Expires, ClanTXTHandler::ExpiryText(request.Expires));
  SetText(DisplayName, entity ? entity->DisplayName : "");
  Node().SetName(entity ? entity->DisplayName : ProfileID);
  if (Avatar) {
    Avatar->LoadProfileAvatar(ProfileID, entity ? entity->Avatar : std::nullopt);
    Avatar->SetClickable(ProfileID);
    Avatar->DrawOnlineStatus(entity ? entity->OnlineStatus : std::nullopt);
  }
}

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
  QRVClan->GetClanJoinRequestsList(QRVProfileConstraints::Default(),
                                   [self = Ref<ClanRequests>(this)](const QRVGetClanJoinRequestListResult& result) {
                                     if (self) self->OnGetRequests(result);
                                   });
}

void ClanRequests::OnGetRequests(const QRVGetClanJoinRequestListResult& result) {
  if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
  RequestList = result.RequestList;
  SetShown(EmptyNote, RequestList.empty());
  if (Scroller) {
    Scroller->SpawnItems(QRVScriptable::Get<ClanPrefabs>().ClanRequestedUser, static_cast<int>(RequestList.size()));
  }
}

void ClanRequests::OnSpawnItem(Ref<SceneObject> row, int index) {
  if (!row || index < 0 || index >= static_cast<int>(RequestList.size())) return;
  if (const auto view = row->GetComponent<ClanRequestedUser>())
    view->Display(RequestList[static_cast<std::size_t>(index)]);
}

// ---- chat ----

void ClanChat::Describe(Fields& fields) {
  DescribeBase(fields);
  VELKOR_FIELDS(fields, View);
}

void ClanChat::Awake() {
  ClanScreenBase::Awake();
  Profile = &ProfileModule();
  Chat = &QRVModule::Get<QRVChatModule>();
}

void ClanChat::LoadChat() {
  if (!View || !Chat || !Profile || Profile->ClanID().empty()) return;
  // A view keeps the chat it was first given: one of a clan the player has left since goes.
  View->Dispose();
  View->Init(Chat->GetOrCreateGroupChatByID(Profile->ClanID()));
}

void ClanChat::BackHandler() {
  if (View) View->Dispose();
  ClanScreenBase::BackHandler();
}

// ---- the badge ----

void ClanBadge::Describe(Fields& fields) {
  BaseBadge::Describe(fields);
  VELKOR_FIELDS(fields, DisplayMode);
}

void ClanBadge::Awake() {
  IntervalMiliseconds = 1000;
  auto& clan = ClanModule();
  QRVClan = &clan;
  QRVProfile = &ProfileModule();
  SetShown(Back, false);
  Listen(clan.OnCreateClan, [this] { CheckState(); });
  Listen(clan.OnLeaveClan, [this] { CheckState(); });
  Listen(clan.OnJoinClan, [this] { CheckState(); });
  Listen(clan.OnDisbandClan, [this] { CheckState(); });
  Listen(clan.OnProfileAccepted, [this] { CheckState(); });
  Listen(clan.OnProfileDeclined, [this] { CheckState(); });
  Listen(clan.OnDeclineInvation, [this] { CheckState(); });
  Listen(clan.OnProfileAcceptInvation, [this] { CheckState(); });
}

void ClanBadge::OnEnable() {
  UpdateCount(0);
  CheckState();
}

void ClanBadge::CheckState() {
  QRVClan->GetClanBadge([self = Ref<ClanBadge>(this)](const QRVGetClanBadgeResult& result) {
    if (self) self->OnGetBadge(result);
  });
}

void ClanBadge::OnGetBadge(const QRVGetClanBadgeResult& result) {
  if (!result.IsSuccess) return;
  switch (DisplayMode) {
    case ClanBadgeMode::ALL: return UpdateCount(result.InvationsCount + result.RequestsCount);
    case ClanBadgeMode::REQUESTS: return UpdateCount(result.RequestsCount);
    case ClanBadgeMode::INVATIONS: return UpdateCount(result.InvationsCount);
  }
}

// ---- the window ----

void ClanScreenLoader::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, GeneralScreen, CreateScreen, SearchScreen, InvitationsScreen, RequestsScreen, MetaScreen,
                MembersScreen, ChatScreen, InventoryScreen, TasksScreen);
}

void ClanScreenLoader::Awake() {
  Profile = &ProfileModule();
  RegisterScreens();
}

void ClanScreenLoader::RegisterScreens() {
  const std::pair<ClanScreen, IClanScreen*> screens[] = {{ClanScreen::CREATE_CLAN, CreateScreen.Get()},
                                                         {ClanScreen::SEARCH_CLAN, SearchScreen.Get()},
                                                         {ClanScreen::INVATIONS, InvitationsScreen.Get()},
                                                         {ClanScreen::REQUESTS, RequestsScreen.Get()},
                                                         {ClanScreen::CLAN_META, MetaScreen.Get()},
                                                         {ClanScreen::MEMBERS, MembersScreen.Get()},
                                                         {ClanScreen::CHAT, ChatScreen.Get()},
                                                         {ClanScreen::INVENTORY, InventoryScreen.Get()},
                                                         {ClanScreen::TASKS, TasksScreen.Get()}};
  Screens.clear();
  for (const auto& [kind, screen] : screens) {
    if (!screen) continue;
    screen->OnBack = [this] { InitStartScene(); };
    Screens[kind] = screen;
  }
}

void ClanScreenLoader::OnEnable() {
  if (GeneralScreen)
    _listening = GeneralScreen->OnLoadScreen.Connect([this](ClanScreen screen) { OnLoadScreen(screen); });
  InitStartScene();
}

void ClanScreenLoader::OnDisable() { _listening = Connection(); }

void ClanScreenLoader::InitStartScene() {
  for (const auto& [kind, screen] : Screens) screen->Hide();
  if (!GeneralScreen) return;
  GeneralScreen->Node().SetActive(true);
  GeneralScreen->Load(Profile && Profile->ExistInClan());
}

void ClanScreenLoader::OnLoadScreen(ClanScreen screen) {
  const auto found = Screens.find(screen);
  if (found == Screens.end()) return;
  if (GeneralScreen) GeneralScreen->Node().SetActive(false);
  found->second->Show();
}

}  // namespace velkor::backend
