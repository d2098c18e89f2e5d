// How a `FlightAIFighter` attacks the ground: its passes, the runs between them, and the gunship's orbit.

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/settings/game_settings.h"
#include "game/core/stage/stage_environment.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/ballistics.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/missiles/rocket_pod.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

using Category = WeaponSystemTypeCategory;

// A weapon that is not loaded leaves its chance to the next, and the gun takes the rest.
constexpr float ROCKET_CHANCE = 0.1f;
constexpr float BOMB_CHANCE = 0.2f;
constexpr float MISSILE_CHANCE = 0.25f;

// Serves twice: as the horizontal distance in `IsWithinApproachDistance`, and as the longest range
// at which `AimGun` opens fire.
constexpr float START_ATTACK_DISTANCE = 1000;  // metres
// A pass that comes nearer than this gives way to a run. In `AggressiveCAS` it is also how near
// the run's goal counts as reached.
constexpr float START_RUN_DISTANCE = 400;
constexpr float PASS_THROTTLE = 0.6f;
constexpr float OPEN_FIRE_TIME_MIN = 0.5f;  // seconds
constexpr float OPEN_FIRE_TIME_MAX = 2;
constexpr float SUCCESS_DELAY_MIN = 0.4f;
constexpr float SUCCESS_DELAY_MAX = 0.9f;
constexpr float MISSILE_FIRST_DELAY = 20;
constexpr float MISSILE_COOLDOWN = 40;

constexpr float MAX_ROCKET_CORRECTION = 200;  // metres
constexpr float ROCKET_RELEASE_DISTANCE = 5;  // from the predicted impact to the target
constexpr float ROCKET_TRIM_TIME = 1;         // seconds to take up a standing miss
constexpr float ROCKET_TRIM_DEGREES = 2;      // from the nose to the aim point, within which it is taken up

constexpr float BOMB_THROTTLE = 0.5f;
constexpr float MAX_BOMB_CORRECTION = 200;  // metres
constexpr float BOMB_RELEASE_DISTANCE = 5;  // from the predicted impact to the target
constexpr float STANDOFF_RELEASE_MARGIN = 0.85f;
constexpr float BOMB_LOG_INTERVAL = 0.5f;  // seconds

constexpr float REPOSITION_DISTANCE = 1600;  // metres
constexpr float BOMB_REPOSITION_DISTANCE = 1200;
constexpr float RUN_CLEARANCE = 130;
constexpr float RUN_SCATTER = 45;  // degrees to either side
constexpr float RUN_SPEED = 140;   // m/s
constexpr float DIRECT_RUN_THROTTLE = 0.9f;
constexpr int MAX_RUN_RETRIES = 3;

constexpr float ORBIT_RADIUS = 2000;  // metres
constexpr float ORBIT_ALTITUDE = 1200;
constexpr float ORBIT_REPLAN_DISTANCE = 200;
constexpr float ORBIT_MIN_REPLAN_INTERVAL = 2;  // seconds
constexpr float ORBIT_DESIRED_SPEED = 90;       // m/s
constexpr int ORBIT_WAYPOINT_COUNT = 8;

// `None` stands for the gun. `ApplyAttackMode` relies on it to turn any state without a weapon of
// its own into a gun pass.
Category WeaponOf(FighterState pass) {
  switch (pass) {
    case FighterState::ShootingRocket: return Category::RocketPod;
    case FighterState::ShootingMissile: return Category::GuidedMissileHolder;
    case FighterState::Bombing: return Category::SingleDropBombHolder;
    default: return Category::None;
  }
}

Vec3 Battlefield() {
  const auto start = StageEnvironment::Instance ? StageEnvironment::Instance->playerGroundStartPosition : nullptr;
  return start ? start->Position() : FloatingOrigin::ToScene(Vec3{});
}

Ref<MissileORVA> MissileOn(Ref<WeaponSystem> system) {
  const auto holder = system.As<GuidedMissileHolder>();
  return holder && holder->missileLauncher ? holder->missileLauncher->currentMissile : nullptr;
}

/// Selects the first type of missile that is on its rail and suits.
bool SelectMissile(ArgumentedWeaponSystem& weapons, auto suits) {
  // The selection stays changed even if the caller then decides not to fire.
  for (const auto system : weapons.weaponSystems) {
    if (const auto missile = MissileOn(system); missile && suits(*missile)) {
      weapons.SelectWeaponSystem(ArgumentedWeaponSystem::TypeKey(system->nameOnHUD));
      return true;
    }
  }
  return false;
}

