#pragma once

#include <array>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "engine/physics/detail/bullet_math.h"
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

  /// Visits the colliders whose roomy bounds pass the test.
  template <class Test, class Visit>
  void Search(const Test& test, const Visit& visit) const {
    SearchWithBounds(test, [&](Proxy& proxy, const Bounds&) { visit(proxy); });
  }

  /// The same, with the bounds as the tree holds them.
  template <class Test, class Visit>
  void SearchWithBounds(const Test& test, const Visit& visit) const {
    // Depth first, the first child before the second, with the nodes still to test kept here: a call for each node
    // cost more than the test at it. A tree too deep for the stack is searched below that depth by calls.
    constexpr int STACK_SIZE = 64;
    std::array<const btDbvtNode*, STACK_SIZE> pending;
    int count = 0;
    if (_tree.m_root) pending[count++] = _tree.m_root;
    while (count > 0) {
      const btDbvtNode& node = *pending[--count];
      const Bounds box{FromBullet(node.volume.Mins()), FromBullet(node.volume.Maxs())};
      if (!test(box)) continue;
      if (node.isleaf()) {
        visit(*static_cast<Proxy*>(node.data), box);
      } else if (count + 2 <= STACK_SIZE) {
        pending[count++] = node.childs[1];
        pending[count++] = node.childs[0];
      } else {
        Search(*node.childs[0], test, visit);
        Search(*node.childs[1], test, visit);
      }
    }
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
};

}  // namespace velkor::physics
