// The rules by which a seat fires what hangs on its pylons: rockets, missiles and bombs.

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "game/core/match_events.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_mode_selector.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/missiles/rocket_pod.h"
#include "game/weapons/sensors/aircraft_sensor_controller.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

Ref<GuidedMissileHolder> AsRail(Ref<WeaponSystem> system) {
  // The category is checked as well as the type, so a null or any other kind of store gives null,
  // which the helpers below pass on.
  const bool isRail = system && system->Category() == WeaponSystemTypeCategory::GuidedMissileHolder;
  return isRail ? system.As<GuidedMissileHolder>() : nullptr;
}

Ref<MissileLauncher> LauncherOf(Ref<WeaponSystem> system) {
  const auto holder = AsRail(system);
  return holder ? holder->missileLauncher : nullptr;
}

Ref<MissileORVA> LoadedMissile(Ref<WeaponSystem> system) {
  const auto launcher = LauncherOf(system);
  return launcher ? launcher->currentMissile : nullptr;
}

/// `from` itself if it is intact, or else the next that is.
Ref<GuidedMissileHolder> NextIntactHolder(const std::vector<Ref<WeaponSystem>>& systems, Ref<WeaponSystem> from) {
  // Starts at the given holder and wraps round: from index 2 of three the order is 2, 0, 1. If it
  // is not in the list, the search starts at 0.
  const auto first = std::ranges::find(systems, from) - systems.begin();
  for (std::size_t i = 0; i < systems.size(); ++i) {
    const auto holder = AsRail(systems[(first + i) % systems.size()]);
    if (holder && !holder->destroyed) return holder;
  }
  return {};
}

bool IsWaitingForDesignation(Ref<WeaponSystem> system) {
  const auto launcher = LauncherOf(system);
  return launcher && launcher->IsWaitingDetonation();
}

bool CanRefill(Ref<WeaponSystem> system) {
  const auto holder = AsRail(system);
  return holder && holder->CanRefill();
}

void SetFirstRadarMode(Ref<IUnit> unit, SensorMode mode) {
  if (!unit || !unit->sensor || unit->sensor->sensorKels.empty()) return;
  const auto radar = unit->sensor->sensorKels.front();
  const auto controller = radar ? radar->sensorMovement.As<AircraftSensorController>() : nullptr;
  if (controller) controller->SetMode(mode);
}

}  // namespace

void ArgumentedWeaponSystem::AdoptStore(WeaponSystem& system) {
  const auto launcher = LauncherOf(system);
  if (!launcher) return;
  launcher->parent = this;
  const auto unit = Unit();
  for (const auto missile : launcher->missiles) {
    // A missile that carries a unit of its own takes the team of the seat's unit.
    if (unit && missile && missile->guidedMissileForIUnit) missile->guidedMissileForIUnit->team = unit->team;
  }
}

void ArgumentedWeaponSystem::StowMissiles() const {
  for (const auto system : weaponSystems) {
    // This covers the loaded missiles of every type, not just the one that was selected before.
    const auto missile = LoadedMissile(system);
    if (!missile) continue;
    for (const auto renderer : missile->preLaunchHiddenRenderers) {
      if (renderer) renderer->SetEnabled(false);
    }
  }
}

void ArgumentedWeaponSystem::ReadySelectedStore() {
  if (const auto holder = AsRail(CurrentWeapon())) {
    if (holder->missileLauncher) holder->missileLauncher->SetEnabled(true);
    if (missileModeSelector) missileModeSelector->currentGuidedMissileHolder = holder;
    SetFirstRadarMode(Unit(), SensorMode::ACM);
  } else if (_currentCategory == WeaponSystemTypeCategory::SingleDropBombHolder) {
    SetFirstRadarMode(Unit(), SensorMode::BMB);
  }
}

bool ArgumentedWeaponSystem::FireRockets(WeaponType& type) {
  int rockets = 0;
  for (const auto system : type.systems) {
    // Only the first pod may sound, so a salvo from several pods is heard once.
    if (const auto pod = system.As<RocketPod>()) pod->playSound = system == type.systems.front();
    if (system) rockets += system->TryFire({}, false);
  }
  return rockets > 0;
}

/// False if the pull is to be ignored: every holder is shot away, or a laser missile is still waiting for its spot.
bool ArgumentedWeaponSystem::FindMissileToFire(WeaponType& type) {
  const auto holder = NextIntactHolder(type.systems, type.current);
  if (!holder) return false;
  // FireMissile fires the type's current holder, so a destroyed one has to be replaced here first.
  if (holder != type.current) MakeCurrent(type, holder);
  const auto missile = holder->ready ? LoadedMissile(holder) : nullptr;
  // The wait applies only when the missile about to leave is a laser one, but a wait on any holder
  // of the type blocks it. An empty or unready holder lets the pull through, and FireMissile then
  // launches nothing.
  return !missile || missile->mode != MissileMode::Laser || std::ranges::none_of(type.systems, IsWaitingForDesignation);
}

