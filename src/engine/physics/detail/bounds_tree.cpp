#include "engine/physics/detail/bounds_tree.h"

namespace velkor::physics {
namespace {

void ShiftNode(btDbvtNode& node, const btVector3& delta) {
  node.volume = btDbvtVolume::FromMM(node.volume.Mins() + delta, node.volume.Maxs() + delta);
  if (node.isleaf()) return;
  ShiftNode(*node.childs[0], delta);
  ShiftNode(*node.childs[1], delta);
}

}  // namespace

void BoundsTree::Place(Proxy& proxy) {
  auto volume = btDbvtVolume::FromMM(ToBullet(proxy.roomyBounds.min), ToBullet(proxy.roomyBounds.max));
  if (_keepsOutline) _outline.Add({FromBullet(volume.Mins()), FromBullet(volume.Maxs())}, proxy.body);
  if (proxy.tree == this) return _tree.update(proxy.leaf, volume);
  if (proxy.tree) proxy.tree->Remove(proxy);
  proxy.tree = this;
  proxy.leaf = _tree.insert(volume, &proxy);
  ++_addedSinceBalance;
}

void BoundsTree::Remove(Proxy& proxy) {
  _tree.remove(std::exchange(proxy.leaf, nullptr));
  proxy.tree = nullptr;
}

void BoundsTree::Shift(Vec3 delta) {
  if (_tree.m_root) ShiftNode(*_tree.m_root, ToBullet(delta));
  _outline.Forget();
}

void BoundsTree::NoteOwner(const Proxy& proxy) {
  if (_keepsOutline && proxy.tree == this && proxy.leaf) {
    _outline.Add({FromBullet(proxy.leaf->volume.Mins()), FromBullet(proxy.leaf->volume.Maxs())}, proxy.body);
  }
}

bool BoundsTree::MayHold(const Bounds& box) const {
  if (!_keepsOutline) return true;
  if (_outline.IsLoose()) {
    // The root's box holds every leaf's, which is all that the grid needs of the area: one walk of the tree, not two.
    _outline.Redraw(Root().value_or(Bounds{}), _tree.m_leaves, [&](const auto& visit) {
      SearchWithBounds([](const Bounds&) { return true; },
                       [&](const Proxy& proxy, const Bounds& leaf) { visit(leaf, proxy.body); });
    });
  }
  return _outline.MayMeet(box);
}

// An outline that has grown loose still holds every box, and is drawn afresh when the sweeps next ask.
bool BoundsTree::MayHoldOthersThan(const Bounds& box, const Body* body) const {
  return !_keepsOutline || _outline.MayMeetOthersThan(box, body);
}

// Bullet's incremental optimiser orders nodes by address, which would make two runs of one match differ.
void BoundsTree::Balance() {
  constexpr int TOLERATED = 16;
  constexpr int PAIRED_BOTTOM_UP = 8;
  if (_addedSinceBalance <= TOLERATED + _tree.m_leaves / 2) return;
  _tree.optimizeTopDown(PAIRED_BOTTOM_UP);
  _addedSinceBalance = 0;
}

}  // namespace velkor::physics
