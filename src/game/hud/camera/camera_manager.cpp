// Set-up, and the choice of seat and type.

#include "game/hud/camera/camera_manager.h"

#include "engine/base/enum_names.h"
#include "engine/camera/dolly.h"
#include "engine/camera/pov_aim.h"
#include "engine/render/camera.h"
#include "engine/render/post_volume.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/unit_prefs.h"
#include "game/core/stage/stage.h"
#include "game/core/stage/stage_environment.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/camera/cockpit_head_motion.h"
#include "game/hud/camera/fly_man.h"
#include "game/hud/camera/flyby_cam_controller.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

// Keeps the selected unit and seat and picks the camera type that shows them. A choice starts from
// a seat or from a type: the first looks up the index stored for that unit type and seat, the
// second switches and then stores its index. Both end in the three-argument SetCamera and rely on
// the list from AvailableCameraTypes, so a stored index has meaning only against that list's
// order. Awake saves the culling masks that WireframeMode puts back, and its listeners release
// what hangs on a doomed node.
const RegisterTypes<CameraManager, SeatSight> registered;

int SeatIndexOf(Ref<VehicleSeat> seat) { return seat->parent ? seat->parent->GetSeatIndex(seat) : -1; }

/// -1 when it is not listed.
template <class T>
int IndexIn(const std::vector<T>& list, T item) {
  const auto found = std::ranges::find(list, item);
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

}  // namespace

void SeatSight::Describe(Fields& fields) { VELKOR_FIELDS(fields, sightMount); }

void CameraManager::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, turretCamera, composerCamera, chaseCamera, attachedCamera, operatorCamera, autoYawCamera,
                orbitCamera, shopCamera, characterCamera, topCamera, flyManCamera, freeTouchCamera, flybyCamera);
  VELKOR_FIELDS(fields, topDollyCart, flyMan, freeTouchCameraRoot, flybyCamController, mainCamera, secondCamera,
                uiCamera3DBased, farCameraWireframeLayerMask, secondCameraWireframeLayerMask);
  VELKOR_FIELDS(fields, ac130Volume, flirVolume, manualMissileVolume, zoomCooldown, reduceInputOnZoom);
}

void CameraManager::Awake() {
  Instance = this;
  CameraRig::Instance = this;
  FloatingOrigin::AddGroupRoot(*Node().Root());
  if (!mainCamera) mainCamera = Camera::Main();
  if (mainCamera) _mainCameraMask = mainCamera->cullingMask;
  if (secondCamera) _secondCameraMask = secondCamera->cullingMask;
  if (chaseCamera) _baseNearClip = chaseCamera->lens.nearClip;
  if (attachedCamera) _headMotion = attachedCamera->Node().GetOrAddComponent<CockpitHeadMotion>();
  if (turretCamera) composerFallbackPOV = turretCamera->GetComponent<PovAim>();

  // MeasureVelocity compares positions between frames, so the remembered one must move with the
  // origin. Otherwise a shift of some kilometres would read as flight at the speed limit of 90
  // m/s.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { _cameraLastPosition += delta; });
  Listen(MatchEvents::Get().unitDestroying, [this](IUnit& unit) { LetGoOf(unit.Node()); });
  Listen(MatchEvents::Get().stageClosing, [this] {
    if (Stage::Instance) LetGoOf(Stage::Instance->Node());
    ManualMissileFxOff();
    returningFromGuidedMissile = false;
  });
}

void CameraManager::LetGoOf(const SceneObject& doomed) {
  // Detached first, or the player's node would go down with the unit it sits under.
  if (Player::Instance && Player::Instance->Node().IsUnder(doomed)) Player::Instance->Node().SetParent({});
  if (trackingTarget && trackingTarget->IsUnder(doomed)) trackingTarget = {};
  // Unit and seat are cleared together, so that no seat of a doomed unit stays selected. The
  // camera type is left as it is.
  if (selectedUnit && selectedUnit->Node().IsUnder(doomed)) {
    selectedUnit = {};
    selectedSeat = {};
  }
}

void CameraManager::SetCamera(Ref<VehicleSeat> seat) {
  if (!seat) return SetCamera(GameCameraType::WATCH_TOP, {});
  // The selection comes before the lookup, because AvailableCameraTypes and CanShow both read
  // selectedSeat.
  selectedSeat = seat;
  selectedUnit = seat->Unit();
  onCameraTargetChanged(selectedUnit);

  const auto types = AvailableCameraTypes();
  if (types.empty()) return;
  const UnitType unitType = selectedUnit->GetUnitType();
  const int stored = UnitPrefs::GetType(EnumName(unitType), SeatIndexOf(seat)).cameraIndex;
  // The range test must come first, as it guards types[stored]. With three types, a stored 5 or -1
  // falls through to the first type that can be shown, and to the front of the list if none can.
  const bool usable = stored >= 0 && stored < std::ssize(types) && CanShow(types[stored]);
  const auto first = std::ranges::find_if(types, [this](GameCameraType type) { return CanShow(type); });
  SetCamera(usable ? types[stored] : first == types.end() ? types.front() : *first, seat, unitType);
}

