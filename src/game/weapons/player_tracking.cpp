// The camera follows an enemy that the player has picked out.

#include "engine/base/lists.h"
#include "engine/physics/rigidbody.h"
#include "game/ai/ac130.h"
#include "game/core/runtime/camera_rig.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

bool InReplay() { return Velkor::CurrentState() == GameState::Replay; }
bool IsFlown(UnitType type) { return type == UnitType::Air || type == UnitType::Heli; }
bool Detects(const IUnit& unit, Ref<IUnit> target) {
  return unit.sensor && Holds(unit.sensor->allDetectedEnemyUnits, target);
}

/// Finds the unit nearest to the middle of the picture. Zooming in narrows the search and lengthens it.
class CandidateSearch {
 public:
  /// With a `seeker`, only its enemies count, and those that it knows of at any distance.
  CandidateSearch(const SceneObject& eye, float zoom, Ref<IUnit> seeker)
      : _sight{eye.Position(), eye.Forward()},
        _reach(Player::TRACKING_BASE_DISTANCE * zoom),
        _seeker(seeker),
        _bestCosine(CosDeg(CameraRig::TRACKING_BASE_ANGLE / zoom)) {}

  // Both the cone and the running best live in _bestCosine: it starts at the edge of the cone, and
  // each accepted unit raises it, so a later one must lie strictly nearer to the middle.
  // Considering a unit twice is therefore harmless.
  void Consider(Ref<IUnit> unit) {
    if (!unit || !unit->IsAlive() || (_seeker && unit->team == _seeker->team)) return;
    const Vec3 offset = unit->Position() - _sight.origin;
    const float cosine = Dot(offset.Normalized(), _sight.direction);
    // At zoom 2 the reach is 12000 m and the cone's angle is halved. Beyond the reach a unit
    // passes only if the seeker knows of it, and it still has to lie within the cone.
    if (cosine <= _bestCosine || (offset.Length() > _reach && !IsKnown(unit))) return;
    _best = unit;
    _bestCosine = cosine;
  }

  Ref<IUnit> Best() const { return _best; }

 private:
  bool IsKnown(Ref<IUnit> unit) const {
    return _seeker && (Detects(*_seeker, unit) || Holds(_seeker->AvailableTargets(), unit));
  }

  Ray _sight;
  float _reach;
  Ref<IUnit> _seeker;
  float _bestCosine;
  Ref<IUnit> _best;
};

// Without a seeker, units of both teams count and the reach has no exceptions. The selected unit
// is left out unless the camera is FLY_MAN.
Ref<IUnit> FindInReplay(const CameraRig& cameras, const SceneObject& eye) {
  const bool freeCamera = cameras.currentGameCameraType == GameCameraType::FLY_MAN;
  CandidateSearch search(eye, cameras.ActualZoomLevel(), {});
  for (const auto unit : Stage::Instance->AllUnits()) {
    if (freeCamera || unit != cameras.selectedUnit) search.Consider(unit);
  }
  return search.Best();
}

/// A soldier aims by hand, and the driver of a vehicle with a gunner has the road to watch.
bool MayTrack(const IUnit& unit) {
  if (unit.GetUnitType() == UnitType::Character) return false;
  // The seat is read only once the seat system is known to exist. A ground unit without one may
  // track, and so may a driver whose vehicle has no gunner's seat.
  return unit.GetUnitType() != UnitType::Ground || !unit.seatSystem ||
         !unit.seatSystem->GetPlayerSeat().Is<VehicleSeatDriver>() || !unit.seatSystem->GetFirstGunnerSeat();
}

/// Degrees by which the target lies to the left of the middle of the picture, and above it.
Vec2 BearingOf(const SceneObject& eye, Vec3 target) {
  // Both angles are taken against the forward axis: 100 m to the right and 100 m ahead gives x =
  // -45, and 100 m up and 100 m ahead gives y = 45.
  const Vec3 local = eye.InverseTransformDirection(target - eye.Position());
  return {-Atan2Deg(local.x, local.z), Atan2Deg(local.y, local.z)};
}

}  // namespace

Ref<IUnit> Player::PreviewTrackingTarget() const { return InReplay() ? _trackingCandidate : nullptr; }

