#include "game/backend/social/friends/friends_windows.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/base/log.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/profile/online_status.h"
#include "game/backend/ui/popup_viewer.h"
#include "game/backend/ui/profile/avatars.h"

namespace velkor::backend {
namespace {

const RegisterTypes<FriendsPrefabs, BaseFriendsTab, FriendsListScroller, FriendsView, OnlineFriendsView, RequestedView,
                    FriendsWindow, FriendUI, RequestedFriendUI, SharedFriendUI, SharedFriendsLoader, FriendsBadge>
    registered;

constexpr std::array TAB_NAMES = {std::string_view("FRIENDS"), std::string_view("REQUESTED"),
                                  std::string_view("ONLINE")};

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text && text->GetText() != value) text->SetText(value);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void FriendsPrefabs::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, FriendsWindow, FriendUI, SharedFriendUI, RequestedFriendUI, DialogUI);
}

std::string_view FriendsTabName(FriendsTabTitle title) {
  const auto index = static_cast<std::size_t>(title);
  return index < TAB_NAMES.size() ? TAB_NAMES[index] : std::string_view();
}

std::optional<FriendsTabTitle> ParseFriendsTab(std::string_view name) {
  for (std::size_t i = 0; i < TAB_NAMES.size(); ++i) {
    if (std::ranges::equal(TAB_NAMES[i], name, [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        })) {
      return static_cast<FriendsTabTitle>(i);
    }
  }
  return std::nullopt;
}

void BaseFriendsTab::Describe(Fields& fields) {
  BaseTab<std::string>::Describe(fields);
  VELKOR_FIELDS(fields, TabTitle);
}

void BaseFriendsTab::Start() {
  constexpr std::array TITLE_KEYS = {"Friends-Tab-Friends", "Friends-Tab-Requested", "Friends-Tab-Online"};
  SetTabObject(std::string(FriendsTabName(TabTitle)));
  if (const auto index = static_cast<std::size_t>(TabTitle); index < TITLE_KEYS.size()) SetTitleKey(TITLE_KEYS[index]);
}

// ---- sections ----

IFriends& FriendsSection::Friends() {
  if (!_friends) _friends = &QRVModule::Get<QRVFriendsModule>();
  return *_friends;
}

const FriendsPrefabs& FriendsSection::Prefabs() {
  if (!_prefabs) _prefabs = &QRVScriptable::Get<FriendsPrefabs>();
  return *_prefabs;
}

void FriendsView::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller, EmptyNote); }

void FriendsView::Start() {
  // A hidden tab that still lives reloads too, so that it is right when it is next shown.
  Listen(Friends().OnFriendDeclined, [this](const std::string&) {
    if (Node().IsActive()) Display();
  });
  Listen(Friends().OnFriendAccepted, [this](const std::string&) {
    if (Node().IsActive()) Display();
  });
}

void FriendsView::Display() {
  const int asked = ++_asked;
  Friends().GetFriends(std::nullopt, [self = Ref(this), asked](const QRVGetFriendsResult& result) {
    if (self && asked == self->_asked) self->OnFriendsGet(result);
  });
}

void FriendsView::Clean() {
  if (Scroller) Scroller->HideAll();
  SetShown(EmptyNote, false);
}

void FriendsView::Fill(const std::vector<ProfileEntity>& friends) {
  SetShown(EmptyNote, friends.empty());
  if (Scroller) Scroller->Spawn(Prefabs().FriendUI, friends);
}

void FriendsView::OnFriendsGet(const QRVGetFriendsResult& result) {
  if (result.IsSuccess) Fill(result.Friends);
}

void OnlineFriendsView::OnFriendsGet(const QRVGetFriendsResult& result) {
  if (!result.IsSuccess) return;
  std::vector<ProfileEntity> online;
  std::ranges::copy_if(result.Friends, std::back_inserter(online),
                       [](const ProfileEntity& each) { return each.IsOnline(); });
  Fill(online);
}

void RequestedView::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller, EmptyNote); }

void RequestedView::Start() {
  const auto reload = [this](const std::string&) {
    if (Node().IsActive()) Display();
  };
  Listen(Friends().OnFriendAccepted, reload);
  Listen(Friends().OnFriendDeclined, reload);
}

void RequestedView::Display() {
  const int asked = ++_asked;
  Friends().GetRequestedFriends(std::nullopt, [self = Ref(this), asked](const QRVGetFriendsResult& result) {
    if (!self || asked != self->_asked || !result.IsSuccess) return;
    SetShown(self->EmptyNote, result.Friends.empty());
    if (self->Scroller) self->Scroller->Spawn(self->Prefabs().RequestedFriendUI, result.Friends);
  });
}

void RequestedView::Clean() {
  if (Scroller) Scroller->HideAll();
  SetShown(EmptyNote, false);
}

// ---- the window ----

void FriendsWindow::Describe(Fields& fields) { VELKOR_FIELDS(fields, AllTabes, AllView, CloseButton); }

void FriendsWindow::Awake() {
  ProfileConfig = &QRVScriptable::Get<ProfileConfigData>();
  if (CloseButton) Listen(CloseButton->clicked, [this] { Node().SetActive(false); });
  for (const auto& tab : AllTabes) {
    if (tab && tab->TabTitle == FriendsTabTitle::ONLINE) {
      tab->Node().SetActive(ProfileConfig->EnableOnlineStatus);
      break;
    }
  }
  for (const auto& tab : AllTabes) {
    if (tab) tab->SetSelectAction([this](const std::string& title) { OnTabSelected(title); });
  }
}

