/*
 * Turns a vehicle's loadout and a list of chosen weapons into the row of cells the editor draws,
 * and tells whether laser-guided weapons among them would go unguided. CellsOf drives it: it finds
 * each hardpoint's socket in the vehicle's space, lets CellOrder sort them, and resolves the
 * weapon, count and mark for each index. Strip and designator check both read a choice through
 * SelectionOrFactory, so they agree on what a station holds. Facts about built-in equipment come
 * from the template, as the vehicle on show may be refitted.
 */
#include "game/menus/loadout_editor/hardpoint_cells.h"

#include <algorithm>
#include <numeric>

#include "game/core/runtime/unit.h"
#include "game/loadout/weapon_catalog.h"
#include "game/weapons/sensors/laser_designator.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

constexpr float SAME_PLACE = 0.01f;  // metres

bool IsLaserGuided(Ref<WeaponDefinition> weapon) { return weapon && weapon->seekerType == WeaponSeekerType::Laser; }
bool IsTargetingPod(Ref<WeaponDefinition> weapon) { return weapon && weapon->kind == WeaponKind::TargetingPod; }

/// The loadout of the vehicle's template, which nobody has refitted.
Ref<WeaponLoadout> FactoryLoadout(const WeaponLoadout& loadout) {
  // Null when the loadout's object has no IUnit or the unit no source prefab, so callers need an
  // answer for that case.
  const auto unit = loadout.GetComponent<IUnit>();
  return unit && unit->sourcePrefab ? unit->sourcePrefab->GetComponent<WeaponLoadout>() : nullptr;
}

bool CarrierHasBuiltInDesignator(const WeaponLoadout& loadout) {
  const auto factory = FactoryLoadout(loadout);
  if (!factory) return false;
  // A designator below a hardpoint's factory root belongs to that station's store, so only one
  // outside every such root counts as the vehicle's own.
  const auto isBuiltIn = [&](Ref<LaserDesignator> designator) {
    return std::ranges::none_of(factory->hardpoints, [&](const WeaponHardpoint& hardpoint) {
      return hardpoint.defaultRoot && designator->Node().IsUnder(*hardpoint.defaultRoot);
    });
  };
  return std::ranges::any_of(factory->Node().GetComponentsInChildren<LaserDesignator>(Search::IncludeInactive),
                             isBuiltIn);
}

bool Carries(const WeaponLoadout& loadout, const WeaponSelections& selections, bool (*test)(Ref<WeaponDefinition>)) {
  // Walks the hardpoints and not the selections, so a short list still counts the factory weapons
  // of the stations it does not cover.
  for (int index = 0; index < std::ssize(loadout.hardpoints); ++index) {
    if (test(WeaponCatalog::FindMountable(SelectionOrFactory(loadout, selections, index)))) return true;
  }
  return false;
}

Vec3 SocketInVehicleSpace(const WeaponLoadout& loadout, const WeaponHardpoint& hardpoint) {
  const auto root = hardpoint.defaultRoot;
  if (!hardpoint.Exists()) return {};
  const bool hasSocket = hardpoint.socketLocalPosition != Vec3{} || hardpoint.socketLocalEuler != Vec3{};
  // A pylon is the frame if there is one. Otherwise a non-zero socket offset is relative to the
  // root's parent, and without an offset the root itself marks the place.
  const auto holder = hardpoint.pylon ? hardpoint.pylon : hasSocket ? root->Parent() : root;
  return loadout.Node().InverseTransformPoint(holder->TransformPoint(hardpoint.socketLocalPosition));
}

/// Sorts by `key`, and hands each run of neighbours that lie within `SAME_PLACE` of its first to `breakTie`. A
/// comparison with a tolerance would not be transitive.
void SortInRuns(std::span<int> indices, const auto& key, const auto& breakTie) {
  std::ranges::stable_sort(indices, {}, key);
  for (auto first = indices.begin(); first != indices.end();) {
    // Measured from the run's first member, not from the previous one: keys 0, 0.006 and 0.012
    // give the runs {0, 0.006} and {0.012}. Runs are made of neighbours, so the sort has to come
    // first.
    const auto end = std::find_if(first, indices.end(), [&](int i) { return key(i) - key(*first) > SAME_PLACE; });
    breakTie(std::span(first, end));
    first = end;
  }
}

}  // namespace

