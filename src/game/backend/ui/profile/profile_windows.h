#pragma once

// The player's own profile badge, the two-section profile window, the info window about another player, and the
// one-line edit-text popup.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/profile/profile_records.h"
#include "game/backend/social/friends/friends_records.h"
#include "game/backend/ui/base_tab.h"

namespace velkor {
class Button;
class Slider;
class Text;
class TextField;
}  // namespace velkor

namespace velkor::backend {

class AvatarDrawer;
class IProfile;
class ProfilePrefabs;
class QRVChatModule;
class IFriends;
class SharedFriendsLoader;
class QRVClanModule;

/// The share of the way from the previous level to the next, from 0 to 1. Before any level data both ends are 0:
/// the bar is then empty, and full only past the last level.
float ExperienceShare(const LevelInfo& level);

/// The player's name, level, experience bar and avatar; a press opens the account window.
class ProfileIcon final : public Component {
 public:
  Ref<Text> NickNameLabel, LevelLabel, ExpLabel;
  Ref<Slider> ExpSlider;
  Ref<AvatarDrawer> Avatar;
  Ref<Button> OpenButton;
  IProfile* QRVProfile = nullptr;
  const ProfilePrefabs* Prefabs = nullptr;
  const backend::AuthData* AuthData = nullptr;
  const ProfileConfigData* ProfileConfig = nullptr;
  AvatarDisplayOptions DisplayOption = AvatarDisplayOptions::ONLY_DEFAULT;

  void Describe(Fields& fields);

  void DrawName();
  void DrawLevel();
  void DrawAvatar();
  void ShowAccountInfo();

 private:
  void Start() override;
  void OnDestroy() override;

  Connection _nameUpdated, _experienceUpdated, _avatarUpdated;
};

enum class ProfileSection { INFO = 0, AVATAR = 1 };

/// A section's tab: it stands for the name of its section.
class ProfileTab final : public BaseTab<std::string> {
 public:
  ProfileSection TabTitle = ProfileSection::INFO;

  void Describe(Fields& fields);

 private:
  void Start() override;
};

/// The profile window: the info section or the avatar section, chosen by the tabs.
class ProfileWindows final : public Component {
 public:
  std::vector<Ref<ProfileTab>> AllTabes;
  Ref<SceneObject> Info, Avatar;
  Ref<Button> CloseButton;
  ProfileSection Section = ProfileSection::INFO;

  void Describe(Fields& fields);

  void ShowView(ProfileSection section);
  void CloseWindow();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnTab(const std::string& title);
};

/// What another player is: name, level, clan and whether they are online, with the friend and clan buttons.
class UserInfoForm final : public Component {
 public:
  Ref<Text> DisplayName, Notification, Level, Exp, Clan;
  Ref<SceneObject> AddToFriendBtn, RemoveFriendBtn, DeclineFriendBtn, InviteToClanBtn, ViewClanBtn;
  Ref<Button> DirectMessageBtn, CloseButton;
  Ref<backend::AvatarDrawer> AvatarDrawer;
  Ref<SharedFriendsLoader> FriendsLoader;
  QRVGetProfileResult CurrentInfo;
  QRVCheckFriendshipResult Friendship;  ///< the last check's answer
  std::string ProfileID;
  IFriends* QRVFriends = nullptr;
  QRVClanModule* QRVClan = nullptr;
  QRVChatModule* QRVChat = nullptr;
  IProfile* QRVProfile = nullptr;
  const ProfileConfigData* Config = nullptr;

  void Describe(Fields& fields);

  void Display(const QRVGetProfileResult& result);
  void CheckFriend();
  void CheckClan();
  void SendFriendsRequest();
  void RemoveFriend();
  void DeclineFriendRequest();
  void SendDirectMessage();
  void InviteToClan();
  void ShowClanInfo();

 private:
  void Awake() override;
};

struct EditTextPopupRequest {
  std::string Title;
  std::string InitialInput;
  std::function<void(const std::string&)> SaveAction;
  std::function<void()> CancelAction;
};

class EditTextPopup final : public Component {
 public:
  Ref<Text> Title;
  Ref<TextField> Input;
  Ref<Button> Save, Cancel;
  std::function<void(const std::string&)> SaveAction;
  std::function<void()> CancelAction;

  void Describe(Fields& fields);

  void Setup(const EditTextPopupRequest& request);
  void Clear();
  void SaveHandler();
  void NoHandler();

 private:
  void Awake() override;
};

}  // namespace velkor::backend
