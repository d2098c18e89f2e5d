/*
 * Holds the fixed tables and rules of the armour model: how outcomes rank, which of them concern
 * crew, and how much health, cover and stopping power each kind of module has. The functions keep
 * no state and depend only on their argument.
 */
#include "game/damage/armor_types.h"

namespace velkor {

// Outcomes not listed, among them Ricochet, NonPenetration and CrewHit, rank 0 and so do not count
// as Harmful. Equal ranks are common, and Worse then keeps its first argument.
int Severity(ArmorHitOutcome outcome) {
  using enum ArmorHitOutcome;
  switch (outcome) {
    case Penetration: return 1;
    case BreechDamaged: return 2;
    case CrewWounded:
    case SystemDamaged: return 3;
    case TrackDestroyed:
    case GunDamaged:
    case TurretRingDamaged:
    case TiresDamaged:
    case AutoloaderDamaged:
    case EngineDamaged:
    case TransmissionDamaged: return 4;
    case FuelTankHit:
    case BreechDestroyed:
    case BarrelDestroyed:
    case TurretDriveDestroyed:
    case AutoloaderDestroyed:
    case SystemDestroyed: return 5;
    case EngineDestroyed:
    case AmmoRackHit:
    case TransmissionDestroyed: return 6;
    case CommanderKnockedOut:
    case LoaderKnockedOut:
    case OperatorKnockedOut: return 7;
    case DriverKnockedOut:
    case GunnerKnockedOut: return 8;
    case Fire: return 9;
    case AmmoRackDetonated:
    case VehicleKnockedOut:
    case VehicleDisabled: return 10;
    default: return 0;
  }
}

bool IsCrewOutcome(ArmorHitOutcome outcome) {
  using enum ArmorHitOutcome;
  // The range relies on the four knocked-out values from Driver to Loader standing next to each
  // other in the enum. Operator and wounded crew are declared elsewhere and must be named.
  return (outcome >= DriverKnockedOut && outcome <= LoaderKnockedOut) || outcome == CrewWounded ||
         outcome == OperatorKnockedOut;
}

ArmorHitOutcome CrewOutcome(ModuleKind kind) {
  using enum ArmorHitOutcome;
  switch (kind) {
    case ModuleKind::Driver: return DriverKnockedOut;
    case ModuleKind::Gunner: return GunnerKnockedOut;
    case ModuleKind::Commander: return CommanderKnockedOut;
    case ModuleKind::Operator: return OperatorKnockedOut;
    // Covers the loader but also anything that is not crew, so the kind should be checked with
    // IsCrew first.
    default: return LoaderKnockedOut;
  }
}

std::string_view CrewLabel(ModuleKind kind) {
  switch (kind) {
    case ModuleKind::Driver: return "DRV";
    case ModuleKind::Gunner: return "GNR";
    case ModuleKind::Commander: return "CMD";
    case ModuleKind::Loader: return "LDR";
    case ModuleKind::Operator: return "OPR";
    default: return {};
  }
}

float ModuleMaxHealth(ModuleKind kind) {
  using enum ModuleKind;
  switch (kind) {
    case Engine: return 2.5f;
    case Transmission:
    case FuelTank:
    case Breech:
    case PowerUnit: return 2;
    case TurretDrive:
    case Autoloader:
    case SearchRadar:
    case TrackRadar:
    case Launcher:
    case Component: return 1.5f;
    case Sight: return 0.5f;
    // People, ammunition racks and fire control take this value. The x-ray compares health with
    // this maximum: an engine at 2 of 2.5 shows as damaged.
    default: return 1;
  }
}

float ExposedSkinMm(ModuleKind kind) {
  if (IsPerson(kind)) return 0.5f;
  return kind == ModuleKind::AmmoRack || kind == ModuleKind::Launcher ? 3 : 2;
}

bool StopsFragments(ModuleKind kind) {
  using enum ModuleKind;
  // Fragments pass through people and light equipment to whatever lies behind.
  return !IsPerson(kind) && kind != Sight && kind != FireControl && kind != Component;
}

}  // namespace velkor
