// The switch from one view to another.

#include "engine/camera/camera_offset.h"
#include "engine/camera/dolly.h"
#include "engine/camera/follow_body.h"
#include "engine/camera/pov_aim.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/mesh.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_types.h"
#include "game/hud/camera/cockpit_head_motion.h"
#include "game/hud/camera/fly_man.h"
#include "game/hud/camera/flyby_cam_controller.h"
#include "game/hud/camera/seat_sight.h"
#include "game/hud/camera/shop_framing.h"
#include "game/input/ui_input_handler.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

using enum GameCameraType;

constexpr Vec3 TURRET_DAMPING{0.1f, 0.5f, 0.3f};  ///< seconds
constexpr float SMALL_TURRET_REACH = 2.5f;  ///< metres to the muzzle; from a larger turret the views stand further off
constexpr Vec3 GROUND_AUTO_YAW_OFFSET{0, 3.76f, -12.05f};
/// Degrees down and to the left, in the frame of the aircraft: banked in its orbit, it has the column there.
constexpr Vec2 GUNSHIP_AIM{8, -88};
constexpr float BOMB_CAM_PITCH = 12;  ///< degrees: above the smoke, and toward the ground
constexpr float OVER_THE_MASTS = 3;   ///< metres between the highest thing on board a ship and its gunner's first view
constexpr float SHIP_VIEW_REACH = 1.5f;  ///< half lengths of the ship from its middle to its gunner's first view
constexpr float OVER_THE_MOUNT = 0.5f;   ///< metres between the top of a ship's gun and the close view beside it
constexpr float OVER_THE_DECK = 1;  ///< metres between the top of what stands about a ship's gun and the views from it
constexpr float ABOUT_THE_GUN = 0.25f;  ///< share of a ship's length about its gun that the views from it stand over
constexpr float GUN_BELOW_THE_CENTRE_VIEW = 15;  ///< degrees, at most, from the middle of that view to the gun's top
/// Degrees up, at most, that the views about a land vehicle's gun swing down round it with the look.
constexpr float GROUND_GUN_VIEW_SWING = 20;

/// How far above `mount` the highest thing drawn of `carrier` stands.
float TopAbove(const SceneObject& carrier, const SceneObject& mount) {
  const Bounds drawn = DrawnBounds(carrier);
  return drawn.IsEmpty() ? 0 : drawn.max.y - mount.Position().y;
}

/// Calls `visit` with each corner of what is drawn of `root`, in the axes of `root`.
template <class Visit>
void ForEachDrawnCorner(const SceneObject& root, Visit&& visit) {
  const Mat4 toRoot = root.LocalToWorld().Inverse();
  for (const auto renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->mesh || renderer->Node().Layer() == UNPICTURED_LAYER) continue;
    const Mat4 toRootFromMesh = toRoot * renderer->Node().LocalToWorld();
    for (const Vec3 corner : renderer->mesh->positions) visit(toRootFromMesh.TransformPoint(corner));
  }
}

/// How high over the sea the highest thing drawn of `ship` stands within `share` of its length of `point`.
float TopAbout(const SceneObject& ship, Vec3 point, float share) {
  float bow = -INF, stern = INF;
  ForEachDrawnCorner(ship, [&](Vec3 corner) {
    bow = Max(bow, corner.z);
    stern = Min(stern, corner.z);
  });
  const Vec3 at = ship.InverseTransformPoint(point);
  const float reach = share * (bow - stern);
  float top = at.y;
  ForEachDrawnCorner(ship, [&](Vec3 corner) {
    if (Distance(corner.XZ(), at.XZ()) <= reach) top = Max(top, corner.y);
  });
  return ship.TransformPoint({at.x, top, at.z}).y;
}

/// Seconds in which the look gains and loses its speed.
struct LookInertia {
  float accelTime, decelTime;
};
constexpr LookInertia CINEMATIC_LOOK{2, 2}, GUNNER_LOOK{0.1f, 0.15f}, USUAL_LOOK{0.3f, 0.45f};

