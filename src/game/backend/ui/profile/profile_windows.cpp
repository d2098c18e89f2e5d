/*
 * Draws the player's own badge, a window of two sections switched by tabs, a form about another
 * player and a popup for editing one line of text. The badge and the form find their modules and
 * configuration when they start or awake, so their drawing methods rely on that having run.
 * Drawing goes from module data or a passed record into labels, images and buttons, most of which
 * may be missing from a layout. Server answers arrive later through callbacks, which hold a Ref to
 * the component and test it before touching it.
 */
#include "game/backend/ui/profile/profile_windows.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/text_field.h"
#include "game/backend/core/assets/prefabs.h"
#include "game/backend/core/profile/online_status.h"
#include "game/backend/core/profile/qrv_profile_module.h"
#include "game/backend/social/chat/chat_utils.h"
#include "game/backend/social/chat/qrv_chat_module.h"
#include "game/backend/social/clan/qrv_clan_module.h"
#include "game/backend/social/friends/friends_windows.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"
#include "game/backend/ui/ui_view.h"

namespace velkor::backend {
namespace {

const RegisterTypes<ProfileIcon, ProfileTab, ProfileWindows, UserInfoForm, EditTextPopup> registered;

// Lets a layout leave out a label: an empty Ref is skipped, so callers need no test of their own.
void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

void SetActive(const Ref<SceneObject>& node, bool active) {
  if (node) node->SetActive(active);
}

// Must agree with ParseSection, which turns these names back into sections. A section added to the
// enum would be called "INFO" here until it gets its own case.
constexpr std::string_view SectionName(ProfileSection section) {
  return section == ProfileSection::AVATAR ? "AVATAR" : "INFO";
}

// Ignores case, so "Avatar" becomes "AVATAR" and matches. The lambda takes unsigned char because
// std::toupper is undefined for negative values other than EOF.
std::optional<ProfileSection> ParseSection(std::string_view text) {
  std::string upper(text);
  std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper == "INFO") return ProfileSection::INFO;
  if (upper == "AVATAR") return ProfileSection::AVATAR;
  return std::nullopt;
}

}  // namespace

// With levels at 100 and 300 and 150 points, the span is 200 and the share 50 / 200 = 0.25. The
// subtraction is done in double, and the clamp keeps points outside the span from leaving the
// range of the bar. A span of zero or less is answered first, so nothing is divided by it.
float ExperienceShare(const LevelInfo& level) {
  const double span = static_cast<double>(level.NextLevelExp) - level.PrevLevelExp;
  if (span <= 0) return level.ReachMaxLevel() ? 1.0f : 0.0f;
  return static_cast<float>(std::clamp((level.CurrentExp - static_cast<double>(level.PrevLevelExp)) / span, 0.0, 1.0));
}

// ---- the badge ----

void ProfileIcon::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, NickNameLabel, LevelLabel, ExpLabel, ExpSlider, Avatar, OpenButton);
}

void ProfileIcon::Start() {
  Prefabs = &QRVScriptable::Get<ProfilePrefabs>();
  QRVProfile = &QRVModule::Get<QRVProfileModule>();
  AuthData = &QRVScriptable::Get<backend::AuthData>();
  ProfileConfig = &QRVScriptable::Get<ProfileConfigData>();
  DisplayOption = ProfileConfig->AvatarDisplay;
  if (OpenButton) Listen(OpenButton->clicked, &ProfileIcon::ShowAccountInfo);
  // These three handlers capture a plain this, unlike the request callbacks below, so they are
  // valid only until OnDestroy disconnects them.
  _nameUpdated = QRVProfile->OnDisplayNameUpdated.Connect([this](const QRVUpdateDisplayNameResult&) { DrawName(); });
  _experienceUpdated =
      QRVProfile->OnPlayerExperienceUpdated.Connect([this](const QRVLevelDataResult&) { DrawLevel(); });
  _avatarUpdated = QRVProfile->OnAvatarUpdated.Connect([this](const AvatarInfo&) { DrawAvatar(); });

  // Name and level are drawn at once from what the module already holds, then again when the
  // answers come, so the badge isn't blank while it waits.
  DrawName();
  DrawLevel();
  QRVProfile->GetAccountInfo([self = Ref(this)](const QRVGetAccountInfoResult&) {
    if (self) self->DrawName();
  });
  // With level data preloaded the cached record is enough; otherwise it is requested, and the
  // callback reads the cache again rather than the result it is given.
  if (AuthData->PreloadLevelData) {
    DrawLevel();
  } else {
    QRVProfile->GetProfileLevelDetail([self = Ref(this)](const QRVLevelDataResult&) {
      if (self) self->DrawLevel();
    });
  }
  DrawAvatar();
}

