#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/physics/detail/bounds_tree.h"
#include "engine/physics/detail/scenery_ceiling.h"

namespace velkor::physics {

/// Every enabled collider, by where it is. It serves queries and finds the pairs that may touch.
class ColliderSet {
 public:
  ColliderSet() { _bodies.KeepOutline(); }

  void Enter(Proxy& proxy);
  void Leave(Proxy& proxy);

  /// Takes the collider from its body, until the next refresh finds it one.
  void Disown(Proxy& proxy);

  void RefreshLater(Proxy& proxy);
  /// For a collider that goes while it awaits its refresh or its pairing.
  void Forget(const Proxy& proxy);
  void Refresh();
  void Refresh(Proxy& proxy);
  void Shift(Vec3 delta);

  /// Visits the colliders that the probe may meet, the ground first. The visitor may shorten the probe.
  template <class Visit>
  void ForEach(const Probe& probe, const Visit& visit) const {
    ForEachInScenery(probe, visit);
    ForEachOnBodies(probe, visit);
  }

  template <class Visit>
  void ForEachInScenery(const Probe& probe, const Visit& visit) const {
    for (const BoundsTree* tree : {&_ground, &_scenery})
      tree->Search([&](const Bounds& box) { return probe.Meets(box); }, visit);
  }

  template <class Visit>
  void ForEachOnBodies(const Probe& probe, const Visit& visit) const {
    _bodies.Search([&](const Bounds& box) { return probe.Meets(box); }, visit);
  }

  /// False only if the probe cannot meet any body's collider: most of a battle's rounds fly far from every body.
  bool BodiesMayMeet(const Probe& probe) const { return BodiesMayMeet(probe.Swept()); }
  /// The same, for the box that a probe sweeps.
  bool BodiesMayMeet(const Bounds& swept) const {
    return _bodies.MayFind([&](const Bounds& all) { return Overlap(all, swept); }) && _bodies.MayHold(swept);
  }

  /// False only if the box lies above the ground and the scenery under it, or clear of the boxes round all the ground
  /// and round all the rest of the scenery. One thread at a time, as it may draw its ceiling afresh.
  bool SceneryMayReach(const Bounds& box) const {
    return CeilingMayMeet(box) && (_ground.MayFind([&](const Bounds& all) { return Overlap(all, box); }) ||
                                   _scenery.MayFind([&](const Bounds& all) { return Overlap(all, box); }));
  }

  /// The same, and beyond the ceiling's grid, where that knows nothing, by a search of the ground's blocks and the
  /// scenery's boxes under the box: dearer, for a box that answers for many queries, such as the way of a round that
  /// flies out far from the battle.
  bool SceneryReachesInto(const Bounds& box) const;

  /// False only if nothing that `ForEachInScenery` would offer can meet the probe, whose path is `swept`, as it passes
  /// above the ground and the scenery under it, or by the box round all the ground and round all the rest of the
  /// scenery: above the hills and the roofs, where most of a battle's rounds fly. One thread at a time, as it may draw
  /// its ceiling afresh.
  bool SceneryMayMeet(const Probe& probe, const Bounds& swept) const {
    if (!CeilingMayMeet(swept)) return false;
    const auto meets = [&](const Bounds& box) { return probe.Meets(box); };
    return _ground.MayFind(meets) || _scenery.MayFind(meets);
  }

  /// Grows whenever a collider of the ground or the scenery may have come where it was not, and when the world shifts:
  /// what was found clear of them stays clear until it grows.
  std::uint64_t StillChanges() const { return _stillChanges; }
  /// Whether each change that `StillChanges` has counted since it stood at `since` placed a collider whose room lies
  /// clear of the box, so that a box found clear of the ground and the scenery then is clear of them still. False for
  /// a change of the ground or a shift, which may have moved anything, and once too many changes have come since.
  bool StillClearSince(std::uint64_t since, const Bounds& box) const;

  /// The highest point of the boxes round all the ground and round all the rest of the scenery; none reaches above.
  float SceneryTop() const {
    float top = -INF;
    for (const BoundsTree* tree : {&_ground, &_scenery}) {
      if (const auto all = tree->Root()) top = Max(top, all->max.y);
    }
    return top;
  }
  /// The box round every body's collider; empty without them.
  Bounds BodiesBox() const { return _bodies.Root().value_or(Bounds{}); }

  /// As `ForEachInScenery` and `ForEachOnBodies`, for the colliders whose roomy bounds overlap the area. The visitor is
  /// given those bounds too. A tree that holds nothing on the given layers is passed by.
  template <class Visit>
  void ForEachNearInScenery(const Bounds& area, const Visit& visit, LayerMask layers = LayerMask::All()) const {
    const auto near = [&](const Bounds& box) { return Overlap(box, area); };
    _ground.SearchWithBounds(near, visit);
    if (MayHold(_sceneryLayers, layers) && _sceneryAlone.MayMeet(area)) _scenery.SearchWithBounds(near, visit);
  }

  template <class Visit>
  void ForEachNearOnBodies(const Bounds& area, const Visit& visit, LayerMask layers = LayerMask::All()) const {
    if (MayHold(_bodyLayers, layers))
      _bodies.SearchWithBounds([&](const Bounds& box) { return Overlap(box, area); }, visit);
  }