/// From the first muzzle to between all of them, and just clear of the barrels.
Vec3 MuzzleViewOffset(std::span<const Ref<Turret>> turrets) {
  constexpr float ABOVE = 0.3f, AHEAD = 1;
  const SceneObject& first = turrets.front()->Muzzle();
  Vec3 sum;
  for (const auto turret : turrets) {
    if (turret) sum += turret->Muzzle().Position() - first.Position();
  }
  const Vec3 center = first.InverseTransformDirection(sum / static_cast<float>(turrets.size()));
  return {center.x, turrets.size() <= 2 ? ABOVE : center.y, AHEAD};
}

Ref<IUnit> UnitOf(Ref<VehicleSeat> seat) { return seat ? seat->Unit() : nullptr; }
UnitType TypeOfUnit(Ref<IUnit> unit) { return unit ? unit->GetUnitType() : UnitType::Undefined; }

void SwapController(Ref<VehicleSeat> seat, AircraftControllerType from, AircraftControllerType to) {
  const auto aircraft = UnitOf(seat).As<AircraftKel>();
  if (aircraft && aircraft->ControllerType() == from) aircraft->SetAirCraftControllerType(to);
}

}  // namespace

void CameraManager::SetCamera(GameCameraType type, Ref<VehicleSeat> seat, UnitType unitType) {
  _lookedAround = false;
  const auto previousUnit = UnitOf(_lastNotifiedSeat);
  if (type != currentGameCameraType) {
    LeaveType(type);
    currentGameCameraType = type;
    onCameraTypeChanged(type);
  }
  const auto previousCamera = _current;
  auto previousAim = AimDirection(_current);

  Select(seat);
  if (!seat && selectedUnit) seat = selectedSeat;
  if (const auto unit = UnitOf(seat)) unit->Refresh();
  SwitchZoomMemory(seat, type);
  if (_headMotion) _headMotion->SetBody({});
  if (flybyCamController) flybyCamController->SetEnabled(false);

  Place(ViewOf(type, seat), seat);
  if (!_current) return;
  EnterType(seat, unitType);
  if (type == CIWS_FPS || type == CIWS_ATTATCHED_BUT_STABILIZED) StandOverTheDeck(seat);
  _current->priority = ++_cameraPriority;
  if (UnitOf(seat) != previousUnit) _current->ForgetState();  // a blend would sweep across the map

  if (IsTurretCamera(type) && seat) {
    const auto turret = FirstReadyTurret(seat);
    AimAlong(_current, turret ? turret->Muzzle().Forward() : seat->Forward());
    if (_current == previousCamera) previousAim = AimDirection(_current);
  }
  SetLookInertia(seat);
  if (type != FREE_ORBIT_SHOP) CarryAimOver(seat, previousAim);
}

void CameraManager::LeaveType(GameCameraType next) {
  switch (currentGameCameraType) {
    case FLY_MAN:
      if (flyMan) flyMan->Node().SetActive(false);
      if (const auto input = std::exchange(_suspendedUiInput, {})) input->SetEnabled(true);
      break;
    case BOMB_CAM:
      if (next != FLYBY_CAM) _bombCam.previousType.reset();
      break;
    case FREE_ORBIT_CURSOR:
      SwapController(_lastNotifiedSeat, AircraftControllerType::ArcadeCursor, AircraftControllerType::Arcade);
      break;
    case FREE_TOUCH:
      if (freeTouchCamera) freeTouchCamera->priority = 0;
      if (freeTouchCameraRoot) freeTouchCameraRoot->SetActive(false);
      break;
    default: break;
  }
}

void CameraManager::Select(Ref<VehicleSeat> seat) {
  if (!seat) {
    if (!selectedUnit) SelectNextUnit();
    return;
  }
  selectedSeat = seat;
  selectedUnit = seat->Unit();
  if (std::exchange(_lastNotifiedSeat, seat) != seat) onSelectedSeatChanged(seat);
}

