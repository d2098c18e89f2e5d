/*
 * Makes one missile launcher usable as a weapon. Each frame it copies the chosen mode to the
 * missile on the rail and reports whether there is one; TryFire launches it, remembers it and
 * warns its target. The remembered missile later decides whether a refill is due and serves as the
 * pattern for the new one.
 */
#include "game/weapons/missiles/guided_missile_holder.h"

#include "engine/scene/register.h"
#include "game/weapons/aim_point_designator.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_mode_selector.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"

namespace velkor {
namespace {
const RegisterTypes<GuidedMissileHolder> registered;
}  // namespace

void GuidedMissileHolder::Describe(Fields& fields) {
  WeaponSystem::Describe(fields);
  VELKOR_FIELDS(fields, missileLauncher, missileData, currentMode, playerRefill);
}

void GuidedMissileHolder::Validate() const {
  if (!missileLauncher) throw FieldError("missileLauncher", "is required");
}

void GuidedMissileHolder::OnEnable() { missileLauncher->SetEnabled(true); }

void GuidedMissileHolder::OnDisable() {
  // A launcher that is still guiding a missile in flight stays enabled, because its Update keeps
  // moving the point that the missile steers for.
  if (!missileLauncher->IsWaitingDetonation()) missileLauncher->SetEnabled(false);
}

void GuidedMissileHolder::Update() {
  const auto missile = missileLauncher->currentMissile;
  ready = static_cast<bool>(missile);
  // A selector on the parent wins each frame, so a value set in currentMode lasts only without
  // one.
  if (parent && parent->missileModeSelector) currentMode = parent->missileModeSelector->currentMode;
  if (missile) missile->mode = currentMode;

  // A sight that came with the store does not hang under the seat that aims it.
  const auto sight = missileLauncher->Designator().GetComponent<AimPointDesignator>();
  if (sight && !sight->weaponSystem) sight->weaponSystem = parent;
}

int GuidedMissileHolder::TryFire(Vec3, bool) {
  // It is read before Launch, which takes it off the queue and may make the next missile current.
  const auto missile = missileLauncher->currentMissile;
  if (destroyed || !missileLauncher->Launch(parent)) return 0;
  lastFiredMissile = missile;
  RegisterMissileApproachOnTarget(missile);
  return 1;
}

void GuidedMissileHolder::RegisterMissileApproachOnTarget(Ref<MissileORVA> missile) {
  if (const auto target = missile ? missile->ResolveTargetUnit() : Ref<IUnit>()) missile->Warn(*target);
}

int GuidedMissileHolder::GetAmmoCount() const {
  const auto missile = missileLauncher->currentMissile;
  // A beam rider stays current after it has left, so being current is not enough to count as
  // ammunition.
  return missile && !missile->IsLaunched() && missile->Node().IsActiveSelf() ? 1 : 0;
}

bool GuidedMissileHolder::IsLockedOn() const {
  return missileLauncher->currentMissile && missileLauncher->currentMissile->actualTarget;
}

bool GuidedMissileHolder::CanRefill() const {
  return !missileLauncher->currentMissile && lastFiredMissile && !lastFiredMissile->Node().IsActiveSelf();
}

void GuidedMissileHolder::RefillMissile() {
  // Clearing the reference makes the refill happen once for each spent missile; a second call
  // finds nothing and returns.
  const auto spent = std::exchange(lastFiredMissile, {});
  if (!spent) return;
  const auto missile = InstantiateInactive(spent->Node(), spent->laucherSlot)->GetComponent<MissileORVA>();
  missile->Node().SetName(spent->Name());
  missile->SetEnabled(true);
  missile->Node().SetActive(true);
  if (const auto unit = Unit()) missile->guidedMissileForIUnit->team = unit->team;
  missile->guidedMissileForIUnit->SetParentUnit(parent);
  // The copy was enabled above for its activation. Here it takes the launcher's own state, so a
  // launcher that is off does not leave its missile on.
  missile->SetEnabled(missileLauncher->IsEnabled());
  MunitionEvents::Get().missileCreated(*missile);
}

}  // namespace velkor