void CameraManager::SetCameraByType(GameCameraType type) {
  if (!selectedSeat) return;
  SetCamera(type, selectedSeat);
  // Only this route stores the choice. LeaveWreck calls SetCamera directly, so a view forced by a
  // wreck does not replace the player's preference.
  SaveCameraPreference(type);
}

void CameraManager::NextCamera() {
  onNextCameraAsked();
  // Leaving a bomb or fly-by camera uses up the press; the next one steps through the list.
  if (ExitPassingCamera()) return;

  const auto types = AvailableCameraTypes();
  const int count = static_cast<int>(types.size()), current = IndexIn(types, currentGameCameraType);
  // With three types and current = 2, the steps try 0, 1, then 2, which is skipped as the current
  // one. An unlisted type gives current = -1, so the search starts at 0. An empty list never
  // reaches the remainder by zero.
  for (int step = 1; step <= count; ++step) {
    const GameCameraType type = types[(current + step) % count];
    if (type != currentGameCameraType && CanShow(type)) return SetCameraByType(type);
  }
}

void CameraManager::SaveCameraPreference(GameCameraType type) const {
  const auto types = AvailableCameraTypes();
  const int index = IndexIn(types, type);
  if (types.size() < 2 || index < 0) return;
  UnitPrefs::SetType({std::string(EnumName(selectedSeat->Unit()->GetUnitType())), SeatIndexOf(selectedSeat), index});
}

std::vector<GameCameraType> CameraManager::AvailableCameraTypes() const { return CameraTypesOf(selectedSeat); }

bool CameraManager::CanShow(GameCameraType type) const {
  if (SeesFromOnBoard(type) && ShowsWreck()) return false;
  // The cockpit view depends on the seat's povCam, not on the mount named in its CameraView.
  if (type == GameCameraType::UNIT_FPS_POV) return selectedSeat && selectedSeat->povCam;
  const CameraView& view = ViewOf(type, selectedSeat);
  return view.mount == CameraMount::None || MountOf(view, selectedSeat);
}

bool CameraManager::IsInteriorCamera() const {
  return currentGameCameraType == GameCameraType::CIWS_FPS || currentGameCameraType == GameCameraType::UNIT_FPS_POV;
}

void CameraManager::SetShopCamera(Ref<IUnit> unit) {
  if (!unit) return;
  selectedUnit = unit;
  selectedSeat = unit->seatSystem ? unit->seatSystem->GetAnySeat() : nullptr;
  SetCamera(GameCameraType::FREE_ORBIT_SHOP, selectedSeat, unit->GetUnitType());
}

void CameraManager::SetFreeTouchCamera() { SetCamera(GameCameraType::FREE_TOUCH, {}); }
void CameraManager::ActivateFlyMan() { SetCamera(GameCameraType::FLY_MAN, selectedSeat); }
// Goes back through the seat's stored preference; without a selected seat this ends in the top
// view.
void CameraManager::DeactivateFlyMan() { SetCamera(selectedSeat); }

void CameraManager::SetTPSCameraWatchingAirSpawnPoint() {
  const auto spawnPoint = StageEnvironment::Instance ? StageEnvironment::Instance->airUnitSpawnPoint : nullptr;
  if (!spawnPoint || !selectedSeat) return;
  // Height is dropped, so the view turns level towards the point while the weapons get its true
  // position.
  AimAlong(_current, (spawnPoint->Position() - selectedSeat->Position()).Horizontal());
  if (const auto weapons = selectedSeat->argumentedWeaponSystem) weapons->aimingAt = spawnPoint->Position();
}

void CameraManager::StepSelectedUnit(int step) {
  if (!Stage::Instance) return;
  auto units = Stage::Instance->AllUnitsExceptPlayer();
  std::erase_if(units, [](Ref<IUnit> unit) { return !unit; });
  if (units.empty()) return;
  const int index = IndexIn(units, selectedUnit);
  // An unlisted unit, such as the player's own, starts at 0 for either direction. Stepping back
  // from 0 among four units wraps to 3, where a plain % would give -1.
  selectedUnit = units[index < 0 ? 0 : Modulo(index + step, static_cast<int>(units.size()))];
  selectedSeat = selectedUnit->seatSystem ? selectedUnit->seatSystem->GetAnySeat() : nullptr;
}

void CameraManager::WireframeMode(bool on) {
  if (secondCamera) secondCamera->cullingMask = on ? secondCameraWireframeLayerMask : _secondCameraMask;
  if (!mainCamera) return;
  // The whole mask is assigned, so either call overwrites what SetLockOnLayer changed before it.
  mainCamera->cullingMask = on ? farCameraWireframeLayerMask : _mainCameraMask;
  mainCamera->clear = on ? CameraClear::Color : CameraClear::Sky;
}

void CameraManager::SetLockOnLayer(bool shown) {
  if (!mainCamera) return;
  constexpr LayerMask LOCK_ON = LayerMask::Of(LOCK_ON_LAYER);
  mainCamera->cullingMask = shown ? mainCamera->cullingMask | LOCK_ON : mainCamera->cullingMask & ~LOCK_ON;
}

}  // namespace velkor
