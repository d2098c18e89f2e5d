#pragma once

// The clan window: a hub of the clan's functions and one screen for each, of which one is shown at a time. Without a
// clan the player founds one, looks one up or answers an invitation; in one, the player sees the clan's details, its
// members, the requests to join it, its chat, inventory and tasks, and may leave or disband it. Every button is shown
// to every member: what a role may do is the server's to decide, and a refusal comes back as an error popup.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "game/backend/core/profile/profile_records.h"
#include "game/backend/social/clan/clan_records.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Choice;
class Slider;
class Text;
class TextField;
class Toggle;
}  // namespace velkor

namespace velkor::backend {

class AvatarDrawer;
class ChatView;
class ClanInventoryScreen;
class ClanTasksScreen;
class ClanAvatarDrawer;
class ClanAvatarSelector;
class ClanPrefabs;
class IClan;
class IProfile;
class IQRVChat;

/// The texts of the clan screens.
namespace ClanTXTHandler {
// NOLINTBEGIN(readability-identifier-naming): the names the screens give these; the keys of their texts
inline constexpr std::string_view ErrorTitle = "Account-Error";
inline constexpr std::string_view WarningTitle = "Clan-Warning";
inline constexpr std::string_view TransferTitle = "Clan-TransferTitle";
inline constexpr std::string_view SuccessTitle = "Account-Success";
inline constexpr std::string_view InvalidInput = "Account-InvalidInputs";
inline constexpr std::string_view ClanCreated = "Clan-Created";
inline constexpr std::string_view ClanSendJoin = "Clan-JoinRequestSent";
inline constexpr std::string_view ClanSendInvite = "Clan-InviteSent";
inline constexpr std::string_view JoinClan = "Clan-Joined";
inline constexpr std::string_view LeaveClanWarning = "Clan-LeaveWarning";
inline constexpr std::string_view DisbandClanWarning = "Clan-DisbandWarning";
inline constexpr std::string_view RemoveMemberWarning = "Clan-RemoveMemberWarning";
inline constexpr std::string_view ClanNotExistTitle = "Profile-NoClan";
inline constexpr std::string_view EditNameTitle = "Clan-EditName";
inline constexpr std::string_view EditDescriptionTitle = "Clan-EditDescription";
inline constexpr std::string_view TransferItemToClan = "Clan-TransferToClan";
inline constexpr std::string_view TransferItemToProfile = "Clan-TransferToProfile";
// NOLINTEND(readability-identifier-naming)

/// An expiry in this machine's local time, "MM/dd/yyyy H:mm".
std::string ExpiryText(const std::optional<DateTime>& expires);
}  // namespace ClanTXTHandler

enum class ClanScreen {
  CREATE_CLAN = 0,
  SEARCH_CLAN = 1,
  INVATIONS = 2,
  REQUESTS = 3,
  CLAN_META = 4,
  MEMBERS = 5,
  CHAT = 6,
  INVENTORY = 7,
  TASKS = 8,
};

/// A screen of the clan window: shown with its data loaded, hidden, and a way back to the hub.
class IClanScreen {
 public:
  virtual ~IClanScreen() = default;
  std::function<void()> OnBack;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

/// A function screen: its back button runs `OnBack`.
class ClanScreenBase : public Component, public IClanScreen {
 public:
  Ref<Button> BackButton;

  void Show() override;
  void Hide() override;
  virtual void BackHandler();

 protected:
  void DescribeBase(Fields& fields);
  void Awake() override;
  /// Loads the screen's data once it is shown.
  virtual void Load() {}
};

/// The clan's name on the details button of the hub.
class ClanMetaIcon final : public Component {
 public:
  Ref<Text> DisplayName;

  void Describe(Fields& fields);
  void Init(const std::optional<ClanEntity>& entity);
};

/// The hub: which of the clan's functions apply to the player.
class ClanGeneral final : public Component {
 public:
  Ref<Button> LeaveIcon, CreateIcon, RequestsIcon, ClanMeta, Members, Disband, Chat, Inventory, Tasks, Search,
      Invitations;
  Ref<SceneObject> NoClanNote;  ///< what a player without a clan can do
  Signal<ClanScreen> OnLoadScreen;
  IClan* Clan = nullptr;
  IProfile* Profile = nullptr;

  void Describe(Fields& fields);

  void Load(bool inClan);
  void InitMetaIcon();
  void LeaveClanHandler();
  void DisbandClanHandler();

