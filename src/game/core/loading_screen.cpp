/*
 * Shows one loading screen for several overlapping users. Each show adds a user and each hide
 * removes one; the screen and the world's cover go with the last. Progress counts only while
 * somebody uses the screen.
 */
#include "game/core/loading_screen.h"

#include "engine/render/graphics.h"
#include "engine/scene/asset.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace velkor {

Task<> LoadingScreen::ShowLoadingScreen() {
  if (!_screen) {
    _screen = Instantiate(Assets::LoadTemplate("game/loading-screen"));
    _screen->SetName("Loading screen");
    _screen->KeepAcrossScenes();
  }
  if (_users++ == 0) {
    _progress = 0;
    ShowLoadingProgress();
  }
  _screen->SetActive(true);
  Graphics::SetWorldCovered(true);  // it is opaque, and the world's first frames are the slowest of all
  co_await Frames(2);
}

void LoadingScreen::HideLoadingScreen() {
  // Stopping at 0 keeps a surplus hide from spoiling the count for the next show.
  _users = std::max(_users - 1, 0);
  if (_users > 0) return;
  if (_screen) _screen->SetActive(false);
  Graphics::SetWorldCovered(false);
}

void LoadingScreen::SetLoadingProgress(float progress) {
  // The bar never runs backwards: after 0.6, a report of 0.4 is ignored.
  if (_users == 0 || progress <= _progress) return;
  _progress = progress;
  ShowLoadingProgress();
}

void LoadingScreen::ShowLoadingProgress() {
  if (!_screen) return;
  UiRect::Of(*_screen->FindChild("Loading bar/Fill")).SetAnchors({{0, 0}, {_progress, 1}});
  _screen->FindChild("Loading percent")->GetComponent<Text>()->SetText(fmt::format("{}%", FloorToInt(_progress * 100)));
}

}  // namespace velkor
