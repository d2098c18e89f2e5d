/*
 * Turns a chosen weapon name into stores that hang on a vehicle. A swap, whether on waking or for
 * a later choice, ends in one exchange step that brings the weapon system's list, the unit's
 * jammers and sensors and the hardpoint's own record into line. Once awake, a hardpoint keeps a
 * root object, if only a placeholder, because the next swap takes its parent and pose from it.
 * ApplyOne leaves the weapon system to be initialised again by FinishMounting, so that several
 * changes cost one pass.
 */
#include <algorithm>

#include "engine/base/lists.h"
#include "game/core/match_events.h"
#include "game/core/runtime/unit.h"
#include "game/loadout/weapon_catalog.h"
#include "game/loadout/weapon_loadout.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/sensors/jammer_system.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

// Null for a name the catalog does not know as mountable; the callers then keep what hangs there.
Ref<SceneObject> MountableTemplate(std::string_view name) {
  const auto definition = WeaponCatalog::FindMountable(name);
  return definition ? definition->Prefab() : Ref<SceneObject>();
}

Ref<SceneObject> MakePlaceholder(const WeaponHardpoint& hardpoint, Ref<SceneObject> parent) {
  return SceneObject::Create("Empty_" + hardpoint.id, parent);
}

void CopyLocalPose(const SceneObject& from, SceneObject& to) {
  to.SetLocalPosition(from.LocalPosition());
  to.SetLocalRotation(from.LocalRotation());
}

// A pylon is enough, even with zero offsets. Without one, a zero position and zero angles together
// mean that no socket is given.
bool HasSocket(const WeaponHardpoint& hardpoint) {
  return hardpoint.pylon || hardpoint.socketLocalPosition != Vec3::ZERO || hardpoint.socketLocalEuler != Vec3::ZERO;
}

/// The point that is marked, or else the model's own: one that an heir brings in through "nodes" comes too late to be
/// marked.
Ref<SceneObject> AttachPointOf(const SceneObject& store) {
  const auto marker = store.GetComponentInChildren<WeaponAttachPoint>(Search::IncludeInactive);
  return marker ? Ref(marker->Node()) : store.FindDescendant("Lug");
}

void SeatInSocket(SceneObject& store, const SceneObject& lug, const WeaponHardpoint& hardpoint) {
  // Turning the store by the inverse of the lug's own rotation leaves the lug, not the store's
  // origin, aligned with the socket: a lug pitched 10 degrees in its store pitches the store by
  // -10 in a level socket. The move comes second because the turn shifts the lug.
  const Quat lugInStore = store.Rotation().Inverse() * lug.Rotation();
  store.SetLocalRotation(Quat::Euler(hardpoint.socketLocalEuler) * lugInStore.Inverse());
  store.Move(store.Parent()->TransformPoint(hardpoint.socketLocalPosition) - lug.Position());
}

/// The new ones stand where the first of the old ones stood, or else last.
void Splice(std::vector<Ref<WeaponSystem>>& list, std::span<const Ref<WeaponSystem>> old,
            std::span<const Ref<WeaponSystem>> fresh) {
  // The old systems mark the place, so they are erased only after the insertion. With B and C old
  // and X new, A B C D becomes A X B C D and then A X D. With no old ones the search ends at the
  // end of the list, and X is appended.
  list.insert(std::ranges::find_first_of(list, old), fresh.begin(), fresh.end());
  std::erase_if(list, [&](Ref<WeaponSystem> system) { return std::ranges::count(old, system) > 0; });
}

}  // namespace

void WeaponLoadout::Awake() {
  // Goes first, so that each hardpoint left has a root or a pylon to hang from. Those behind an
  // erased one move up, which changes their index.
  std::erase_if(hardpoints, [](const WeaponHardpoint& hardpoint) { return !hardpoint.Exists(); });
  bool changed = false;
  for (WeaponHardpoint& hardpoint : hardpoints) {
    if (hardpoint.defaultRoot) continue;
    HangFactoryWeapon(hardpoint);
    changed = true;
  }
  if (changed && weaponSystem) weaponSystem->ReinitWeaponSystems();
}

void WeaponLoadout::HangFactoryWeapon(WeaponHardpoint& hardpoint) {
  // ReplaceWeapon needs a root to take the parent and pose from, so the placeholder comes first.
  // It stays if the factory name is empty or unknown.
  hardpoint.defaultRoot = MakePlaceholder(hardpoint, hardpoint.pylon);
  if (const auto prefab = MountableTemplate(hardpoint.defaultName)) ReplaceWeapon(hardpoint, prefab);
}

