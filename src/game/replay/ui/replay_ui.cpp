/*
 * Runs the replay screen. Awake wires the buttons once, OnEnable starts playback and enters the
 * replay state, and Update then reads the replay manager, the cameras and the player each frame
 * and redraws the controls from them. A click on a toggle such as the radar cones therefore only
 * changes the other system, and the button's look follows in Update. OnDisable puts back what was
 * changed for the replay and chooses the next game state by whether the replay came from a file.
 */
#include "game/replay/ui/replay_ui.h"

#include "engine/base/text.h"
#include "engine/render/render_texture.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/localization.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "engine/ui/widgets/touch_controls.h"
#include "game/core/runtime/unit.h"
#include "game/core/services/online.h"
#include "game/core/services/panels.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/map_loader.h"
#include "game/core/velkor.h"
#include "game/damage/armor_xray.h"
#include "game/damage/tank_damage_model.h"
#include "game/hud/camera/camera_manager.h"
#include "game/hud/stage/hud_parent.h"
#include "game/replay/files/replay_files.h"
#include "game/replay/runtime/game_replay_manager.h"
#include "game/replay/ui/graphics_preview.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<ReplayUI> registered;

constexpr float DAMAGE_PANEL_INTERVAL = 1.0f / 15;  // unscaled seconds
constexpr int DAMAGE_PICTURE_WIDTH = 448;
constexpr int DAMAGE_PICTURE_HEIGHT = 280;

GameReplayManager& Replays() { return *GameReplayManager::Instance; }
CameraManager& Cameras() { return *CameraManager::Instance; }
bool IsCamera(GameCameraType type) { return Cameras().currentGameCameraType == type; }

// Called every frame for the tools, so the selection is set only when it differs from what the
// button shows.
void Offer(Button& button, bool offered, bool on) {
  button.Node().SetActive(offered);
  if (button.IsSelected() != on) button.SetSelected(on);
}

void Invert(Setting<bool>& option) { option.Set(!option); }

}  // namespace

// Defined here because the header only declares ArmorXRay, and destroying the unique_ptr needs the
// complete type.
ReplayUI::ReplayUI() = default;
ReplayUI::~ReplayUI() = default;

void ReplayUI::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, speedOptions, rootGroup, backButton, visibilityButton, saveButton, ultraGraphicsButton);
  VELKOR_FIELDS(fields, playPauseButton, playIcon, pauseIcon, seekSlider, timeText, speedButton);
  VELKOR_FIELDS(fields, lookPad, flyManButton, trackingButton, trackTargetText, zoomButton, zoomOptionsPanel,
                zoomLevelText, zoomInButton, zoomOutButton, autoZoomButton, flybyCamButton, bombCamButton,
                radarConesButton, damagePanel);
  VELKOR_FIELDS(fields, soundButton, soundPopup, soundPopupBlocker, replayVwsButton, replayRwrButton);
}

void ReplayUI::Validate() const {
  // The speed button takes a remainder by the list's size and OnEnable picks the last entry, so an
  // empty list would divide by zero and give index -1.
  if (speedOptions.empty()) throw FieldError("speedOptions", "must not be empty");
}

