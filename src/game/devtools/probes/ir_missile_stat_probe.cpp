/*
 * Runs a heat-seeker trial as a step machine and judges the outcome. `Update` carries out one step
 * per frame: arm a condition, place the player behind the enemy, pull the trigger, follow the
 * flight, cool down, and start again. `FixedUpdate` measures the geometry of the same flight at
 * the physics rate, and `EndFlight` turns the shared per-flight fields into a verdict and tallies.
 * The scene's `Run` starts the match, sets the probe's fields before calling `Init`, waits for
 * `Done` or its time limit, then passes the tallies to `Judge`.
 */
#include "game/devtools/probes/ir_missile_stat_probe.h"

#include <limits>

#include "engine/base/enum_names.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/game_types.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/core/runtime/vehicle_seat.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage.h"
#include "game/devtools/probes/probe_match.h"
#include "game/devtools/probes/probe_output.h"
#include "game/hud/camera/camera_manager.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/decoys/auto_flare_system.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/player.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<IrMissileStatProbe, IrMissileStatRun> registered;

using ProbeOutput::BoolText;
using ProbeOutput::LayerName;

constexpr int NEIGHBOUR_BUFFER = 64;

Vec3 BodyVelocity(const IUnit& unit) { return unit.rigidbody ? unit.rigidbody->Velocity() : unit.Velocity(); }

}  // namespace

// Damage is enough by itself, whatever the distance. Without it an explosion is required: one at
// 29.9 m counts and one at 30 m does not, and a missile that merely ends its flight close by is a
// miss.
bool IrMissileStatProbe::IsHit(bool enemyDamaged, bool exploded, float endDistance) {
  return enemyDamaged || (exploded && endDistance < HitDistance);
}

// Only the early side is bounded. With the closest approach at 12 s, a capture that ended at 10 s
// or later counts, and so does one that lasted past the approach.
bool IrMissileStatProbe::CaptureOverlapsCpa(int captures, float lastCaptureEnd, float minDistTime) {
  return captures > 0 && lastCaptureEnd >= minDistTime - DecoyMissWindow;
}

// Projects the origin onto the line and clamps the result to the segment; a segment of no length
// falls back to its start point. From (-30, 4, 0) to (30, 4, 0), t is 1800 / 3600 = 0.5 and the
// distance 4, though both ends are over 30 away.
float IrMissileStatProbe::SegmentDistance(Vec3 from, Vec3 to) {
  const Vec3 along = to - from;
  const float lengthSquared = along.LengthSquared();
  const float t = lengthSquared > 0 ? Clamp01(-Dot(from, along) / lengthSquared) : 0;
  return (from + along * t).Length();
}

// Depends on the tallies alone, so the overlay can show it in the middle of a run. Flares and
// captures are averaged over hits and misses together, the closest approach over misses only, and
// each average is 0 when its divisor is. Failed launches are listed apart and are not part of
// `fired`.
std::string IrMissileStatProbe::SummaryText(const Tallies& t) {
  std::string text;
  for (int c = 0; c < ConditionCount; ++c) {
    const int fired = t.hits[c] + t.misses[c];
    const float avgFlares = fired > 0 ? static_cast<float>(t.flareSum[c]) / fired : 0;
    const float avgCaptures = fired > 0 ? static_cast<float>(t.captureSum[c]) / fired : 0;
    const float avgMissCpa = t.misses[c] > 0 ? t.missDistSum[c] / t.misses[c] : 0;
    text += fmt::format(
        "\n{} SUMMARY {}: fired={} hit={} miss={} (decoy={} kinematic={}) seducedShots={} avgFlares={:.1f} "
        "avgCaptures={:.2f} avgMissCpa={:.1f}m noLaunch={}",
        LOG, ConditionNames[c], fired, t.hits[c], t.misses[c], t.decoyMisses[c], t.misses[c] - t.decoyMisses[c],
        t.seducedShots[c], avgFlares, avgCaptures, avgMissCpa, t.noLaunch[c]);
  }
  return text;
}

std::string IrMissileStatProbe::Name(const SceneObject* object) { return object ? object->Name() : "none"; }

