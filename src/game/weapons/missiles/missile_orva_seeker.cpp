// What a missile's seeker believes in, and how flares, chaff, jammers, the notch and a lost link deceive it.

#include <algorithm>

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/missiles/detect_explosion.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/jammer_system.h"
#include "game/weapons/sensors/laser_designator.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

constexpr float PASS_DETECT_RANGE = 800;  // metres
// Keeps small changes in distance from being taken for a pass.
constexpr float PASS_DETECT_HYSTERESIS = 50;
constexpr float NOTCH_CHECK_INTERVAL = 0.25f;  // seconds
constexpr Vec3 PLAYER_NEAR_MISS_OFFSET{0, 3, 0};
constexpr float PLAYER_NEAR_MISS_PASS_RANGE = 100;  // metres
constexpr float DRFM_PHANTOM_MIN = 15;              // metres
constexpr float DRFM_PHANTOM_MAX = 20;
constexpr float DRFM_COOLDOWN = 2.5f;          // seconds
constexpr float CHAFF_RCS_RELATIVE = 10;       // an echo this strong stands out of any chaff
constexpr float DECOY_RANGE_SLACK = 1.5f;      // times the target's distance
constexpr float RAIL_SEEKER_SLEW_SPEED = 120;  // degrees a second

}  // namespace

/// Asked many times in each frame of a flight: the target's marker is looked for among its components once for each
/// target, and again if the marker goes.
Ref<IUnit> MissileORVA::ResolveTargetUnit() const {
  if (!actualTarget) return {};
  if (_markedTarget != actualTarget.Id() || _targetMarker.WasDestroyed()) {
    _markedTarget = actualTarget.Id();
    // A DetectExplosion wins over a SensorHit where the target has both.
    const auto explosion = actualTarget->GetComponent<DetectExplosion>();
    _targetMarker = explosion ? Ref<Component>(explosion) : Ref<Component>(actualTarget->GetComponent<SensorHit>());
  }
  if (const auto explosion = _targetMarker.As<DetectExplosion>()) return explosion->parent;
  const auto hit = _targetMarker.As<SensorHit>();
  return hit ? hit->parent : Ref<IUnit>();
}

// Without a target the phantom is placed relative to the missile itself.
Vec3 MissileORVA::DrfmPhantomPosition() const {
  return (actualTarget ? actualTarget->Position() : Position()) + _seeker.drfmOffset;
}

// Needs an actualTarget, which is read without a test. Surface units are tracked at their aim
// point, others at the target object's own position.
Vec3 MissileORVA::TrackPoint() const {
  const auto unit = ResolveTargetUnit();
  return unit && IsSurface(unit->GetUnitType()) ? unit->AimPoint() : actualTarget->Position();
}

bool MissileORVA::TargetIsDrone() const {
  const auto unit = ResolveTargetUnit();
  const auto aircraft = unit.As<AircraftKel>();
  return unit && (unit->GetUnitType() == UnitType::FPVDrone || (aircraft && aircraft->IsKamikazeDrone()));
}

bool MissileORVA::InGimbalCone(Vec3 point) const {
  return Angle(Forward(), point - Position()) <= static_cast<float>(gimbalAngle);
}

void MissileORVA::LoseTarget() {
  actualTarget = {};
  // Cleared here because UpdateSeeker returns before UpdateDrfm once the target is gone, which
  // would leave the flag standing.
  drfmSeduced = false;
}

// The order matters: the laser spot may change the target, DetectPass may drop it, the notch state
// decides how chaff works, and PlaceAim reads the outcome of all of them. A near miss on the
// player skips DetectPass, as PlaceAim has its own test for having passed.
void MissileORVA::UpdateSeeker() {
  if (IsHoming()) {
    FollowLaserSpot();
    if (actualTarget && !playerNearMiss) DetectPass();
    if (!actualTarget) return;
    UpdateSeekerNotch();
    UpdateDecoyCapture();
    UpdateDrfm();
  }
  if (actualTarget) PlaceAim();
}

void MissileORVA::FollowLaserSpot() {
  if (seekerBand != SensorBand::Laser || !Shooter()) return;
  // The designator is looked up again only when none is held.
  if (!_seeker.laserSpotSource) _seeker.laserSpotSource = LaserDesignator::LasingFor(Shooter());
  const auto source = _seeker.laserSpotSource;
  // A spot on the unit already tracked changes nothing; going on would reset the closest distance
  // and the motion estimate on each step.
  if (!source || !source->isLasing || !source->spotTarget || source->spotTarget == ResolveTargetUnit()) return;

  Ref<Component> candidate = source->spotTarget->GetComponent<DetectExplosion>();
  if (!candidate) candidate = source->spotTarget->sensorHit;
  if (!candidate || !InGimbalCone(candidate->Position())) return;
  actualTarget = candidate->Node();
  // The old target's closest distance could make the new, more distant one look as if it had
  // already been passed.
  _seeker.closestTargetDist = INF;
  // The jump from one target to the other would otherwise be measured as speed.
  _targetMotion = {};
}

