#pragma once

#include <string_view>

// The words of the armour model, and the small rules that depend on nothing else.

namespace velkor {

enum class ArmorPart { Hull, Turret, Gun, Track };

/// The kind of armour that a hit meets.
enum class ArmorZoneKind {
  HullFront,
  HullSide,
  HullRear,
  HullRoof,
  EngineDeck,
  TurretFront,
  TurretSide,
  TurretRear,
  TurretRoof,
  Track,
  Gun,
  Exposed,
  HullLowerSide,
  HullLowerFront,
};

enum class ModuleKind {
  Driver,
  Gunner,
  Commander,
  Loader,
  Engine,
  Transmission,
  FuelTank,
  AmmoRack,
  Breech,
  TurretDrive,
  Autoloader,
  Operator,
  SearchRadar,
  TrackRadar,
  Sight,
  FireControl,
  PowerUnit,
  Launcher,
  Passenger,
  Component,
};

/// The result of a hit or, after `Penetration`, of one of its effects.
enum class ArmorHitOutcome {
  None,
  Ricochet,
  NonPenetration,
  Penetration,
  CrewHit,
  TrackDestroyed,
  EngineDestroyed,
  GunDamaged,
  TurretRingDamaged,
  AmmoRackHit,
  AmmoRackDetonated,
  TiresDamaged,
  DriverKnockedOut,
  GunnerKnockedOut,
  CommanderKnockedOut,
  LoaderKnockedOut,
  TransmissionDestroyed,
  FuelTankHit,
  VehicleKnockedOut,
  AutoloaderDamaged,
  CrewWounded,
  EngineDamaged,
  TransmissionDamaged,
  BreechDamaged,
  BreechDestroyed,
  BarrelDestroyed,
  TurretDriveDestroyed,
  AutoloaderDestroyed,
  OperatorKnockedOut,
  SystemDamaged,
  SystemDestroyed,
  VehicleDisabled,
  Fire,
};

/// The rank, 0..10, that decides which of two outcomes is reported.
int Severity(ArmorHitOutcome outcome);
inline ArmorHitOutcome Worse(ArmorHitOutcome a, ArmorHitOutcome b) { return Severity(a) < Severity(b) ? b : a; }
inline bool Harmful(ArmorHitOutcome outcome) { return Severity(outcome) != 0; }
constexpr bool IsEffect(ArmorHitOutcome outcome) { return outcome > ArmorHitOutcome::Penetration; }
constexpr bool IsStopped(ArmorHitOutcome outcome) {
  return outcome == ArmorHitOutcome::Ricochet || outcome == ArmorHitOutcome::NonPenetration;
}
bool IsCrewOutcome(ArmorHitOutcome outcome);
ArmorHitOutcome CrewOutcome(ModuleKind kind);  ///< of losing that crewman

constexpr bool IsCrew(ModuleKind kind) { return kind <= ModuleKind::Loader || kind == ModuleKind::Operator; }
constexpr bool IsPerson(ModuleKind kind) { return IsCrew(kind) || kind == ModuleKind::Passenger; }
float ModuleMaxHealth(ModuleKind kind);
float ExposedSkinMm(ModuleKind kind);  ///< the cover that it has outside the armour
bool StopsFragments(ModuleKind kind);
/// "DRV", "GNR", "CMD", "LDR" or "OPR"; empty for what is not crew.
std::string_view CrewLabel(ModuleKind kind);

}  // namespace velkor