void CameraManager::Place(const CameraView& view, Ref<VehicleSeat> seat) {
  const auto mount = MountOf(view, seat);
  const bool lacksSight = !mount && (view.mount == CameraMount::TurretSight || view.mount == CameraMount::SeatSight);
  if (!view.camera || !(this->*view.camera) || lacksSight) {
    if (_current && seat) _current->follow = seat->Node();
    return;
  }

  _current = this->*view.camera;
  if (const auto aim = GetVirtualCameraPOV()) aim->fixedAxes.reset();  // held only over a wreck
  _current->follow = mount || view.mount == CameraMount::None || !seat ? mount : Ref(seat->Node());
  _current->lookAt = seat ? Ref(seat->Node()) : nullptr;

  if (const auto body = _current->GetComponent<FollowBody>()) {
    const Vec3 authored = _authoredDamping.try_emplace(_current, body->damping).first->second;
    body->damping = view.lag == CameraLag::Authored ? authored
                    : view.lag == CameraLag::Turret ? TURRET_DAMPING
                                                    : Vec3{};
  }

  // A turret follows the view, so a view that turned with its mount on that turret would never come to rest.
  if (const auto aim = GetVirtualCameraPOV(); aim && _current == attachedCamera) {
    aim->frameSource = IsSurface(TypeOfUnit(selectedUnit)) ? Ref(selectedUnit->Node()) : nullptr;
  }

  if (!view.offset) {
    // Where the camera left it, swung round with the whole look again.
    if (const auto part = _current->GetComponent<CameraOffset>()) SetOffset(part->offset);
    return;
  }
  Vec3 offset = *view.offset;
  if (view.mount == CameraMount::Seat) offset *= DistanceMultiplier();
  if (view.mount == CameraMount::Bomb && mount) offset *= lastPlayerLaunchedBomb->cameraDistanceMultiplier;
  if (const auto turret = FirstReadyTurret(seat); turret && view.mount == CameraMount::TurretRing) {
    const Vec3 toMuzzle = turret->Muzzle().Position() - mount->Position();
    offset = offset * Max(1, toMuzzle.Length() / SMALL_TURRET_REACH) + Vec3::UP * toMuzzle.y;
    if (const auto ship = UnitOf(seat); ship && ship->GetUnitType() == UnitType::Navy) {
      return PlaceOnShip(view.type, *ship, turret->Node(), offset);
    }
    // Swung on down as the gunner looks high after an aircraft, they went in under the vehicle, where the ground held
    // them among its axles and its trailer. Past a little way up they only turn.
    return SetOffset(offset, /*level=*/false, GROUND_GUN_VIEW_SWING);
  }
  SetOffset(offset);
}

// A ship's close-in gun is small beside its hull and stands among masts and domes, which would fill the views laid
// out for a gun on its own. The first view circles the whole ship instead, over its masts and as far out as it is
// long, so that the ship, the sea and what the guns are laid on are all in it whichever way they turn; it keeps its
// height while the guns look up. The close one looks over the gun's top rather than past its side, and both close ones
// over what stands about the gun.
void CameraManager::PlaceOnShip(GameCameraType type, const IUnit& ship, const SceneObject& gun, Vec3 offset) {
  if (type == CIWS_TPS_LEFT_FAR) {
    const Bounds hull = DrawnBounds(ship.Node());
    const float halfLength = hull.IsEmpty() ? 0 : Max(hull.Size().x, hull.Size().z) / 2;
    _current->follow = ship.Node();
    return SetOffset({offset.x, TopAbove(ship.Node(), ship.Node()) + OVER_THE_MASTS, -SHIP_VIEW_REACH * halfLength},
                     /*level=*/true);
  }
  const float gunTop = TopAbove(gun, *_current->follow);
  if (type == CIWS_TPS_LEFT_CLOSE) offset.y = Max(offset.y, gunTop + OVER_THE_MOUNT);
  if (type != CIWS_TPS_LEFT_CLOSE && type != CIWS_TPS_CENTER_CLOSE) return SetOffset(offset);

  // Beside the gun on the after deck the deckhouse filled half the picture forward. These views stand over what stands
  // about the gun, as those from its muzzle do: the one beside it stays close, over the gun, and the one behind it
  // stands as far back as keeps the gun's top in the picture below the sea.
  const float overTheDeck =
      TopAbout(ship.Node(), gun.Position(), ABOUT_THE_GUN) + OVER_THE_DECK - _current->follow->Position().y;
  if (overTheDeck > offset.y) {
    if (type == CIWS_TPS_CENTER_CLOSE)
      offset.z = Min(offset.z, -(overTheDeck - gunTop) / TanDeg(GUN_BELOW_THE_CENTRE_VIEW));
    offset.y = overTheDeck;
  }
  SetOffset(offset, /*level=*/true);
}