void MissileORVA::DetectPass() {
  const Vec3 toTarget = actualTarget->Position() - Position();
  const float closest = _seeker.closestTargetDist = Min(_seeker.closestTargetDist, toTarget.Length());
  // A closest approach of 300 m counts as passed beyond 350 m, if the target also lies behind the
  // nose. One that never came within 800 m does not count, however far the target draws away.
  const bool opening = closest < PASS_DETECT_RANGE && toTarget.Length() > closest + PASS_DETECT_HYSTERESIS;
  if (opening && Dot(toTarget, Forward()) < 0) LoseTarget();
}

/// A near miss passes closer than the missile's own collider reaches, and must still be a miss.
bool MissileORVA::IsGrazingPlayer() const {
  const auto player = playerNearMiss ? Player::CurrentUnit() : Ref<IUnit>();
  return player && Distance(player->Position(), Position()) < PLAYER_NEAR_MISS_PASS_RANGE;
}

void MissileORVA::PlaceAim() {
  if (_seeker.capturedDecoy || notchBlind) {
    // Latches: once the seeker has been deceived while it tracks the player's unit, nothing here
    // clears the flag, so the missile stays bound to miss even after the decoy is gone.
    playerNearMiss |= Player::CurrentUnit() && ResolveTargetUnit() == Player::CurrentUnit();
  }
  if (playerNearMiss) {
    const Vec3 point = actualTarget->Position() + PLAYER_NEAR_MISS_OFFSET;
    const Vec3 toPoint = point - Position();
    // Within 100 m and with the point behind the nose, the miss is complete and the target is
    // dropped, so that the missile does not turn back.
    const bool passed = toPoint.Length() < PLAYER_NEAR_MISS_PASS_RANGE && Dot(toPoint, Forward()) < 0;
    return passed ? LoseTarget() : target->SetPosition(point);
  }
  // A captured decoy goes before a jammer's phantom, and both go before the notch. A blind seeker
  // aims straight ahead and so stops turning.
  if (_seeker.capturedDecoy) return target->SetPosition(_seeker.capturedDecoy->Position());
  if (drfmSeduced) return target->SetPosition(DrfmPhantomPosition());
  target->SetPosition(notchBlind ? PointAhead() : TrackPoint());
}

void MissileORVA::UpdateSeekerNotch() {
  const bool radar = IsRadarBand(seekerBand);
  // Between two checks the last answer stands, so a target may be in or out of the notch for up to
  // a quarter of a second before it tells.
  if ((!radar && !commandGuided) || Time::Now() < _seeker.nextNotchCheckTime) return;
  _seeker.nextNotchCheckTime = Time::Now() + NOTCH_CHECK_INTERVAL;
  const auto unit = ResolveTargetUnit();
  if (!unit) return;
  const bool isJet = unit->GetUnitType() == UnitType::Air;
  const Vec3 toTarget = unit->Position() - Position();
  // Units other than jets are never notched, but a command-guided or semi-active missile can still
  // lose its link against them.
  if ((!isJet && !commandGuided && !semiActive) || toTarget.LengthSquared() < 1) return;

  const bool notched =
      radar && isJet && InSeekerNotch(toTarget.Normalized(), unit->Velocity(), rigidBody->Velocity(), notchRadialSpeed);
  guidanceLinkLost = !notched && IsLinkLost(unit);
  // Leaving the notch is not enough: a blind seeker sees again only if the unit also lies in its
  // gimbal cone. With a gimbal of 40 degrees, a unit 50 degrees off the nose keeps it blind.
  notchBlind = notched || guidanceLinkLost || (notchBlind && !InGimbalCone(unit->Position()));
}

bool MissileORVA::IsLinkLost(Ref<IUnit> unit) const {
  const auto shooter = Shooter();
  const bool needsLink = commandGuided || semiActive;
  if (!shooter) return guidanceLinkLost;  // a wreck that is cleared away does not guide again
  const UnitType type = shooter->GetUnitType();
  // A missile that needs no link is still bound to its shooter if that is a ground or naval unit.
  if (!needsLink && type != UnitType::Ground && type != UnitType::Navy) return false;
  const auto illuminator = shooter->sensor ? shooter->sensor->missileTrackingSensor : Ref<SensorKel>();
  // A living shooter without a tracking sensor keeps the link; one with a sensor must still detect
  // the unit.
  return !shooter->IsAlive() || (illuminator && !illuminator->Detects(unit));
}

void MissileORVA::UpdateDecoyCapture() {
  if (const auto held = _seeker.capturedDecoy) {
    if (Time::Now() < _seeker.decoyRejectTime && held->IsActive()) return;
    // A decoy that has let go joins the rejected ones, so it cannot capture this missile twice.
    // The search below may find another in the same step.
    _seeker.rejectedDecoys.push_back(std::exchange(_seeker.capturedDecoy, {}));
  }
  // A decoyResistance of 0.8 leaves each flare a chance of 0.2.
  if (seekerBand == SensorBand::IR) LookAtDecoys(IUnit::ActiveFlares(), 1 - decoyResistance, irccmRejectSeconds);
  if (IsRadarBand(seekerBand)) LookAtChaff();
}

