/*
 * Decides in each LateUpdate whether a targeting sensor's laser is on and where its spot lies. It
 * takes the unit from the sensor, looks for a selected laser-guided weapon, then traces the beam
 * against the locked target; a condition that fails ends in StopLasing. A per-world list of the
 * enabled designators lets LasingFor find the one at work for a unit.
 */
#include "game/weapons/sensors/laser_designator.h"

#include <algorithm>
#include <array>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/loadout/weapon_catalog.h"
#include "game/loadout/weapon_definition.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/sensors/aircraft_sensor_controller.h"
#include "game/weapons/sensors/laser_spot_marker.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<LaserDesignator> registered;

constexpr QueryFilter SPOT_FILTER{~LayerMask::Of(2, 5, 6, 7, 8, 9, 21, 31), Triggers::Ignore};

WorldLocal<std::vector<Ref<LaserDesignator>>> activeDesignators;

/// The first thing in the beam, other than the owner and any bomb or missile.
std::optional<RayHit> TraceBeam(const Ray& beam, float length, const IUnit& owner) {
  std::array<RayHit, 16> buffer;
  // The loop returns the first hit that it accepts, so it relies on the hits coming nearest first.
  for (const RayHit& hit : Physics::RaycastAll(beam, length, buffer, SPOT_FILTER)) {
    const Ref<IUnit> struck = IUnit::Of(*hit.collider);
    const bool isMunition = struck && struck->GetUnitType() == UnitType::MissileProjectile;
    // Land and buildings belong to no unit, so struck is null there and they stop the beam like
    // any other obstacle.
    if (!isMunition && !hit.collider->Node().IsUnder(owner.Node())) return hit;
  }
  return {};
}

}  // namespace

void LaserDesignator::Describe(Fields& fields) { VELKOR_FIELDS(fields, sensorController); }

const std::vector<Ref<LaserDesignator>>& LaserDesignator::Active() { return *activeDesignators; }

Ref<LaserDesignator> LaserDesignator::LasingFor(Ref<IUnit> owner) {
  for (const auto designator : *activeDesignators) {
    if (designator->isLasing && designator->unit == owner) return designator;
  }
  return {};
}

void LaserDesignator::StopLasing() {
  isLasing = false;
  spotTarget = {};
  if (_marker) _marker->SetEnabled(false);
}

void LaserDesignator::Awake() {
  if (!sensorController) sensorController = GetComponent<AircraftSensorController>();
  // The spot is a world position, so it has to move with the origin or it would be off by delta
  // until the next trace.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) { spotPosition += delta; });
}

void LaserDesignator::OnEnable() { activeDesignators->push_back(this); }

void LaserDesignator::LateUpdate() {
  unit = sensorController && sensorController->sensorKel ? sensorController->sensorKel->Unit() : nullptr;
  ReadSelectedWeapon();
  // The order matters: laserWeaponSelected is true only when a living unit was found, and that
  // unit came from sensorController, so neither is null in the tests after it.
  if (!laserWeaponSelected || !unit->HasLockedTarget() || !sensorController->InStt()) return StopLasing();
  Lase(*unit->LockedTarget());
}

void LaserDesignator::OnDisable() {
  std::erase(*activeDesignators, Ref(this));
  StopLasing();
}

void LaserDesignator::ReadSelectedWeapon() {
  // Both flags are cleared first, so that each early return below leaves them false.
  laserWeaponSelected = laserWeaponHasAmmo = false;
  if (!unit || !unit->IsAlive() || !unit->seatSystem) return;
  const Ref<VehicleSeat> playerSeat = unit->seatSystem->GetPlayerSeat();
  for (const auto seat : unit->seatSystem->vehicleSeats) {
    // With a player aboard only his seat counts; otherwise the first seat with a laser-guided
    // weapon selected decides.
    if (!seat || !seat->argumentedWeaponSystem || (playerSeat && seat != playerSeat)) continue;
    const Ref<WeaponSystem> weapon = seat->argumentedWeaponSystem->CurrentWeapon();
    if (!IsLaserGuided(weapon)) continue;
    laserWeaponSelected = true;
    // An empty weapon still counts as selected, and LateUpdate asks only for the selection, so
    // running out of ammunition does not switch the laser off.
    laserWeaponHasAmmo = weapon->GetAmmoCount() > 0;
    return;
  }
}

bool LaserDesignator::IsLaserGuided(Ref<WeaponSystem> weapon) {
  if (!weapon) return false;
  const auto known = std::ranges::find(_laserGuided, weapon, &std::pair<Ref<WeaponSystem>, bool>::first);
  if (known != _laserGuided.end()) return known->second;
  const Ref<WeaponDefinition> definition = WeaponCatalog::DefinitionOf(weapon);
  // A weapon without a definition is stored as not laser-guided, and that answer is kept like any
  // other.
  return _laserGuided.emplace_back(weapon, definition && definition->seekerType == WeaponSeekerType::Laser).second;
}

void LaserDesignator::Lase(IUnit& target) {
  const Ray beam{sensorController->targetTransform->Position(), sensorController->targetTransform->Forward()};
  const float range = Distance(beam.origin, target.Position());
  const std::optional<RayHit> hit = TraceBeam(beam, range + SPOT_OVERSHOOT, *unit);
  // If the beam meets nothing, the spot is put on it at the target's range.
  spotPosition = hit ? hit->point : beam.origin + beam.direction * range;

  // A hit on the ground 8 m from the target's position still counts, one 12 m away does not; a hit
  // on the target's own colliders counts at any distance.
  const bool onTarget = (hit && hit->collider->Node().IsUnder(target.Node())) ||
                        Distance(spotPosition, target.Position()) <= SPOT_ON_TARGET_RADIUS;
  // Each frame off target pushes the deadline on, so the laser returns only after an unbroken 0.3
  // s of good aim: last off at 5.0 s, it stays dark until 5.3 s.
  if (!onTarget) _suspendedUntil = Time::Now() + REACQUIRE_DELAY;
  if (Time::Now() < _suspendedUntil) return StopLasing();

  isLasing = true;
  spotTarget = target;
  if (!_marker) _marker = SceneObject::Create("laser_spot", Node())->AddComponent<LaserSpotMarker>();
  _marker->Show(beam.origin, spotPosition + (hit ? hit->normal : -beam.direction) * SPOT_SURFACE_OFFSET);
}

}  // namespace velkor