// The close-in gun on a ship's after deck has domes, funnels and the deckhouse before it, a wall in the views from its
// muzzle and its sight as soon as they turn forward, where its guns must look too. On a ship those views stand over all
// that stands about the gun, at a height that looking up does not change; only masts further off rise into them, thin
// against the sky.
void CameraManager::StandOverTheDeck(Ref<VehicleSeat> seat) const {
  const auto ship = UnitOf(seat);
  const auto gun = FirstReadyTurret(seat);
  const auto part = _current->GetComponent<CameraOffset>();
  if (!ship || ship->GetUnitType() != UnitType::Navy || !gun || !part || !_current->follow) return;
  const float top = TopAbout(ship->Node(), gun->Node().Position(), ABOUT_THE_GUN);
  part->offset.y = Max(part->offset.y, top + OVER_THE_DECK - _current->follow->Position().y);
  part->level = true;
}

Ref<SceneObject> CameraManager::MountOf(const CameraView& view, Ref<VehicleSeat> seat) const {
  const auto nodeOf = [](auto component) { return component ? Ref(component->Node()) : nullptr; };
  const auto turret = FirstReadyTurret(seat);
  switch (view.mount) {
    case CameraMount::None: return {};
    case CameraMount::Seat: return seat ? nodeOf(seat) : nodeOf(selectedUnit);
    case CameraMount::Muzzle: return !turret ? nodeOf(seat) : turret->muzzle ? turret->muzzle : nodeOf(turret);
    case CameraMount::TurretRing:
      return !turret                            ? nodeOf(seat)
             : turret->horizontalRotatingObject ? turret->horizontalRotatingObject
                                                : nodeOf(turret);
    case CameraMount::TurretSight: return turret ? turret->actionCamera : nullptr;
    case CameraMount::ActionCam: return seat ? seat->actionCam : nullptr;
    case CameraMount::PovCam: return seat && seat->povCam ? seat->povCam : nodeOf(seat);
    case CameraMount::Bomb: return nodeOf(lastPlayerLaunchedBomb);
    case CameraMount::Observer: return nodeOf(flyMan);
    case CameraMount::SeatSight: {
      if (const auto gun = TankSightGun(seat)) return gun->actionCamera;
      const auto sight = seat ? seat->GetComponent<SeatSight>() : nullptr;
      return sight ? sight->sightMount : nullptr;
    }
  }
  return {};
}

void CameraManager::EnterType(Ref<VehicleSeat> seat, UnitType unitType) {
  switch (currentGameCameraType) {
    case CIWS_FPS:
      if (FirstReadyTurret(seat)) SetOffset(MuzzleViewOffset(ReadyTurrets(seat)));
      break;
    case CIWS_TPS_LEFT_FAR_COMPOSER:
      // Like the other views of a turret, whatever carries it.
      if (const auto offset = ViewOf(currentGameCameraType).offset) SetOffset(*offset);
      if (seat && seat->argumentedWeaponSystem) _current->lookAt = seat->argumentedWeaponSystem->aimingAtTransform;
      break;
    case UNIT_FPS_POV: EnterCockpit(); break;
    case TPS_AutoYaw:
      if (TypeOfUnit(selectedUnit) == UnitType::Ground) {
        SetOffset(GROUND_AUTO_YAW_OFFSET * DistanceMultiplier() + Vec3::RIGHT * selectedUnit->chaseViewSide);
      }
      break;
    case FREE_ORBIT_SHOP: EnterShop(unitType); break;
    case FREE_ORBIT_CURSOR:
      SwapController(seat, AircraftControllerType::Arcade, AircraftControllerType::ArcadeCursor);
      break;
    case WATCH_TOP:
      if (!topDollyCart || !topDollyCart->path) break;
      topDollyCart->position = 0;
      _current->lookAt = topDollyCart->path->Node();
      break;
    case AC130_OPERATOR:
      SetPovAngles(GUNSHIP_AIM);
      targetZoomLevel = TARGET_ZOOM_LEVEL_MIN;
      isZoomOn = true;
      break;
    case FLY_MAN:
      if (const auto input = UIInputHandler::LastActive; input && input->IsEnabled()) {
        _suspendedUiInput = input;
        input->SetEnabled(false);
      }
      if (flyMan) flyMan->Node().SetActive(true);
      break;
    case FREE_TOUCH:
      if (freeTouchCameraRoot) freeTouchCameraRoot->SetActive(true);
      break;
    case FLYBY_CAM:
      if (!seat || !flybyCamController) break;
      flybyCamController->SetTarget(seat->Node(), selectedUnit);
      flybyCamController->SetEnabled(true);
      break;
    default: break;
  }
}