// Without this, a later profile update would call into a destroyed badge.
void ProfileIcon::OnDestroy() {
  _nameUpdated.Disconnect();
  _experienceUpdated.Disconnect();
  _avatarUpdated.Disconnect();
}

void ProfileIcon::DrawName() { SetText(NickNameLabel, QRVProfile->DisplayName()); }

// Reads the module's cached record, so it can be called at any time after Start. At 150 of 300
// points the label reads "150/300", while the slider shows the share counted from the previous
// level.
void ProfileIcon::DrawLevel() {
  const LevelInfo& level = QRVProfile->CachedLevelInfo();
  SetText(LevelLabel, std::to_string(level.CurrentLevel));
  SetText(ExpLabel, std::to_string(level.CurrentExp) + "/" + std::to_string(level.NextLevelExp));
  if (ExpSlider) ExpSlider->SetValue(ExperienceShare(level), Notify::No);
}

// Follows the display option that Start copied from the configuration. ONLY_DEFAULT is decided
// without looking at the record; the other two need one and fall back to the default picture.
void ProfileIcon::DrawAvatar() {
  if (!Avatar) return;
  // Before the login's avatar record arrives there is none: the default avatar then.
  const auto& avatar = QRVProfile->Avatar();
  switch (DisplayOption) {
    case AvatarDisplayOptions::ONLY_DEFAULT: return Avatar->DisplayDefaultAvatar();
    case AvatarDisplayOptions::LOAD_AVATAR_URL:
      if (!avatar) return Avatar->DisplayDefaultAvatar();
      return Avatar->LoadAvatarFromUrl(avatar->AvatarURL, QRVProfile->ProfileID());
    case AvatarDisplayOptions::LOAD_AVATAR_SPRITE:
      if (!avatar) return Avatar->DisplayDefaultAvatar();
      return Avatar->DisplaySpriteAvatar(avatar->AvatarID);
  }
}

void ProfileIcon::ShowAccountInfo() {
  if (Prefabs) UIView::ShowWindow(Prefabs->AccountForm);
}

// ---- the profile window ----

void ProfileTab::Describe(Fields& fields) {
  BaseTab::Describe(fields);
  VELKOR_FIELDS(fields, TabTitle);
}

// Gives the tab its section's name in the spelling that ParseSection accepts.
void ProfileTab::Start() { SetTabObject(std::string(SectionName(TabTitle))); }

void ProfileWindows::Describe(Fields& fields) { VELKOR_FIELDS(fields, AllTabes, Info, Avatar, CloseButton, Section); }

void ProfileWindows::Awake() {
  for (const auto& tab : AllTabes) {
    if (tab) tab->SetSelectAction([this](const std::string& title) { OnTab(title); });
  }
  if (CloseButton) Listen(CloseButton->clicked, &ProfileWindows::CloseWindow);
}

// Section outlives a close, because CloseWindow only deactivates the node: reopening shows the
// section last chosen.
void ProfileWindows::OnEnable() { ShowView(Section); }

// A title that names no section leaves both the window and Section as they were.
void ProfileWindows::OnTab(const std::string& title) {
  const auto section = ParseSection(title);
  if (!section) return;
  Section = *section;
  ShowView(Section);
}

void ProfileWindows::ShowView(ProfileSection section) {
  SetActive(Info, section == ProfileSection::INFO);
  SetActive(Avatar, section == ProfileSection::AVATAR);
  for (const auto& tab : AllTabes) {
    // Notify::No keeps this update from being reported like a press, which would lead back to
    // OnTab.
    if (tab && tab->Toggle) tab->Toggle->SetOn(tab->TabTitle == section, Notify::No);
  }
}

void ProfileWindows::CloseWindow() { Node().SetActive(false); }

// ---- another player ----