/// How near the target the estimate came on its way from `before` to `now`. It moves metres a frame, as much as a
/// release may miss by, and could step over the target between two frames.
float NearestMiss(std::optional<Vec3> before, Vec3 now) {
  // Finds the point of the segment from `before` to `now` that lies closest to zero miss. From
  // (-8, 0, 3) to (8, 0, 3), `along` is 128 / 256 = 0.5 and the result 3 m, though both ends are
  // about 8.5 m off. The clamp keeps the point between the two frames, and an estimate that has
  // not moved skips the division by zero and gives its own length.
  if (!before) return now.Length();
  const Vec3 step = now - *before;
  const float along = step.LengthSquared() > 0 ? Clamp01(-Dot(*before, step) / step.LengthSquared()) : 1;
  return (*before + step * along).Length();
}

}  // namespace

bool FlightAIFighter::HasMissileFor(Ref<IUnit> enemy) const {
  const auto weapons = DriverWeapons();
  if (!weapons) return false;
  return std::ranges::any_of(weapons->weaponSystems, [&](Ref<WeaponSystem> system) {
    const auto missile = MissileOn(system);
    return missile && MissileLauncher::TargetClassAllows(*missile, enemy);
  });
}

bool FlightAIFighter::IsLoaded(Category category) const {
  const auto weapons = DriverWeapons();
  return weapons && weapons->HasTypeOfWeaponSystemAndAmmo(category);
}

FighterState FlightAIFighter::PickNextAttackMode() {
  // Comes before the draw, because the missile's share below counts only if `IsLoaded` finds one,
  // and that may need a type still on its rail to be selected first.
  EnsureLoadedGuidedMissileSelected();
  const bool rockets = IsLoaded(Category::RocketPod), bombs = IsLoaded(Category::SingleDropBombHolder);
  if (test.forceBombing && _firstAttackDone && bombs) return FighterState::Bombing;
  if (test.forceRocket && rockets) return FighterState::ShootingRocket;

  // One draw is held against stacked bands: rockets below 0.1, bombs below 0.3, a missile below
  // 0.55, and the gun above. A draw of 0.05 without rockets falls through to the bombs, and
  // without those to the missile.
  const float draw = Random().Value();
  if (draw < ROCKET_CHANCE && rockets) return FighterState::ShootingRocket;
  if (draw < ROCKET_CHANCE + BOMB_CHANCE && bombs) return FighterState::Bombing;
  if (draw < ROCKET_CHANCE + BOMB_CHANCE + MISSILE_CHANCE && IsLoaded(Category::GuidedMissileHolder) &&
      HasMissileFor(target))
    return FighterState::ShootingMissile;
  return FighterState::Attatk;
}

void FlightAIFighter::ApplyAttackMode(FighterState pass) {
  const Category weapon = WeaponOf(pass);
  state = weapon == Category::None ? FighterState::Attatk : pass;
  // The old pass's `endTime` survives through the run, so without this the new pass would be over
  // as it began. The last miss and the rocket trim belong to the old approach too.
  _pass = {};
  if (state == FighterState::Attatk) {
    _pass.fireTime = _pass.fireTimeLeft =
        test.openFireTime > 0 ? test.openFireTime : Random().Range(OPEN_FIRE_TIME_MIN, OPEN_FIRE_TIME_MAX);
  } else if (const auto weapons = DriverWeapons()) {
    weapons->SelectWeaponSystemByCategory(weapon);
  }
  smartNav.Invalidate();
  // Set for bomb passes only, and `SetStateToRun` clears it again. A forced bombing test leaves it
  // off unless it asks for `velocityBombing`, so that both ways can be compared.
  flightAIController->useVelocityBasis = pass == FighterState::Bombing && (!test.forceBombing || test.velocityBombing);
  SetGains(2, 2);
}

void FlightAIFighter::RestartGunBurst() {
  _pass.fireTimeLeft = _pass.fireTime;
  // A pass whose burst has run out already has an end time, which would send the aircraft off on
  // its run in the middle of the new burst.
  _pass.endTime.reset();
  _pass.gunFireStarted = true;
  GatherFriendsInReach(_pass.fireTimeLeft);
}

