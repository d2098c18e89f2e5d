#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/game_camera_type.h"

namespace velkor {

class Camera;
class CockpitHeadMotion;
class DollyCart;
class FlyMan;
class FlybyCamController;
class IUnit;
class PostVolume;
class PovAim;
class Turret;
class VehicleSeat;
class VirtualCamera;
class ZoomMemory;
struct CameraView;
struct ShopFraming;

/// Decides what the player sees: it follows one seat with one type of camera, and steers, zooms and tracks with it.
/// Its cameras follow what they show and are never parented to it, so that none can die with a unit. What the
/// simulation may see of it and ask of it is declared in `CameraRig`.
class CameraManager final : public CameraRig {
 public:
  static constexpr int EXECUTION_ORDER = 100;  ///< after the input handlers and the player
  static constexpr float TARGET_ZOOM_LEVEL_MIN = 1.5f;
  static constexpr float DEFAULT_FOV = 50;
  static constexpr float WIDER_FOV = 75;  ///< of the attached camera
  static inline Ref<CameraManager> Instance;

  CameraManager();
  ~CameraManager() override;

  Ref<VirtualCamera> turretCamera;
  Ref<VirtualCamera> composerCamera;
  Ref<VirtualCamera> chaseCamera;
  Ref<VirtualCamera> attachedCamera;
  Ref<VirtualCamera> operatorCamera;
  Ref<VirtualCamera> autoYawCamera;
  Ref<VirtualCamera> orbitCamera;
  Ref<VirtualCamera> shopCamera;
  Ref<VirtualCamera> characterCamera;
  Ref<VirtualCamera> topCamera;
  Ref<VirtualCamera> flyManCamera;
  Ref<VirtualCamera> freeTouchCamera;
  Ref<VirtualCamera> flybyCamera;
  Ref<DollyCart> topDollyCart;
  Ref<FlyMan> flyMan;
  Ref<SceneObject> freeTouchCameraRoot;
  Ref<FlybyCamController> flybyCamController;

  LayerMask farCameraWireframeLayerMask;
  LayerMask secondCameraWireframeLayerMask;
  Ref<PostVolume> ac130Volume;
  Ref<PostVolume> flirVolume;
  Ref<PostVolume> manualMissileVolume;

  float zoomCooldown = 1;  ///< seconds for which the toggle is then ignored

  void Describe(Fields& fields);

  Vec3 cameraVelocity;

  // The player has asked for one of these, so its buttons should flash.
  Signal<> onNextCameraAsked;
  Signal<> onBombCamAsked;
  Signal<> onFlybyCamAsked;

  bool isZoomOn = false;
  float targetZoomInput = 0;  ///< +1 in, -1 out
  bool autoZoom = false;
  bool isFLIROn = false;

  std::vector<Ref<IUnit>> activePlayerBombs;  ///< oldest first

  void SetCamera(Ref<VehicleSeat> seat) override;

  /// The switch that all others go through. `unitType` only chooses the shop camera's distance.
  void SetCamera(GameCameraType type, Ref<VehicleSeat> seat, UnitType unitType = UnitType::Undefined);

  void SetCameraByType(GameCameraType type) override;
  void NextCamera();
  std::vector<GameCameraType> AvailableCameraTypes() const;
  /// The selected seat has the mount that it needs, and the view is not one from on board a wreck (see LeaveWreck).
  bool CanShow(GameCameraType type) const;
  bool IsInteriorCamera() const;

  void SetShopCamera(Ref<IUnit> unit) override;
  void SetFreeTouchCamera();
  void ActivateFlyMan();
  void DeactivateFlyMan();
  void SetTPSCameraWatchingAirSpawnPoint() override;

  // These select a unit other than the player's, and its first seat, without switching the camera.
  void SelectNextUnit() { StepSelectedUnit(1); }
  void SelectPrevUnit() { StepSelectedUnit(-1); }

  void WireframeMode(bool on);
  void SetLockOnLayer(bool shown);

  Ref<VirtualCamera> CurrentVirtualCamera() const { return _current; }
  Ref<PovAim> GetVirtualCameraPOV() const;

  Vec2 XYAxis() const override { return _lookInput; }
  void SetXYAxis(Vec2 input);
  void RecenterPOVCamera() override;

  float ActualZoomLevel() const override { return _actualZoomLevel; }
  float CurrentMaxZoom() const;
  void TryToggleZoom();
  void ZoomOff() override;
  void ZoomInButtonDown() { targetZoomInput = 1; }
  void ZoomOutButtonDown() { targetZoomInput = -1; }
  void ZoomInOutButtonUp() { targetZoomInput = 0; }

  /// In a replay, keeps the tracked target at the size that it has now.
  void SetAutoZoom(bool on);
  void ToggleAutoZoom() { SetAutoZoom(!autoZoom); }

  /// The main gun of an armoured vehicle, if this seat fires it and it has a sight.
  static Ref<Turret> TankSightGun(Ref<VehicleSeat> seat);
  static float OpticsMaxZoomOf(Ref<VehicleSeat> seat);

