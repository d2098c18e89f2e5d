/*
 * Runs a held weapon frame by frame: the cooldown falls, then either the reload advances or a
 * pulled trigger may fire, and the outcome is written to the figure's handling for it to pose.
 * Drawing and stowing are tasks that wait out the weapon's draw time.
 */
#include "engine/character/shooter.h"

#include "engine/base/scope_exit.h"
#include "engine/character/figure.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<ShooterWeapon, Shooter> registered;

constexpr float RECOIL_RECOVERY_RATE = 16;  // per second

}  // namespace

void ShooterWeapon::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, fireRate, magazineSize, reloadSeconds, drawSeconds, recoil, muzzlePosition, reloadSound);
}

void Shooter::Describe(Fields& fields) { VELKOR_FIELDS(fields, aim, handsSource); }

void Shooter::Awake() { _figure = Node().GetOrAddComponent<Figure>(); }

Task<> Shooter::Equip(Ref<ShooterWeapon> weapon) {
  co_await Seconds(weapon->drawSeconds);
  _weapon = weapon;
}

Task<> Shooter::Unequip() {
  // Cleared before the wait, so that nothing can be fired or reloaded while the weapon is put
  // away.
  const auto weapon = std::exchange(_weapon, {});
  if (!weapon) co_return;
  ExitSight();
  if (IsReloading() && handsSource) handsSource->Stop();
  // Has to end with the weapon, which is read for as long as a reload lasts.
  _reloadLeft = 0;
  _figure->handling.stowing = true;
  // Runs however the task ends, and the figure may be gone by then.
  const ScopeExit stowed([figure = _figure] {
    if (figure) figure->handling.stowing = false;
  });
  co_await Seconds(weapon->drawSeconds);
}

void Shooter::Reload() {
  if (!_weapon || IsReloading() || munition.total <= 0 || munition.inMagazine >= _weapon->magazineSize) return;
  _triggerPulled = false;
  // Even a reload of no length has to count as begun, since finishing it is what moves the rounds.
  _reloadLeft = Max(_weapon->reloadSeconds, Time::FIXED_DELTA);
  if (handsSource && _weapon->reloadSound) {
    handsSource->clip = _weapon->reloadSound;
    handsSource->Play();
  }
}

void Shooter::Update() {
  const float dt = Time::Delta();
  if (dt <= 0) return;
  // At 10 shots a second and frames of 0.03 s, the fourth frame leaves -0.02, and the next wait is
  // 0.08 instead of 0.1.
  _cooldownLeft = Max(_cooldownLeft, 0) - dt;  // what a frame overshoots counts toward the next shot
  if (IsReloading()) {
    AdvanceReload(dt);
  } else if (_weapon && _triggerPulled) {
    TryShoot();
  }
  ShowHandling(dt);
}

void Shooter::AdvanceReload(float dt) {
  _reloadLeft -= dt;
  if (IsReloading()) return;
  // With 12 of 30 in the magazine and 10 in reserve, 10 move over and make 22.
  const int rounds = std::min(munition.total, _weapon->magazineSize - munition.inMagazine);
  munition.total -= rounds;
  munition.inMagazine += rounds;
}

void Shooter::TryShoot() {
  if (_cooldownLeft > 0 || munition.inMagazine <= 0) return;
  _cooldownLeft += 1 / _weapon->fireRate;
  --munition.inMagazine;
  _lastShotFrame = Time::FrameCount();
  _figure->handling.recoil = _weapon->recoil;
}

void Shooter::ShowHandling(float dt) const {
  Figure::Handling& handling = _figure->handling;
  const auto grip = _figure->HeldGrip();
  // Dropped each frame, so that losing the grip, the aim or the sight ends the aiming.
  handling.sight.reset();
  if (grip && aim && grip->sights.contains(_sightId)) {
    handling.sight = grip->sights.at(_sightId);
    handling.aimPoint = aim->GetPoint(Node());
  }
  handling.recoil = Lerp(handling.recoil, 0, RECOIL_RECOVERY_RATE * dt);
  handling.reload = IsReloading() ? 1 - Clamp01(_reloadLeft / _weapon->reloadSeconds) : 0;
}

}  // namespace velkor