 private:
  void Awake() override;
};

/// The founding form.
class CreateClanForm final : public ClanScreenBase {
 public:
  Ref<TextField> NameInput, DescriptionInput;
  Ref<ClanAvatarSelector> AvatarSelector;
  Ref<Toggle> VisibilityToggle;
  Ref<Button> CreateButton;
  IClan* QRVClan = nullptr;

  void Describe(Fields& fields);

  bool ValidInputs();
  void CreateClan();

 protected:
  void Awake() override;
  void Load() override;

 private:
  ClanAvatarInfo _avatar;
};

/// One clan with the button that gets the player into it.
class ClanInfoForm final : public Component {
 public:
  Ref<Text> DisplayName, Members, Level, Description;
  Ref<Button> RequestButton, JoinButton;
  Ref<ClanAvatarDrawer> Avatar;
  IClan* Clan = nullptr;
  IProfile* Profile = nullptr;
  ClanEntity Entity;
  Signal<> OnJoin;

  void Describe(Fields& fields);

  void Display(const ClanEntity& entity);
  void SendJoinRequest();
  void JoinHandler();

 private:
  void Awake() override;
};

/// Looks a clan up by its name.
class ClanSearchForm final : public ClanScreenBase {
 public:
  Ref<TextField> SearchInput;
  Ref<Button> SearchButton;
  Ref<ClanInfoForm> ClanInfo;
  IClan* QRVClan = nullptr;

  void Describe(Fields& fields);

  void OnSearch();
  void OnGetClan(const QRVGetClanEntityResult& result);

 protected:
  void Awake() override;
  void Load() override;

 private:
  void OnDisable() override;
};

/// The player's clan in full, with its settings to change.
class ClanMetaScreen final : public ClanScreenBase {
 public:
  Ref<SceneObject> InfoPanel, EditAvatarPanel;
  Ref<Text> DisplayName, Members, Description, Level, Expirience;
  Ref<Slider> ExpSlider;
  Ref<ClanAvatarDrawer> Avatar;
  Ref<Toggle> IsOpen;
  Ref<ClanAvatarSelector> AvatarSelector;
  Ref<Button> EditName, EditDescription, EditAvatar, SaveAvatar, CancelAvatar;
  IClan* Clan = nullptr;
  IProfile* Profile = nullptr;
  ClanFullInfo ClanInfo;

  void Describe(Fields& fields);

  void Display(const ClanFullInfo& info);
  void DisplayLevel(const LevelInfo& level);
  void EditDisplayNameHandler();
  void EditDescriptionHandler();
  void EditAvatarHandler();
  void SaveAvatarHandler();
  void CancelAvatarHandler();
  void OnVisibilityChange(bool on);

 protected:
  void Awake() override;
  void Load() override;

 private:
  ClanAvatarInfo _editing;
};

/// What a member row is given.
struct ClanMemberUIRequest {
  ClanMember Member;
  std::vector<ClanRoleInfo> AvailableRoles;
};

class ClanMembersScroller final : public PreloadScroller<ClanMemberUIRequest> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

/// One member: avatar, name, level and role, and on every row but the player's own, remove and change role.
class ClanMemberUI final : public Component, public IScrollableItem<ClanMemberUIRequest> {
 public:
  Ref<Text> DisplayName, ClanRole, Level;
  Ref<Button> KickBtn, ChangeRoleBtn;
  Ref<AvatarDrawer> Avatar;
  std::string LevelTitle = "Clan-Level";  ///< the key of the words before the level
  IProfile* Profile = nullptr;
  std::string ProfileID, RoleID;
  std::vector<ClanRoleInfo> Roles;
  ClanMember Member;

  void Describe(Fields& fields);

  void Display(const ClanMemberUIRequest& request) override;
  void KickHandler();
  void ChangeRoleHandler();
  void ProcessKickMember();
  void ProcessChangeRole(const std::string& roleId);

 private:
  void Awake() override;
  void OnDisable() override;
};

class ClanMembers final : public ClanScreenBase {
 public:
  Ref<ClanMembersScroller> Scroller;
  IProfile* Profile = nullptr;
  IClan* QRVClan = nullptr;
  const ClanPrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);
  void OnGetMembers(const QRVGetClanMembersResult& result);