// Needs the public fields set beforehand. `Update` and `FixedUpdate` do nothing until
// `_initialised` is set at the very end, so no step can run on a half-prepared probe.
void IrMissileStatProbe::Init() {
  Done = false;
  Summary.clear();
  tallies = {};
  _holders.clear();
  _seenMissiles.clear();
  _shot = 0;
  _fighter = enemy ? enemy->GetComponent<FlightAIFighter>() : nullptr;
  _controller = enemy ? enemy->GetComponent<FlightAIController>() : nullptr;
  _autoFlare = enemy ? enemy->Node().GetComponentInChildren<AutoFlareSystem>(Search::IncludeInactive) : nullptr;
  // More than one holder may bear the HUD name, and all of them are kept. The conditional yields a
  // temporary vector, which the loop keeps alive, so a missing weapon system simply means no
  // holders.
  for (const auto& weapon : aws ? aws->weaponSystems : std::vector<Ref<WeaponSystem>>{}) {
    const auto holder = weapon.As<GuidedMissileHolder>();
    if (holder && holder->nameOnHUD == hud) _holders.push_back(holder);
  }
  // Must be read before the first `Update` raises the enemy's hit points to `SureHp`;
  // `RestoreEnemy` has no other source for the real value.
  _stockEnemyHp = enemy ? enemy->maxHp : 0;
  _countermeasures = {};
  if (enemy) _countermeasures = enemy->onCountermeasureEmitted.Connect([this] { OnEnemyCountermeasure(); });
  // A missile may be back on its rail in the frame in which it explodes: the explosion is heard as it happens.
  _explosions = MunitionEvents::Get().missileExploded.Connect([this](MissileORVA& missile) {
    // Explosions of other missiles are ignored. Between flights `_missile` is empty, so then
    // nothing matches.
    if (&missile != _missile.Get()) return;
    _missileExploded = true;
    _missilePosition = missile.Position();
  });
  ParkOtherAircraft();
  Log::Info("{} init enemy={} combatMode={} holders={} hud={} range={} shotsPerCondition={}", LOG,
            Name(enemy ? &enemy->Node() : nullptr), _fighter ? std::string(EnumName(_fighter->combatMode)) : "none",
            _holders.size(), hud, launchRange, shotsPerCondition);
  _step = 0;
  _initialised = true;
}

// The last condition may have left the tactics or the flares switched off, so both are turned on
// again. Current and maximum hit points both come from the maximum that `Init` noted.
void IrMissileStatProbe::RestoreEnemy() {
  _countermeasures = {};
  _explosions = {};
  if (!enemy) return;
  enemy->maxHp = enemy->currentHp = _stockEnemyHp;
  if (_fighter) _fighter->SetEnabled(true);
  if (_autoFlare) _autoFlare->SetEnabled(true);
}

// Flares burnt while the shot is being set up or during the cooldown are left out: `_counting` is
// on only from `BeginFlight` to `EndFlight`.
void IrMissileStatProbe::OnEnemyCountermeasure() {
  if (_counting) ++_flaresDuringFlight;
}

// The connected handlers hold `this`, so the connections are let go here too, in case
// `RestoreEnemy` was never called.
void IrMissileStatProbe::OnDestroy() {
  _countermeasures = {};
  _explosions = {};
}

// Takes every other living aircraft out of the fight, so that none can disturb a shot or draw a
// missile. Units that are not `AircraftKel` stay as they are.
void IrMissileStatProbe::ParkOtherAircraft() {
  if (!Stage::Instance || !player) return;
  int parked = 0;
  for (const auto& unit : Stage::Instance->AllUnits()) {
    if (!unit || !unit->IsAlive() || unit == player || unit == enemy) continue;
    const auto aircraft = unit.As<AircraftKel>();
    if (!aircraft) continue;
    if (const auto fighter = unit->GetComponent<FlightAIFighter>()) fighter->SetEnabled(false);
    if (const auto controller = unit->GetComponent<FlightAIController>()) controller->SetEnabled(false);
    if (const auto flares = unit->Node().GetComponentInChildren<AutoFlareSystem>(Search::IncludeInactive))
      flares->SetEnabled(false);
    if (aircraft->aircraft) aircraft->aircraft->SetEnabled(false);
    if (aircraft->airplane) aircraft->airplane->SetEnabled(false);
    unit->currentHp = unit->maxHp = SureHp;
    ++parked;
    // The counter has already gone up, so the first aircraft stands 30600 m along x from the
    // player and the second 31200 m, which keeps them from overlapping.
    const Vec3 place = player->Position() + Vec3{ParkDistance + ParkSpacing * parked, ParkHeight, 0};
    if (const auto body = unit->rigidbody) {
      // With its flight code off the aircraft would fall, so its body is made kinematic before it
      // is moved.
      body->SetKinematic(true);
      body->SetPosition(place);
    }
    unit->Node().SetPosition(place);
  }
}