void FlightAIFighter::MarkAttackSuccess() {
  // Only the first call sets the time. `AimGun` calls this in every frame after the burst is
  // spent, and drawing a new delay each time would keep pushing the end away.
  if (!_pass.endTime) _pass.endTime = Time::Now() + Random().Range(SUCCESS_DELAY_MIN, SUCCESS_DELAY_MAX);
}

bool FlightAIFighter::IsPassOver() const { return _pass.endTime && Time::Now() >= *_pass.endTime; }

bool FlightAIFighter::IsWithinApproachDistance(const IUnit& enemy) const {
  return Distance(Position().XZ(), enemy.Position().XZ()) < START_ATTACK_DISTANCE;
}

bool FlightAIFighter::ShouldUseSmartNavApproach() const { return target && Angle(Forward(), ToTarget()) < 90; }

void FlightAIFighter::FlyAimedPass() {
  if (!target) return;
  const float distance = ToTarget().Length();
  const float offNose = Angle(Forward(), ToTarget());
  const auto pod = state == FighterState::ShootingRocket ? LoadedRocketPod() : nullptr;
  // Only rockets need a corrected point. The gun and missile passes, and a rocket pass without a
  // loaded pod, head straight for the target.
  const Vec3 aim = pod ? RocketAimPoint(*pod) : target->AimPoint();
  Chase(aim, PASS_THROTTLE);

  if (state == FighterState::Attatk) {
    AimGun(offNose, distance);
  } else if (state == FighterState::ShootingRocket) {
    const float offAim = Angle(Forward(), aim - Position());
    // Worked out before the test for firing, and not inside it, so that the last miss and the trim
    // are kept up in every frame, even while the nose is still too far off to fire.
    const bool onTarget = pod && RocketsOnTarget(*pod, offAim < ROCKET_TRIM_DEGREES);
    if (!_pass.endTime && onTarget && offAim < rocketFireStartDegree) FireRocket();
  } else if (!_pass.endTime && offNose < missileFireStartDegree && TryFireGuidedMissile(target)) {
    test.attackSuccessFlag = true;
    MarkAttackSuccess();
  }

  // A pass ends a short while after its weapon was used, or at 400 m whether or not it was. The
  // second limit is what ends a pass that found no chance to fire.
  if (!IsPassOver() && distance >= START_RUN_DISTANCE) return;
  // Counts a pass that ended without a shot. `FireRocket` counts the others itself and sets
  // `endTime`, so no pass is counted twice.
  if (test.forceRocket && state == FighterState::ShootingRocket && !_pass.endTime) ++test.rocketAttempts;
  SetStateToRun();
}

void FlightAIFighter::AimGun(float offNose, float distance) {
  // The test value can only shorten the range: 600 gives 600 m, but 1500 still gives 1000 m.
  const float range = Min(START_ATTACK_DISTANCE, test.maxDistanceToAttack > 0 ? test.maxDistanceToAttack : INF);
  // The flag marks the moment that a pass opens fire, once a pass.
  if (!_pass.gunFireStarted && offNose < gunFireStartDegree && distance < range) {
    _pass.gunFireStarted = test.attackSuccessFlag = true;
    GatherFriendsInReach(_pass.fireTimeLeft);
  }
  // `FireGunBurst` runs the time down. Once begun, the burst goes on even if the nose drifts out
  // of `gunFireStartDegree`.
  if (_pass.gunFireStarted && _pass.fireTimeLeft <= 0) MarkAttackSuccess();
}

void FlightAIFighter::FireGunBurst() {
  if (!turret || !_pass.gunFireStarted || _pass.fireTimeLeft <= 0) return;
  const auto weapons = DriverWeapons();
  if (weapons && !doNotShoot && !FriendInLineOfFire()) weapons->TryDefaultTurretsFire({}, false);
  // The time runs down even while fire is held for a friend or by `doNotShoot`, so the pass still
  // comes to its end.
  _pass.fireTimeLeft -= Time::Delta();
}

Ref<RocketPod> FlightAIFighter::LoadedRocketPod() const {
  const auto weapons = DriverWeapons();
  return weapons ? weapons->CurrentWeaponOf(Category::RocketPod).As<RocketPod>() : nullptr;
}

