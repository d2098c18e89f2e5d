// What damage to a part does to the vehicle's mobility, guns, systems and crew.

#include "engine/base/random.h"
#include "game/damage/tank_damage_model.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/weapons/guns/ammo_config.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

using enum ArmorHitOutcome;

constexpr float DRIVE_DAMAGED_POWER = 0.5f;
constexpr float TURRET_RING_TRAVERSE_FACTOR = 0.3f;
constexpr float TURRET_DRIVE_DESTROYED_TRAVERSE_FACTOR = 0.1f;
constexpr float AUTOLOADER_DAMAGED_RELOAD_FACTOR = 1.5f;
constexpr float LOADER_DOWN_RELOAD_FACTOR = 2.5f;
constexpr float AUTOLOADER_DOWN_RELOAD_FACTOR = 3.5f;
constexpr float ENGINE_FIRE_CHANCE = 0.5f;
constexpr float FUEL_FIRE_CHANCE_HOT = 0.7f;

/// At least once in three rolls.
float Boosted(float chance) { return 1 - Square(1 - chance) * (1 - chance); }

// Any one of these is enough; losing a single track stops the vehicle.
bool IsImmobile(const TankDamageFlags& flags) {
  return flags.trackLeftDestroyed || flags.trackRightDestroyed || flags.engineDestroyed || flags.transmissionDestroyed;
}

void KillRadar(Ref<SensorKel> radar) {
  if (!radar) return;
  radar->destroyed = true;
  radar->SetEnabled(false);
}

}  // namespace

// The boost applies to the finished chance: an engine's 0.5 becomes 1 - 0.5^3 = 0.875, and a fuel
// tank hit by HEAT or HE has at least 1 - 0.3^3 = 0.973. Other kinds do not catch fire.
float InternalModule::FireChance(AmmoKind round) const {
  if (kind == ModuleKind::Engine) return Boosted(ENGINE_FIRE_CHANCE);
  if (kind != ModuleKind::FuelTank) return 0;
  const bool hot = round == AmmoKind::HEAT || round == AmmoKind::HE;
  return Boosted(Max(fireChance, hot ? FUEL_FIRE_CHANCE_HOT : 0));
}

// Scales with the damage dealt, up to 1: a detonationChance of 0.2 is boosted to 0.488, and damage
// of 0.5 halves that to 0.244.
float InternalModule::DetonationChance(float damage) const { return Clamp01(damage) * Boosted(detonationChance); }

// Makes the random choices for a module hit, then queues them for the network and applies them.
// ApplyModuleDamage takes fire and detonation as settled facts and rolls neither itself, so the
// same arguments describe the same hit.
ArmorHitOutcome TankDamageModel::DamageModule(int index, float amount, AmmoKind round, Ref<IUnit> shooter,
                                              bool applyEffects, bool ignites) {
  // A dead module takes no more harm, except a fuel tank or an unspent rack, which can still burn
  // or go off.
  if (moduleHealth[index] <= 0 && !StillHolds(index)) return Penetration;
  const InternalModule& module = Module(index);
  const bool fire = ignites && Random().Chance(module.FireChance(round));
  const bool detonate = module.kind == ModuleKind::AmmoRack && Random().Chance(module.DetonationChance(amount));
  QueueNetHit(NetPart::Module, index, amount, fire, detonate);
  return Noted(ApplyModuleDamage(index, amount, shooter, applyEffects, fire, detonate));
}