bool WeaponLoadout::ApplyOne(std::string_view hardpointId, std::string_view name) {
  // Translated before the comparison, so that an old name for the mounted weapon counts as no
  // change.
  name = LegacyWeaponAlias(name);
  const auto hardpoint = std::ranges::find(hardpoints, hardpointId, &WeaponHardpoint::id);
  if (hardpoint == hardpoints.end() || !hardpoint->defaultRoot || MountedName(*hardpoint) == name) return false;

  if (name.empty()) {
    RemoveWeapon(*hardpoint);
  } else if (const auto prefab = MountableTemplate(name)) {
    ReplaceWeapon(*hardpoint, prefab);
  } else {
    return false;
  }
  // Reached only after a swap. An empty name is recorded too: it means a bare station, while a
  // missing entry means the factory weapon.
  appliedSelections[hardpoint->id] = name;
  return true;
}

void WeaponLoadout::FinishMounting() {
  if (weaponSystem) weaponSystem->ReinitWeaponSystems();
  if (const auto unit = GetComponent<IUnit>()) MatchEvents::Get().weaponsRemounted(*unit);
}

void WeaponLoadout::RemoveWeapon(WeaponHardpoint& hardpoint) {
  const auto placeholder = MakePlaceholder(hardpoint, hardpoint.defaultRoot->Parent());
  // The placeholder inherits the pose, so that a later store without a lug still lands in the same
  // place.
  CopyLocalPose(*hardpoint.defaultRoot, *placeholder);
  placeholder->SetLocalScale(hardpoint.defaultRoot->LocalScale());
  Exchange(hardpoint, placeholder);
}

void WeaponLoadout::ReplaceWeapon(WeaponHardpoint& hardpoint, Ref<SceneObject> prefab) {
  const auto parent = hardpoint.defaultRoot->Parent();
  const auto store = InstantiateInactive(prefab, parent);
  store->SetName(prefab->Name() + "_" + hardpoint.id);

  // Cancels the parent's scale: a template of scale 1 under a parent of scale 2 gets 0.5 and keeps
  // its size. No axis of the parent's scale may be zero. This precedes the seating, since the
  // scale moves the lug.
  const Vec3 own = prefab->LocalScale();
  const Vec3 inherited = parent->WorldScale();
  store->SetLocalScale({own.x / inherited.x, own.y / inherited.y, own.z / inherited.z});

  const auto lug = AttachPointOf(*store);
  if (lug && HasSocket(hardpoint)) {
    SeatInSocket(*store, *lug, hardpoint);
  } else {
    CopyLocalPose(*hardpoint.defaultRoot, *store);
  }
  store->SetActive(true);
  Exchange(hardpoint, store);
}

void WeaponLoadout::Exchange(WeaponHardpoint& hardpoint, Ref<SceneObject> store) {
  auto systems = store->GetComponentsInChildren<WeaponSystem>(Search::IncludeInactive);
  // The order matters: the splice needs the old weapon list, and unhooking walks the old root, so
  // both come before the root is destroyed and the record overwritten.
  if (weaponSystem) Splice(weaponSystem->weaponSystems, hardpoint.defaultWeapons, systems);
  UnhookEquipment(*hardpoint.defaultRoot);
  HookEquipment(*store);
  DestroyImmediate(hardpoint.defaultRoot);
  hardpoint.defaultRoot = store;
  hardpoint.defaultWeapons = std::move(systems);
}

void WeaponLoadout::HookEquipment(const SceneObject& store) const {
  const auto unit = GetComponent<IUnit>();
  if (!unit) return;
  for (const auto jammer : store.GetComponentsInChildren<JammerSystem>(Search::IncludeInactive)) {
    jammer->parent = unit;
    AddOnce(unit->jammers, jammer);
  }
  // A unit without a sensor still gets its jammers; only the sensors of the store stay unattached.
  if (!unit->sensor) return;
  for (const auto sensor : store.GetComponentsInChildren<SensorKel>(Search::IncludeInactive)) {
    sensor->parent = unit->sensor;
    AddOnce(unit->sensor->sensorKels, sensor);
  }
}

void WeaponLoadout::UnhookEquipment(const SceneObject& store) const {
  if (const auto unit = GetComponent<IUnit>()) {
    for (const auto jammer : store.GetComponentsInChildren<JammerSystem>(Search::IncludeInactive)) {
      std::erase(unit->jammers, jammer);
    }
  }
  for (const auto sensor : store.GetComponentsInChildren<SensorKel>(Search::IncludeInactive)) {
    if (!sensor->parent) continue;
    // A copy, because unregistering a unit may change the sensor's own list during the walk. It
    // happens while the sensor is still listed with its parent.
    const auto detected = sensor->detectedUnits;
    std::for_each(detected.rbegin(), detected.rend(), [&](Ref<IUnit> unit) { sensor->ForceUnregisterUnit(unit); });
    std::erase(sensor->parent->sensorKels, sensor);
  }
}

}  // namespace velkor
