#pragma once

#include "engine/scene/component.h"

namespace velkor {

class Canvas;
class Crosshair;
class IUnit;
class KillFeed;
class Stage;
class TacticalDisplaySlots;
class Text;
class UiImage;
class VehicleSeat;

/// The root of the HUD, on the "Stage" panel. It follows the player from seat to seat, gives each its markers and
/// displays, and keeps the small readouts. The on-screen controls are `TouchLayout`'s.
class StageUI final : public Component {
 public:
  static constexpr float FIRST_REFRESH_DELAY = 0.1f;   ///< seconds after the panel opens
  static constexpr float MISSILE_WARNING_STEP = 0.3f;  ///< seconds on, and as many off
  static inline Ref<StageUI> Instance;

  Ref<Canvas> canvas;
  Ref<SceneObject> worldLayer;  ///< fills the screen under everything else: for what marks things in the scene
  Ref<Crosshair> crossHair;
  Ref<TacticalDisplaySlots> displays;
  Ref<KillFeed> killFeed;
  Ref<SceneObject> missileWarningUI;
  Ref<SceneObject> debugModeOnly;
  Ref<Text> throttleIndicatorText;
  Ref<Text> zoomLevelText;
  Ref<Text> waveStatusText;  ///< the line that says how the waves go
  Ref<SceneObject> bossUI;
  Ref<UiImage> sliderBossHP;
  Ref<UiImage> sliderPlayerHP;

  void Describe(Fields& fields);

  /// The seat that the HUD is for: the player's or, while an AI has all the seats of their unit, the one that is
  /// watched.
  static Ref<VehicleSeat> PlayerSeat();

  /// The HUD has been set up for that seat: the player has moved, or the panel has opened.
  Signal<Ref<VehicleSeat>> refreshed;

 private:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  void RefreshUI();
  void ShowMarkers();
  void UpdateBossBar(const IUnit& unit) const;
  void UpdateThrottleText(Ref<IUnit> unit);
  void UpdateZoomText();
  void UpdateMissileWarning(const IUnit& unit);

  Ref<VehicleSeat> _playerSeat;
  Ref<SceneObject> _shownMarkers;
  Ref<Stage> _openedForStage;
  std::optional<float> _refreshIn;  ///< seconds
  bool _keepZoomOnRefresh = false;
  float _missileWarningTimer = 0;
  std::string _text;
};

}  // namespace velkor
