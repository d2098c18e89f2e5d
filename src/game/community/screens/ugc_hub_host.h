#pragma once

// The hub service's screens: the one screen template, and the instances made of it for the three roles (the full
// screen kept for the whole run, the hub embedded in a part of another screen, and the livery upload dialog). Other
// screens open the hub only through these entry points. Closing the full screen is relayed to whoever listens, so
// the mode select can list what the player just got.

#include <functional>
#include <vector>

#include "engine/base/signal.h"
#include "engine/scene/component.h"
#include "game/community/screens/ugc_hub_screen.h"

namespace velkor {
class UiRect;
}

namespace velkor::community {

class UgcHubScreens final {
 public:
  static constexpr std::string_view NO_TEMPLATE = "[Ugc] Hub prefab reference not set — check UgcUIRefs on GameSystems";
  /// The order of the full screen's canvas: over the menus' panels, under their popups.
  static constexpr int FULL_SCREEN_ORDER = 150;

  /// Stores the screen template; the scene's UI references hand it over when they wake.
  static void SetUIPrefabs(Ref<UgcHubScreen> hubPrefab);

  static void ShowHub();
  static void OpenBrowse() { ShowHub(); }
  static void ShowHubEmbedded(UiRect& area);
  static void ShowHubEmbeddedLivery(UiRect& area, UgcHubScreen::LiveryContext livery);
  static void ShowHubEmbeddedGallery(UiRect& area, std::vector<UgcHubScreen::GalleryItem> items);
  /// The livery upload dialog, an instance of its own; `closed` runs once when it closes. Throws without a template.
  static void ShowLiveryUploadDialog(UgcHubScreen::LiveryContext livery, std::function<void()> closed);

  /// Raised when the full screen closes, to subscribers in their order.
  static Signal<>& OnBrowseClosed();
  static void NotifyBrowseClosed();

  /// The full screen, none before it was first shown.
  static Ref<UgcHubScreen> Hub();
  static Ref<UgcHubScreen> EmbeddedHub();
  static Ref<UgcHubScreen> UploadDialogHub();

 private:
  static Ref<UgcHubScreen> EnsureEmbedded();
};

/// Hands the hub screen template to the hub's screens when it wakes.
class UgcUIRefs final : public Component {
 public:
  Ref<UgcHubScreen> hubPrefab;

  void Describe(Fields& fields);

 private:
  void Awake() override;
};

/// Opens the full hub screen by the button on its object.
class UgcBrowseButton final : public Component {
 public:
  void OpenBrowse();

 private:
  void Awake() override;
};

/// The same, for the menus' hub buttons.
class UgcHubButton final : public Component {
 public:
  void OnClick();

 private:
  void Awake() override;
};

}  // namespace velkor::community