 protected:
  void Awake() override;
  void Load() override;
};

struct ChangeRolePopupRequest {
  std::string CurrentRoleID;
  std::vector<ClanRoleInfo> Roles;
  std::function<void(const std::string&)> SelectAction;
  std::function<void()> CancelAction;
};

/// The role picker.
class ChangeRolePopup final : public Component {
 public:
  Ref<Choice> RoleDropdown;
  Ref<Button> Save, Cancel;
  std::function<void(const std::string&)> SelectAction;
  std::function<void()> CancelAction;
  std::vector<ClanRoleInfo> Roles;

  void Describe(Fields& fields);

  void Setup(const ChangeRolePopupRequest& request);
  void SaveHandler();
  void NoHandler();
  void Clear();

 private:
  void Awake() override;
};

/// An invitation of a clan to the player.
class ClanInvationResult final : public Component {
 public:
  Ref<Text> Name, Expires;
  Ref<ClanAvatarDrawer> Avatar;
  Ref<Button> Accept, Decline;
  std::string ClanID;
  std::function<void()> AcceptAction;

  void Describe(Fields& fields);

  void Display(const ClanInvitationInfo& invitation);
  void OnAccept();
  void OnDecline();
  void OnJoinClan();

 private:
  void Awake() override;
};

class ProfileInvitations final : public ClanScreenBase {
 public:
  Ref<BaseScroller> Scroller;
  Ref<SceneObject> EmptyNote;
  IClan* QRVClan = nullptr;
  std::vector<ClanInvitationInfo> Invitations;

  void Describe(Fields& fields);
  void OnGetInvitations(const QRVGetProfileInvationsResult& result);
  void OnClanSpawn(Ref<SceneObject> row, int index);

 protected:
  void Awake() override;

 private:
  void OnEnable() override;
};

/// A player who asked to join the player's clan.
class ClanRequestedUser final : public Component {
 public:
  Ref<Text> DisplayName, Expires;
  Ref<AvatarDrawer> Avatar;
  Ref<Button> Accept, Decline;
  std::string ProfileID;

  void Describe(Fields& fields);

  void Display(const ClanRequestInfo& request);
  void OnAccept();
  void OnDecline();

 private:
  void Awake() override;
  void OnDisable() override;
};

class ClanRequests final : public ClanScreenBase {
 public:
  Ref<BaseScroller> Scroller;
  Ref<SceneObject> EmptyNote;
  IClan* QRVClan = nullptr;
  std::vector<ClanRequestInfo> RequestList;

  void Describe(Fields& fields);
  void OnGetRequests(const QRVGetClanJoinRequestListResult& result);
  void OnSpawnItem(Ref<SceneObject> row, int index);

 protected:
  void Awake() override;

 private:
  void OnEnable() override;
};

/// The clan's group chat.
class ClanChat final : public ClanScreenBase {
 public:
  Ref<ChatView> View;
  IProfile* Profile = nullptr;
  IQRVChat* Chat = nullptr;

  void Describe(Fields& fields);
  /// The group chat whose id is the player's clan's, in the view.
  void LoadChat();
  void BackHandler() override;

 protected:
  void Awake() override;
  void Load() override { LoadChat(); }
};

enum class ClanBadgeMode { ALL = 0, REQUESTS = 1, INVATIONS = 2 };

/// How many invitations and join requests wait.
class ClanBadge final : public BaseBadge {
 public:
  ClanBadgeMode DisplayMode = ClanBadgeMode::ALL;
  IClan* QRVClan = nullptr;
  IProfile* QRVProfile = nullptr;

  void Describe(Fields& fields);
  void CheckState();
  void OnGetBadge(const QRVGetClanBadgeResult& result);

 private:
  void Awake() override;
  void OnEnable() override;
};

/// The window: the hub, or one of the function screens.
class ClanScreenLoader final : public Component {
 public:
  Ref<ClanGeneral> GeneralScreen;
  Ref<CreateClanForm> CreateScreen;
  Ref<ClanSearchForm> SearchScreen;
  Ref<ProfileInvitations> InvitationsScreen;
  Ref<ClanRequests> RequestsScreen;
  Ref<ClanMetaScreen> MetaScreen;
  Ref<ClanMembers> MembersScreen;
  Ref<ClanChat> ChatScreen;
  Ref<ClanInventoryScreen> InventoryScreen;
  Ref<ClanTasksScreen> TasksScreen;
  std::map<ClanScreen, IClanScreen*> Screens;
  IProfile* Profile = nullptr;

  void Describe(Fields& fields);

  void RegisterScreens();
  void InitStartScene();
  void OnLoadScreen(ClanScreen screen);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  Connection _listening;
};

}  // namespace velkor::backend