  template <class Visit>
  void ForAll(const Visit& visit) const {
    for (const BoundsTree* tree : {&_ground, &_scenery, &_bodies}) tree->Search([](Bounds) { return true; }, visit);
  }

  /// Visits each collider that has outgrown its roomy bounds or changed its filter since the last call, together with
  /// each collider near it.
  void ForEachNewNeighbour(const std::function<void(Proxy&, Proxy&)>& visit);

 private:
  void SetOwner(Proxy& proxy, Body* body);
  void Place(Proxy& proxy, bool anew);
  void GatherNeighbours(const Bounds& area, const Body* body);
  static bool MayHold(LayerMask held, LayerMask wanted) { return (held & wanted) != LayerMask{}; }
  bool CeilingMayMeet(const Bounds& box) const {
    if (!_ceiling.IsFresh() || _ceiling.IsLoose()) DrawCeiling();
    return _ceiling.MayMeet(box);
  }
  void DrawCeiling() const;
  void ForgetCeilings() {
    _ceiling.Forget();
    _sceneryAlone.Forget();
  }
  /// Counts a change of what stands still, which may have brought something into the room given: all of it, for a
  /// change of the ground or a shift.
  void CountStillChange(const Bounds& room);

  // Terrain is kept apart because its bounds would swallow those of all else in a tree.
  BoundsTree _ground, _scenery, _bodies;
  // Every layer that a collider placed in the scenery's tree or the bodies' has had since. A collider's layer changes
  // only when it is read again, and it is placed afresh then.
  LayerMask _sceneryLayers, _bodyLayers;
  /// Held as they are, which spares a refresh or the pairing the look-up of its collider and the collider's own memory;
  /// one that goes takes itself out.
  std::vector<Proxy*> _awaitingRefresh;
  std::vector<Proxy*> _awaitingPairing;
  // Kept between steps only for their memory.
  std::vector<Proxy*> _pairing;
  std::vector<std::pair<Proxy*, Bounds>> _neighbours;
  std::uint64_t _lastSerial = 0;
  std::uint64_t _stillChanges = 0;
  // The rooms of the latest still changes, each at its count: the few colliders of the scenery placed anew in a step
  // lie far from most of what was found clear of it.
  static constexpr std::uint64_t STILL_CHANGES_KEPT = 64;
  std::array<Bounds, STILL_CHANGES_KEPT> _stillChanged;
  mutable SceneryCeiling _ceiling;
  // The same over the scenery alone, drawn with it, for searches near the ground: most of a battle's vehicles stand or
  // drive far from any building, and the search of its tree for what lies round them would find nothing.
  mutable SceneryCeiling _sceneryAlone;
};

/// The colliders near an area, kept so that many probes within it need not each search the whole set. A probe that
/// lies in the area meets the same colliders among them, in the same order, as it would in the set itself, less those
/// that have nothing there for it to find, such as a terrain whose hole the area lies in.
class NearbyColliders {
 public:
  /// Without `onBodies`, only those of the scenery.
  void Gather(const ColliderSet& colliders, const Bounds& area, bool onBodies = true) {
    Gather(colliders, area, onBodies, [](const Proxy&) { return true; });
  }

  /// Only those that `admits` accepts, on the given layers: the probes that will share them have one filter.
  template <class Admit>
  void Gather(const ColliderSet& colliders, const Bounds& area, bool onBodies, const Admit& admits,
              LayerMask layers = LayerMask::All()) {
    // Far more than rounding can put between where a probe meets a box and the box round its path.
    constexpr float MARGIN = 1;  // metres
    const Bounds roomy = area.Expanded(MARGIN);
    const auto keep = [&](Proxy& proxy, const Bounds& box) {
      if (admits(proxy) && !proxy.IsBareWithin(roomy)) _found.push_back({&proxy, box});
    };
    _found.clear();
    colliders.ForEachNearInScenery(roomy, keep, layers);
    _firstOnBodies = _found.size();
    if (onBodies) colliders.ForEachNearOnBodies(roomy, keep, layers);
  }

  bool IsEmpty() const { return _found.empty(); }

  /// Visits those that the probe may meet, as `ColliderSet` does. The visitor may shorten the probe.
  template <class Visit>
  void ForEach(const Probe& probe, const Visit& visit) const {
    ForEachAmong(std::span(_found), probe, visit);
  }

  template <class Visit>
  void ForEachInScenery(const Probe& probe, const Visit& visit) const {
    ForEachAmong(std::span(_found).first(_firstOnBodies), probe, visit);
  }

  template <class Visit>
  void ForEachOnBodies(const Probe& probe, const Visit& visit) const {
    ForEachAmong(std::span(_found).subspan(_firstOnBodies), probe, visit);
  }

 private:
  struct Found {
    Proxy* proxy;
    Bounds box;  ///< as its tree holds it
  };

  template <class Visit>
  static void ForEachAmong(std::span<const Found> found, const Probe& probe, const Visit& visit) {
    for (const auto& [proxy, box] : found) {
      if (probe.Meets(box)) visit(*proxy);
    }
  }

  std::vector<Found> _found;
  std::size_t _firstOnBodies = 0;
};

}  // namespace velkor::physics