// A rocket falls short of where the pod points, by more the shallower the dive: the nose is put as far beyond the
// target as the fall takes the rockets back.
Vec3 FlightAIFighter::RocketAimPoint(const RocketPod& pod) const {
  const Vec3 ground = target->Position();
  // Both points are taken at the height of the target. If the pod points 1000 m ahead and the
  // rocket would come down at 940 m, the nose is put 60 m beyond the target. The trim is added
  // before the clamp, so the two together stay within 200 m.
  const auto impact = pod.EstimatedImpact(ground.y);
  const auto pointed = BallisticGroundPoint(pod.Position(), pod.Forward(), ground.y, 0);
  if (!impact || !pointed) return target->AimPoint();
  return ground + ClampLength((*pointed - *impact).Horizontal() + _pass.aimTrim, MAX_ROCKET_CORRECTION);
}

// Besides answering, this adds to the trim that `RocketAimPoint` uses in the next frame, so call
// it once a frame. A standing miss of 10 m at 0.02 s a frame adds 0.2 m each time, until the miss
// is gone or the trim reaches its limit.
bool FlightAIFighter::RocketsOnTarget(const RocketPod& pod, bool settled) {
  const auto impact = pod.EstimatedImpact(target->Position().y);
  if (!impact) {
    // When an estimate comes back, the miss from before the gap must not be joined to it, or the
    // line between them could seem to cross the target.
    _pass.lastMiss.reset();
    return false;
  }
  const Vec3 miss = (target->Position() - *impact).Horizontal();
  // The nose trails a point that it chases, and in a shallow dive a little of that moves the impact a long way. Only
  // once it has come round to the point is what is left a standing miss.
  if (settled)
    _pass.aimTrim = ClampLength(_pass.aimTrim + miss * (Time::Delta() / ROCKET_TRIM_TIME), MAX_ROCKET_CORRECTION);
  return NearestMiss(std::exchange(_pass.lastMiss, miss), miss) < ROCKET_RELEASE_DISTANCE;
}

void FlightAIFighter::FireRocket() {
  const auto pod = LoadedRocketPod();
  if (!pod || doNotShoot) return;
  pod->mode = RocketPodMode::Single;
  pod->TryFire();
  if (test.forceRocket) {
    ++test.rocketAttempts;
    ++test.rocketSuccesses;
  }
  test.attackSuccessFlag = true;
  MarkAttackSuccess();
}

void FlightAIFighter::FlyBombPass() {
  if (!target) return;
  const auto weapons = DriverWeapons();
  const auto holder = weapons ? weapons->CurrentWeaponOf(Category::SingleDropBombHolder).As<BombHolder>() : nullptr;
  if (holder) holder->PerformImpactCalculation();  // its own, a few times a second, would step over the target
  // Asked before the free-fall release, since a standoff bomb may go while its predicted impact is
  // still far short of the target.
  if (holder && !_pass.endTime && IsInStandoffRange(*holder)) ReleaseBomb();
  if (IsPassOver()) return SetStateToRun();

  const Vec3 miss = holder ? (target->Position() - holder->cachedFreefallImpact).Horizontal() : Vec3{};
  // Without a holder the distance is endless, so the release below cannot be reached.
  const float hitDistance = holder ? NearestMiss(std::exchange(_pass.lastMiss, miss), miss) : INF;
  if (!holder) _pass.lastMiss.reset();
  // The point is shifted by the miss itself: an impact predicted 30 m short moves it 30 m further
  // on, up to the limit.
  const Vec3 point = target->Position() + Vec3::UP * bombTargetHeight + ClampLength(miss, MAX_BOMB_CORRECTION);
  const float distance = Distance(Position(), point);
  Chase(point, BOMB_THROTTLE);

  if (test.forceBombing && holder && Time::Now() >= _pass.nextLogTime) {
    _pass.nextLogTime = Time::Now() + BOMB_LOG_INTERVAL;
    LogBombPass(fmt::format("hitDist={:.1f}m ctrlDist={:.0f}m", hitDistance, distance));
  }
  // `endTime` is set by the release, which keeps a pass to one bomb while the aircraft flies on
  // for the delay.
  if (hitDistance < BOMB_RELEASE_DISTANCE && !_pass.endTime) {
    ReleaseBomb();
    if (test.forceBombing) LogBombPass(fmt::format("DROP_SUCCESS ({}/{})", ++test.bombSuccesses, ++test.bombAttempts));
  }
  // Measured to the raised and shifted chase point, not to the target itself.
  if (distance >= START_RUN_DISTANCE) return;
  if (test.forceBombing && !_pass.endTime)
    LogBombPass(fmt::format("MISS hitDist={:.1f}m ({}/{})", hitDistance, test.bombSuccesses, ++test.bombAttempts));
  SetStateToRun();
}