// Fractions are cut off: 75.9 gives 75 / 60 = 1 and 75 % 60 = 15, hence "01:15". Minutes do not
// roll over into hours, so 3700 seconds read "61:40".
std::string ReplayUI::FormatTime(float seconds) {
  return fmt::format("{:02}:{:02}", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
}

void ReplayUI::Awake() {
  Listen(backButton->clicked, [] { Panels::Get().Back(); });
  Listen(visibilityButton->clicked, [this] { SetHidden(!IsHidden()); });
  Listen(saveButton->clicked, &ReplayUI::SaveClicked);
  // Passes on whether it is playing as the wish to pause, which makes the button a toggle.
  Listen(playPauseButton->clicked, [this] { SetPaused(Replays().IsReplayPlaying()); });
  Listen(speedButton->clicked,
         [this] { SetSpeedIndex((_currentSpeedIndex + 1) % static_cast<int>(speedOptions.size())); });
  Listen(seekSlider->changed, [](float share) { Replays().SeekPlayback(share); });
  WireCameraTools();
  WireOptions();
}

void ReplayUI::WireCameraTools() {
  Listen(lookPad->moved, [](Vec2 look) { Cameras().SetXYAxis(look); });
  Listen(flyManButton->clicked,
         [] { IsCamera(GameCameraType::FLY_MAN) ? Cameras().DeactivateFlyMan() : Cameras().ActivateFlyMan(); });
  Listen(trackingButton->clicked, [] { Player::Instance->ToggleTracking(); });
  Listen(zoomButton->clicked, [] { Cameras().TryToggleZoom(); });
  Listen(autoZoomButton->clicked, [] { Cameras().ToggleAutoZoom(); });
  Listen(flybyCamButton->clicked, [] { Cameras().ToggleFlybyCam(); });
  Listen(bombCamButton->clicked, [] { Cameras().ToggleBombCam(); });
}

void ReplayUI::WireOptions() {
  Listen(radarConesButton->clicked, [] { SensorKel::SetConesVisible(!SensorKel::ConesVisible()); });
  Listen(replayVwsButton->clicked, [] { Invert(GameSettings::Instance().optionReplayVWS); });
  Listen(replayRwrButton->clicked, [] { Invert(GameSettings::Instance().optionReplayRWR); });
  Listen(soundButton->clicked, [this] { soundPopup->SetActive(!soundPopup->IsActiveSelf()); });
  Listen(soundPopupBlocker->clicked, [this] { soundPopup->SetActive(false); });
  Listen(ultraGraphicsButton->clicked,
         [] { GraphicsPreview::IsActive() ? GraphicsPreview::RestoreGraphicsSettings() : GraphicsPreview::Start(); });
}

void ReplayUI::OnEnable() {
  Velkor::Instance->SetGameState(GameState::Replay);
  _savedConesVisible = SensorKel::ConesVisible();
  // No playback time gives -1, so the first ShowPlayback writes the text even when it is "00:00 /
  // 00:00".
  _shownSeconds = {-1, -1};
  _cancelled = Ui::Cancelled().Connect([this] { OnBackButtonPressed(); });
  // Opens at the last speed of the list, which is 1x by default; the next click wraps from index 3
  // to (3 + 1) % 4 = 0, or 0.1x.
  SetSpeedIndex(static_cast<int>(speedOptions.size()) - 1);
  Replays().StartPlayback();
  HUDParent::RefreshAll();

  saveButton->Node().SetActive(!Replays().currentRecordingSaved && !ReplayFiles::AtSavedReplayCap());
  // Decided once per opening, before the preview can start. If it were asked again during the
  // preview, the raised settings could hide the very button that ends it.
  ultraGraphicsButton->Node().SetActive(!GraphicsPreview::IsAtLeastUltra());
  SetHidden(false);
}

void ReplayUI::OnDisable() {
  // Comes before the check for quitting, so the back key is let go in either case.
  _cancelled = {};
  // On quitting, nothing below is put back. A running preview stays marked in the preferences.
  if (_quitting) return;
  GraphicsPreview::RestoreGraphicsSettings();
  SensorKel::SetConesVisible(_savedConesVisible);
  if (IsCamera(GameCameraType::FLY_MAN)) Cameras().DeactivateFlyMan();
  if (Player::Instance->IsTracking()) Player::Instance->StopTracking();

  // Read before the session is ended, because the choice of state below still depends on it.
  const bool wasFile = Replays().IsFileSessionActive();
  wasFile ? Replays().EndFileSession() : Replays().StopPlayback();
  // If something else has already moved the game on to another state, that state is kept.
  // Otherwise a replay from a file leads to Main, and one of the match just played to Result.
  if (Velkor::CurrentState() == GameState::Replay) {
    Velkor::Instance->SetGameState(wasFile ? GameState::Main : GameState::Result);
    if (wasFile) Velkor::Instance->RestoreMainAfterReplayFileSession();
  }
  HUDParent::RefreshAll();
}

void ReplayUI::OnDestroy() { _damageXRay.reset(); }

void ReplayUI::Update() {
  if (!Replays().IsReplaying()) return;
  // Pausing at the end turns the button back to its play icon, and SetPaused then starts over from
  // 0 at the next click.
  if (Replays().PlaybackTimeNormalized() >= 1) Replays().PausePlayback();
  ShowPlayback();
  ShowOptions();
  ShowTracking();
  ShowCameraTools();
  UpdateDamagePanel();
}

/// From the end there is nowhere to go but the beginning.
void ReplayUI::SetPaused(bool paused) const {
  if (paused) return Replays().PausePlayback();
  if (Replays().PlaybackTimeNormalized() >= 1) Replays().SeekPlayback(0);
  Replays().ResumePlayback();
}

void ReplayUI::SetSpeedIndex(int index) {
  _currentSpeedIndex = index;
  Replays().SetPlaybackSpeed(speedOptions[index]);
  speedButton->SetLabel(fmt::format("{}x", speedOptions[index]));
}

// The group's alpha is the only record of the hidden state, so it must be set to exactly 0 to
// count as hidden.
bool ReplayUI::IsHidden() const { return rootGroup->alpha == 0; }

void ReplayUI::SetHidden(bool hidden) const {
  soundPopup->SetActive(false);
  rootGroup->alpha = hidden ? 0 : 1;
  // Alpha alone would leave invisible controls that still take touches.
  rootGroup->interactable = rootGroup->blocksRaycasts = !hidden;
  visibilityButton->Node().GetOrAddComponent<CanvasGroup>()->alpha = hidden ? 0.15f : 1;  // the way back, for a finger
}

// The first press only undoes what covers or hides the screen: SetHidden(false) both shows the
// controls and closes the sound popup. Panels::Back follows when neither was the case.
void ReplayUI::OnBackButtonPressed() const {
  IsHidden() || soundPopup->IsActiveSelf() ? SetHidden(false) : Panels::Get().Back();
}

void ReplayUI::SaveClicked() const {
  const auto map = MapLoader::Get().CurrentMapConfig();
  const std::string name =
      (map ? map->sceneName : "Replay") + ReplayFiles::LocalTimeText("%Y-%m-%d %H.%M.%S").insert(0, " ");
  const bool saved = Replays().SaveReplayToFile(name).has_value();
  if (saved && CloudSave::Get().IsReplaySyncEnabled()) Velkor::Instance->Save(true);
  // After a success the button goes, so that the same recording is not saved twice; after a
  // failure it stays for another try.
  saveButton->Node().SetActive(!saved);
  if (!saved) Panels::Get().ShowTextPopup(Localization::Get("Replay-NotSaved"));
}

void ReplayUI::ShowPlayback() {
  const float time = Replays().PlaybackTime(), duration = Replays().PlaybackDuration();
  const std::pair seconds(static_cast<int>(time), static_cast<int>(duration));
  // The exchange stores the new pair and returns the old one, so the text is rebuilt only when a
  // whole second changes: going from 12.1 to 12.9 leaves it alone.
  if (std::exchange(_shownSeconds, seconds) != seconds)
    timeText->SetText(FormatTime(time) + " / " + FormatTime(duration));
  // A held slider must not be pulled away from the finger. Notify::No keeps this update from
  // raising `changed`, whose handler would seek.
  if (!seekSlider->IsPressed()) seekSlider->SetValue(Replays().PlaybackTimeNormalized(), Notify::No);
  playPauseButton->SetIcon(Replays().IsReplayPlaying() ? pauseIcon : playIcon);
}

void ReplayUI::ShowOptions() const {
  Offer(*radarConesButton, true, SensorKel::ConesVisible());
  Offer(*replayVwsButton, true, GameSettings::Instance().optionReplayVWS);
  Offer(*replayRwrButton, true, GameSettings::Instance().optionReplayRWR);
  // Hands the button its own active state back, so only the selection changes and the decision
  // made in OnEnable stands.
  Offer(*ultraGraphicsButton, ultraGraphicsButton->Node().IsActiveSelf(), GraphicsPreview::IsActive());
}

void ReplayUI::ShowTracking() const {
  const Player& player = *Player::Instance;
  Offer(*trackingButton, player.IsTracking() || player.CanStartTracking(), player.IsTracking());
  Offer(*autoZoomButton, player.IsTracking(), Cameras().autoZoom);
  // While nothing is tracked, the text names the previewed target instead, and it is hidden when
  // there is none.
  const auto target = player.IsTracking() ? player.TrackingTarget() : player.PreviewTrackingTarget();
  trackTargetText->Node().SetActive(static_cast<bool>(target));
  if (target) trackTargetText->SetText(target->unitName);
}

void ReplayUI::ShowCameraTools() {
  using enum GameCameraType;
  CameraManager& cameras = Cameras();
  lookPad->Node().SetActive(Velkor::IsMobile() && !IsCamera(FLY_MAN));
  Offer(*flyManButton, true, IsCamera(FLY_MAN));
  Offer(*flybyCamButton, !IsCamera(FLY_MAN) && cameras.selectedUnit && IsAircraft(cameras.selectedUnit->GetUnitType()),
        IsCamera(FLYBY_CAM));
  // With the bomb camera already on the one live bomb, there is no other to switch to, so the
  // button is hidden. With two bombs in the list it stays.
  const bool showsOnlyBomb = IsCamera(BOMB_CAM) && cameras.activePlayerBombs.size() <= 1 &&
                             !CameraManager::BombIsDeadOrExploded(cameras.lastPlayerLaunchedBomb);
  const bool hasBomb = std::ranges::any_of(cameras.activePlayerBombs, std::not_fn(CameraManager::BombIsDeadOrExploded));
  Offer(*bombCamButton, hasBomb && !showsOnlyBomb, IsCamera(BOMB_CAM));

  Offer(*zoomButton, true, cameras.isZoomOn);
  zoomOptionsPanel->SetActive(cameras.isZoomOn);
  if (cameras.isZoomOn) zoomLevelText->SetText("x" + FormatFixed(cameras.targetZoomLevel, 1));
  // Zooming in wins when both buttons are held.
  const float held = zoomInButton->IsPressed() ? 1 : zoomOutButton->IsPressed() ? -1 : 0;
  // Written only on a change: holding the button sends 1 once and letting go sends 0 once. Writing
  // every frame would overwrite input from elsewhere with 0.
  if (std::exchange(_heldZoom, held) != held) cameras.targetZoomInput = held;
}

void ReplayUI::UpdateDamagePanel() {
  const auto unit = IsCamera(GameCameraType::FLY_MAN) ? nullptr : Cameras().selectedUnit;
  const auto armor = unit ? unit->GetComponent<TankDamageModel>() : nullptr;
  damagePanel->Node().SetActive(armor && armor->HasLayout());
  // Past this line the panel is active, which means that `armor` is not null. Unscaled time keeps
  // the redraws at up to 15 per second even when the replay runs at 0.1x.
  if (!damagePanel->Node().IsActiveSelf() || IsHidden() || Time::UnscaledNow() < _damagePanelNextDraw) return;
  _damagePanelNextDraw = Time::UnscaledNow() + DAMAGE_PANEL_INTERVAL;
  // Made when a picture is first needed, and kept across openings until OnDestroy.
  if (!_damageXRay) _damageXRay = std::make_unique<ArmorXRay>(DAMAGE_PICTURE_WIDTH, DAMAGE_PICTURE_HEIGHT);
  damagePanel->texture = _damageXRay->Picture();
  _damageXRay->DrawVehicle(*armor);
}

}  // namespace velkor
