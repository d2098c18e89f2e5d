#include "game/weapons/player.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/pov_aim.h"
#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/ac130.h"
#include "game/core/match_events.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/core/velkor.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<Player> registered;

// Degrees between which the look input may steer a gun's aim.
constexpr float LOWEST_STEERED_AIM = -5;
constexpr float HIGHEST_STEERED_AIM = 85;

/// The composer camera follows the aim instead of giving it, so there the look input turns the aim itself.
Vec3 SteeredAimPoint(const CameraRig& cameras, const SceneObject& eye, const ArgumentedWeaponSystem& weapons,
                     float aimingDistance) {
  const Vec2 input = cameras.XYAxis() / cameras.ActualZoomLevel();
  const PovAim& pov = *cameras.composerFallbackPOV;
  const Vec3 turned =
      Quat::AngleAxis(input.x * pov.horizontal.maxSpeed, Vec3::UP) * (weapons.aimingAt - eye.Position()).Normalized();

  const Vec3 fromGun = eye.Position() + turned * aimingDistance - weapons.Position();
  const float elevation = ElevationOf(weapons.Node().InverseTransformDirection(fromGun));
  const float downward = -input.y * pov.vertical.maxSpeed;
  const bool atLimit = downward > 0 ? elevation <= LOWEST_STEERED_AIM : elevation >= HIGHEST_STEERED_AIM;
  return eye.Position() + (atLimit ? turned : Quat::AngleAxis(downward, eye.Right()) * turned) * aimingDistance;
}

/// An enemy aircraft is small beside the gap between camera and gun, as much as twenty metres where a ship's gunner
/// looks over the masts, so the gun must converge on it to hit at all. A friend nearer the sight's middle is looked
/// past.
std::optional<float> RangeOfAircraftInSight(const Pose& eye, Ref<IUnit> own) {
  constexpr float SIGHT_CONE = 6;  // degrees: room for the lead
  if (!Stage::Instance) return {};
  std::optional<float> range;
  float bestAngle = SIGHT_CONE;
  for (const auto unit : Stage::Instance->airUnits) {
    if (!unit || unit == own || !unit->IsAlive() || !IsAircraft(unit->GetUnitType())) continue;
    if (own && unit->team == own->team) continue;
    const Vec3 line = unit->Position() - eye.position;
    if (const float angle = Angle(line, eye.rotation.Forward()); angle < bestAngle) {
      bestAngle = angle;
      range = line.Length();
    }
  }
  return range;
}

/// A gunship's cannons lie metres from its sight and look down on the land at a slant, so laid on a point far beyond
/// the ground they would strike it well beside the mark. Its fire control ranges the ground that the sight rests on.
std::optional<float> RangeOfGroundInSight(const Pose& eye, float reach) {
  const auto hit = Physics::Raycast({eye.position, eye.rotation.Forward()}, reach, TerrainSurface::FILTER);
  return hit ? std::optional(hit->distance) : std::nullopt;
}

}  // namespace

void Player::Describe(Fields& fields) { VELKOR_FIELDS(fields, aimingDistance, minimalDurationToFire); }

void Player::SetUnit(Ref<IUnit> unit, bool deletePrevious) {
  Node().SetParent({});
  if (deletePrevious && currentUnit && currentUnit != unit) DestroyImmediate(currentUnit->Node());
  currentUnit = unit;
  if (!unit) return;

  Node().SetParent(unit->Node());
  Node().SetPose(unit->Position(), {});
  if (const auto ground = unit.As<GroundUnit>()) {
    if (ground->ciwsPosition) Node().SetPose(ground->ciwsPosition->GetPose());
    if (Velkor::Instance) Velkor::Instance->isNavy = ground->isNavy;
  }
}

UnitType Player::GetUnitType() const { return currentUnit ? currentUnit->GetUnitType() : UnitType::Undefined; }

bool Player::IsGroundUnit() const { return currentUnit.Is<GroundUnit>(); }

Ref<ArgumentedWeaponSystem> Player::Weapons() const {
  const Ref<VehicleSeat> seat = Seat();
  return seat ? seat->argumentedWeaponSystem : nullptr;
}

void Player::Fire() {
  _lastFireFrame = Time::FrameCount();
  if (!_fireStartTime) _fireStartTime = Time::Now();
}

void Player::FireSecondary() const {
  if (const auto weapons = Weapons()) weapons->TryFire();
}

void Player::SelectNextRadarMode() const {
  if (currentUnit && currentUnit->sensor) currentUnit->sensor->SelectNextRadarMode();
}

void Player::ChangeSeat() {
  if (!currentUnit) return;
  seatChangeRequested();
  if (currentUnit->seatSystem) currentUnit->seatSystem->PlayerSwitchToNextSeat();
}

void Player::ExitFromVehicle() const {
  if (const auto missile = currentUnit.As<GuidedMissile>()) missile->DetonateManually();
}

bool Player::HasLockedTarget() const { return currentUnit && currentUnit->HasLockedTarget(); }

bool Player::AutoLockOnEnabled() const { return currentUnit && currentUnit->autoLockOnEnabled; }

Ref<IUnit> Player::LockedTarget() const { return currentUnit ? currentUnit->LockedTarget() : nullptr; }

std::span<const Ref<IUnit>> Player::AvailableTargets() const {
  if (!currentUnit) return {};
  return currentUnit->AvailableTargets();
}

void Player::ToggleLockOn() {
  if (currentUnit) currentUnit->ToggleLockOn();
  TrackLockedTarget();
}