// Health and most damage flags change whatever applyEffects says. The flag holds back what reaches
// further: fires, pending bursts, and the Apply methods that write to the drive, turrets, radars
// and holders.
ArmorHitOutcome TankDamageModel::ApplyModuleDamage(int index, float amount, Ref<IUnit> shooter, bool applyEffects,
                                                   bool fire, bool detonate) {
  if (moduleHealth[index] <= 0 && !StillHolds(index)) return Penetration;
  moduleHealth[index] = Max(0, moduleHealth[index] - amount);
  const bool destroyed = moduleHealth[index] <= 0;
  const ModuleKind kind = Module(index).kind;
  if (IsCrew(kind)) {
    // CrewDown looks for survivors by health, so the health must already have been lowered.
    if (destroyed) CrewDown(kind, applyEffects);
    return destroyed ? CrewOutcome(kind) : CrewWounded;
  }

  const auto apply = [&](void (TankDamageModel::*effect)()) {
    if (applyEffects) (this->*effect)();
  };
  switch (kind) {
    case ModuleKind::Engine:
      engineDamaged = true;
      // Or-ing keeps an engine that was destroyed by other means destroyed, even if this module
      // still has health.
      engineDestroyed |= destroyed;
      if (applyEffects && fire) StartFire(shooter, index);
      apply(&TankDamageModel::ApplyMobility);
      apply(&TankDamageModel::ApplySystems);
      return destroyed ? EngineDestroyed : EngineDamaged;
    case ModuleKind::Transmission:
      transmissionDamaged = true;
      transmissionDestroyed |= destroyed;
      apply(&TankDamageModel::ApplyMobility);
      return destroyed ? TransmissionDestroyed : TransmissionDamaged;
    case ModuleKind::FuelTank:
      if (applyEffects && fire) StartFire(shooter, index);
      return FuelTankHit;
    case ModuleKind::AmmoRack: return AmmoModuleHit(index, detonate, shooter, applyEffects);
    case ModuleKind::Breech:
      // A damaged breech still fires; only its destruction puts the gun out.
      if (!destroyed) return BreechDamaged;
      breechDestroyed = true;
      // GunWrecked reads this mark, so it has to be set before ApplyGun runs.
      if (const int gun = _modules[index].target; gun >= 0) _guns[gun].out = true;
      apply(&TankDamageModel::ApplyGun);
      return BreechDestroyed;
    case ModuleKind::TurretDrive:
      turretRingDamaged = true;
      turretDriveDestroyed |= destroyed;
      apply(&TankDamageModel::ApplyTraverse);
      return destroyed ? TurretDriveDestroyed : TurretRingDamaged;
    case ModuleKind::Autoloader:
      (destroyed ? autoloaderDown : autoloaderDamaged) = true;
      apply(&TankDamageModel::ApplyReload);
      return destroyed ? AutoloaderDestroyed : AutoloaderDamaged;
    case ModuleKind::Passenger:
    // These lose health but have no effect on how the vehicle works.
    case ModuleKind::Component: return Penetration;
    default:
      // Radars, launchers and power units end up here; ApplySystems finds the dead ones by their
      // health and target.
      if (destroyed) apply(&TankDamageModel::ApplySystems);
      return destroyed ? SystemDestroyed : SystemDamaged;
  }
}

// A detonation goes one of three ways. A module beyond the profile's own queues a burst if it
// holds explosive, a vented rack costs the ammunition, and any other rack knocks the vehicle out
// at once.
ArmorHitOutcome TankDamageModel::AmmoModuleHit(int index, bool detonate, Ref<IUnit> shooter, bool applyEffects) {
  ModuleState& rack = _modules[index];
  if (detonate) {
    moduleHealth[index] = 0;
    rack.rackSpent = true;
    if (index >= _profileModuleCount) {
      // Queued instead of resolved on the spot, since ApplyCollected may still be walking
      // _modulesHit.
      if (applyEffects && rack.def.explosiveKg > 0) _pendingBursts.push_back({index, shooter});
    } else if (rack.def.ventsBlast) {
      ammoLost = true;
    } else {
      knockedOut = detonated = true;
      return AmmoRackDetonated;
    }
  }
  // Reached by a hit that set nothing off as well as by a detonation the vehicle survives; both
  // start a fire.
  if (applyEffects) {
    ApplyGun();
    ApplySystems();
    StartFire(shooter, index);
  }
  return detonate ? AmmoRackDetonated : ArmorHitOutcome::AmmoRackHit;
}

/// Even when destroyed, it has something left to burn.
bool TankDamageModel::StillHolds(int index) const {
  const ModuleKind kind = Module(index).kind;
  // A rack at zero health can still detonate later, until rackSpent records that it has.
  return kind == ModuleKind::FuelTank || (kind == ModuleKind::AmmoRack && !_modules[index].rackSpent);
}

