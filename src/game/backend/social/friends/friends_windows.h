#pragma once

// The friends' screens: a window with the player's friends, the requests the player received and the friends online
// now; the rows with face, online dot and last-seen text and, on a request, accept and decline; the friends shared
// with another player inside the user-info window; and the badge of requests waiting.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/backend/core/assets/qrv_scriptable.h"
#include "game/backend/social/friends/qrv_friends_module.h"
#include "game/backend/ui/badges.h"
#include "game/backend/ui/base_tab.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class Text;
}  // namespace velkor

namespace velkor::backend {

class AvatarDrawer;
class ProfileConfigData;

/// The templates of the friends' window and rows.
class FriendsPrefabs final : public QRVScriptable {
 public:
  static constexpr std::string_view RESOURCE_PATH = "Scriptable/FriendsPrefabs";
  std::string_view ResourcePath() const override { return RESOURCE_PATH; }

  Ref<SceneObject> FriendsWindow, FriendUI, SharedFriendUI, RequestedFriendUI, DialogUI;

  void Describe(Fields& fields);
};

enum class FriendsTabTitle { FRIENDS = 0, REQUESTED = 1, ONLINE = 2 };

/// "FRIENDS", "REQUESTED", "ONLINE"; and back, ignoring case.
std::string_view FriendsTabName(FriendsTabTitle title);
std::optional<FriendsTabTitle> ParseFriendsTab(std::string_view name);

class BaseFriendsTab final : public BaseTab<std::string> {
 public:
  FriendsTabTitle TabTitle = FriendsTabTitle::FRIENDS;

  void Describe(Fields& fields);
  FriendsTabTitle GetTitle() const { return TabTitle; }

 private:
  void Start() override;
};

class FriendsListScroller final : public PreloadScroller<ProfileEntity> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

/// What a tab shows.
class FriendsSection : public Component {
 public:
  std::function<void(const std::string&)> SelectChatAction;

  virtual FriendsTabTitle TabTitle() const = 0;
  virtual void Display() = 0;
  virtual void Clean() = 0;
  void Hide() { Node().SetActive(false); }
  void SetChatAction(std::function<void(const std::string&)> action) { SelectChatAction = std::move(action); }

  IFriends& Friends();
  const FriendsPrefabs& Prefabs();

 private:
  IFriends* _friends = nullptr;
  const FriendsPrefabs* _prefabs = nullptr;
};

class FriendsView : public FriendsSection {
 public:
  Ref<FriendsListScroller> Scroller;
  Ref<SceneObject> EmptyNote;  ///< shown while the list has nobody in it

  void Describe(Fields& fields);
  FriendsTabTitle TabTitle() const override { return FriendsTabTitle::FRIENDS; }
  void Display() override;
  void Clean() override;
  virtual void OnFriendsGet(const QRVGetFriendsResult& result);

 protected:
  void Start() override;
  void Fill(const std::vector<ProfileEntity>& friends);

  /// Counts the loads asked for, so that only the last one's answer is shown.
  int _asked = 0;
};

class OnlineFriendsView final : public FriendsView {
 public:
  FriendsTabTitle TabTitle() const override { return FriendsTabTitle::ONLINE; }
  void OnFriendsGet(const QRVGetFriendsResult& result) override;
};

class RequestedView final : public FriendsSection {
 public:
  Ref<FriendsListScroller> Scroller;
  Ref<SceneObject> EmptyNote;  ///< shown while no request waits

  void Describe(Fields& fields);
  FriendsTabTitle TabTitle() const override { return FriendsTabTitle::REQUESTED; }
  void Display() override;
  void Clean() override;

 private:
  void Start() override;

  int _asked = 0;
};

class FriendsWindow final : public Component {
 public:
  std::vector<Ref<BaseFriendsTab>> AllTabes;
  std::vector<Ref<FriendsSection>> AllView;
  Ref<Button> CloseButton;
  FriendsTabTitle CurrentTab = FriendsTabTitle::FRIENDS;
  const ProfileConfigData* ProfileConfig = nullptr;

  void Describe(Fields& fields);

  void DisplayView(FriendsTabTitle title);
  void OnTabSelected(const std::string& title);
  void OnChatSelected(const std::string& userId);

 private:
  void Awake() override;
  void OnEnable() override;
};

/// A friend: face, name, and whether online or when last seen.
class FriendUI : public Component, public IScrollableItem<ProfileEntity> {
 public:
  Ref<Text> DisplayName;
  Ref<Text> Notification;
  Ref<backend::AvatarDrawer> Avatar;
  Ref<Button> InfoButton;
  ProfileEntity CurrentFriend;
  const ProfileConfigData* Config = nullptr;
  IFriends* Friends = nullptr;

  void Describe(Fields& fields);
  void Display(const ProfileEntity& entity) override;
  void ShowInfo();

 protected:
  void Awake() override;
};

/// A friend request, to accept or decline.
class RequestedFriendUI final : public FriendUI {
 public:
  Ref<Button> AcceptButton, DeclineButton;

  void Describe(Fields& fields);
  void AcceptFriend();
  void DeclineFriend();

 private:
  void Awake() override;
};

/// A friend shared with another player: name and face only.
class SharedFriendUI final : public Component, public IScrollableItem<ProfileEntity> {
 public:
  Ref<Text> DisplayName;
  Ref<backend::AvatarDrawer> Avatar;
  ProfileEntity CurrentFriend;

  void Describe(Fields& fields);
  void Display(const ProfileEntity& entity) override;
};

class SharedFriendsLoader final : public Component {
 public:
  Ref<FriendsListScroller> Scroller;

  void Describe(Fields& fields);
  void LoadFriends(const std::string& profileId);
};

/// The number of friend requests waiting.
class FriendsBadge final : public BaseBadge {
 public:
  IFriends* Friends = nullptr;

  FriendsBadge() { IntervalMiliseconds = 1000; }
  void Refresh();

 protected:
  void OnUpdateInterval() override { Refresh(); }

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  Connection _accepted, _declined;
};

}  // namespace velkor::backend