void IrMissileStatProbe::Update() {
  if (Done || !_initialised) return;
  // Any drop below `SureHp` since the last frame is damage from this flight. It has to be read
  // before the loop below refills the hit points, or the hit would be wiped out unseen.
  if (_step == 3 && enemy && enemy->currentHp < SureHp) _hpHit = true;
  for (const auto& unit : {player, enemy})
    if (unit) unit->currentHp = unit->maxHp = SureHp;
  // Conditions 2 and 3 have the tactics switched off, so something else must steer the enemy, in
  // every step and not only during the flight.
  if (_condition >= 2) HoldStraight();
  const float now = Time::Now();
  switch (_step) {
    case 0: return Arm(now);
    case 1: return Place(now);
    case 2: return Fire(now);
    case 3: return TrackFlight(now);
    case 4: return Cooldown(now);
    default: return;
  }
}

/// Without its tactics the enemy flies on straight ahead, high enough to be clear of the ground.
void IrMissileStatProbe::HoldStraight() {
  if (!_controller || !enemy) return;
  Vec3 ahead = enemy->Forward().WithY(0);
  // In a near-vertical climb or dive hardly any horizontal direction is left to normalise, so a
  // fixed one is used.
  if (ahead.LengthSquared() < 0.01f) ahead = Vec3::FORWARD;
  ahead = ahead.Normalized();
  Vec3 point = enemy->Position() + ahead * SteerAhead;
  // An enemy at 1200 m absolute is given a point at 3000 m and climbs; one at 4000 m is given a
  // point at its own height and stays level. `SceneY` turns the absolute altitude into the shifted
  // scene's coordinate.
  point.y = Max(enemy->Position().y, FloatingOrigin::SceneY(SafeAltitude));
  _controller->controllerTarget = point;
  if (_controller->flightScript) _controller->flightScript->SetThrottle(1);
}

// The conditions take turns shot by shot instead of running in blocks: shots 0 to 3 cover one of
// each, and shot 5 is 5 % 4 = 1, tactics alone. Tactics are on for 0 and 1, flares for 0 and 2.
void IrMissileStatProbe::Arm(float now) {
  _condition = _shot % ConditionCount;
  if (_fighter) _fighter->SetEnabled(_condition <= 1);
  if (_autoFlare) _autoFlare->SetEnabled(_condition == 0 || _condition == 2);
  for (const auto& holder : _holders)
    if (holder && holder->CanRefill()) holder->RefillMissile();
  _step = 1;
  _stepStart = now;
}

void IrMissileStatProbe::LockOnEnemy() {
  if (Player::Instance) Player::Instance->LockOnToTarget(enemy);
  if (player) player->SetLockedTarget(enemy);
}