void TankDamageModel::CrewDown(ModuleKind kind, bool applyEffects) {
  if (kind == ModuleKind::Driver) {
    driverDown = true;
    if (applyEffects) ApplyMobility();
  } else if (kind == ModuleKind::Gunner) {
    gunnerDown = true;
    // The commander can take the gunner's place only if there is one and he is still up; the timer
    // starts here.
    if (!commanderDown && HasModule(ModuleKind::Commander)) {
      _gunnerSwapLeft = profile->commanderOverride ? GUNNER_OVERRIDE_SECONDS : GUNNER_SWAP_SECONDS;
    }
    if (applyEffects) ApplyGun();
  } else if (kind == ModuleKind::Commander) {
    commanderDown = true;
    _gunnerSwapLeft = 0;
    // If the commander was standing in for the gunner, the guns lose their operator again and must
    // be updated. Clearing _gunnerSwapLeft above also cancels a swap still under way.
    if (std::exchange(_gunnerReplaced, false) && applyEffects) ApplyGun();
  } else if (kind == ModuleKind::Loader) {
    loaderDown = true;
    if (applyEffects) ApplyReload();
  }

  // One living crew member, of any role, keeps the vehicle from being knocked out.
  for (int i = 0; i < ModuleCount(); ++i) {
    if (IsCrew(Module(i).kind) && moduleHealth[i] > 0) return;
  }
  knockedOut = true;
}

// Breaks the part here when effects apply, and otherwise queues the hit for the network. The
// outcome is noted and returned either way.
ArmorHitOutcome TankDamageModel::OuterHit(NetPart part, Ref<IUnit> shooter, bool applyEffects,
                                          ArmorHitOutcome outcome) {
  if (applyEffects) {
    BreakOuterPart(part, shooter);
  } else {
    QueueNetHit(part);
  }
  return Noted(outcome);
}

void TankDamageModel::BreakOuterPart(NetPart part, Ref<IUnit> shooter) {
  switch (part) {
    case NetPart::TrackLeft: trackLeftDestroyed = true; return ApplyMobility();
    case NetPart::TrackRight: trackRightDestroyed = true; return ApplyMobility();
    case NetPart::Tyres: tiresDamaged = true; return ApplyMobility();
    case NetPart::Gun: gunDamaged = true; return ApplyGun();
    // Sets gunDamaged too, because GunWrecked tests that flag and not barrelDestroyed.
    case NetPart::Barrel: barrelDestroyed = gunDamaged = true; return ApplyGun();
    case NetPart::TurretRing: turretRingDamaged = true; return ApplyTraverse();
    case NetPart::Engine:
      engineDestroyed = true;
      ApplyMobility();
      return StartFire(shooter, -1);
    case NetPart::Fire: return StartFire(shooter, -1);
    default: return;
  }
}

ArmorHitOutcome TankDamageModel::TrackHit(bool leftSide, bool applyEffects) {
  return OuterHit(leftSide ? NetPart::TrackLeft : NetPart::TrackRight, {}, applyEffects, TrackDestroyed);
}
ArmorHitOutcome TankDamageModel::TyreHit(bool applyEffects) {
  return OuterHit(NetPart::Tyres, {}, applyEffects, TiresDamaged);
}
ArmorHitOutcome TankDamageModel::GunHit(bool applyEffects) {
  return OuterHit(NetPart::Gun, {}, applyEffects, GunDamaged);
}
ArmorHitOutcome TankDamageModel::TurretRingHit(bool applyEffects) {
  return OuterHit(NetPart::TurretRing, {}, applyEffects, TurretRingDamaged);
}
ArmorHitOutcome TankDamageModel::EngineHit(Ref<IUnit> shooter, bool applyEffects) {
  return OuterHit(NetPart::Engine, shooter, applyEffects, EngineDestroyed);
}
ArmorHitOutcome TankDamageModel::BarrelHit(bool applyEffects) {
  barrelDestroyed = gunDamaged = true;  // a ghost shows it at once
  return OuterHit(NetPart::Barrel, {}, applyEffects, BarrelDestroyed);
}

void TankDamageModel::ApplyMobility() {
  // Runs before the vehicle test because CheckDisabled counts a unit without a vehicle as
  // immobile.
  CheckDisabled();
  if (!vehicle) return;
  const bool limping = engineDamaged || transmissionDamaged || tiresDamaged;
  // Damage does not add up: a hurt engine and hurt tyres together still leave half power. A lost
  // driver or an immobile vehicle gives 0.
  vehicle->driveMultiplier = IsImmobile(*this) || driverDown ? 0 : limping ? DRIVE_DAMAGED_POWER : 1;
}