void Player::ToggleTracking() { _isTracking ? StopTracking() : StartTracking(); }

void Player::StopTracking() { Track({}); }

void Player::TryStopTrackingAfterKill(Ref<IUnit> unit) {
  // For flown units, or with the option on, the kill itself changes nothing; UpdateTracking ends
  // the tracking once the reference to the target is empty.
  if (GameSettings::Instance().optionKeepTrackingAfterKill || IsFlown(GetUnitType())) return;
  if (_isTracking && _trackingTarget == unit) StopTracking();
}

void Player::OnGameOver() {
  if (_isTracking) StopTracking();
}

void Player::UpdateTracking() {
  _trackingCandidate = FindTrackingCandidate();
  const Ref<VehicleSeat> seat = CameraRig::Instance ? CameraRig::Instance->selectedSeat : nullptr;
  // The exchange has to come before the early return. Otherwise a seat change made while nothing
  // was tracked would count as new in the first update of the next tracking and stop it.
  const bool seatChanged = std::exchange(_lastSelectedSeat, seat) != seat;
  if (!_isTracking) return;
  // A detected target is kept at any distance, and an undetected one up to the drop distance: at
  // 9000 m it stays, at 11000 m it goes. Without a current unit, only an empty target counts as
  // lost.
  const bool lost =
      !_trackingTarget || (currentUnit && !Detects(*currentUnit, _trackingTarget) &&
                           Distance(_trackingTarget->Position(), currentUnit->Position()) > TRACKING_DROP_DISTANCE);
  if (seatChanged || lost) StopTracking();
}

Ref<IUnit> Player::FindTrackingCandidate() const {
  const Ref<CameraRig> cameras = CameraRig::Instance;
  if (!cameras || !Stage::Instance) return {};
  if (InReplay()) return FindInReplay(*cameras, *Eye());
  if (!currentUnit || !MayTrack(*currentUnit)) return {};

  CandidateSearch search(*Eye(), cameras->ActualZoomLevel(), currentUnit);
  for (const auto unit : Stage::Instance->AllUnits()) search.Consider(unit);
  // Ground units can also follow enemy bombs, but only those whose rigidbody is no longer
  // kinematic.
  if (IsGroundUnit()) {
    for (const auto bomb : Stage::Instance->bombs) {
      if (bomb && bomb->rigidbody && !bomb->rigidbody->IsKinematic()) search.Consider(bomb);
    }
  }
  if (currentUnit->sensor) {
    for (const auto unit : currentUnit->sensor->allDetectedEnemyUnits) search.Consider(unit);
  }
  return search.Best();
}

void Player::StartTracking() {
  // Outside a replay this takes the candidate that UpdateTracking last stored, so it is the same
  // one that CanStartTracking reported. In a replay the search is run anew.
  const Ref<IUnit> target = InReplay() ? FindTrackingCandidate() : _trackingCandidate;
  if (!target || !CameraRig::Instance) return;
  Track(target);
  // A flown unit starts with both axes at zero. In a replay, with an active AC130 or on the
  // ground, they start from the bearing that the target has now.
  const bool centred = !InReplay() && IsFlown(GetUnitType()) && !AC130::GetActivePlayerAC130();
  const Vec2 bearing = centred ? Vec2{} : BearingOf(*Eye(), target->Position());
  CameraRig::Instance->lastRelativeHorizontalAxis = bearing.x;
  CameraRig::Instance->lastRelativeVerticalAxis = bearing.y;
}

// Target, flag and camera change together here, so an empty target is what ends tracking, and the
// flag cannot disagree with the target just set.
void Player::Track(Ref<IUnit> target) {
  _trackingTarget = target;
  _isTracking = static_cast<bool>(target);
  if (CameraRig::Instance) CameraRig::Instance->trackingTarget = target ? &target->Node() : nullptr;
}

// A new lock redirects tracking that is already running but never starts it. Unlike StartTracking,
// this leaves the camera's relative axes as they are.
void Player::TrackLockedTarget() {
  if (_isTracking && LockedTarget()) Track(LockedTarget());
}

}  // namespace velkor