void MissileORVA::LookAtChaff() {
  // Command guidance ignores chaff until the missile is blind.
  if (IUnit::ActiveChaff().empty() || (commandGuided && !notchBlind)) return;
  const auto unit = ResolveTargetUnit();
  const auto hit = unit ? unit->sensorHit : Ref<SensorHit>();
  // Returns before any cloud is judged, so none is used up: if the echo weakens later, the same
  // chaff still has its chance.
  if (hit && hit->signature && SensorKel::AspectRcs(*unit, *hit, Position()) >= CHAFF_RCS_RELATIVE) return;
  // A blind seeker takes the first cloud in view for certain, and the endless hold is cut to the
  // cloud's own end time in LookAtDecoys.
  if (notchBlind) return LookAtDecoys(IUnit::ActiveChaff(), 1, INF);
  const float chance =
      ChaffSeduceChance(notchRadialSpeed, actualTarget->Position() - Position(), unit ? unit->Velocity() : Vec3());
  LookAtDecoys(IUnit::ActiveChaff(), chance, DrfmRejectSeconds(notchRadialSpeed));
}

/// Each decoy gets one chance, when it first comes into view.
void MissileORVA::LookAtDecoys(const std::vector<ActiveDecoy>& decoys, float chance, float holdSeconds) {
  // With the target 2000 m away, decoys up to 3000 m from the missile are considered.
  const float reach = DECOY_RANGE_SLACK * Distance(Position(), actualTarget->Position());
  for (const auto& [decoy, endTime] : decoys) {
    if (!decoy || Time::Now() > endTime || !decoy->IsActive() || std::ranges::count(_seeker.rejectedDecoys, decoy))
      continue;
    // A decoy out of reach or outside the cone is passed over without being rejected, so it can
    // still be judged once it comes into view.
    if (Distance(Position(), decoy->Position()) > reach || !InGimbalCone(decoy->Position())) continue;
    if (Random().Chance(chance)) {
      _seeker.capturedDecoy = decoy;
      _seeker.decoyRejectTime = Min(Time::Now() + holdSeconds, endTime);
      // The decoys after this one have not been judged and keep their chance.
      return;
    }
    _seeker.rejectedDecoys.push_back(decoy);
  }
}

// The flag is worked out anew on each step, while the timers carry over.
void MissileORVA::UpdateDrfm() {
  drfmSeduced = false;
  if (!IsRadarBand(seekerBand) || commandGuided) return;
  const auto unit = ResolveTargetUnit();
  const auto deceives = [&](Ref<JammerSystem> jammer) {
    return jammer && jammer->isJamming && jammer->drfm && jammer->Covers(seekerBand);
  };
  if (!unit || std::ranges::none_of(unit->jammers, deceives)) {
    // The timers are left as they are, so switching the jammer off and on does not shorten the
    // cooldown.
    _seeker.drfmOffset = {};
    return;
  }
  if (Time::Now() >= _seeker.drfmNextDragTime) {
    const float distance = Random().Range(DRFM_PHANTOM_MIN, DRFM_PHANTOM_MAX);
    _seeker.drfmSignedDistance = Random().Chance(0.5f) ? -distance : distance;
    // With a notchRadialSpeed of 18 the drag lasts 1.2 s, and the next one can begin 3.7 s after
    // this one began.
    _seeker.drfmDragUntil = Time::Now() + DrfmRejectSeconds(notchRadialSpeed);
    _seeker.drfmNextDragTime = _seeker.drfmDragUntil + DRFM_COOLDOWN;
  }
  drfmSeduced = Time::Now() < _seeker.drfmDragUntil;
  // The distance is fixed for the whole drag, but its direction follows the unit's heading, so the
  // phantom runs ahead of or behind a turning target.
  if (drfmSeduced) _seeker.drfmOffset = unit->Forward() * _seeker.drfmSignedDistance;
}

void MissileORVA::UpdateRailSeekerSlave() const {
  if (!tracker) return;
  const auto shooter = LaunchingUnit();
  const auto locked = shooter && shooter->HasLockedTarget() ? shooter->LockedTarget() : Ref<IUnit>();
  const bool slaved = locked && MissileLauncher::TargetClassAllows(*this, locked) && InGimbalCone(locked->Position());
  // Without a permitted lock inside the cone, the seeker swings back to the missile's own axis.
  const Quat desired = slaved ? Quat::LookRotation(locked->Position() - tracker->Position()) : Rotation();
  // The slew limit makes the head take time to reach a new lock: a step of 0.02 s turns it by at
  // most 2.4 degrees.
  tracker->SetRotation(RotateTowards(tracker->Rotation(), desired, RAIL_SEEKER_SLEW_SPEED * Time::FIXED_DELTA));
  if (seekerSensor) seekerSensor->SetSttGate(slaved);
}

}  // namespace velkor