// Waits out `SettleSeconds` after `Arm`, so the enemy is already flying under the new condition
// when its course is read. The step advances even without a player or enemy; `Fire` then runs into
// its timeout.
void IrMissileStatProbe::Place(float now) {
  if (now - _stepStart < SettleSeconds) return;
  SelectWeapon();
  if (player && enemy) {
    const Vec3 enemyVelocity = BodyVelocity(*enemy);
    // Below 1 m/s the velocity gives no dependable direction, so the nose is used.
    const Vec3 d = enemyVelocity.Length() > 1 ? enemyVelocity.Normalized() : enemy->Forward();
    const Vec3 start = enemy->Position() - d * launchRange;
    const Quat facing = Quat::LookRotation(d, Vec3::UP);
    player->Node().SetPosition(start);
    player->Node().SetRotation(facing);
    if (const auto body = player->rigidbody) {
      body->SetPosition(start);
      body->SetRotation(facing);
      // Both velocities add up: behind an enemy doing 200 m/s the player starts at 300 m/s on the
      // same course.
      body->SetVelocity(d * ClosingSpeed + enemyVelocity);
      body->SetAngularVelocity({});
    }
    LockOnEnemy();
  }
  _step = 2;
  _stepStart = now;
  _nextFire = now + FirstPullSeconds;
}

// Looks for a launched missile before anything else, so a launch caused by an earlier frame's
// trigger pull is noticed before the timeout is tested or the trigger pulled again.
void IrMissileStatProbe::Fire(float now) {
  if (const auto missile = FindLaunched()) {
    BeginFlight(missile, now);
    _step = 3;
    _stepStart = now;
    return;
  }
  if (now - _stepStart > LaunchTimeoutSeconds) {
    // A shot that never left the rail still uses up its turn but counts as neither hit nor miss.
    ++tallies.noLaunch[_condition];
    const auto locked = player ? player->LockedTarget() : nullptr;
    Log::Info("{} shot={} cond={} NO_LAUNCH lock={} ammo={}", LOG, _shot, ConditionNames[_condition],
              Name(locked ? &locked->Node() : nullptr), AmmoCount());
    return NextShot(now);
  }
  if (now < _nextFire) return;
  // The first pull comes 0.3 s after placing, later ones at least 0.7 s apart. Weapon and lock are
  // checked again at each pull, as either may have changed since.
  _nextFire = now + FireRetrySeconds;
  SelectWeapon();
  if (player && player->LockedTarget() != enemy) LockOnEnemy();
  if (Player::Instance) Player::Instance->FireSecondary();
}

// A holder goes on naming its last missile after the flight, so those already followed are
// skipped; `BeginFlight` adds each new one to the set.
Ref<MissileORVA> IrMissileStatProbe::FindLaunched() const {
  for (const auto& holder : _holders) {
    const auto missile = holder ? holder->lastFiredMissile : nullptr;
    if (missile && missile->rocketIsOn && !_seenMissiles.contains(missile)) return missile;
  }
  return nullptr;
}

// Resets everything that belongs to a single flight; a field left out would carry the last shot's
// value into this verdict. `_minDist` starts at the largest float so that the first sample always
// replaces it, and a `_noticeT` of -1 means the enemy has not noticed the missile.
void IrMissileStatProbe::BeginFlight(Ref<MissileORVA> missile, float now) {
  _missile = missile;
  _missileExploded = false;
  _seenMissiles.insert(missile);
  _missilePosition = missile->Position();
  _launchTime = now;
  _launchDist = player && enemy ? Distance(player->Position(), enemy->Position()) : 0;
  _prevCapture = {};
  _minDist = std::numeric_limits<float>::max();
  _minDistTime = now;
  _captures = 0;
  _captureOverlapsCpa = false;
  _noticeT = -1;
  _capturedSeconds = 0;
  _flaresDuringFlight = 0;
  _counting = true;
  _hpHit = false;
  _captureStart = 0;
  _lastCaptureEnd = -999;
  _hasPrevRel = _hasPrevTargetVel = false;
  _targetLatAccel = _cpaRel = _cpaTargetVel = _cpaTargetLat = {};
  _maxTargetG = _cpaTargetG = _cpaMissileSpeed = 0;
  _saturation.clear();
  std::string ai = "off";
  if (_fighter && _fighter->IsEnabled())
    ai = fmt::format("{}/{}", EnumName(_fighter->state), EnumName(_fighter->CurrentDefense()));
  _launchInfo = fmt::format("launchDist={:.0f} enemySpd={:.0f} alt={:.0f} ai={}", _launchDist,
                            enemy ? BodyVelocity(*enemy).Length() : 0.f,
                            enemy ? FloatingOrigin::AbsoluteY(enemy->Position().y) : 0.f, ai);
}