  void FLIROn();
  void FLIROff() override;
  void ToggleFLIR() { isFLIROn ? FLIROff() : FLIROn(); }
  void ManualMissileFxOn() override;
  void ManualMissileFxOff() override;

  void RegisterPlayerLaunchedBomb(Ref<IUnit> weapon, bool affectsSticky = true) override;
  void ToggleBombCam();
  void ExitBombCam();
  bool HasActivePlayerBomb();
  bool IsBombCamSticky() const { return _bombCam.sticky; }
  void ResetBombCamStickyState() override;
  static bool BombIsDeadOrExploded(Ref<IUnit> weapon);

  void ToggleFlybyCam();
  void ExitFlybyCam();

  /// Leaves the bomb or the fly-by camera; false when neither is on.
  bool ExitPassingCamera();

 private:
  struct BombCam {
    std::optional<float> targetDeathTime;
    bool sticky = false;
    std::vector<Ref<IUnit>> stickyExcluded;
    bool targetExcluded = false;
    std::optional<GameCameraType> previousType;
    Ref<IUnit> previousUnit;
  };

  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  // Selection.
  void StepSelectedUnit(int step);
  void SaveCameraPreference(GameCameraType type) const;
  void LetGoOf(const SceneObject& doomed);

  // Switching.
  void LeaveType(GameCameraType next);
  void Select(Ref<VehicleSeat> seat);
  void Place(const CameraView& view, Ref<VehicleSeat> seat);
  void PlaceOnShip(GameCameraType type, const IUnit& ship, const SceneObject& gun, Vec3 offset);
  void StandOverTheDeck(Ref<VehicleSeat> seat) const;
  Ref<SceneObject> MountOf(const CameraView& view, Ref<VehicleSeat> seat) const;
  void EnterType(Ref<VehicleSeat> seat, UnitType unitType);
  void EnterCockpit();
  void EnterShop(UnitType unitType);  // These two are the shop's framing, in camera_manager_shop.cpp.
  void FrameShopView();
  void SetOffset(Vec3 offset, bool level = false, float swingUp = 90) const;
  float DistanceMultiplier() const;
  void SetLookInertia(Ref<VehicleSeat> seat) const;
  void CarryAimOver(Ref<VehicleSeat> seat, std::optional<Vec3> previousAim);
  bool LookWhereMissileEnded();
  void SetPovAngles(Vec2 angles) const;  ///< degrees, of the current camera's aim

  // Each frame.
  void MeasureVelocity();
  bool ShowsWreck() const;
  void LeaveWreck();
  void LevelOverWreck() const;
  void UpdateLens();
  void FeedLookInput() const;
  void TurnUnattended() const;
  void FrameLockedTarget(Ref<PovAim> aim);
  void FrameResult();
  void TrackRigidly(PovAim& aim);
  void TrackFromGunship(PovAim& aim);
  void TrackLoosely(PovAim& aim);
  void AddLookInputToOffset(const PovAim& aim);
  void ApplyTrackingDeviationClamp(PovAim& aim, Vec2 target);

  // Zoom.
  void SwitchZoomMemory(Ref<VehicleSeat> seat, GameCameraType type);
  void UpdateZoom();
  void UpdateTargetZoom(float dt);
  std::optional<float> TrackedDistance() const;

  // Bomb and fly-by cameras.
  void PruneDeadBombs();
  void ShowBomb(int index);
  void UpdateBombCamAutoReturn();
  void RefreshReplayBombCamPool();
  void ReturnTo(std::optional<GameCameraType> type);

  Ref<VirtualCamera> _current;
  Ref<VehicleSeat> _lastNotifiedSeat;
  Ref<CockpitHeadMotion> _headMotion;
  Ref<Component> _suspendedUiInput;  ///< while the observer has the controls
  int _cameraPriority = 10;
  std::map<Ref<VirtualCamera>, Vec3> _authoredDamping;
  LayerMask _mainCameraMask;
  LayerMask _secondCameraMask;
  float _baseNearClip = 0;

  Vec2 _lookInput;
  bool _lookedAround = false;  ///< since the last switch or recentring: the auto-yaw camera then stays put
  Vec3 _cameraLastPosition;
  float _trackingSmoothSpeed = 1;
  float _trackingSmoothChangeTimer = 0;
  bool _resultFramed = false;  ///< the view behind this result is set
  Ref<PovAim> _framedAim;
  float _framingTilt = 0;  ///< degrees down that the chase view is turned to frame a locked target

  float _zoomLevel = 1;
  float _actualZoomLevel = 1;
  float _zoomCooldownLeft = 0;
  float _seatOpticsMaxZoom = 0;
  float _autoZoomPerMetre = 0;
  std::unique_ptr<ZoomMemory> _zoomMemory;

  BombCam _bombCam;

  /// The view from on board that a wreck made the camera leave, for as long as the one taken instead is on.
  struct LeftWreck {
    Ref<IUnit> unit;
    GameCameraType left, taken;
  };
  std::optional<LeftWreck> _leftWreck;

  std::unique_ptr<ShopFraming> _shopFraming;  ///< while the shop's camera shows a vehicle
  std::optional<GameCameraType> _preFlybyCameraType;
};

}  // namespace velkor
