#include "game/multiplayer/mp_ghost.h"

#include <map>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world_local.h"
#include "game/ai/ai.h"
#include "game/ai/heli/helicopter_ai_controller.h"
#include "game/ai/unit_ai.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/loadout/weapon_catalog.h"
#include "game/mission/spawnable_unit_database.h"
#include "game/multiplayer/mp_ghost_motion.h"
#include "game/replay/runtime/replay_events.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"
#include "game/units/air/jets_moving_parts.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/units/rotor/helicopter_physics.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/guided_missile_holder.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/missiles/rocket_pod.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

constexpr std::string_view DATABASE_FOLDER = "missions";
constexpr std::string_view DATABASE_NAME = "spawnable-units";
constexpr float GHOST_THROTTLE = 0.8f;  ///< what a ghost's engines show until its owner says otherwise
constexpr float GHOST_ROTOR_SPEED = 1;  ///< of full speed

using Munitions = std::map<std::string, Ref<SceneObject>, std::less<>>;

/// What ghosts are made from. It walks every unit and store template, so it is gathered only when first needed.
struct Templates {
  // Looked up on the first resolve. While it is not found, lookups give none and each new one
  // tries again.
  Ref<SpawnableUnitDatabase> units;
  // Unset means not gathered yet, while an empty map counts as gathered. A key can outlive its
  // template, so a found entry must still be tested for null.
  std::optional<Munitions> munitions;  ///< by the name of the munition's object
};

WorldLocal<Templates> templates;

// Adds what one template carries: guided missiles inside it, the bombs its holders drop and the
// rockets its pods fire. A store "aim-9" holding "Missile" yields the keys "Missile" and
// "aim-9/Missile"; a later store with its own "Missile" adds only its two-part key, because
// `try_emplace` leaves an existing entry alone, even one whose object is gone.
void GatherFrom(const SceneObject& prefab, Munitions& found) {
  const auto keep = [&](Ref<SceneObject> munition) {
    if (!munition) return;
    found.try_emplace(munition->Name(), munition);
    // Stores name their rounds alike ("Missile"): a round inside a template is also known by the two names.
    if (munition != &prefab) found.try_emplace(MpGhost::MunitionId(prefab.Name(), munition->Name()), munition);
  };
  // Inactive children count too, so a round that its template keeps switched off is still found.
  for (const auto missile : prefab.GetComponentsInChildren<GuidedMissile>(Search::IncludeInactive)) {
    keep(missile->Node());
  }
  for (const auto holder : prefab.GetComponentsInChildren<BombHolder>(Search::IncludeInactive)) {
    if (holder->dropBombPrefab) keep(holder->dropBombPrefab->Node());
  }
  for (const auto pod : prefab.GetComponentsInChildren<RocketPod>(Search::IncludeInactive)) keep(pod->rocketPrefab);
}

/// A round named after a store that no unit nor mountable weapon brings, as one that a bot's jet carries: looked up
/// once in the store's own template.
Ref<SceneObject> FindRoundInTemplate(std::string_view id, Munitions& found) {
  // The part before the slash names the store, but the whole id is the key: "aim-9/Missile" reads
  // the template "aim-9" and then looks for "aim-9/Missile".
  const auto slash = id.find('/');
  if (slash == std::string_view::npos) return {};
  const auto store = FindReplayTemplate(id.substr(0, slash));
  if (store) GatherFrom(*store, found);
  auto round = found.find(id);
  // The first gathering cannot refill a key that is present with a dead object, so that entry is
  // erased and the store is read once more.
  if (round != found.end() && !round->second && store) {
    found.erase(round);
    GatherFrom(*store, found);
    round = found.find(id);
  }
  return round == found.end() ? nullptr : round->second;
}

// Units are read before mountable weapons, so where both bring a round of the same plain name, the
// unit's one keeps it.
Munitions GatherMunitions(const SpawnableUnitDatabase& units) {
  Munitions found;
  for (const std::string& id : units.GetAllIds()) {
    if (const auto prefab = GameAssetCatalog::GetUnitPrefab(id)) GatherFrom(*prefab, found);
  }
  for (const auto definition : WeaponCatalog::Mountable()) {
    if (const auto prefab = definition->Prefab()) GatherFrom(*prefab, found);
  }
  return found;
}