// Any one of these signs ends the flight. The flag set by the explosion handler is needed as well,
// because the missile's own state may already have been reset.
bool IrMissileStatProbe::Flying() const {
  return _missile && !_missileExploded && _missile->Node().IsActive() && _missile->rocketIsOn && !_missile->isExploded;
}

Vec3 IrMissileStatProbe::EnemyCentre() const {
  if (!enemy) return {};
  return enemy->rigidbody ? enemy->rigidbody->WorldCenterOfMass() : enemy->Position();
}

Vec3 IrMissileStatProbe::EnemyVelocity() const { return enemy ? BodyVelocity(*enemy) : Vec3{}; }

// Does nothing when no capture is open. It leaves `_prevCapture` alone, so the caller must replace
// or clear it, or the same time would be added twice.
void IrMissileStatProbe::CloseCapture(float now) {
  if (!_prevCapture) return;
  _capturedSeconds += now - _captureStart;
  _lastCaptureEnd = now;
}

void IrMissileStatProbe::TrackFlight(float now) {
  if (Flying()) {
    if (_noticeT < 0 && enemy && enemy->sensorHit && enemy->sensorHit->hasAnyMissleApproachingTowardsThis)
      _noticeT = now - _launchTime;
    const Ref<SceneObject> decoy = _missile->CapturedDecoy();
    // A direct change from one decoy to another closes the first capture and opens a second, so it
    // counts as two. Losing the decoy only closes the capture.
    if (decoy != _prevCapture) {
      CloseCapture(now);
      if (decoy) {
        _captureStart = now;
        ++_captures;
      }
      _prevCapture = decoy;
    }
    if (now - _launchTime < FlightTimeoutSeconds) return;
  }
  EndFlight(now);
}

void IrMissileStatProbe::EndFlight(float now) {
  _counting = false;
  // A capture still open at the end gets its end time here, before `CaptureOverlapsCpa` reads
  // `_lastCaptureEnd`; otherwise a missile that chased a decoy to the last would pass for a plain
  // miss.
  CloseCapture(now);
  _prevCapture = {};
  const float endDistance = Distance(_missilePosition, EnemyCentre());
  const float flight = now - _launchTime;
  const std::string near = Neighbourhood(_missilePosition, endDistance, flight);
  const bool hit = IsHit(_hpHit, _missileExploded || (_missile && _missile->isExploded), endDistance);
  _captureOverlapsCpa = CaptureOverlapsCpa(_captures, _lastCaptureEnd, _minDistTime);

  const int c = _condition;
  tallies.flareSum[c] += _flaresDuringFlight;
  tallies.captureSum[c] += _captures;
  if (_captures > 0) ++tallies.seducedShots[c];
  std::string_view verdict = "HIT";
  if (hit) {
    ++tallies.hits[c];
  } else {
    ++tallies.misses[c];
    tallies.missDistSum[c] += _minDist;
    verdict = _captureOverlapsCpa ? "MISS_DECOY" : "MISS_KINEMATIC";
    if (_captureOverlapsCpa) ++tallies.decoyMisses[c];
  }
  // `lastCapEndBeforeCPA` is negative when the capture outlasted the closest approach. Without any
  // capture it exceeds 999, because `_lastCaptureEnd` starts at -999.
  Log::Info(
      "{} shot={} cond={} {} {} flares={} captures={} capturedSec={:.1f} lastCapEndBeforeCPA={:.1f} cpa={:.1f} "
      "cpaT={:.1f} endDist={:.0f} flight={:.1f} {}{}",
      LOG, _shot, ConditionNames[c], verdict, _launchInfo, _flaresDuringFlight, _captures, _capturedSeconds,
      _minDistTime - _lastCaptureEnd, _minDist, _minDistTime - _launchTime, endDistance, flight, MissGeometry(), near);
  NextShot(now);
}

