#include "engine/physics/detail/collider_set.h"

#include "engine/physics/detail/body.h"
#include "engine/physics/detail/pair_table.h"
#include "engine/scene/clock.h"

namespace velkor::physics {
namespace {

constexpr float ROOM = 0.1f;      // metres that a collider can move before the tree has to know
constexpr float STEPS_AHEAD = 3;  // of its body's motion, for which there is room too
constexpr Bounds EVERYWHERE{{-INF, -INF, -INF}, {INF, INF, INF}};

Body* FindOwner(const Collider& collider) {
  for (Ref<SceneObject> node = collider.Node(); node; node = node->Parent()) {
    const auto rigidbody = node->GetComponent<Rigidbody>();
    if (rigidbody && Body::Of(*rigidbody).entered) return &Body::Of(*rigidbody);
  }
  return nullptr;
}

bool Encloses(const Bounds& outer, const Bounds& inner) {
  return outer.Contains(inner.min) && outer.Contains(inner.max);
}

}  // namespace

void ColliderSet::Enter(Proxy& proxy) {
  proxy.serial = ++_lastSerial;
  proxy.Invalidate(Proxy::OWNER);
}

void ColliderSet::Leave(Proxy& proxy) {
  PairTable::DropPairsOf(proxy);
  SetOwner(proxy, nullptr);
  if (proxy.tree == &_ground) ForgetCeilings();
  if (proxy.tree) proxy.tree->Remove(proxy);
  proxy.serial = 0;
}

void ColliderSet::Disown(Proxy& proxy) {
  SetOwner(proxy, nullptr);
  proxy.Invalidate(Proxy::OWNER);
}

void ColliderSet::SetOwner(Proxy& proxy, Body* body) {
  if (proxy.body == body) return;
  PairTable::DropPairsOf(proxy);
  if (proxy.body) {
    std::erase(proxy.body->proxies, &proxy);
    proxy.body->ShapeChanged();
  }
  proxy.body = body;
  if (proxy.tree) proxy.tree->NoteOwner(proxy);
  if (body) {
    body->proxies.push_back(&proxy);
    body->ShapeChanged();
  }
}

void ColliderSet::RefreshLater(Proxy& proxy) {
  proxy.awaitsRefresh = true;
  _awaitingRefresh.push_back(&proxy);
}

void ColliderSet::Forget(const Proxy& proxy) {
  if (proxy.awaitsRefresh) std::erase(_awaitingRefresh, &proxy);
  if (proxy.awaitsPairing) std::erase(_awaitingPairing, &proxy);
}

// The proxies and their objects lie all over the memory: each is fetched a few ahead, and then its object.
void ColliderSet::Refresh() {
  if (_awaitingRefresh.empty()) return;
  constexpr std::size_t LOOK_AHEAD = 8;
  const std::size_t count = _awaitingRefresh.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + LOOK_AHEAD < count) _awaitingRefresh[i + LOOK_AHEAD]->Fetch();
    if (i + LOOK_AHEAD / 2 < count) _awaitingRefresh[i + LOOK_AHEAD / 2]->FetchNode();
    Proxy& proxy = *_awaitingRefresh[i];
    proxy.awaitsRefresh = false;
    if (proxy.IsEntered()) Refresh(proxy);
  }
  _awaitingRefresh.clear();
  _scenery.Balance();
  _bodies.Balance();
}

void ColliderSet::Refresh(Proxy& proxy) {
  if (proxy.IsEntered() && proxy.stale == 0) return;
  const bool reshaped = proxy.ReadGeometry();
  const unsigned changes = std::exchange(proxy.stale, 0);
  if (!proxy.IsEntered()) return;

  const bool wasTrigger = proxy.trigger;
  const bool refiltered = (changes & (Proxy::OWNER | Proxy::FILTER)) != 0;
  if (changes & Proxy::OWNER) SetOwner(proxy, FindOwner(proxy.collider));
  if (refiltered) proxy.ReadFilter();
  if (proxy.body && (reshaped || proxy.trigger != wasTrigger)) proxy.body->ShapeChanged();
  if (reshaped) PairTable::ForgetContactsOf(proxy);
  PairTable::Unsettle(proxy, reshaped || refiltered);
  Place(proxy, reshaped || refiltered);
}