bool FlightAIFighter::IsInStandoffRange(const BombHolder& holder) {
  if (!holder.IsStandoff() || !holder.ready) return false;
  // The lock may not take, so it is asked for again below. The range is measured level from the
  // free-fall impact, not from the aircraft: an allowed range of 4000 m gives a release inside
  // 3400 m.
  if (parent->LockedTarget() != target) parent->LockOnToTarget(target);
  return parent->HasLockedTarget() && Distance(holder.cachedFreefallImpact.XZ(), target->Position().XZ()) <
                                          STANDOFF_RELEASE_MARGIN * holder.currentAllowedRange;
}

void FlightAIFighter::ReleaseBomb() {
  if (doNotShoot) return;
  // The weapons are used unchecked here. Callers must have a holder already, which they can only
  // have got from them.
  DriverWeapons()->SelectWeaponSystemByCategory(Category::SingleDropBombHolder);
  DriverWeapons()->TryFire();
  test.attackSuccessFlag = true;
  MarkAttackSuccess();
}

void FlightAIFighter::LogBombPass(std::string_view text) const {
  Log::Info("[BOMB:{}] {} {}", flightAIController->useVelocityBasis ? "VEL" : "NOSE", parent->unitName, text);
}

void FlightAIFighter::SetStateToRun() {
  flightAIController->useVelocityBasis = flightAIController->skipEmergencyPullUp = false;
  SetGains(1, 1);
  state = FighterState::Reposition;
  // Must be set before `PickNextAttackMode`, which allows forced bombing only after a first pass.
  _firstAttackDone = true;
  pathFollow.Deactivate();
  // Reset here and not in `SetRepositionTarget`, which each retry calls again.
  _run.retries = 0;
  // The next pass is picked before the goal, because the goal's distance and facing depend on it.
  _run.nextPass = PickNextAttackMode();
  SetRepositionTarget();
}

// On past the target and up, to arrive there facing it again: level for bombs, and otherwise in a dive.
void FlightAIFighter::SetRepositionTarget() {
  const bool bombing = _run.nextPass == FighterState::Bombing;
  const Vec3 onward = TurnedAboutUp(LevelDirection(Forward()), Random().Range(-RUN_SCATTER, RUN_SCATTER));
  // Only the ratio of the two settings counts, as the length is set below. With 1000 and 250, a
  // run of 1600 m ends about 1552 m out and 388 m up, and one for bombs about 1164 m out and 291 m
  // up.
  const Vec3 direction = (onward * runDistance + Vec3::UP * runHeight).Normalized();
  const Vec3 base = target ? target->Position() : Battlefield();
  _run.goal = {.position = base + direction * (bombing ? BOMB_REPOSITION_DISTANCE : REPOSITION_DISTANCE),
               .desiredSpeed = RUN_SPEED,
               .useLeadIn = true,
               .allowDescent = true,
               .clearance = RUN_CLEARANCE};
  // For bombs it looks at a point over the target at the goal's own height, which makes the
  // arrival level.
  if (target) _run.goal.LookingAt(bombing ? base.WithY(_run.goal.position.y) : base);
  // `AggressiveCAS` chases the goal directly and needs no route.
  if (combatMode != CombatMode::AggressiveCAS) smartNav.SetTarget(_run.goal);
}

void FlightAIFighter::FlyRun() {
  if (combatMode == CombatMode::AggressiveCAS) {
    if (Distance(Position(), RunTarget()) < START_RUN_DISTANCE) return ApplyAttackMode(_run.nextPass);
    return Chase(RunTarget(), DIRECT_RUN_THROTTLE);
  }
  if (smartNav.HasArrived()) return ApplyAttackMode(_run.nextPass);
  // Each retry draws a new scatter, and so another goal that may have a clear route. After three
  // it keeps to the route it has.
  if (smartNav.IsActive() && smartNav.HasTerrainCollision() && _run.retries < MAX_RUN_RETRIES) {
    // The count goes up inside the log call, so taking the call out would also take away the limit
    // on retries.
    Log::Info("[SmartNav] Reposition terrain collision, retry {}/3", ++_run.retries);
    SetRepositionTarget();
  }
  _activeSteering = &smartNav;
  if (!smartNav.IsActive()) smartNav.SetTarget(_run.goal);
}

