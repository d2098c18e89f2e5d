/*
 * Declares the replay screen as one component: references to its controls, which Describe names as
 * fields, and the little state it keeps between frames. The playback itself belongs to the replay
 * manager; what is stored here serves to spot changes, to limit redraws and to put things back on
 * leaving.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/scene/component.h"

namespace velkor {

class ArmorXRay;
class Button;
class CanvasGroup;
class Slider;
class Sprite;
class Text;
class TouchPad;
class UiImage;

/// The replay screen. It plays the replay that the manager holds from the moment it opens until it is left.
class ReplayUI final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -10;  ///< the cast is there before the selectors list it

  // Run through in this order by the speed button, and opened at the last entry. Validate refuses
  // an empty list.
  std::vector<float> speedOptions{0.1f, 0.25f, 0.5f, 1};

  Ref<CanvasGroup> rootGroup;  ///< all that can be hidden
  Ref<Button> backButton;
  Ref<Button> visibilityButton;
  Ref<Button> saveButton;
  Ref<Button> ultraGraphicsButton;

  Ref<Button> playPauseButton;
  Ref<Sprite> playIcon;
  Ref<Sprite> pauseIcon;
  Ref<Slider> seekSlider;
  Ref<Text> timeText;
  Ref<Button> speedButton;

  Ref<TouchPad> lookPad;
  Ref<Button> flyManButton;
  Ref<Button> trackingButton;
  Ref<Text> trackTargetText;
  Ref<Button> zoomButton;
  Ref<SceneObject> zoomOptionsPanel;
  Ref<Text> zoomLevelText;
  Ref<Button> zoomInButton;
  Ref<Button> zoomOutButton;
  Ref<Button> autoZoomButton;
  Ref<Button> flybyCamButton;
  Ref<Button> bombCamButton;
  Ref<Button> radarConesButton;
  Ref<UiImage> damagePanel;

  Ref<Button> soundButton;
  Ref<SceneObject> soundPopup;
  Ref<Button> soundPopupBlocker;
  Ref<Button> replayVwsButton;
  Ref<Button> replayRwrButton;

  ReplayUI();
  ~ReplayUI() override;
  void Describe(Fields& fields);
  void Validate() const override;

  /// "01:15"
  static std::string FormatTime(float seconds);

 private:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Makes OnDisable skip its restoring work when the game ends.
  void OnQuit() override { _quitting = true; }

  void WireCameraTools();
  void WireOptions();
  void SetPaused(bool paused) const;
  void SetSpeedIndex(int index);
  void SetHidden(bool hidden) const;
  bool IsHidden() const;
  void OnBackButtonPressed() const;
  void SaveClicked() const;

  void ShowPlayback();
  void ShowOptions() const;
  void ShowTracking() const;
  void ShowCameraTools();
  void UpdateDamagePanel();

  int _currentSpeedIndex = 0;
  // Time and duration last written to `timeText`, in whole seconds.
  std::pair<int, int> _shownSeconds;
  // The direction last sent to the camera: 1 in, -1 out, 0 for neither.
  float _heldZoom = 0;
  // Taken in OnEnable, so that cones switched during the replay do not stay that way.
  bool _savedConesVisible = false;
  bool _quitting = false;
  std::unique_ptr<ArmorXRay> _damageXRay;
  // In unscaled time; no new picture is drawn before it.
  float _damagePanelNextDraw = 0;
  Connection _cancelled;
};

}  // namespace velkor
