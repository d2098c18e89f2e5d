#pragma once

// How a player's face is shown: the avatar image component of every list and window that shows a player, the grid in
// which the player selects or buys an avatar, and the window that offers that grid or a form for a picture's address.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "game/backend/core/assets/core_config.h"
#include "game/backend/core/profile/profile_records.h"
#include "game/backend/ui/scrollers.h"

namespace velkor {
class Button;
class HttpClient;
class Sprite;
class Text;
class TextField;
class Texture;
class UiImage;
}  // namespace velkor

namespace velkor::backend {

class AvatarIcons;
class PurchaseButton;
class IProfile;
class ProfilePrefabs;

/// A player's avatar: the configured default, a sprite of the avatar icon set, or a picture downloaded from the
/// profile's address, with an online dot. A click opens that player's info window.
class AvatarDrawer : public Component {
 public:
  /// A picture from another player's address is fetched only over http or https, with these bounds.
  static constexpr std::size_t MAX_AVATAR_BYTES = 2 << 20;
  static constexpr float AVATAR_TIMEOUT_SECONDS = 10;

  Ref<UiImage> AvatarImage;
  Ref<UiImage> OnlineImage;  ///< may be absent
  const ProfileConfigData* Config = nullptr;
  const AvatarIcons* AvatarsData = nullptr;
  AvatarDisplayOptions DisplayOption = AvatarDisplayOptions::ONLY_DEFAULT;
  bool UseCache = false;
  bool UseOnline = false;
  std::string ProfileID;

  void Describe(Fields& fields);

  /// The avatar of a profile whose record the caller has; none shows the default.
  void LoadProfileAvatar(const std::string& profileId, const std::optional<AvatarInfo>& avatar);
  /// The avatar of a profile, asked of the profile module.
  void LoadProfileAvatar(const std::string& profileId);
  /// Starts the download of the picture at `url`, only when avatars are shown from addresses.
  void LoadAvatarFromUrl(const std::string& url, const std::string& profileId);
  void DrawOnlineStatus(const std::optional<OnlineStatusData>& status);
  void SetClickable(const std::string& profileId) { ProfileID = profileId; }

  virtual void ClickAvatar();
  virtual void DisplayDefaultAvatar();
  virtual void DisplaySpriteAvatar(const std::string& avatarId);

  /// Whether an address may be fetched: http or https, of a bounded length.
  static bool IsFetchable(std::string_view url);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowTexture(const Ref<Texture>& texture);
  /// Shows what the cache holds under `key`; false when it holds nothing that reads.
  bool ShowCached(std::string_view key);
  void Download(const std::string& url, const std::string& profileId);
  void StopDownloads();

  std::unique_ptr<HttpClient> _http;
  bool _ready = false;
};

/// One avatar of the grid: its icon and the one group of its state.
class AvatarStateDrawer final : public Component, public IScrollableItem<QRVAvatarState> {
 public:
  Ref<SceneObject> LockState, AvailableState, SelectedState, PurchaseState;
  Ref<UiImage> Avatar;
  Ref<Text> LockLabel;
  Ref<backend::PurchaseButton> PurchaseButton;  ///< shows the price; its press buys through `PurchaseAction`
  Ref<Button> SelectButton;
  std::function<void(const QRVAvatarState&)> SelectionAction;
  std::function<void(const QRVAvatarState&)> PurchaseAction;
  QRVAvatarState AvatarState;

  void Describe(Fields& fields);

  void Display(const QRVAvatarState& state) override;
  void SetCallbacks(std::function<void(const QRVAvatarState&)> select,
                    std::function<void(const QRVAvatarState&)> purchase);
  void SelectClick();
  void PurchaseClick();

 private:
  void Awake() override;
};

class AvatarListScroller final : public PreloadScroller<QRVAvatarState> {
 public:
  float DeltaToPreload() const override { return 0.7f; }
};

/// The grid of avatars with where the player stands with each, asked anew each time it is shown.
class AvatarSelector final : public Component {
 public:
  Ref<AvatarListScroller> Scroller;
  IProfile* Profile = nullptr;
  const ProfilePrefabs* Prefabs = nullptr;

  void Describe(Fields& fields);

  void Draw(const AvatarsTableWithStates& table);
  void Select(const QRVAvatarState& state);
  void Buy(const QRVAvatarState& state);

 private:
  void Awake() override;
  void OnEnable() override;
};

/// The avatar section: the grid or the address form, as the configuration shows avatars.
class AvatarWindow final : public Component {
 public:
  Ref<SceneObject> UrlUploadForm, AvatarSelectForm;
  const ProfileConfigData* ProfileConfig = nullptr;
  AvatarDisplayOptions DisplayOption = AvatarDisplayOptions::ONLY_DEFAULT;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void OnEnable() override;
};

/// The form that sets the player's avatar to a picture's address.
class UpdateAvatarUrlForm final : public Component {
 public:
  Ref<TextField> URLInput;
  Ref<Button> UploadButton;
  IProfile* Profile = nullptr;

  void Describe(Fields& fields);

  void Upload();
  void CleanInput();

 private:
  void Awake() override;
  void Start() override;
};

}  // namespace velkor::backend