void UserInfoForm::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, DisplayName, Notification, Level, Exp, Clan, AddToFriendBtn, RemoveFriendBtn, DeclineFriendBtn,
                InviteToClanBtn, ViewClanBtn, DirectMessageBtn, CloseButton, AvatarDrawer, FriendsLoader);
}

void UserInfoForm::Awake() {
  QRVClan = &QRVModule::Get<QRVClanModule>();
  QRVChat = &QRVModule::Get<QRVChatModule>();
  QRVFriends = &QRVModule::Get<QRVFriendsModule>();
  QRVProfile = &QRVModule::Get<QRVProfileModule>();
  Config = &QRVScriptable::Get<ProfileConfigData>();
  // These buttons are held as scene objects so that the whole node can be shown or hidden. The
  // Button is looked up on the node, and a missing node or component simply leaves that action
  // unbound.
  const auto bind = [this](const Ref<SceneObject>& node, void (UserInfoForm::*action)()) {
    if (const auto button = node ? node->GetComponent<Button>() : Ref<Button>()) {
      Listen(button->clicked, [this, action] { (this->*action)(); });
    }
  };
  bind(AddToFriendBtn, &UserInfoForm::SendFriendsRequest);
  bind(RemoveFriendBtn, &UserInfoForm::RemoveFriend);
  bind(DeclineFriendBtn, &UserInfoForm::DeclineFriendRequest);
  bind(InviteToClanBtn, &UserInfoForm::InviteToClan);
  bind(ViewClanBtn, &UserInfoForm::ShowClanInfo);
  if (DirectMessageBtn) Listen(DirectMessageBtn->clicked, &UserInfoForm::SendDirectMessage);
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
}

// Redraws the whole form for a new player. ProfileID has to be set before the friend list and the
// friendship check at the end, since both work from it.
void UserInfoForm::Display(const QRVGetProfileResult& result) {
  CurrentInfo = result;
  SetText(DisplayName, result.DisplayName);
  ProfileID = result.ProfileID;

  // Level and experience are each optional inside an optional record; whichever is absent is drawn
  // as empty text, not as zero.
  const auto level = result.Level ? result.Level->Level : std::nullopt;
  const auto experience = result.Level ? result.Level->Expirience : std::nullopt;
  SetText(Level, Localization::Format(Localization::Get("Profile-Level"),
                                      std::array{level ? std::to_string(*level) : std::string()}));
  SetText(Exp, experience ? std::to_string(*experience) : std::string());

  SetActive(ViewClanBtn, !result.ClanID.empty());
  // A clan whose entity or name is absent is shown by its ID; a player without a clan gets the
  // localized text instead.
  const auto clanName =
      result.ClanEntity && !result.ClanEntity->DisplayName.empty() ? result.ClanEntity->DisplayName : result.ClanID;
  SetText(Clan, result.ClanID.empty() ? Localization::Get("Profile-NoClan") : clanName);
  if (Clan) {
    // The preferred width depends on the text, so the box is resized only after the label is set.
    // Its height is kept.
    auto& box = UiRect::Of(Clan->Node());
    box.SetSizeDelta({Clan->PreferredWidth(), box.SizeDelta().y});
  }

  if (AvatarDrawer) {
    AvatarDrawer->LoadProfileAvatar(result.ProfileID, result.Avatar);
    AvatarDrawer->DrawOnlineStatus(result.OnlineStatus);
  }

  // Starts empty and is written in every case, so the previous player's status doesn't stay when
  // this one has none or statuses are disabled.
  std::string note;
  if (Config && Config->EnableOnlineStatus && result.OnlineStatus) {
    note = result.OnlineStatus->IsOnline
               ? Localization::Get(ProfileTXTHandler::ONLINE_TITLE)
               : ProfileTXTHandler::GetLastOnlineNotification(result.OnlineStatus->LastSeenOnline());
  }
  SetText(Notification, note);

  if (FriendsLoader) FriendsLoader->LoadFriends(ProfileID);
  CheckFriend();
  CheckClan();
}

