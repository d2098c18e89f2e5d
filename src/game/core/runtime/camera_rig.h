#pragma once

#include "engine/base/signal.h"
#include "engine/base/vector.h"
#include "engine/scene/component.h"
#include "game/core/runtime/game_camera_type.h"

namespace velkor {

class Camera;
class IUnit;
class PovAim;
class VehicleSeat;

/// What the simulation sees of the camera that the player looks through, and what it may ask of it: a unit that the
/// player boards, steers a missile from or drops a bomb with moves the view. The HUD's `CameraManager` is the rig; the
/// simulation never knows it, and without it `Instance` is empty.
class CameraRig : public Component {
 public:
  static constexpr float TRACKING_BASE_ANGLE = 20;  ///< degrees
  static inline Ref<CameraRig> Instance;

  Ref<Camera> mainCamera;  ///< the engine's unless set
  Ref<Camera> secondCamera;
  Ref<Camera> uiCamera3DBased;    ///< orthographic, for the HUD's lines and labels
  bool reduceInputOnZoom = true;  ///< for the input handlers

  // What is shown.
  Ref<IUnit> selectedUnit;
  Ref<VehicleSeat> selectedSeat;
  GameCameraType currentGameCameraType = GameCameraType::NOTHING;
  Ref<PovAim> composerFallbackPOV;  ///< the aim that the player turns while the composer camera is on

  // A type change is told before a seat change, and both before the camera is placed.
  Signal<GameCameraType> onCameraTypeChanged;
  Signal<Ref<VehicleSeat>> onSelectedSeatChanged;
  Signal<Ref<IUnit>> onCameraTargetChanged;  ///< by every `SetCamera(seat)`

  // Tracking: the target, and the degrees by which the player looks away from it.
  Ref<SceneObject> trackingTarget;
  float lastRelativeVerticalAxis = 0;
  float lastRelativeHorizontalAxis = 0;

  // Where a steered missile ended, as seen from its launcher: the next camera looks there.
  bool returningFromGuidedMissile = false;
  float missileLastHorizontalAngle = 0;
  float missileLastVerticalAngle = 0;

  float targetZoomLevel = 2.5f;
  Ref<IUnit> lastPlayerLaunchedBomb;  ///< what the bomb camera shows

  /// Follows the seat with the type that the player last chose for its like. No seat gives the top view.
  virtual void SetCamera(Ref<VehicleSeat> seat) = 0;
  /// Switches on the selected seat, and remembers the choice if it is one that the seat offers.
  virtual void SetCameraByType(GameCameraType type) = 0;
  virtual void SetShopCamera(Ref<IUnit> unit) = 0;
  virtual void SetTPSCameraWatchingAirSpawnPoint() = 0;

  /// The look input, in degrees a frame before zoom and sensitivity; it stays until it is set again.
  virtual Vec2 XYAxis() const = 0;
  virtual void RecenterPOVCamera() = 0;

  virtual float ActualZoomLevel() const = 0;  ///< of the picture, at least 1
  virtual void ZoomOff() = 0;
  virtual void FLIROff() = 0;
  virtual void ManualMissileFxOn() = 0;
  virtual void ManualMissileFxOff() = 0;

  /// Once a weapon has been watched to its end the bomb camera is sticky: it takes up the next one by itself. Rockets
  /// pass false, and neither cause that nor are taken up.
  virtual void RegisterPlayerLaunchedBomb(Ref<IUnit> weapon, bool affectsSticky = true) = 0;
  virtual void ResetBombCamStickyState() = 0;
};

}  // namespace velkor