// Works canNotFire out afresh from every cause, so a gun silenced for want of a gunner can fire
// again once _gunnerReplaced is set.
void TankDamageModel::ApplyGun() {
  const bool unmanned = gunnerDown && !_gunnerReplaced;
  for (int i = 0; i < std::ssize(_guns); ++i) {
    const GunState& gun = _guns[i];
    if (gun.turret)
      gun.turret->canNotFire = unmanned || gun.baseCanNotFire || GunWrecked(gun.leader) || GunOutOfAmmo(i);
  }
  CheckDisabled();
}

void TankDamageModel::ApplyTraverse() {
  float factor = turretRingDamaged ? TURRET_RING_TRAVERSE_FACTOR : 1;
  // The worse factor replaces the milder one. It multiplies the stored baseRotation, so repeated
  // calls do not slow the turret further.
  if (turretDriveDestroyed || noPower) factor = TURRET_DRIVE_DESTROYED_TRAVERSE_FACTOR;
  const auto ring = mainGun ? mainGun->horizontalRotatingObject : turretRoot;
  for (const GunState& gun : _guns) {
    // Fixed guns and those that turn on another mount keep their speed.
    const bool onRing = gun.turret && !gun.turret->isFixed && gun.turret->horizontalRotatingObject == ring;
    if (onRing) gun.turret->rotationSpeed = factor * gun.baseRotation;
  }
}

// Later tests override earlier ones instead of multiplying: a base cooldown of 8 becomes 12 with a
// damaged autoloader, 20 with the loader down and 28 with the autoloader down.
void TankDamageModel::ApplyReload() {
  float factor = autoloaderDamaged ? AUTOLOADER_DAMAGED_RELOAD_FACTOR : 1;
  if (loaderDown) factor = LOADER_DOWN_RELOAD_FACTOR;
  if (autoloaderDown) factor = AUTOLOADER_DOWN_RELOAD_FACTOR;
  if (mainGun) mainGun->cooldown = _mainGunCooldown * factor;
}

void TankDamageModel::ApplySystems() {
  bool hasPowerUnit = false;
  for (int i = 0; i < ModuleCount(); ++i) {
    const ModuleKind kind = Module(i).kind;
    const int target = _modules[i].target;
    // Has to precede the skip below, which passes over modules that still have health.
    hasPowerUnit |= kind == ModuleKind::PowerUnit && moduleHealth[i] > 0;
    if (moduleHealth[i] > 0 || target < 0) continue;
    if (kind == ModuleKind::SearchRadar || kind == ModuleKind::TrackRadar) KillRadar(_radars[target]);
    if (kind == ModuleKind::Launcher && _holders[target]) _holders[target]->destroyed = true;
  }
  for (int i = 0; i < std::ssize(_holders); ++i) {
    if (_holders[i] && HolderOutOfAmmo(i)) _holders[i]->destroyed = true;
  }

  // A vehicle with no radars does not lose power this way. The exchange yields the former state,
  // so radars and traverse are dealt with only at the moment power fails.
  const bool hadPower = !std::exchange(noPower, !_radars.empty() && engineDestroyed && !hasPowerUnit);
  if (hadPower && noPower) {
    std::ranges::for_each(_radars, KillRadar);
    ApplyTraverse();
  }
  CheckDisabled();
}

void TankDamageModel::CheckDisabled() {
  // Needs both movement and main armament gone. An earlier knockout is left alone, so
  // missionKilled stays false for one caused by crew or ammunition, and KnockoutOutcome can tell
  // them apart.
  if (!knockedOut && (!vehicle || IsImmobile(*this)) && MainArmamentLost()) knockedOut = missionKilled = true;
}

bool TankDamageModel::MainArmamentLost() const {
  bool armed = false, lost = false;
  for (int i = 0; i < std::ssize(_guns); ++i) {
    const GunState& gun = _guns[i];
    if (gun.baseCanNotFire) continue;
    armed = true;
    // Only a group's leader is judged, and only if it is the main gun or has a breech. Lesser guns
    // still count as arms, so losing none of the judged ones is not a loss.
    if (gun.leader != i || (gun.turret != mainGun && !HasBreech(i))) continue;
    if (!GunWrecked(i) && !GunOutOfAmmo(i)) return false;
    lost = true;
  }
  // A vehicle whose guns could not fire to begin with counts as having lost its armament, so
  // immobility alone disables it.
  if (_holders.empty()) return lost || !armed;

  for (int holder = 0; holder < std::ssize(_holders); ++holder) {
    bool served = false, wrecked = HolderOutOfAmmo(holder);
    for (int i = 0; i < ModuleCount(); ++i) {
      if (Module(i).kind != ModuleKind::Launcher || _modules[i].target != holder) continue;
      served = true;
      wrecked |= moduleHealth[i] <= 0;
    }
    // One working holder served by a launcher module is enough to stay in the fight; holders
    // without such a module are ignored.
    if (served && !wrecked) return false;
    lost |= served;
  }
  return lost;
}