// Hides all three buttons until the answer comes, so none of them can act on the Friendship left
// from an earlier check.
void UserInfoForm::CheckFriend() {
  SetActive(AddToFriendBtn, false);
  SetActive(RemoveFriendBtn, false);
  SetActive(DeclineFriendBtn, false);
  if (ProfileID.empty()) return;
  QRVFriends->CheckFriendship(ProfileID, [self = Ref(this), shown = ProfileID](const QRVCheckFriendshipResult& result) {
    // If the form moves from player A to B before A's answer arrives, shown is A and ProfileID is
    // B, so the answer is dropped. A failed check leaves the buttons hidden.
    if (!self || !result.IsSuccess || self->ProfileID != shown) return;
    self->Friendship = result;
    // A friend can be removed; a request received can be accepted or declined; one sent waits for the answer.
    SetActive(self->RemoveFriendBtn, result.ExistAsAcceptedFriend);
    SetActive(self->DeclineFriendBtn, !result.ExistAsAcceptedFriend && result.ExistAsRequestedFriend);
    // For a request received and not yet accepted, both this button and the decline button show,
    // and a press here accepts.
    SetActive(self->AddToFriendBtn, !result.ExistAsAcceptedFriend && !result.WaitForProfileAccept);
  });
}

void UserInfoForm::CheckClan() { SetActive(InviteToClanBtn, QRVProfile && QRVProfile->ExistInClan()); }

void UserInfoForm::SendFriendsRequest() {
  // The error popup appears even if the form is gone; only the new check needs the form alive.
  const auto again = [self = Ref(this)](const QRVBaseResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->CheckFriend();
  };
  // A request received is answered by accepting it.
  if (Friendship.ExistAsRequestedFriend) {
    QRVFriends->AcceptFriend(ProfileID, again);
  } else {
    QRVFriends->SendFriendsRequest(ProfileID, again);
  }
}

void UserInfoForm::RemoveFriend() {
  QRVFriends->RemoveFriend(ProfileID, [self = Ref(this)](const QRVActionWithFriendResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    // The buttons aren't switched here: a new check asks for the friendship and sets them from its
    // answer.
    if (self) self->CheckFriend();
  });
}

void UserInfoForm::DeclineFriendRequest() {
  QRVFriends->DeclineFriendRequest(ProfileID, [self = Ref(this)](const QRVActionWithFriendResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    if (self) self->CheckFriend();
  });
}

void UserInfoForm::SendDirectMessage() {
  if (ProfileID.empty()) return;
  ChatUtils::ShowSimpleChat(QRVChat->GetOrCreatePrivateChatWithProfile(ProfileID));
  Node().SetActive(false);
}

void UserInfoForm::InviteToClan() {
  if (!QRVClan || ProfileID.empty()) return;
  // The callback captures nothing from the form, so the player can close it before the answer
  // comes.
  QRVClan->InviteToClan(ProfileID, [](const QRVInviteToClanResult& result) {
    if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
    PopupViewer::ShowSimplePopup({Localization::Get("Account-Success"), Localization::Get("Clan-InviteSent"), nullptr});
  });
}

void UserInfoForm::ShowClanInfo() { PopupViewer::ShowClanInfo(CurrentInfo.ClanID); }

// ---- the edit-text popup ----

void EditTextPopup::Describe(Fields& fields) { VELKOR_FIELDS(fields, Title, Input, Save, Cancel); }

void EditTextPopup::Awake() {
  if (Save) Listen(Save->clicked, &EditTextPopup::SaveHandler);
  if (Cancel) Listen(Cancel->clicked, &EditTextPopup::NoHandler);
}

// Actions left empty in the request are allowed: the handlers test them before calling.
void EditTextPopup::Setup(const EditTextPopupRequest& request) {
  Clear();
  SetText(Title, request.Title);
  if (Input) Input->SetValue(request.InitialInput, Notify::No);
  SaveAction = request.SaveAction;
  CancelAction = request.CancelAction;
}

// Dropping the actions also releases whatever they captured.
void EditTextPopup::Clear() {
  SetText(Title, "");
  if (Input) Input->SetValue("", Notify::No);
  SaveAction = nullptr;
  CancelAction = nullptr;
}

void EditTextPopup::SaveHandler() {
  // Calls a copy, so the action may itself call Setup or Clear, which replace the field, without
  // destroying the function being run. Without an input field it receives an empty string.
  if (auto action = SaveAction) action(Input ? Input->Value() : std::string());
  Node().SetActive(false);
}

void EditTextPopup::NoHandler() {
  if (auto action = CancelAction) action();
  Node().SetActive(false);
}

}  // namespace velkor::backend