void ColliderSet::Place(Proxy& proxy, bool anew) {
  // The ground's ceiling is drawn from where it was: one that moves or reshapes, joins or leaves, has it drawn afresh.
  if (proxy.tree == &_ground) {
    ForgetCeilings();
    CountStillChange(EVERYWHERE);
  }
  if (!proxy.bounds.Size().IsFinite()) {
    PairTable::DropPairsOf(proxy);
    if (proxy.tree) proxy.tree->Remove(proxy);
    return;
  }
  const Bounds needed = proxy.bounds.Expanded(CONTACT_MARGIN);
  if (!anew && proxy.tree && Encloses(proxy.roomyBounds, needed)) return;

  // A step's worth behind as well, which is where interpolation shows it.
  const Vec3 step = proxy.body ? proxy.body->velocity * Time::FIXED_DELTA : Vec3();
  const Vec3 ahead = step * STEPS_AHEAD;
  proxy.roomyBounds = Bounds{needed.min + Min(ahead, -step), needed.max + Max(ahead, -step)}.Expanded(ROOM);
  const bool isGround = proxy.shape.surface && proxy.shape.surface->solidDepth > 0;
  BoundsTree& tree = proxy.body ? _bodies : isGround ? _ground : _scenery;
  if (&tree == &_ground) ForgetCeilings();
  if (&tree != &_bodies) CountStillChange(&tree == &_ground ? EVERYWHERE : proxy.roomyBounds);
  tree.Place(proxy);
  if (&tree == &_scenery) {
    _ceiling.Add(proxy.roomyBounds);
    _sceneryAlone.Add(proxy.roomyBounds);
    _sceneryLayers = _sceneryLayers | LayerMask::Of(proxy.layer);
  }
  if (&tree == &_bodies) _bodyLayers = _bodyLayers | LayerMask::Of(proxy.layer);
  if (!std::exchange(proxy.awaitsPairing, true)) _awaitingPairing.push_back(&proxy);
}

void ColliderSet::CountStillChange(const Bounds& room) { _stillChanged[++_stillChanges % STILL_CHANGES_KEPT] = room; }

bool ColliderSet::StillClearSince(std::uint64_t since, const Bounds& box) const {
  if (since > _stillChanges || _stillChanges - since > STILL_CHANGES_KEPT) return false;
  for (std::uint64_t change = since + 1; change <= _stillChanges; ++change) {
    const Bounds& room = _stillChanged[change % STILL_CHANGES_KEPT];
    // Apart only if provably so: a room that is not a number meets everything.
    const bool apart = room.max.x < box.min.x || box.max.x < room.min.x || room.max.y < box.min.y ||
                       box.max.y < room.min.y || room.max.z < box.min.z || box.max.z < room.min.z;
    if (!apart) return false;
  }
  return true;
}

void ColliderSet::Shift(Vec3 delta) {
  for (BoundsTree* tree : {&_ground, &_scenery, &_bodies}) tree->Shift(delta);
  ForgetCeilings();
  CountStillChange(EVERYWHERE);
  ForAll([delta](Proxy& proxy) {
    proxy.roomyBounds = {proxy.roomyBounds.min + delta, proxy.roomyBounds.max + delta};
    proxy.Invalidate(Proxy::POSE);
  });
}

// Over where the bodies are, as the rounds fly among them, or else over the ground. Blocks of the ground's own are
// drawn where it has them, each in the world's axes; the scenery is drawn by the boxes that its tree holds.
void ColliderSet::DrawCeiling() const {
  // Metres round the bodies, into which they may move before the grid is next laid.
  constexpr float ROOM = 512;
  if (!_ceiling.IsFresh()) {
    const auto around = _bodies.Root() ? _bodies.Root() : _ground.Root();
    const Bounds area = around ? around->Expanded(ROOM) : Bounds{};
    _ceiling.Lay(area, [&](const Bounds& covered, const auto& raise) {
      _ground.SearchWithBounds([](const Bounds&) { return true; },
                               [&](const Proxy& proxy, const Bounds& box) {
                                 if (!proxy.shape.surface) return raise(box);
                                 const Pose back = proxy.pose.Inverse();
                                 proxy.shape.surface->ForEachBlock(
                                     Enclose(covered, back), _ceiling.CellSize(),
                                     [&](const Bounds& block) { raise(Enclose(block, proxy.pose)); });
                               });
    });
    _sceneryAlone.Lay(area, [](const Bounds&, const auto&) {});
  }
  const auto forEachSceneryBox = [&](const auto& raise) {
    _scenery.SearchWithBounds([](const Bounds&) { return true; }, [&](const Proxy&, const Bounds& box) { raise(box); });
  };
  _ceiling.DrawScenery(forEachSceneryBox);
  _sceneryAlone.DrawScenery(forEachSceneryBox);
}