void FlightAIFighter::FlyOrbit() {
  using namespace ManeuverPathGenerator;
  state = FighterState::OrbitEngage;
  _activeSteering = &pathFollow;
  const Vec3 center = target ? target->Position() : FloatingOrigin::ToScene(Vec3{});
  const bool planned = _orbitCenter && pathFollow.IsActive();
  // A new orbit needs both a centre that has moved more than 200 m and two seconds since the last
  // plan, so a moving target does not restart the path in every frame. A first or inactive path is
  // planned at once.
  if (planned && (Distance(center, *_orbitCenter) <= ORBIT_REPLAN_DISTANCE || Time::Now() < _nextOrbitPlanTime)) return;

  _orbitCenter = center;
  _nextOrbitPlanTime = Time::Now() + ORBIT_MIN_REPLAN_INTERVAL;
  ManeuverPath orbit = GenerateOrbit(center, ORBIT_RADIUS, FloatingOrigin::SceneY(ORBIT_ALTITUDE), /*clockwise=*/false,
                                     ORBIT_WAYPOINT_COUNT, ORBIT_DESIRED_SPEED);
  const float turnRadius = TurnRadiusFromSpeed(parent->Velocity().Length());
  pathFollow.SetManeuverPath(ReorderOrbitForOptimalEntry(std::move(orbit), Position(), Forward(), turnRadius));
}

bool FlightAIFighter::TryFireGuidedMissile(Ref<IUnit> enemy) {
  const auto weapons = DriverWeapons();
  // `doNotShoot` is tested first, so a held fighter neither changes its weapon nor takes a lock.
  if (doNotShoot || !weapons || parent->AliveTime() < MISSILE_FIRST_DELAY || _missileCooldown > 0) return false;
  if (!enemy || !enemy->IsAlive() || !enemy->sensorHit) return false;
  const auto suits = [&](const MissileORVA& missile) { return MissileLauncher::TargetClassAllows(missile, enemy); };
  if (!SelectMissile(*weapons, suits)) return false;

  const auto missile = MissileOn(weapons->CurrentWeapon());
  if (!missile || Distance(Position(), enemy->Position()) > missile->maxRange || !RadarTrackStable(enemy, *missile))
    return false;
  if (_missileCourse.FriendOnIt(*parent, Position(), *enemy, *missile)) return false;
  // The missile's mode and target and the aircraft's lock are all set before `LockUsableByMissile`
  // and `TryFire`, which come last.
  missile->mode = MissileMode::Homing;
  missile->actualTarget = enemy->sensorHit->Node();
  parent->LockOnToTarget(enemy);
  const auto launcher = weapons->CurrentWeapon().As<GuidedMissileHolder>()->missileLauncher;
  if (!launcher->LockUsableByMissile(parent, *missile) || !weapons->TryFire()) return false;
  // Starts only after a launch, so a refused attempt can be made again in the next frame.
  _missileCooldown = MISSILE_COOLDOWN;
  return true;
}

void FlightAIFighter::UpdateRadarTrack() {
  const Ref<IUnit> tracked = HasLiveTarget() && parent->IsRadarTracking(target) ? target : nullptr;
  // The clock restarts whenever the tracked unit changes, and losing the track counts as a change.
  // A target lost for one frame must be held for the whole settling time again.
  if (std::exchange(_radarTrackTarget, tracked) != tracked) _radarTrackStart = Time::Now();
}

bool FlightAIFighter::RadarTrackStable(Ref<IUnit> enemy, const MissileORVA& missile) const {
  if (!MissileLauncher::RadarTrackHolds(parent, enemy, missile)) return false;
  // The settling time applies only to a radar seeker, with the radar system switched on and a
  // sensor on board that has something in `sensorKels`. Otherwise `RadarTrackHolds` alone decides.
  const bool needsRadar = IsRadarBand(missile.seekerBand) && GameSettings::Instance().optionEnableRadarSystem &&
                          parent->sensor && !parent->sensor->sensorKels.empty();
  return !needsRadar || (enemy == _radarTrackTarget && Time::Now() - _radarTrackStart >= missile.seekerSettleTime);
}

void FlightAIFighter::EnsureLoadedGuidedMissileSelected() const {
  // Leaves the selection alone while a missile already counts as loaded.
  if (const auto weapons = DriverWeapons(); weapons && !IsLoaded(Category::GuidedMissileHolder))
    SelectMissile(*weapons, [](const MissileORVA&) { return true; });
}

}  // namespace velkor