void MarkAsGhost(IUnit& unit, Ref<SceneObject> prefab, Team team) {
  unit.sourcePrefab = prefab;
  unit.team = team;
  unit.isNetworkGhost = true;
  unit.SetEnabled(false);
}

/// Damage is still measured against the unit's own hit points, which the HUD and the armour scale by.
void MakeUndying(IUnit& unit) {
  // The reference must be taken before `maxHp` is overwritten. A unit of 1200 points keeps 1200
  // here, while its maximum and current points become 1,000,000. A second pass over the same unit
  // would store the million as its reference.
  unit.ghostHpReference = unit.maxHp;
  unit.maxHp = unit.currentHp = MpGhost::GHOST_HIT_POINTS;
}

/// Until its owner makes it a target again, no seeker finds it and it senses nothing.
void HideFromSensors(IUnit& unit) {
  if (unit.missileTarget) unit.missileTarget->SetActive(false);
  if (unit.sensor) unit.sensor->SetEnabled(false);
}

void MakeKinematic(IUnit& unit) {
  const auto body = unit.rigidbody;
  if (!body) return;
  // The speeds are cleared while the body is still dynamic, before the switch below; a body that
  // is already kinematic skips this.
  if (!body->IsKinematic()) {
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  body->SetKinematic(true);
  // The pose comes from the networked parent rather than from physics steps, so there is nothing
  // to interpolate between them.
  body->SetInterpolate(false);
}

// Switches off whatever would move the unit by itself. Each kind is tested by its own cast, so a
// unit passes through the blocks that fit it and skips the rest.
void StopFlight(Ref<IUnit> unit) {
  if (const auto ground = unit.As<GroundUnit>(); ground && ground->gearedVehicle) {
    ground->gearedVehicle->SetEnabled(false);
  }
  if (const auto jet = unit.As<AircraftKel>()) {
    if (jet->aircraft) jet->aircraft->SetEnabled(false);
    if (jet->airplane) jet->airplane->SetEnabled(false);
    jet->replayData.throttle = GHOST_THROTTLE;
    RefSet<SceneObject>& ghosts = *JetsMovingParts::ghostAircraft;
    // Entries whose aircraft have been destroyed are dropped before the new one is added, so the
    // shared set does not grow from match to match. The loop runs over a copy because `Remove`
    // changes the set itself.
    for (const auto gone : std::vector(ghosts.Items())) {
      if (!gone) ghosts.Remove(gone);
    }
    ghosts.Add(unit->Node());
  }
  if (const auto helicopter = unit.As<HelicopterKel>(); helicopter && helicopter->helicopterController) {
    helicopter->helicopterController->SetEnabled(false);
    helicopter->helicopterController->rotorSpeed = GHOST_ROTOR_SPEED;
  }
  if (const auto missile = unit.As<GuidedMissile>(); missile && missile->missileORVA) {
    missile->missileORVA->SetEnabled(false);
  }
  if (const auto bomb = unit.As<DropBomb>()) {
    // Without its hit colliders the copy of a bomb does not strike anything through them.
    if (bomb->hitCollider) bomb->hitCollider->SetEnabled(false);
    if (bomb->biggerHitCollider) bomb->biggerHitCollider->SetEnabled(false);
  }
}

void FollowMotion(Ref<IUnit> unit) {
  // Velocity is measured from a baseline, so it starts at the present pose and the copy's
  // placement does not count as movement.
  unit->ResetKinematicBaseline();
  const auto motion = unit->Node().AddComponent<MpGhostMotion>();
  motion->unit = unit;
  motion->jet = unit.As<AircraftKel>();
  const auto ground = unit.As<GroundUnit>();
  motion->vehicle = ground ? ground->gearedVehicle : nullptr;
}

// Always-ready turrets are told to let go of the trigger, the weapon systems are disabled, and a
// missile holder's launcher is disabled separately, being a component of its own.
void DisarmWeapons(ArgumentedWeaponSystem& weapons) {
  weapons.SetEnabled(false);
  for (const auto turret : weapons.alwaysReadyTurrets) {
    if (turret) turret->ReleaseTrigger();
  }
  for (const auto system : weapons.weaponSystems) {
    if (!system) continue;
    system->SetEnabled(false);
    const auto holder = system.As<GuidedMissileHolder>();
    if (holder && holder->missileLauncher) holder->missileLauncher->SetEnabled(false);
  }
}

/// Nobody sits in a ghost: its owner drives, flies and shoots it.
void DismissCrew(IUnit& unit) {
  const SceneObject& ghost = unit.Node();
  for (const auto ai : ghost.GetComponents<UnitAI>()) ai->SetEnabled(false);
  for (const auto ai : ghost.GetComponentsInChildren<Ai>(Search::IncludeInactive)) ai->SetEnabled(false);
  for (const auto ai : ghost.GetComponents<HelicopterAIController>()) ai->SetEnabled(false);
  const auto seats = unit.seatSystem;
  // Weapon systems are reached through the seats, so without a seat system there are none to
  // disarm here.
  if (!seats) return;
  seats->SetEnabled(false);
  for (const auto seat : seats->vehicleSeats) {
    if (seat && seat->argumentedWeaponSystem) DisarmWeapons(*seat->argumentedWeaponSystem);
  }
}

}  // namespace