bool ColliderSet::SceneryReachesInto(const Bounds& box) const {
  if (!SceneryMayReach(box)) return false;
  if (_ceiling.Covers(box)) return true;
  // Metres, for the rounding of the trees' own tests far from the origin, as the ceiling allows.
  constexpr float SLACK = 0.05f;
  const Bounds around = box.Expanded(SLACK);
  bool reaches = false;
  const auto meets = [&](const Bounds& node) { return !reaches && Overlap(node, around); };
  _ground.SearchWithBounds(meets, [&](const Proxy& proxy, const Bounds&) {
    if (reaches) return;
    if (!proxy.shape.surface) {
      reaches = true;
      return;
    }
    // A block's heights hold its triangles; the ground's solid reaches as far below them as bodies are pushed up.
    const Pose back = proxy.pose.Inverse();
    const float depth = proxy.shape.surface->solidDepth;
    proxy.shape.surface->ForEachBlock(Enclose(around, back), _ceiling.CellSize(), [&](Bounds block) {
      block.min.y -= depth;
      reaches = reaches || Overlap(Enclose(block, proxy.pose), around);
    });
  });
  _scenery.SearchWithBounds(meets, [&](const Proxy&, const Bounds&) { reaches = true; });
  return reaches;
}

// A body that moves its colliders out of their room mostly moves them all, and they come up for pairing one after the
// other. They then share one search of the trees round all of them, which each narrows to its own room: a leaf's box
// is what the search tests, so each meets what a search of its own would, in the same order.
void ColliderSet::ForEachNewNeighbour(const std::function<void(Proxy&, Proxy&)>& visit) {
  _pairing.clear();
  for (Proxy* proxy : _awaitingPairing) {
    proxy->awaitsPairing = false;
    if (proxy->tree && PairTable::CanTouch(*proxy)) _pairing.push_back(proxy);
  }
  _awaitingPairing.clear();

  for (std::size_t first = 0, end = 0; first < _pairing.size(); first = end) {
    const Body* body = _pairing[first]->body;
    Bounds area = _pairing[first]->roomyBounds;
    for (end = first + 1; end < _pairing.size() && body && _pairing[end]->body == body; ++end) {
      area.Include(_pairing[end]->roomyBounds);
    }
    GatherNeighbours(area, body);
    for (Proxy* proxy : std::span(_pairing).subspan(first, end - first)) {
      for (const auto& [other, box] : _neighbours) {
        // The box first: it lies here, where the neighbour may lie anywhere.
        if (Overlap(box, proxy->roomyBounds) && other->body != body) visit(*proxy, *other);
      }
    }
  }
}

// Colliders on bodies, and for one on a body the ground and the scenery too, in that order. A body's own colliders
// are no neighbours of its own: where the bodies' outline holds none of any other body's, their tree is passed by, as
// it mostly is for an aircraft, whose search would find its own colliders alone.
void ColliderSet::GatherNeighbours(const Bounds& area, const Body* body) {
  _neighbours.clear();
  const auto near = [&](const Bounds& box) { return Overlap(box, area); };
  const auto keep = [this](Proxy& proxy, const Bounds& box) { _neighbours.push_back({&proxy, box}); };
  if (!body || _bodies.MayHoldOthersThan(area, body)) _bodies.SearchWithBounds(near, keep);
  if (!body) return;
  _ground.SearchWithBounds(near, keep);
  if (_sceneryAlone.MayMeet(area)) _scenery.SearchWithBounds(near, keep);
}

}  // namespace velkor::physics