void FriendsWindow::OnEnable() { DisplayView(CurrentTab); }

void FriendsWindow::DisplayView(FriendsTabTitle title) {
  for (const auto& view : AllView) {
    if (!view) continue;
    view->Clean();
    view->Hide();
  }
  for (const auto& view : AllView) {
    if (!view || view->TabTitle() != title) continue;
    view->SetChatAction([this](const std::string& userId) { OnChatSelected(userId); });
    view->Node().SetActive(true);
    view->Display();
    return;
  }
}

void FriendsWindow::OnTabSelected(const std::string& title) {
  if (const auto tab = ParseFriendsTab(title)) {
    CurrentTab = *tab;
    DisplayView(CurrentTab);
  }
}

void FriendsWindow::OnChatSelected(const std::string&) {
  for (const auto& view : AllView) {
    if (!view) continue;
    view->Clean();
    view->Hide();
  }
}

// ---- rows ----

void FriendUI::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayName, Notification, Avatar, InfoButton); }

void FriendUI::Awake() {
  Config = &QRVScriptable::Get<ProfileConfigData>();
  Friends = &QRVModule::Get<QRVFriendsModule>();
  if (InfoButton) Listen(InfoButton->clicked, &FriendUI::ShowInfo);
}

void FriendUI::Display(const ProfileEntity& entity) {
  CurrentFriend = entity;
  Node().SetName(entity.DisplayName);
  SetText(DisplayName, entity.DisplayName);
  if (Avatar && Node().IsActive()) {
    Avatar->LoadProfileAvatar(entity.ProfileID, entity.Avatar);
    Avatar->DrawOnlineStatus(entity.OnlineStatus);
    Avatar->SetClickable(entity.ProfileID);
  }
  std::string note;
  if (Config->EnableOnlineStatus && entity.OnlineStatus) {
    note = entity.OnlineStatus->IsOnline
               ? Localization::Get(ProfileTXTHandler::ONLINE_TITLE)
               : ProfileTXTHandler::GetLastOnlineNotification(entity.OnlineStatus->LastSeenOnline());
  }
  SetText(Notification, note);
}

void FriendUI::ShowInfo() { PopupViewer::ShowUserInfo(CurrentFriend.ProfileID); }

void RequestedFriendUI::Describe(Fields& fields) {
  FriendUI::Describe(fields);
  VELKOR_FIELDS(fields, AcceptButton, DeclineButton);
}

void RequestedFriendUI::Awake() {
  FriendUI::Awake();
  if (AcceptButton) Listen(AcceptButton->clicked, &RequestedFriendUI::AcceptFriend);
  if (DeclineButton) Listen(DeclineButton->clicked, &RequestedFriendUI::DeclineFriend);
}

void RequestedFriendUI::AcceptFriend() {
  // A success changes nothing here: the module's event reloads the requests and the badge.
  Friends->AcceptFriend(CurrentFriend.ProfileID,
                        [name = CurrentFriend.DisplayName](const QRVActionWithFriendResult& result) {
                          if (!result.IsSuccess) return PopupViewer::ShowSvcError(result.Error);
                          Log::Info("[RequestedFriendUI] accepted {}", name);
                        });
}

void RequestedFriendUI::DeclineFriend() {
  Friends->DeclineFriendRequest(CurrentFriend.ProfileID, [](const QRVActionWithFriendResult& result) {
    if (!result.IsSuccess) PopupViewer::ShowSvcError(result.Error);
  });
}

void SharedFriendUI::Describe(Fields& fields) { VELKOR_FIELDS(fields, DisplayName, Avatar); }

void SharedFriendUI::Display(const ProfileEntity& entity) {
  CurrentFriend = entity;
  SetText(DisplayName, entity.DisplayName);
  if (Avatar && Node().IsActive()) Avatar->LoadProfileAvatar(entity.ProfileID, entity.Avatar);
}

void SharedFriendsLoader::Describe(Fields& fields) { VELKOR_FIELDS(fields, Scroller); }

void SharedFriendsLoader::LoadFriends(const std::string& profileId) {
  if (Scroller) Scroller->HideAll();
  QRVModule::Get<QRVFriendsModule>().GetSharedFriendsWithProfile(
      profileId, std::nullopt, [self = Ref(this)](const QRVGetFriendsResult& result) {
        if (!self || !result.IsSuccess || !self->Scroller) return;
        self->Scroller->Spawn(QRVScriptable::Get<FriendsPrefabs>().SharedFriendUI, result.Friends);
      });
}

// ---- the badge ----

void FriendsBadge::Awake() {
  Friends = &QRVModule::Get<QRVFriendsModule>();
  if (Back) Back->SetActive(false);
}

void FriendsBadge::Refresh() {
  Friends->GetFriendsBadge([self = Ref(this)](const QRVBadgeResult& result) {
    if (!self || !result.IsSuccess) return;
    if (self->Count && self->Count->GetText() != std::to_string(result.Count)) {
      Log::Info("[FriendsBadge] {}", result.Count);
    }
    self->UpdateCount(result.Count);
  });
}

void FriendsBadge::OnEnable() {
  Refresh();
  _accepted = Friends->OnFriendAccepted.Connect([this](const std::string&) { Refresh(); });
  _declined = Friends->OnFriendDeclined.Connect([this](const std::string&) { Refresh(); });
  StartUpdateInterval();
}

void FriendsBadge::OnDisable() {
  _accepted = {};
  _declined = {};
  StopUpdateInterval();
}

}  // namespace velkor::backend