void Player::LockOnToTarget(Ref<IUnit> target) {
  if (currentUnit) currentUnit->LockOnToTarget(target);
  TrackLockedTarget();
}

void Player::ClearLockOn() {
  if (currentUnit) _lockOn.Clear(*currentUnit);
}

void Player::ChangeTargetLeft() const {
  if (currentUnit) currentUnit->SwitchLockOnTarget(/*toRight=*/false, Eye());
}

void Player::ChangeTargetRight() const {
  if (currentUnit) currentUnit->SwitchLockOnTarget(/*toRight=*/true, Eye());
}

void Player::SetLockOnSystem(bool enabled) const {
  if (!currentUnit) return;
  currentUnit->autoLockOnEnabled = enabled;
  if (!enabled) currentUnit->ClearLockOn();
}

void Player::Awake() {
  Instance = this;
  Listen(MatchEvents::Get().unitDestroying, &Player::OnUnitDestroying);
  Listen(CameraBrain::Updated(), &Player::OnViewPlaced);
}

void Player::Update() {
  if (!InMatch()) return;
  UpdateTracking();

  const bool isCrewedByAi = currentUnit && currentUnit->seatSystem && !Seat();
  if (currentUnit && !isCrewedByAi) _lockOn.Update(*currentUnit, {Eye()->Position(), Eye()->Forward()});
  UpdateAutoCannon();
  if (!ViewComesAfter() || SightFollowsGuns()) AimTurrets();
}

void Player::LateUpdate() {
  if (!ViewComesAfter()) PullTrigger();
}

/// Everything has moved by now, the gunner's own vehicle too, and the picture will show this view. Laid and fired any
/// earlier, the guns would go where the view was a frame ago: beside the sight by as far as the hull has carried them,
/// or the hand has turned the view, since. At a few frames a second that is metres at the target.
void Player::OnViewPlaced(CameraBrain& brain) {
  if (!InMatch() || Eye() != &brain.Node()) return;  // another view, say a second screen's
  _viewPlacedFrame = Time::FrameCount();
  if (!SightFollowsGuns()) AimTurrets();
  PullTrigger();
}

bool Player::InMatch() {
  const GameState state = Velkor::CurrentState();
  return state == GameState::Stage || state == GameState::Replay;
}

bool Player::ViewComesAfter() const { return _viewPlacedFrame == Time::FrameCount() - 1; }

bool Player::SightFollowsGuns() const {
  const Ref<CameraRig> cameras = CameraRig::Instance;
  return cameras && cameras->composerFallbackPOV &&
         cameras->currentGameCameraType == GameCameraType::CIWS_TPS_LEFT_FAR_COMPOSER;
}

/// Once a frame: a tap fires for a short while, a held trigger for as long as it is held.
void Player::PullTrigger() {
  if (!_fireStartTime || _pulledFrame == Time::FrameCount()) return;
  _pulledFrame = Time::FrameCount();
  if (_lastFireFrame == Time::FrameCount() || Time::Now() - *_fireStartTime < minimalDurationToFire) return FireOnce();
  _fireStartTime.reset();
}

void Player::OnUnitDestroying(IUnit& unit) {
  if (Node().IsUnder(unit.Node())) Node().SetParent({});
}

Ref<VehicleSeat> Player::Seat() const {
  return currentUnit && currentUnit->seatSystem ? currentUnit->seatSystem->GetPlayerSeat() : nullptr;
}

Ref<SceneObject> Player::Eye() const {
  Ref<Camera> camera = CameraRig::Instance ? CameraRig::Instance->mainCamera : nullptr;
  if (!camera) camera = Camera::Main();
  if (camera) return camera->Node();
  return currentUnit ? currentUnit->Node() : Node();
}

void Player::UpdateAutoCannon() {
  const Ref<ArgumentedWeaponSystem> weapons = Weapons();
  const bool armed = GameSettings::Instance().optionAutoCannon && Velkor::CurrentState() == GameState::Stage &&
                     !_fireStartTime && weapons && GetUnitType() == UnitType::Air && currentUnit->IsAlive() &&
                     !AC130::GetActivePlayerAC130();
  armed ? _autoCannon.Update(*currentUnit, *weapons) : _autoCannon.Hold();
}

void Player::AimTurrets() const {
  const Ref<ArgumentedWeaponSystem> weapons = Weapons();
  if (!weapons || !currentUnit->IsAlive()) return;
  weapons->aimingAt =
      SightFollowsGuns() ? SteeredAimPoint(*CameraRig::Instance, *Eye(), *weapons, aimingDistance) : PointUnderSight();
  weapons->AllDefaultTurretLookAt(weapons->aimingAt, /*lerp=*/true);
}

Vec3 Player::PointUnderSight() const {
  const Pose eye = Eye()->GetPose();
  const auto range = AC130::GetActivePlayerAC130() ? RangeOfGroundInSight(eye, aimingDistance)
                                                   : RangeOfAircraftInSight(eye, currentUnit);
  return eye * (Vec3::FORWARD * range.value_or(aimingDistance));
}

void Player::FireOnce() const {
  if (!currentUnit || !currentUnit->IsAlive()) return;
  if (const auto gunship = AC130::GetActivePlayerAC130()) {
    gunship->TryFire(PointUnderSight());
  } else if (const auto weapons = Weapons()) {
    weapons->TryDefaultTurretsFire(PointUnderSight(), /*lerp=*/false);
  }
}

}  // namespace velkor
