#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/detail/coarse_outline.h"
#include "engine/physics/detail/proxy.h"

namespace velkor::physics {

/// Colliders by their roomy bounds. Searches share no state, so any number of threads may run them.
class BoundsTree {
 public:
  /// Adds the proxy, or moves it if it is here already.
  void Place(Proxy& proxy);
  void Remove(Proxy& proxy);
  void Shift(Vec3 delta);

  /// Rebuilds the tree once enough has been added to make it lopsided.
  void Balance();

  /// Keeps a coarse outline of where its colliders lie, for `MayHold`.
  void KeepOutline() { _keepsOutline = true; }
  /// False only if no collider's roomy bounds overlap the box; always true without an outline. One thread at a time,
  /// as it may draw the outline afresh.
  bool MayHold(const Bounds& box) const;
  /// The same, for the colliders of any other body than this one, without drawing the outline afresh.
  bool MayHoldOthersThan(const Bounds& box, const Body* body) const;
  /// For a collider here that has passed to another body, or to none.
  void NoteOwner(const Proxy& proxy);

  /// Visits the colliders whose roomy bounds pass the test.
  template <class Test, class Visit>
  void Search(const Test& test, const Visit& visit) const {
    SearchWithBounds(test, [&](Proxy& proxy, const Bounds&) { visit(proxy); });
  }

  /// The same, with the bounds as the tree holds them.
  template <class Test, class Visit>
  void SearchWithBounds(const Test& test, const Visit& visit) const {
    if (_tree.m_root) Search(*_tree.m_root, test, visit);
  }

  /// The box round all the colliders, if it holds any.
  std::optional<Bounds> Root() const {
    if (!_tree.m_root) return {};
    return Bounds{FromBullet(_tree.m_root->volume.Mins()), FromBullet(_tree.m_root->volume.Maxs())};
  }

  /// Whether a search with that test would look below the box round all the colliders, which it tests first.
  template <class Test>
  bool MayFind(const Test& test) const {
    return _tree.m_root &&
           test(Bounds{FromBullet(_tree.m_root->volume.Mins()), FromBullet(_tree.m_root->volume.Maxs())});
  }

 private:
  template <class Test, class Visit>
  static void Search(const btDbvtNode& node, const Test& test, const Visit& visit) {
    const Bounds box{FromBullet(node.volume.Mins()), FromBullet(node.volume.Maxs())};
    if (!test(box)) return;
    if (node.isleaf()) return visit(*static_cast<Proxy*>(node.data), box);
    Search(*node.childs[0], test, visit);
    Search(*node.childs[1], test, visit);
  }

  btDbvt _tree;
  int _addedSinceBalance = 0;
  bool _keepsOutline = false;
  mutable CoarseOutline _outline;
};

}  // namespace velkor::physics