std::string MpGhost::MunitionId(std::string_view templateName, std::string_view objectName) {
  return fmt::format("{}/{}", templateName, objectName);
}

Ref<SceneObject> MpGhost::ResolvePrefab(std::string_view idOrName) {
  Templates& known = *templates;
  if (!known.units) known.units = GameAssetCatalog::FindAsset<SpawnableUnitDatabase>(DATABASE_FOLDER, DATABASE_NAME);
  if (!known.units) return {};
  if (const auto prefab = SpawnableUnitDatabase::GetPrefab(idOrName)) return prefab;
  if (!known.munitions) known.munitions = GatherMunitions(*known.units);
  auto found = known.munitions->find(idOrName);
  if (found != known.munitions->end() && !found->second) {
    // The match that used its store has ended, and its templates were let go: they are read again.
    known.munitions = GatherMunitions(*known.units);
    // Assigning a new map invalidates the old iterator, so the id must be looked up again.
    found = known.munitions->find(idOrName);
  }
  // An entry that is still dead after the second reading falls through to the store's own
  // template.
  if (found != known.munitions->end() && found->second) return found->second;
  return FindRoundInTemplate(idOrName, *known.munitions);
}

Ref<SceneObject> MpGhost::Create(std::string_view idOrName, Ref<SceneObject> parent, Team team) {
  const auto prefab = ResolvePrefab(idOrName);
  if (!prefab) {
    Log::Error("[MpGhost] Unknown unit: {}", idOrName);
    return {};
  }
  // The copy is made inactive so that its components do not wake before the pose, the name and the
  // ghost flag are set.
  const auto ghost = InstantiateInactive(prefab, parent);
  ghost->SetPose(parent ? Pose{parent->Position(), parent->Rotation()} : Pose{});
  ghost->SetName(fmt::format("{}{}", NAME_PREFIX, idOrName));
  // Told before it wakes, as a missile that wakes without its rail must be.
  if (const auto unit = ghost->GetComponent<IUnit>()) unit->isNetworkGhost = true;
  // Follows the template's own active flag, so a template that is switched off gives a copy that
  // is switched off. Neutralizing comes after this, so that what the components start on waking is
  // stopped again.
  ghost->SetActive(prefab->IsActiveSelf());
  Neutralize(*ghost, prefab, team);
  return ghost;
}

void MpGhost::Neutralize(SceneObject& ghost, Ref<SceneObject> prefab, Team team) {
  const auto unit = ghost.GetComponent<IUnit>();
  if (!unit) return;
  // Sets the ghost flag again, since `Neutralize` can also be called on a copy that `Create` did
  // not make.
  MarkAsGhost(*unit, prefab, team);
  MakeUndying(*unit);
  HideFromSensors(*unit);
  MakeKinematic(*unit);
  StopFlight(unit);
  FollowMotion(unit);
  DismissCrew(*unit);
}

}  // namespace velkor