// Helps to explain a missile that ended early and far from the enemy by listing what it may have
// struck. The result is empty within `FarEnd` or after a timeout. It reads `_missile` to leave out
// the missile's own colliders, so it must run before `NextShot` clears it.
std::string IrMissileStatProbe::Neighbourhood(Vec3 missilePosition, float endDistance, float flight) const {
  if (endDistance <= FarEnd || flight >= FlightTimeoutSeconds) return {};
  std::array<Ref<Collider>, NEIGHBOUR_BUFFER> buffer;
  std::string list;
  for (const auto& collider : Physics::OverlapSphere(missilePosition, NeighbourhoodRadius, buffer,
                                                     {.layers = LayerMask::All(), .triggers = Triggers::Ignore})) {
    if (!collider) continue;
    const SceneObject& object = collider->Node();
    if (_missile && (&object == &_missile->Node() || object.IsUnder(_missile->Node()))) continue;
    list += fmt::format("{}({}) ", object.Name(), LayerName(object.Layer()));
  }
  return fmt::format(" endNear=[{}] mAlt={:.0f}", list, FloatingOrigin::AbsoluteY(missilePosition.y));
}

// Both a finished flight and a failed launch end here, so 12 shots per condition make 48 turns in
// all, launched or not. The summary is built before `Done` is set, so whoever sees `Done` finds
// the text ready.
void IrMissileStatProbe::NextShot(float now) {
  _missile = {};
  _counting = false;
  _stepStart = now;
  ++_shot;
  _step = 4;
  if (_shot >= shotsPerCondition * ConditionCount) {
    BuildSummary();
    Done = true;
  }
}

// Beyond the fixed pause it waits for the enemy's missile warning to clear; a warning left over
// from this shot would give the next flight a false notice time.
void IrMissileStatProbe::Cooldown(float now) {
  if (now - _stepStart < CooldownSeconds) return;
  const auto hit = enemy ? enemy->sensorHit : nullptr;
  if (!hit || !hit->hasAnyMissleApproachingTowardsThis) _step = 0;
}

void IrMissileStatProbe::SelectWeapon() {
  if (!aws) return;
  // The limit ends the search when no weapon bears the wanted name, which would otherwise cycle
  // for ever.
  for (int turn = 0; turn < MaxSelections; ++turn) {
    const auto weapon = aws->CurrentWeapon();
    if (weapon && weapon->nameOnHUD == hud) return;
    aws->SelectNextWeaponSystem();
  }
}

int IrMissileStatProbe::AmmoCount() const {
  int count = 0;
  for (const auto& holder : _holders)
    if (holder) count += holder->GetAmmoCount();
  return count;
}

void IrMissileStatProbe::FixedUpdate() {
  if (Done || !_initialised || _step != 3 || !Flying() || !enemy) return;
  const float now = Time::Now();
  const Vec3 v = EnemyVelocity();
  if (_hasPrevTargetVel && v.Length() > 1) {
    const Vec3 a = (v - _prevTargetVel) / Time::FIXED_DELTA;
    // Removes the part of the acceleration along the flight path and leaves the turn. With v =
    // (200, 0, 0) and a = (10, 0, 30) the part removed is (10, 0, 0), and (0, 0, 30) remains,
    // about 3.1 g.
    const Vec3 lateral = a - v * (Dot(a, v) / v.LengthSquared());
    // Closes 30% of the gap at each physics step to damp jitter: a steady 30 m/s² reads 9, then
    // 15.3, then 19.7. Short peaks therefore come out lower than they were.
    _targetLatAccel += (lateral - _targetLatAccel) * LateralSmoothing;
    _maxTargetG = Max(_maxTargetG, _targetLatAccel.Length() / G);
  }
  _prevTargetVel = v;
  _hasPrevTargetVel = true;

  if (_missile->tracker) {
    const Vec3 head = _missile->tracker->LocalRotation().EulerAngles();
    // The larger of the two deflections decides, whichever way the head is turned. At or beyond
    // `maneuverability` the sample is marked as saturated.
    const float off = Max(std::abs(WrapAngle(head.x)), std::abs(WrapAngle(head.y)));
    _saturation.emplace_back(now, off >= _missile->maneuverability ? 1 : 0);
  }

  const Vec3 missilePosition = _missile->rigidBody ? _missile->rigidBody->BodyPosition() : _missile->Position();
  _missilePosition = missilePosition;
  const Vec3 rel = missilePosition - EnemyCentre();
  float d = rel.Length();
  // Missile and enemy can pass each other between two samples, so the whole relative path since
  // the last one is measured. When they have hardly moved relative to each other, the plain
  // distance will do.
  if (_hasPrevRel && (rel - _prevRel).LengthSquared() > 0.0001f) d = SegmentDistance(_prevRel, rel);
  _prevRel = rel;
  _hasPrevRel = true;
  if (d < _minDist) {
    _minDist = d;
    _minDistTime = now;
    // This is the sampled offset at the end of the step, not the nearest point on the segment, so
    // it can be longer than `_minDist`.
    _cpaRel = rel;
    _cpaTargetVel = v;
    _cpaTargetLat = _targetLatAccel;
    _cpaTargetG = _targetLatAccel.Length() / G;
    _cpaMissileSpeed = _missile->rigidBody ? _missile->rigidBody->Velocity().Length() : 0;
  }
}

