// The rules by which a seat fires what hangs on its pylons: rockets, missiles and bombs.

#include "engine/scene/clock.h"
#include "game/weapons/argumented_weapon_system.h"

namespace velkor {

// TODO(guns): the gaps below wait for the headers of the holders.

void ArgumentedWeaponSystem::AdoptStore(WeaponSystem&) {}
void ArgumentedWeaponSystem::StowMissiles() const {}
void ArgumentedWeaponSystem::ReadySelectedStore() {}
void ArgumentedWeaponSystem::UpdateMissileRefill() {}
bool ArgumentedWeaponSystem::FindMissileToFire(WeaponType&) { return true; }

bool ArgumentedWeaponSystem::FireRockets(WeaponType& type) {
  int rockets = 0;
  for (const auto pod : type.systems) {
    if (pod) rockets += pod->TryFire({}, false);
  }
  return rockets > 0;
}

bool ArgumentedWeaponSystem::FireMissile(WeaponType& type) {
  if (!type.current || !type.current->ready || type.current->TryFire({}, false) < 1) return false;
  Advance(type);
  return true;
}

bool ArgumentedWeaponSystem::ReleaseBomb(WeaponType& type) {
  if (!_isFiring) {
    _rippleReleasedThisPull = false;
    _nextRippleReleaseTime = Time::Now() + RIPPLE_HOLD_DELAY;
  } else if (Time::Now() < _nextRippleReleaseTime) {
    return false;
  }
  if (!type.current || !type.current->ready || type.current->TryFire({}, false) < 1) return false;
  _rippleReleasedThisPull = true;
  if (_isFiring) _nextRippleReleaseTime = Time::Now() + RIPPLE_INTERVAL;
  Advance(type);
  return true;
}

}  // namespace velkor