bool TankDamageModel::GunWrecked(int gun) const {
  // gunDamaged and ammoLost concern the main gun alone; other guns are wrecked through their own
  // out mark.
  return _guns[gun].out || (_guns[gun].turret == mainGun && (gunDamaged || ammoLost));
}

bool TankDamageModel::GunOutOfAmmo(int gun) const {
  bool hasRack = false;
  for (int i = 0; i < ModuleCount(); ++i) {
    const ModuleState& rack = _modules[i];
    if (rack.def.kind != ModuleKind::AmmoRack || rack.feedsHolder || rack.target < 0) continue;
    const auto fed = _guns[rack.target].turret, turret = _guns[gun].turret;
    // Racks are matched by the turret's HUD name, so guns sharing a name share ammunition. One
    // rack with health left is enough, and a gun with no rack does not run out.
    if (!fed || !turret || fed->nameOnHUD != turret->nameOnHUD) continue;
    if (moduleHealth[i] > 0) return false;
    hasRack = true;
  }
  return hasRack;
}

/// It draws on the nearest of the racks that hold missiles.
bool TankDamageModel::HolderOutOfAmmo(int holder) const {
  if (!_holders[holder]) return true;
  bool empty = false;
  float least = INF;
  for (int i = 0; i < ModuleCount(); ++i) {
    if (!_modules[i].feedsHolder) continue;
    const float distance = DistanceSquared(RuntimeBox(i).WorldCenter(), _holders[holder]->Position());
    // Compares before least is updated: a full rack at squared distance 9 gives false, then a dead
    // one at 4 gives true. On a tie the first rack stands, and with no missile rack the holder is
    // not empty.
    if (distance < least) empty = moduleHealth[i] <= 0;
    least = Min(least, distance);
  }
  return empty;
}

bool TankDamageModel::HasBreech(int gun) const {
  return std::ranges::any_of(_modules, [gun](const ModuleState& module) {
    return module.def.kind == ModuleKind::Breech && module.target == gun;
  });
}

ArmorHitOutcome TankDamageModel::KnockoutOutcome() const { return missionKilled ? VehicleDisabled : VehicleKnockedOut; }

bool TankDamageModel::Disarmed() const {
  // A vehicle without guns counts as disarmed, as all_of is true for an empty list.
  return std::ranges::all_of(_guns, [](const GunState& gun) { return !gun.turret || gun.turret->canNotFire; });
}

bool TankDamageModel::RadarDown(SensorRole role) const {
  return std::ranges::any_of(_radars,
                             [role](Ref<SensorKel> radar) { return radar && radar->role == role && radar->destroyed; });
}

int TankDamageModel::LaunchersDown() const {
  return static_cast<int>(std::ranges::count_if(_holders, [](auto holder) { return holder && holder->destroyed; }));
}

bool TankDamageModel::IsCrewWounded(ModuleKind kind) const {
  for (int i = 0; i < ModuleCount(); ++i) {
    // A crew member at zero health is down, not wounded, and does not count here.
    if (Module(i).kind == kind && moduleHealth[i] > 0 && moduleHealth[i] < ModuleMaxHealth(kind)) return true;
  }
  return false;
}

float TankDamageModel::FightLeft() const {
  if (knockedOut) return 0;
  float crew = 0, crewWhole = 0;
  for (int i = 0; i < ModuleCount(); ++i) {
    const ModuleKind kind = Module(i).kind;
    if (!IsCrew(kind)) continue;
    crew += Max(0, moduleHealth[i]);
    crewWhole += ModuleMaxHealth(kind);
  }
  // Four crew of equal full health, one of them at half, give 3.5 / 4 = 0.875. Without crew
  // modules the share is 1.
  float left = crewWhole > 0 ? crew / crewWhole : 1;
  // A fire in a module caps the result by the time it has left; one started with index -1 does
  // not.
  if (onFire && _fireModule >= 0) left = Min(left, _fireLeft / FIRE_SECONDS);
  return Clamp01(left);
}

}  // namespace velkor