// Splits the offset at the closest approach along the enemy's own axes. Positive `missAhead` is in
// front of it, positive `missInside` is on the side it was turning towards. An offset of (30, 0,
// 40) with velocity along x and the turn along z gives 30 ahead and 40 inside. Either value is 0
// when its axis is too short to give a direction.
std::string IrMissileStatProbe::MissGeometry() const {
  const bool maws = enemy && enemy->sensor && enemy->sensor->hasMissileApproachWarning;
  const float ahead = _cpaTargetVel.LengthSquared() > 1 ? Dot(_cpaRel, _cpaTargetVel) / _cpaTargetVel.Length() : 0;
  const float inside = _cpaTargetLat.LengthSquared() > 0.01f ? Dot(_cpaRel, _cpaTargetLat) / _cpaTargetLat.Length() : 0;
  int samples = 0, saturated = 0;
  for (const auto& [time, flag] : _saturation) {
    // Only the last second up to the closest approach counts; 20 saturated samples out of 50 in it
    // give 0.40.
    if (time < _minDistTime - SaturationWindow || time > _minDistTime) continue;
    ++samples;
    saturated += flag;
  }
  const float sat = samples > 0 ? static_cast<float>(saturated) / samples : 0;
  return fmt::format(
      "noticeT={:.1f} maws={} tgtGmax={:.1f} tgtGcpa={:.1f} missAhead={:.1f} missInside={:.1f} missUp={:.1f} "
      "sat1s={:.2f} mSpdCpa={:.0f}",
      _noticeT, BoolText(maws), _maxTargetG, _cpaTargetG, ahead, inside, _cpaRel.y, sat, _cpaMissileSpeed);
}

void IrMissileStatProbe::BuildSummary() {
  Summary = SummaryText(tallies);
  Log::Info("{}", Summary);
}

// The scene.

void IrMissileStatRun::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, jet, hud, shotsPerCondition, launchRange, runLimit, leastUndefendedHitShare,
                leastEvadingHitShare);
}

void IrMissileStatRun::Start() { StartTask(Run()); }

