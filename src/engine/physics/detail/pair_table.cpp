#include "engine/physics/detail/pair_table.h"

#include <cstdint>
#include <numbers>

#include "engine/base/fetch_ahead.h"
#include "engine/physics/detail/body.h"
#include "engine/physics/detail/collider_set.h"
#include "engine/scene/clock.h"

namespace velkor::physics {
namespace {

bool IsLayer(int layer) { return layer >= 0 && layer < LAYER_COUNT; }

/// The contact finder wants the flatter of two shapes second.
int Flatness(const Proxy& proxy) { return proxy.shape.surface ? 2 : proxy.shape.convex.kind == Convex::Kind::Box; }

void WakeBoth(const Pair& pair) {
  for (const Proxy* proxy : {pair.a, pair.b}) {
    if (proxy->body) proxy->body->Wake();
  }
}

void ClearContacts(Pair& pair) {
  if (pair.HasContacts()) WakeBoth(pair);
  pair.manifold.clearManifold();
  pair.touching = false;
  pair.overlapping = false;
  pair.examinedAt.reset();
  pair.clearArea.reset();
  pair.clearAreaDue = 0;
}

bool Encloses(const Bounds& outer, const Bounds& inner) {
  return outer.Contains(inner.min) && outer.Contains(inner.max);
}

/// Where the search for the contacts of a convex collider on a surface looks for triangles, in the surface's axes.
Bounds SearchedForContacts(const Proxy& convex, const Proxy& surface) {
  return Enclose(convex.shape.convex.bounds.Expanded(CONTACT_MARGIN), RelativeTo(surface.pose, convex.pose));
}

/// A box round `SearchedForContacts`, for a surface that stands unturned, as a terrain does, and at far less cost: the
/// collider's own bounds in the surface's axes, widened by as much as turning can add to the margin, and by more than
/// the two ways of working it out can differ by in rounding, which grows with the distances from the world's origin.
Bounds AroundSearchedForContacts(const Proxy& convex, const Vec3 surfaceOrigin) {
  const Vec3 far = Abs(surfaceOrigin) + Abs(convex.bounds.min) + Abs(convex.bounds.max);
  const float spare = CONTACT_MARGIN * std::numbers::sqrt3_v<float> + 1e-3f + 6e-7f * std::max({far.x, far.y, far.z});
  return Bounds{convex.bounds.min - surfaceOrigin, convex.bounds.max - surfaceOrigin}.Expanded(spare);
}

/// The world's box within which a convex collider's own bounds leave `AroundSearchedForContacts` within the clear area
/// of an unturned surface at `surfaceOrigin`, whatever the collider: narrowed by the most that the widening can come
/// to for bounds within it, and by more than the rounding of either way of working it out.
Bounds WithinClearArea(const Bounds& clearArea, const Vec3 surfaceOrigin) {
  const Bounds inWorld{clearArea.min + surfaceOrigin, clearArea.max + surfaceOrigin};
  const Vec3 reach = Max(Abs(inWorld.min), Abs(inWorld.max)) + Vec3::ONE * 1e-3f;
  const Vec3 far = Abs(surfaceOrigin) + reach * 2;
  const Vec3 rounded = Max(Abs(clearArea.min), Abs(clearArea.max)) + reach;
  const float spare = CONTACT_MARGIN * std::numbers::sqrt3_v<float> + 1e-3f + 6e-7f * std::max({far.x, far.y, far.z});
  const float narrowing = spare * 1.001f + 1e-6f * std::max({rounded.x, rounded.y, rounded.z}) + 1e-6f;
  return inWorld.Expanded(-narrowing);
}

// A manifold has room for four points. Giving up one that bears load makes a resting body twitch, so a fifth takes the
// place of an idle one, or waits until it has sunk in.
void Remember(Pair& pair, const btManifoldPoint& point) {
  constexpr float PRESSING_DEPTH = 0.01f;  // metres
  btPersistentManifold& manifold = pair.manifold;
  const int known = manifold.getCacheEntry(point);
  if (known >= 0) return manifold.replaceContactPoint(point, known);

  if (manifold.getNumContacts() < MANIFOLD_CACHE_SIZE || point.getDistance() < -PRESSING_DEPTH) {
    manifold.addManifoldPoint(point);
    return;
  }
  const auto slack = [](const btManifoldPoint& kept) {
    return kept.getAppliedImpulse() > 0 ? -INF : kept.getDistance();
  };
  btManifoldPoint& idlest = *std::ranges::max_element(pair.Contacts(), {}, slack);
  if (point.getDistance() < slack(idlest)) idlest = point;
}

constexpr float FAST_CLEARING = 0.5f;  // metres a step, over which a collider's clear area reaches further ahead

/// Its last step moved a body that has been laid to rest since, and that move wakes nobody either.
bool IsMovedByPhysics(const Proxy& proxy) { return proxy.body && (proxy.body->IsMoving() || proxy.body->laidToRest); }

}  // namespace

void PairTable::SetLayersCollide(int layerA, int layerB, bool collide) {
  if (!IsLayer(layerA) || !IsLayer(layerB)) return;
  for (const auto [layer, other] : {std::array{layerA, layerB}, std::array{layerB, layerA}}) {
    LayerMask& ignored = _ignoredLayers[layer];
    ignored = collide ? ignored & ~LayerMask::Of(other) : ignored | LayerMask::Of(other);
  }
  for (const auto& pair : _pairs) {
    pair->settled = false;
    pair->allowed.reset();
  }
}

bool PairTable::LayersCollide(int layerA, int layerB) const {
  return IsLayer(layerA) && IsLayer(layerB) && !_ignoredLayers[layerA].Has(layerB);
}

bool PairTable::CanTouch(const Proxy& proxy) {
  return proxy.detectable && !proxy.queriesOnly && !(proxy.shape.surface && proxy.IsDynamic());
}

Interaction PairTable::InteractionOf(const Proxy& a, const Proxy& b) const {
  if (a.body == b.body || _ignoredLayers[a.layer].Has(b.layer) || !CanTouch(a) || !CanTouch(b) || a.Ignores(b) ||
      (a.shape.surface && b.shape.surface)) {
    return Interaction::None;
  }
  if (a.trigger || b.trigger) return Interaction::Trigger;
  return a.IsDynamic() || b.IsDynamic() ? Interaction::Solid : Interaction::None;
}

void PairTable::Drop(Pair& pair) {
  ++_drops;
  ClearContacts(pair);
  const auto isThis = [&pair](const Proxy::Pairing& pairing) { return pairing.pair == &pair; };
  std::erase_if(std::exchange(pair.a, nullptr)->pairs, isThis);
  std::erase_if(std::exchange(pair.b, nullptr)->pairs, isThis);
}

void PairTable::DropPairsOf(Proxy& proxy) {
  while (!proxy.pairs.empty()) Drop(*proxy.pairs.back().pair);
}

void PairTable::ForgetContactsOf(Proxy& proxy) {
  for (const auto [pair, other] : proxy.pairs) {
    ClearContacts(*pair);
    if (Flatness(*pair->a) > Flatness(*pair->b)) std::swap(pair->a, pair->b);
  }
}

void PairTable::Unsettle(Proxy& proxy, bool refiltered) {
  proxy.unsettledAt = ++_unsettlings;
  if (!refiltered) return;
  for (const auto [pair, other] : proxy.pairs) pair->allowed.reset();
}

bool PairTable::IsSettled(const Pair& pair) {
  return pair.settled && pair.a->unsettledAt <= pair.settledAt && pair.b->unsettledAt <= pair.settledAt;
}

// Of the pairs of a battle, many lie between colliders that have not moved since they were last examined, such as
// those of a body at rest and the ground under it. Nothing in them can have changed, so they are left alone.
void PairTable::Update(ColliderSet& colliders) {
  colliders.ForEachNewNeighbour([this](Proxy& a, Proxy& b) { Consider(a, b); });
  _engaged.clear();
  // The pairs lie all over the memory: each is fetched a few ahead, and then the colliders that it is settled against.
  // Two in three are examined, which reads a pair from its start to what it found clear of the ground (four lines,
  // wherever in a line the pair begins), and the first two lines of each collider (its bounds, pose, body and stamp).
  constexpr std::size_t LOOK_AHEAD = 8;
  for (std::size_t i = 0; i < _pairs.size(); ++i) {
    if (i + LOOK_AHEAD < _pairs.size()) {
      const Pair* ahead = _pairs[i + LOOK_AHEAD].get();
      FetchAhead(ahead, &ahead->clearAreaDue + 1);
    }
    if (const Pair& near = *_pairs[std::min(i + LOOK_AHEAD / 2, _pairs.size() - 1)]; !near.IsDropped()) {
      for (const Proxy* proxy : {near.a, near.b}) {
        __builtin_prefetch(proxy);
        __builtin_prefetch(&proxy->unsettledAt);
      }
    }
    const auto& pair = _pairs[i];
    if (pair->IsDropped()) continue;
    if (!IsSettled(*pair)) Examine(*pair);
    if (!pair->IsDropped() && pair->IsEngaged()) _engaged.push_back(pair.get());
  }
  RecycleDropped();
}

void PairTable::Shift(Vec3 delta) {
  for (const auto& pair : _pairs) {
    if (pair->IsDropped() || !pair->examinedAt) continue;
    for (btManifoldPoint& point : pair->Contacts()) {
      point.m_positionWorldOnA += ToBullet(delta);
      point.m_positionWorldOnB += ToBullet(delta);
    }
    for (int side = 0; side < 2; ++side) {
      Pose& examined = (*pair->examinedAt)[side];
      const Vec3 now = (side == 0 ? pair->a : pair->b)->collider.Position();
      if (Distance(examined.position + delta, now) < CONTACT_MARGIN) examined.position = now;
    }
  }
}

void PairTable::Consider(Proxy& a, Proxy& b) {
  if (InteractionOf(a, b) == Interaction::None) return;
  const bool fromA = a.pairs.size() < b.pairs.size();
  const Proxy* other = fromA ? &b : &a;
  if (std::ranges::any_of(fromA ? a.pairs : b.pairs,
                          [other](const Proxy::Pairing& known) { return known.other == other; }))
    return;

  if (_spare.empty()) _spare.push_back(std::make_unique<Pair>());
  Pair& pair = *_pairs.emplace_back(std::move(_spare.back()));
  _spare.pop_back();
  pair.a = &a;
  pair.b = &b;
  if (Flatness(a) > Flatness(b)) std::swap(pair.a, pair.b);
  pair.interaction = pair.reported = Interaction::None;
  pair.settled = false;
  pair.allowed.reset();
  pair.manifold.setContactBreakingThreshold(CONTACT_MARGIN);
  pair.manifold.setContactProcessingThreshold(BT_LARGE_FLOAT);
  a.pairs.push_back({&pair, &b});
  b.pairs.push_back({&pair, &a});
}

void PairTable::Examine(Pair& pair) {
  const Proxy &a = *pair.a, &b = *pair.b;
  pair.settledAt = _unsettlings;
  // The next examination would find what this one does, but one that parts the pair while a touch is still reported.
  if (!Overlap(a.bounds.Expanded(CONTACT_MARGIN), b.bounds)) {
    ClearContacts(pair);
    pair.settled = pair.reported == Interaction::None;
    if (pair.settled && !Overlap(a.roomyBounds, b.roomyBounds)) Drop(pair);
    return;
  }
  pair.settled = true;

  if (!pair.allowed) pair.allowed = InteractionOf(a, b);
  Interaction interaction = *pair.allowed;
  if (interaction == Interaction::Solid && a.body && b.body && a.body->IsJoinedTo(*b.body)) interaction = {};
  if (std::exchange(pair.interaction, interaction) != interaction) ClearContacts(pair);
  // Most of the pairs examined are of a collider that has moved over the ground, well clear of it.
  if (interaction == Interaction::Solid && !pair.HasContacts() && IsWellClearOfSurface(pair)) {
    pair.examinedAt = {{a.pose, b.pose}};
    return;
  }
  const auto before = std::exchange(pair.examinedAt, {{a.pose, b.pose}});
  if (interaction == Interaction::None || before == pair.examinedAt) return;

  if (interaction == Interaction::Trigger) {
    pair.overlapping = b.shape.Overlaps(b.ToLocal(a.shape.convex.At(a.pose)));
    return;
  }
  // What physics moves wakes its neighbours through their island. Anything else that moves has to do it here.
  const bool disturbed =
      !before || ((*before)[0] != a.pose && !IsMovedByPhysics(a)) || ((*before)[1] != b.pose && !IsMovedByPhysics(b));
  const bool hadContacts = pair.HasContacts();
  FindContacts(pair);
  if (disturbed && (hadContacts || pair.HasContacts())) WakeBoth(pair);
}

void PairTable::FindContacts(Pair& pair) {
  const Proxy &a = *pair.a, &b = *pair.b;
  bool lookedAround = false;
  if (pair.HasContacts()) {
    pair.manifold.refreshContactPoints(ToBullet(a.pose), ToBullet(b.pose));
  } else if (IsClearOfSurface(pair)) {
    return;
  } else if (pair.clearArea) {
    // It has moved out of the room in which it was clear, mostly into more of the same, where nothing is to be found.
    LookForClearArea(pair);
    if (IsClearOfSurface(pair)) return;
    lookedAround = true;
  }

  for (const Gap& contact : _finder.Find(a.shape.convex, a.pose, b.shape, b.pose)) {
    const Vec3 onA = contact.point + contact.normal * contact.distance;
    const Vec3 worldOnB = a.pose * contact.point;
    btManifoldPoint point(ToBullet(onA), ToBullet(RelativeTo(b.pose, worldOnB)),
                          ToBullet(a.pose.rotation * contact.normal), contact.distance);
    point.m_positionWorldOnA = ToBullet(a.pose * onA);
    point.m_positionWorldOnB = ToBullet(worldOnB);
    Remember(pair, point);
  }
  pair.touching = pair.manifold.getNumContacts() > 0;
  if (!pair.HasContacts() && b.shape.surface && !lookedAround) LookForClearArea(pair);
}

// Most of the colliders near the ground are well clear of it: a hull on its wheels, a helicopter low over a hill. The
// search under them would find nothing in step after step, so one search over the room that the collider has to move
// in, without a contact, stands for those that follow while it stays in that room.
bool PairTable::IsClearOfSurface(const Pair& pair) {
  if (!pair.clearArea || pair.clearOf != pair.b->pose) return false;
  if (IsWellClearOfSurface(pair)) return true;
  const Pose& surface = pair.b->pose;
  if (surface.rotation == Quat::IDENTITY &&
      Encloses(*pair.clearArea, AroundSearchedForContacts(*pair.a, surface.position))) {
    return true;
  }
  return Encloses(*pair.clearArea, SearchedForContacts(*pair.a, *pair.b));
}

bool PairTable::IsWellClearOfSurface(const Pair& pair) {
  return pair.clearArea && Encloses(pair.clearWithin, pair.a->bounds) && pair.clearOf == pair.b->pose;
}

void PairTable::LookForClearArea(Pair& pair) {
  // Wider than rounding can make a triangle seem to lie inside one box and outside a larger one.
  constexpr float CERTAIN = 0.05f;  // metres
  constexpr int RETRY_AFTER = 8;    // examinations
  pair.clearArea.reset();
  if (pair.clearAreaDue > 0 && --pair.clearAreaDue > 0) return;
  const Proxy &a = *pair.a, &b = *pair.b;
  const Surface& surface = *b.shape.surface;
  const auto clearAround = [&](Bounds room) {
    room = room.Expanded(CERTAIN);
    const Bounds area =
        Enclose(Bounds::FromCenter({}, room.Size()), {RelativeTo(b.pose, room.Center()), b.pose.rotation.Inverse()});
    bool found = false;
    surface.ForEachTriangle(Probe(area, Vec3::UP, surface.solidDepth), [&](const Triangle&) { found = true; });
    return found ? std::optional<Bounds>() : area;
  };
  // A fast collider leaves its room within a few steps, and the room ahead of it, well over the ground, is clear too.
  constexpr float FURTHER_AHEAD = 10;  // steps
  std::optional<Bounds> area;
  if (a.body && a.body->velocity.LengthSquared() > Square(FAST_CLEARING / Time::FIXED_DELTA)) {
    Bounds room = a.roomyBounds;
    const Vec3 further = a.body->velocity * (Time::FIXED_DELTA * FURTHER_AHEAD);
    room.Include(Bounds{room.min + further, room.max + further});
    area = clearAround(room);
  }
  if (!area) area = clearAround(a.roomyBounds);
  if (!area) {
    pair.clearAreaDue = RETRY_AFTER;
    return;
  }
  pair.clearArea = area->Expanded(-CERTAIN);
  pair.clearOf = b.pose;
  pair.clearWithin = b.pose.rotation == Quat::IDENTITY ? WithinClearArea(*pair.clearArea, b.pose.position) : Bounds{};
}

bool PairTable::IsClearWithin(const Proxy& convex, const Proxy& surface, const Bounds& area) {
  for (const auto [pair, other] : convex.pairs) {
    if (other != &surface) continue;
    return pair->a == &convex && pair->clearArea && pair->clearOf == surface.pose && Encloses(*pair->clearArea, area);
  }
  return false;
}

bool PairTable::IsWellClearWithin(const Proxy& convex, const Proxy& surface, const Bounds& box) {
  for (const auto [pair, other] : convex.pairs) {
    if (other != &surface) continue;
    return pair->a == &convex && pair->clearArea && pair->clearOf == surface.pose && Encloses(pair->clearWithin, box);
  }
  return false;
}

void PairTable::ReturnSpares() {
  _spare.clear();
  _spare.shrink_to_fit();
  _pairs.shrink_to_fit();
  // It may name spares freed just now; the next update lists the pairs afresh anyway.
  _engaged.clear();
  _engaged.shrink_to_fit();
}

void PairTable::RecycleDropped() {
  if (std::exchange(_dropsRecycled, _drops) == _drops) return;
  for (auto& pair : _pairs) {
    if (pair->IsDropped()) _spare.push_back(std::move(pair));
  }
  std::erase(_pairs, nullptr);
}

}  // namespace velkor::physics
