/*
 * Shows the watched unit's name and state, and turns buttons and arrow keys into calls on the
 * camera manager. Update polls the manager each frame but limits the status texts to an interval.
 * Steps to another unit go through Watch, which selects first and then moves the camera to the
 * selected seat. Restart runs as a detached task that loads the stage, waits for its map, starts
 * it and picks a unit again.
 */
#include "engine/base/scope_exit.h"
#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"

namespace velkor {

/// The spectator's panel: who is shown and how they fare, and the ways to another unit or camera.
class MainSpectatorModUI final : public Component {
 public:
  Ref<Text> selectedUnitName;
  Ref<Text> selectedUnitState;
  Ref<SceneObject> zoomOptionsOnly;
  Ref<Text> zoomLevelText;
  Ref<Button> nextCamera;
  Ref<Button> nextUnit;
  Ref<Button> previousUnit;
  Ref<Button> restart;

  void Describe(Fields& fields) {
    VELKOR_FIELDS(fields, selectedUnitName, selectedUnitState, zoomOptionsOnly, zoomLevelText, nextCamera, nextUnit,
                  previousUnit, restart);
  }

 private:
  static constexpr float STATUS_TEXT_INTERVAL = 0.1f;  ///< unscaled seconds

  void Awake() override {
    Listen(nextCamera->clicked, [] { CameraManager::Instance->NextCamera(); });
    Listen(nextUnit->clicked, [] { Watch(&CameraManager::SelectNextUnit); });
    Listen(previousUnit->clicked, [] { Watch(&CameraManager::SelectPrevUnit); });
    Listen(restart->clicked, &MainSpectatorModUI::OnRestartClicked);
  }

  void OnEnable() override {
    if (const auto cameras = CameraManager::Instance) cameras->SetCamera(cameras->selectedSeat);
  }

  void Update() override {
    const auto cameras = CameraManager::Instance;
    if (!cameras) return;
    // Written at 3.00, the texts change next at 3.10 or later, so a newly chosen unit's name can
    // lag by that much. While no unit is selected the time does not advance, and the first one is
    // shown at once.
    if (Time::UnscaledNow() >= _nextStatusTextTime && cameras->selectedUnit) ShowStatus(*cameras->selectedUnit);
    zoomOptionsOnly->SetActive(cameras->isZoomOn);
    if (cameras->isZoomOn) zoomLevelText->SetText("x" + FormatFixed(cameras->targetZoomLevel, 1));

    // The keys below are for other platforms; on mobile the buttons connected in Awake step
    // through the units.
    if (Velkor::IsMobile()) return;
    // To the main menu as Back from the result goes there, not to its panel alone: the match would go on behind it.
    if (Input::WasPressed(Key::Escape) && Velkor::Instance) Velkor::Instance->ToMain();
    if (Input::WasPressed(Key::RightArrow)) Watch(&CameraManager::SelectNextUnit);
    if (Input::WasPressed(Key::LeftArrow)) Watch(&CameraManager::SelectPrevUnit);
  }

  void ShowStatus(const IUnit& unit) {
    _nextStatusTextTime = Time::UnscaledNow() + STATUS_TEXT_INTERVAL;
    selectedUnitName->SetText(unit.unitName);
    selectedUnitState->SetText(Localization::Get(unit.IsAlive() ? "Spectator-Alive" : "Spectator-Dead"));
  }

  static void Watch(void (CameraManager::*select)()) {
    const auto cameras = CameraManager::Instance;
    if (!cameras) return;
    (*cameras.*select)();
    // Read only after the selection has been made, so that the camera gets the new seat and not
    // the one before it.
    cameras->SetCamera(cameras->selectedSeat);
  }

  void OnRestartClicked() {
    // The flag is held for as long as Restart runs, so a second click during loading does not
    // start a second load.
    if (Velkor::Instance && !Velkor::Instance->IsInTransition() && !_restarting) StartDetachedTask(Restart());
  }

  Task<> Restart() {
    _restarting = true;
    // Clears the flag on the early return below as well, or the button would stay dead after a
    // restart that found no stage.
    const ScopeExit done([this] { _restarting = false; });
    Velkor::Instance->LoadStage();
    const auto stage = Stage::Instance;
    if (stage) co_await stage->mapLoadingTask;
    // Tested after the wait, which covers both having found no stage and one that went away while
    // its map was loading.
    if (!stage) co_return;
    stage->InitAndStart();
    Watch(&CameraManager::SelectNextUnit);
  }

  float _nextStatusTextTime = 0;
  bool _restarting = false;
};

namespace {
const RegisterTypes<MainSpectatorModUI> registered;
}  // namespace

}  // namespace velkor
