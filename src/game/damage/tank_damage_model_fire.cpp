// What goes on between hits: fire, ammunition that cooks off, a change of gunner, and the scorching of the wreck.

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/unit.h"
#include "game/damage/burst_resolver.h"

namespace velkor {
namespace {

// Runs what continues between hits. Each frame, Update refreshes the scorching, sets off waiting
// ammunition bursts, counts down the gunner's replacement and lets the fire burn; during a replay
// it stops after the scorching. Bursts and fire can both end in Kill. On a network ghost the fire
// is shown but does no damage here.
constexpr float FIRE_DAMAGE_PER_SECOND = 0.025f;  // share of its hit points, for a fire in no module
constexpr float FIRE_REACH = 1.2f;                // metres
constexpr float FIRE_MODULE_DAMAGE_PER_SECOND = 0.1f;

}  // namespace

void TankDamageModel::Update() {
  UpdateScorch();
  if (IsReplaying()) return;
  if (unit->IsAlive()) SlotBursts();
  // Asked again, since a burst may just have killed the unit.
  if (!unit->IsAlive()) return StopFire();

  if (_gunnerSwapLeft > 0 && (_gunnerSwapLeft -= Time::Delta()) <= 0) {
    _gunnerReplaced = true;
    if (!unit->isNetworkGhost) ApplyGun();
  }
  if (onFire && !unit->isNetworkGhost) Burn(Time::Delta());
}

void TankDamageModel::StartFire(Ref<IUnit> shooter, int module) {
  _fireShooter = shooter;
  _fireLeft = FIRE_SECONDS;
  _fireModule = module;
  // A second fire restarts the clock and takes over module and shooter, but lights no second
  // effect.
  if (onFire) return;
  Noted(ArmorHitOutcome::Fire);
  LightFire();
}

SceneObject& TankDamageModel::SmokePoint() {
  if (!engineSmokePoint) AddSmokePoint();
  return *engineSmokePoint;
}

void TankDamageModel::LightFire() {
  onFire = true;
  MatchEvents::Get().burnChanged(*unit, SmokePoint(), true);
  if (const auto pools = MyPoolManager::Instance) {
    _fireEffect = MyPoolManager::Spawn(pools->aircraftOnFireEffects.GetRandom(), engineSmokePoint->Position(), {},
                                       engineSmokePoint);
  }
}

void TankDamageModel::StopFire() {
  if (!std::exchange(onFire, false)) return;
  MatchEvents::Get().burnChanged(*unit, engineSmokePoint, false);
  const auto effect = std::exchange(_fireEffect, {});
  if (effect && effect->Parent() == engineSmokePoint) MyPoolManager::DespawnImmediate(effect);  // unless it ran out
}

void TankDamageModel::Burn(float dt) {
  _fireLeft -= dt;
  if (_fireModule < 0) {
    // Over the full 12 seconds this costs 12 * 0.025 = 30 % of the reference hit points. A fire in
    // a module takes none, but knocks the vehicle out when its time is up.
    unit->currentHp -= dt * FIRE_DAMAGE_PER_SECOND * ReferenceMaxHp(*unit);
  } else {
    BurnModules(dt);
    knockedOut |= _fireLeft <= 0;
  }
  const bool fatal = _fireModule < 0 ? unit->currentHp <= 0 : knockedOut;
  if (fatal) Kill(_fireShooter, engineSmokePoint->Position());
  if (fatal || _fireLeft <= 0) StopFire();
}

void TankDamageModel::BurnModules(float dt) {
  const Vec3 seat = RuntimeBox(_fireModule).WorldCenter();
  const float damage = dt * FIRE_MODULE_DAMAGE_PER_SECOND;
  for (int i = 0; i < ModuleCount(); ++i) {
    if (DistanceSquared(RuntimeBox(i).WorldCenter(), seat) > Square(FIRE_REACH)) continue;
    const float cookOffChance = Module(i).DetonationChance(1);
    float& health = moduleHealth[i];
    if (Module(i).kind != ModuleKind::AmmoRack) {
      if (health > 0) DamageModule(i, damage, AmmoKind::HE, _fireShooter, true, false);
    } else if (health > 0) {
      health = Max(0, health - damage);
      if (health <= 0) AmmoModuleHit(i, Random().Chance(cookOffChance), _fireShooter, true);
    } else if (StillHolds(i) && Random().Chance(cookOffChance * dt / FIRE_SECONDS)) {
      // A rack already at zero rolls afresh each frame, with its chance spread over the fire's
      // length: 0.6 at 0.02 s a frame is 0.001 a roll.
      AmmoModuleHit(i, true, _fireShooter, true);
    }
  }
}

/// Racks that these bursts set off wait for the next frame.
void TankDamageModel::SlotBursts() {
  for (const auto [module, shooter] : std::exchange(_pendingBursts, {})) {
    const Warhead warhead{.explosiveKg = Module(module).explosiveKg, .name = Module(module).name};
    const ModuleBox& box = RuntimeBox(module);
    BurstResolver(*this, warhead, {box.WorldCenter(), -box.frame->Up()}, shooter, true).Explode(0);
    if (!knockedOut) continue;
    // A knockout ends the chain: the remaining bursts, newly queued ones included, are dropped.
    _pendingBursts.clear();
    return Kill(shooter, box.WorldCenter());
  }
}

void TankDamageModel::Kill(Ref<IUnit> killer, Vec3 at) {
  // A vehicle with modules may still have all its hit points when it is knocked out, so they are
  // taken here.
  unit->currentHp = 0;
  unit->Dead(killer, false, at);
}

void TankDamageModel::UpdateScorch() {
  const bool scorched = burnt && !unit->IsAlive();
  // Acts only on a change, so the renderers are not handled every frame, and a unit that lives
  // again is restored.
  if (scorched == _scorch.IsApplied()) return;
  if (scorched) {
    _scorch.Apply(bodyRenderers);
  } else {
    _scorch.Restore();
  }
}

}  // namespace velkor
