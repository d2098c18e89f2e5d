#pragma once

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/detail/contact_finder.h"
#include "engine/physics/detail/proxy.h"

namespace velkor::physics {

class ColliderSet;

enum class Interaction { None, Trigger, Solid };

/// Two colliders that are near enough to be watched. Bullet's manifold keeps their contact points from step to step, in
/// each collider's own axes, so they stay true when a collider turns on its body and when the world is shifted.
struct Pair {
  bool IsDropped() const { return !a; }
  bool IsEngaged() const { return touching || overlapping || reported != Interaction::None; }
  bool HasContacts() const { return touching; }
  std::span<btManifoldPoint> Contacts() {
    return {&manifold.getContactPoint(0), static_cast<std::size_t>(manifold.getNumContacts())};
  }

  Proxy* a = nullptr;  ///< always convex
  Proxy* b = nullptr;
  /// Whether the manifold holds contacts, kept here as the step's passes over all pairs ask it of each, and the
  /// manifold's count lies at its far end, in another line of the cache.
  bool touching = false;
  /// Examined since either collider last changed, which leaves nothing for another examination to find: settled at
  /// `settledAt`, and neither collider unsettled after it.
  bool settled = false;
  std::uint64_t settledAt = 0;
  /// What the colliders' filters allow, joints aside, since either was last refiltered or reshaped.
  std::optional<Interaction> allowed;
  Interaction interaction = Interaction::None;
  Interaction reported = Interaction::None;  ///< what the last enter was for, until its exit
  bool overlapping = false;                  ///< of a trigger
  std::optional<std::array<Pose, 2>> examinedAt;
  /// Of a pair with a surface: an area in the surface's axes in which the search for a's contacts finds no triangle,
  /// for as long as the surface stays where it was then.
  std::optional<Bounds> clearArea;
  Pose clearOf;
  /// Where the collider's own bounds lie well within the clear area, in the world's axes: that answers at once.
  Bounds clearWithin;
  int clearAreaDue = 0;   ///< examinations before another is looked for, after one that was not clear
  Vec3 relativeVelocity;  ///< of b less a, before the solver
  btPersistentManifold manifold;
};

/// Decides who touches whom. Pairs stay in the order in which they were found, which is that of solving and of events.
class PairTable {
 public:
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  static bool CanTouch(const Proxy& proxy);
  Interaction InteractionOf(const Proxy& a, const Proxy& b) const;

  void Update(ColliderSet& colliders);
  void Shift(Vec3 delta);
  std::span<const std::unique_ptr<Pair>> All() const { return _pairs; }
  /// The pairs that touch, overlap or still have a touch reported, in the order of all, as the last update left them:
  /// a few among many, and the step's passes over contacts and events need look at no other.
  std::span<Pair* const> Engaged() const { return _engaged; }

  /// Frees the pairs kept for reuse, and the room kept for the busiest moment so far.
  void ReturnSpares();

  /// True if the surface has no triangle within the area, in its axes, as the search for the convex collider's contacts
  /// with it has found room there, which the surface has not moved out of since.
  static bool IsClearWithin(const Proxy& convex, const Proxy& surface, const Bounds& area);
  /// The same at far less cost, for a box in the world's axes round what the convex collider may reach, such as its own
  /// bounds swept along its motion: true if the box lies well within the clear area, as its pair has found for the
  /// collider's own bounds over an unturned surface, whatever the collider's shape and turn.
  static bool IsWellClearWithin(const Proxy& convex, const Proxy& surface, const Bounds& box);

  static void DropPairsOf(Proxy& proxy);
  static void ForgetContactsOf(Proxy& proxy);
  /// Has the collider's pairs examined in the next update, as something that they depend on has changed: its filter or
  /// shape too, if `refiltered`. The collider is stamped rather than each of its pairs, which lie all over the memory.
  static void Unsettle(Proxy& proxy, bool refiltered = false);

 private:
  static bool IsSettled(const Pair& pair);
  static void Drop(Pair& pair);
  void Consider(Proxy& a, Proxy& b);
  void Examine(Pair& pair);
  void FindContacts(Pair& pair);
  static bool IsClearOfSurface(const Pair& pair);
  static bool IsWellClearOfSurface(const Pair& pair);
  static void LookForClearArea(Pair& pair);
  void RecycleDropped();

  static inline std::uint64_t _unsettlings = 0;  ///< the count by which colliders and pairs are stamped
  static inline std::uint64_t _drops = 0;        ///< of pairs, in every table
  std::uint64_t _dropsRecycled = 0;              ///< the count of drops when this table last recycled
  std::array<LayerMask, LAYER_COUNT> _ignoredLayers;
  std::vector<std::unique_ptr<Pair>> _pairs;
  std::vector<Pair*> _engaged;
  std::vector<std::unique_ptr<Pair>> _spare;
  ContactFinder _finder;
};

}  // namespace velkor::physics