Task<> IrMissileStatRun::Run() {
  // These are static and outlive a scene, so an earlier run's result is cleared before the long
  // wait for the match, not just in `Init`.
  IrMissileStatProbe::Done = false;
  IrMissileStatProbe::Summary.clear();
  const bool ready =
      co_await StartProbeMatch({.mode = GamePlayMode::Air2AirBattle, .vehicle = vehicle.empty() ? jet : vehicle});
  co_await Seconds(2);
  const auto [player, aws, enemy] = FindAirOpponents();
  if (!ready || !aws || !enemy) {
    Log::Info("{} CHECK set-up FAIL (match={} weapons={} enemy={})", IrMissileStatProbe::LOG, BoolText(ready),
              BoolText(static_cast<bool>(aws)), BoolText(static_cast<bool>(enemy)));
    co_return Finish(false);
  }
  if (CameraManager::Instance) CameraManager::Instance->SetCameraByType(GameCameraType::TPS_Aircraft);
  // The gun that fires by itself at a locked target stays quiet, so that each shot is the missile's alone.
  auto& autoCannon = GameSettings::Instance().optionAutoCannon;
  // The setting belongs to the whole game, so its value is kept here and put back once the shots
  // have been judged.
  const bool autoCannonWasOn = autoCannon;
  autoCannon.Set(false);
  _probe = Node().AddComponent<IrMissileStatProbe>();
  _probe->player = player;
  _probe->enemy = enemy;
  _probe->aws = aws;
  _probe->hud = hud;
  _probe->shotsPerCondition = shotsPerCondition;
  _probe->launchRange = launchRange;
  _probe->Init();
  _step = "shooting";
  const float limit = Time::Now() + runLimit;
  // If the time limit ends the wait, `Done` is still false and the "run" check in `Judge` fails,
  // even if the shots so far went well.
  co_await Until([&] { return IrMissileStatProbe::Done || Time::Now() > limit; });
  const bool passed = Judge(*_probe);
  _probe->RestoreEnemy();
  autoCannon.Set(autoCannonWasOn);
  _step = passed ? "PASS" : "FAIL";
  Log::Info("{} {}", IrMissileStatProbe::LOG, passed ? "ALL PASS" : "SOME FAILED");
  Finish(passed);
}

/// Every shot must leave the rail, an enemy that burns no flares must mostly be hit whether it turns away or not, and
/// where its flares are on they must be seen, draw missiles off and cost hits.
bool IrMissileStatRun::Judge(const IrMissileStatProbe& probe) const {
  using Probe = IrMissileStatProbe;
  const auto& t = probe.tallies;
  bool passed = true;
  const auto check = [&](std::string_view name, bool ok, const std::string& detail) {
    // `ok` is worked out before the call, so a failure does not stop the later checks from being
    // made and logged.
    passed = passed && ok;
    Log::Info("{} CHECK {} {} ({})", Probe::LOG, name, ok ? "PASS" : "FAIL", detail);
  };
  check("run", Probe::Done && probe.HolderCount() > 0,
        fmt::format("done={} holders={}", BoolText(Probe::Done), probe.HolderCount()));
  int noLaunch = 0;
  for (const int count : t.noLaunch) noLaunch += count;
  check("launches", noLaunch == 0, fmt::format("noLaunch={}", noLaunch));
  // These indices must follow the order of `ConditionNames` and the switching in `Arm`; 0 is
  // tactics and flares together.
  constexpr int AI_ONLY = 1, CM_ONLY = 2, NONE = 3;
  const auto hits = [&](std::string_view name, int c, float leastShare) {
    const int fired = t.hits[c] + t.misses[c];
    // Without the test for `fired`, no shots at all would pass as 0 >= 0. With 12 fired and a
    // share of 0.75, at least 9 must hit.
    check(name, fired > 0 && t.hits[c] >= leastShare * fired, fmt::format("hit={} of {}", t.hits[c], fired));
  };
  hits("undefended hits", NONE, leastUndefendedHitShare);
  hits("evading hits", AI_ONLY, leastEvadingHitShare);
  for (const int c : {0, CM_ONLY}) {
    check(fmt::format("{} flares", Probe::ConditionNames[c]), t.flareSum[c] > 0 && t.seducedShots[c] > 0,
          fmt::format("flares={} seducedShots={}", t.flareSum[c], t.seducedShots[c]));
  }
  // Compares counts, not shares: the conditions get equally many turns, so the counts match up as
  // long as the "launches" check holds. A tie fails.
  check("flares spoil shots", t.hits[CM_ONLY] < t.hits[NONE],
        fmt::format("hit={} with flares, {} without", t.hits[CM_ONLY], t.hits[NONE]));
  return passed;
}

void IrMissileStatRun::DrawOverlay() {
  DevOverlay::Window("Infrared missile statistics", {10, 330, 0, 0}, [&] {
    DevOverlay::Label(fmt::format("Step: {}", _step));
    // The probe exists only once the match is ready; from then on the tallies are shown as they
    // grow.
    if (_probe) DevOverlay::Label(IrMissileStatProbe::SummaryText(_probe->tallies));
  });
}

}  // namespace velkor