bool ArgumentedWeaponSystem::FireMissile(WeaponType& type) {
  // The trigger is not yet marked as held, so this is a new pull and the former launch no longer
  // counts.
  if (!_isFiring) _launchedThisPull = false;
  const auto missile = type.current->ready ? LoadedMissile(type.current) : nullptr;
  if (!missile) return false;
  const bool steeredByHand = missile->mode == MissileMode::Manual;  // its holder stays current for the flight
  const bool left = type.current->TryFire({}, false) > 0;
  // Once set, the mark lasts for the whole pull, although later frames may launch nothing.
  _launchedThisPull |= left;
  if (!left || steeredByHand) return false;
  Advance(type);
  return true;
}

void ArgumentedWeaponSystem::UpdateMissileRefill() {
  if (!IsPlayer() || IsReplaying()) return;
  for (const WeaponType& type : _types) {
    const auto first = type.systems.empty() ? nullptr : AsRail(type.systems.front());
    if (!first || !first->playerRefill) continue;  // such a crew reloads by itself
    // The holders of a type are refilled together. As long as one of them cannot be, the wait is
    // dropped and later starts again in full.
    if (!std::ranges::all_of(type.systems, CanRefill)) {
      _missileRefillReadyTimes.erase(type.key);
      continue;
    }
    // Only the first frame sets the time; later ones find the same entry. Holders that can all be
    // refilled from second 20 on are refilled at 25.
    const auto due = _missileRefillReadyTimes.try_emplace(type.key, Time::Now() + MISSILE_REFILL_DELAY).first;
    if (Time::Now() < due->second) continue;
    _missileRefillReadyTimes.erase(due);
    // Each of these passed CanRefill above, so AsRail cannot give null here.
    for (const auto system : type.systems) AsRail(system)->RefillMissile();
  }
}

bool ArgumentedWeaponSystem::ReleaseBomb(WeaponType& type) {
  if (!_isFiring) {
    _rippleReleasedThisPull = false;
    // The first bomb of a pull goes at once and the next waits for this delay. A pull at 10.00
    // releases at 10.00, then from 10.35 and from 10.50 on, if the holders are ready.
    _nextRippleReleaseTime = Time::Now() + RIPPLE_HOLD_DELAY;
  } else if (Time::Now() < _nextRippleReleaseTime) {
    return false;
  }
  if (!type.current || !type.current->ready) return false;

  const auto unit = Unit();
  const auto holder = unit && unit->IsPlayerUnit() ? type.current.As<BombHolder>() : nullptr;
  const bool sharesOutTargets =
      holder && holder->dropBombPrefab && holder->dropBombPrefab->guidanceType == BombGuidanceType::GPSGuided;
  // The first bomb goes by the lock as it stands. Before a later one, the lock moves only if the
  // target is gone or out of reach.
  if (sharesOutTargets && _rippleReleasedThisPull &&
      !(unit->HasLockedTarget() && holder->InReleaseEnvelope(*unit->LockedTarget()))) {
    AdvanceRippleLock(*unit, *holder);
  }
  if (type.current->TryFire({}, false) < 1) return false;

  _rippleReleasedThisPull = true;
  // The bomb just dropped may now count against its target, so the lock can pass to another
  // surface target before the next release.
  if (sharesOutTargets) AdvanceRippleLock(*unit, *holder);
  // On the first bomb the trigger is not yet marked, so the longer delay set above stays in force.
  if (_isFiring) _nextRippleReleaseTime = Time::Now() + RIPPLE_INTERVAL;
  Advance(type);
  return true;
}

/// Locks the surface target within reach that has the fewest bombs coming, and of those the nearest to the free fall.
void ArgumentedWeaponSystem::AdvanceRippleLock(IUnit& unit, BombHolder& holder) {
  Ref<IUnit> best;
  std::pair<int, float> bestScore;
  const auto consider = [&](Ref<IUnit> target) {
    if (!target || !target->IsAlive() || !IsSurface(target->GetUnitType()) || !holder.InReleaseEnvelope(*target))
      return;
    const Vec3 place = target->Position();
    // Pairs compare by their first value, so a target with no bombs coming at 300 metres beats one
    // with a single bomb at 20. The distance is level, from where a free fall would end at the
    // target's own height.
    const std::pair score{BombsFallingOn(*target), Distance(holder.CalculateBombImpact(place.y).XZ(), place.XZ())};
    // On a tie the earlier candidate stays. The locked target is considered first and so keeps the
    // lock, and a target found in both lists does no harm.
    if (best && score >= bestScore) return;
    best = target;
    bestScore = score;
  };
  consider(unit.LockedTarget());
  std::ranges::for_each(unit.AvailableTargets(), consider);
  if (unit.sensor) std::ranges::for_each(unit.sensor->allDetectedEnemyUnits, consider);
  // With no candidate the lock is left as it is.
  if (best && best != unit.LockedTarget()) unit.LockOnToTarget(best);
}

int ArgumentedWeaponSystem::BombsFallingOn(const IUnit& target) const {
  return static_cast<int>(std::ranges::count_if(DropBomb::Active(), [&](Ref<DropBomb> bomb) {
    // Counts bombs in the air that were released by this weapon system and steer for this target;
    // those of other seats do not count.
    return bomb && bomb->ParentUnit() == this && bomb->gpsTarget == &target && !bomb->isExploded;
  }));
}

}  // namespace velkor