void CameraManager::EnterCockpit() {
  if (!selectedUnit) return;
  if (IsDrone(*selectedUnit)) return SetOffset({});

  const UnitType type = selectedUnit->GetUnitType();
  const auto aircraft = selectedUnit.As<AircraftKel>();
  const bool manned = (type == UnitType::Air || type == UnitType::Heli) && !(aircraft && aircraft->IsKamikazeDrone());
  if (manned && _headMotion) _headMotion->SetBody(selectedUnit->Node());
}

void CameraManager::SetOffset(Vec3 offset, bool level, float swingUp) const {
  if (const auto part = _current->GetComponent<CameraOffset>()) {
    part->offset = offset;
    part->level = level;
    part->swingUp = swingUp;
  }
}

float CameraManager::DistanceMultiplier() const { return selectedUnit ? selectedUnit->cameraDistanceMultiplier : 1; }

void CameraManager::SetLookInertia(Ref<VehicleSeat> seat) const {
  const auto aim = GetVirtualCameraPOV();
  if (!aim) return;
  const bool cinematic = Velkor::Instance && Velkor::Instance->isCinematicMode;
  const bool gunner = seat.Is<VehicleSeatGunner>() && IsSurface(TypeOfUnit(UnitOf(seat)));
  const LookInertia inertia = cinematic ? CINEMATIC_LOOK : gunner ? GUNNER_LOOK : USUAL_LOOK;
  for (LookAxis* axis : {&aim->horizontal, &aim->vertical}) {
    axis->accelTime = inertia.accelTime;
    axis->decelTime = inertia.decelTime;
  }
}

// A ground vehicle's gun follows the view, so there a change of view must not swing it.
void CameraManager::CarryAimOver(Ref<VehicleSeat> seat, std::optional<Vec3> previousAim) {
  if (TypeOfUnit(UnitOf(seat)) != UnitType::Ground || !FirstReadyTurret(seat)) return RecenterPOVCamera();

  const auto aim = GetVirtualCameraPOV();
  if (!aim || LookWhereMissileEnded() || !previousAim) return;
  AimAlong(_current, *previousAim);
  lastRelativeVerticalAxis = lastRelativeHorizontalAxis = 0;
}

bool CameraManager::LookWhereMissileEnded() {
  if (!std::exchange(returningFromGuidedMissile, false)) return false;
  const Quat launcher = selectedUnit ? selectedUnit->Rotation() : Quat{};
  AimAlong(_current, (launcher * Quat::Euler(missileLastVerticalAngle, missileLastHorizontalAngle, 0)).Forward());
  lastRelativeVerticalAxis = lastRelativeHorizontalAxis = 0;
  return true;
}

void CameraManager::RecenterPOVCamera() {
  const UnitType type = TypeOfUnit(selectedUnit);
  if (trackingTarget && (type == UnitType::Air || type == UnitType::Heli)) return;
  _lookedAround = false;
  if (LookWhereMissileEnded() || !_current) return;

  const bool orbits =
      _current == orbitCamera || _current == shopCamera || _current == characterCamera || _current == autoYawCamera;
  if (_current == attachedCamera) {
    SetPovAngles({});
  } else if (_current == chaseCamera) {
    SetPovAngles({selectedUnit ? selectedUnit->chaseViewPitch : 0, 0});
  } else if (orbits && _current->follow) {
    const float pitch = currentGameCameraType == BOMB_CAM ? BOMB_CAM_PITCH : 0;
    SetPovAngles({pitch, LookAngles(_current->follow->Forward()).y});
  }
}

void CameraManager::SetPovAngles(Vec2 angles) const {
  const auto aim = GetVirtualCameraPOV();
  if (!aim) return;
  aim->vertical.value = angles.x;
  aim->horizontal.value = WrapAngle(angles.y);
}

Ref<PovAim> CameraManager::GetVirtualCameraPOV() const { return _current ? _current->GetComponent<PovAim>() : nullptr; }

}  // namespace velkor