std::vector<HardpointCell> CellsOf(const WeaponLoadout& loadout, const WeaponSelections& selections) {
  std::vector<Vec3> sockets;
  for (const auto& hardpoint : loadout.hardpoints) sockets.push_back(SocketInVehicleSpace(loadout, hardpoint));
  const bool unguided = LacksDesignator(loadout, selections);

  std::vector<HardpointCell> cells;
  for (const int index : CellOrder(sockets)) {
    const std::string& weapon = SelectionOrFactory(loadout, selections, index);
    DesignatorMark mark = DesignatorMark::None;
    // Tried before the pod, so a station that holds a laser-guided weapon is marked Missing even
    // if it could carry a pod instead.
    if (unguided && IsLaserGuided(WeaponCatalog::FindMountable(weapon))) {
      mark = DesignatorMark::Missing;
    } else if (unguided &&
               std::ranges::any_of(WeaponCatalog::OptionsFor(loadout, loadout.hardpoints[index]), IsTargetingPod)) {
      mark = DesignatorMark::Wanted;
    }
    cells.push_back({index, weapon, MunitionCountFor(loadout, index, weapon), mark});
  }
  return cells;
}

std::vector<int> CellOrder(std::span<const Vec3> sockets) {
  std::vector<int> order(sockets.size());
  std::iota(order.begin(), order.end(), 0);
  const auto rightward = [&](int index) { return sockets[index].x; };
  const auto rearward = [&](int index) { return -sockets[index].z; };
  const auto asListed = [](std::span<int> run) { std::ranges::sort(run); };
  // Sockets with (x, z) of (1, 0), (-1, 2) and (-1, 5) come out as 2, 1, 0: the two at x = -1 form
  // one run, in which the larger z goes first.
  SortInRuns(order, rightward, [&](std::span<int> run) { SortInRuns(run, rearward, asListed); });
  return order;
}

// With the list {"A", ""} and three hardpoints, index 0 gives "A", 1 gives "" and 2 its factory
// name. The result refers into one of the two arguments and must not outlive it.
const std::string& SelectionOrFactory(const WeaponLoadout& loadout, const WeaponSelections& selections, int index) {
  return index < std::ssize(selections) ? selections[index] : loadout.hardpoints[index].defaultName;
}

int MunitionCountFor(const WeaponLoadout& loadout, int index, std::string_view weapon) {
  if (weapon.empty()) return 0;
  // A mountable weapon counts the weapon systems in its prefab, inactive ones included. Any other
  // name is taken for the station's built-in weapon and counted on the template, matched by
  // hardpoint id, with 1 as the fallback.
  if (const auto definition = WeaponCatalog::FindMountable(weapon); definition && definition->Prefab()) {
    return static_cast<int>(
        definition->Prefab()->GetComponentsInChildren<WeaponSystem>(Search::IncludeInactive).size());
  }
  const auto factory = FactoryLoadout(loadout);
  if (!factory) return 1;
  const auto builtIn = std::ranges::find(factory->hardpoints, loadout.hardpoints[index].id, &WeaponHardpoint::id);
  return builtIn == factory->hardpoints.end() ? 1 : static_cast<int>(builtIn->defaultWeapons.size());
}

bool LacksDesignator(const WeaponLoadout& loadout, const WeaponSelections& selections) {
  // Without a template the last test finds no built-in designator, so a laser-guided weapon
  // without a pod then counts as lacking one.
  return Carries(loadout, selections, IsLaserGuided) && !Carries(loadout, selections, IsTargetingPod) &&
         !CarrierHasBuiltInDesignator(loadout);
}

}  // namespace velkor
