#include "engine/physics/detail/simulation.h"

#include "engine/physics/physics_settings.h"
#include "engine/scene/clock.h"
#include "engine/scene/world.h"
#include "engine/scene/world_local.h"

namespace velkor::physics {
namespace {

constexpr float IMPACT_DEPTH = 0.1f;  // metres that a step may take a collider into another before it is cut short
constexpr float IMPACT_BITE = 0.01f;  // metres that it then still goes in, for the next step to find the contact

WorldLocal<Simulation> simulation;

int DepthOf(const SceneObject& node) { return node.Parent() ? 1 + DepthOf(*node.Parent()) : 0; }

void ReownCollidersUnder(const SceneObject& node) {
  for (const Ref<Component> component : node.Components()) {
    if (const auto collider = component.As<Collider>()) Proxy::Of(*collider).Invalidate(Proxy::OWNER);
  }
  for (const Ref<SceneObject> child : node.Children()) ReownCollidersUnder(*child);
}

/// How much of `motion` takes a convex collider up to an impact on another collider; 1 if there is none.
float ShareBeforeImpact(const Proxy& moving, Vec3 motion, const Proxy& obstacle) {
  const float length = motion.Length();
  if (length < IMPACT_DEPTH) return 1;
  const Vec3 direction = obstacle.pose.rotation.Inverse() * (motion / length);
  const Convex& convex = moving.shape.convex;
  const Piece whole = obstacle.ToLocal(convex.At(moving.pose));
  const Vec3 middle = whole.pose * convex.bounds.Center();
  // Nearly every fast body flies or drives well clear of the ground, as its pair with the ground has found already.
  if (obstacle.shape.surface) {
    Bounds swept = Probe(whole.GetBounds(), direction, length).Swept();
    swept.Include(Probe(middle, direction, {}, length).Swept());
    if (PairTable::IsClearWithin(moving, obstacle, swept)) return 1;
  }
  if (const auto touch = obstacle.shape.FindImpact(whole, direction, length, IMPACT_DEPTH)) {
    return (touch->distance + IMPACT_BITE / -Dot(touch->normal, direction)) / length;
  }
  // One that is already in touch at a corner can still swing through, unless its middle is held back too.
  const auto touch = obstacle.shape.Raycast({middle, direction}, length);
  return touch && touch->distance > IMPACT_BITE ? (touch->distance - IMPACT_BITE / 2) / length : 1;
}

bool CanImpact(const Proxy& proxy) { return !proxy.trigger && !proxy.shape.convex.points.empty(); }

}  // namespace

Simulation& Simulation::Get() { return *simulation; }
Simulation* Simulation::Peek() { return simulation.Peek(); }

// The bodies lie all over the memory, and each step and frame passes over all of them several times.
template <class Visit>
void Simulation::ForEachBody(const Visit& visit) {
  constexpr std::size_t LOOK_AHEAD = 8;
  const std::size_t count = _bodies.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + LOOK_AHEAD < count) _bodies[i + LOOK_AHEAD]->Fetch();
    if (i + LOOK_AHEAD / 2 < count) _bodies[i + LOOK_AHEAD / 2]->FetchComponent();
    visit(*_bodies[i]);
  }
}

Simulation::Simulation()
    : _origin(World::Origin()),
      _connections{World::On(Phase::BeforeFixedUpdate).Connect(this, &Simulation::BeforeFixedUpdate),
                   World::On(Phase::Physics).Connect(this, &Simulation::Step),
                   World::On(Phase::BeforeUpdate).Connect([this] { ShowBodies(Time::StepFraction()); }),
                   World::Shifted().Connect([this](Vec3) { FollowOrigin(); }),
                   World::ReturningFreeMemory().Connect([this] { pairs.ReturnSpares(); })} {
  LoadSettings();
}

void Simulation::LoadSettings() {
  const bool inContent = Assets::FindFile(fmt::format("{}.asset.json", PhysicsSettings::PATH)).has_value();
  auto settings = inContent ? Assets::Load<PhysicsSettings>(PhysicsSettings::PATH) : nullptr;
  if (!settings) settings = Assets::Create<PhysicsSettings>();
  _gravity = settings->gravity;
  for (const PhysicsSettings::LayerRule& rule : settings->layers) {
    for (int other = 0; other < LAYER_COUNT; ++other) {
      if (rule.ignores.Has(other)) pairs.SetLayersCollide(rule.layer, other, false);
    }
  }
}

void Simulation::SetGravity(Vec3 gravity) {
  _gravity = gravity;
  for (Body* body : _bodies) body->Wake();
}

void Simulation::Enter(Body& body) {
  FollowOrigin();
  body.entered = true;
  body.AdoptNodePose();
  body.ShapeChanged();
  Reorder(body);
  ReownCollidersUnder(body.rigidbody.Node());
}

void Simulation::Leave(Body& body) {
  body.entered = false;
  body.Stop();
  std::erase(_bodies, &body);
  while (!body.proxies.empty()) colliders.Disown(*body.proxies.back());
}

void Simulation::Reorder(Body& body) {
  std::erase(_bodies, &body);
  body.depth = DepthOf(body.rigidbody.Node());
  _bodies.insert(std::ranges::upper_bound(_bodies, body.depth, {}, &Body::depth), &body);
}

void Simulation::Weigh(Body& body) {
  colliders.Refresh();
  if (body.NeedsWeighing() && body.entered) body.Weigh();
}

void Simulation::FollowOrigin() {
  const Vec3d origin = World::Origin();
  if (origin == _origin) return;
  const Vec3 delta = (std::exchange(_origin, origin) - origin).ToFloat();
  for (Body* body : _bodies) body->Shift(delta);
  colliders.Shift(delta);
  pairs.Shift(delta);
}

// A kinematic body that rides on another, as a missile on its rail does, is left to be read when it is asked about or
// stepped; reading it here, before its carrier is written, would only be done again.
void Simulation::ShowBodies(float fraction) {
  ForEachBody([](Body& body) {
    if (body.HasAnythingToShow()) body.FollowNode();
  });
  ForEachBody([fraction](Body& body) { body.Show(fraction); });
}

void Simulation::BeforeFixedUpdate() {
  ShowBodies(1);
  ForEachBody([](Body& body) { body.BeginStep(); });
}

void Simulation::Step() {
  PrepareBodies();
  solver.LinkBodies();
  UnsettleJointedPairs();
  pairs.Update(colliders);
  FormIslands();

  ForEachBody([this](Body& body) {
    if (body.IsMoving()) body.Accelerate(_gravity);
  });
  solver.Solve(_bodies, pairs);
  ForEachBody([this](const Body& body) {
    if (!body.IsMoving() || body.velocity.LengthSquared() < Square(IMPACT_DEPTH / Time::FIXED_DELTA)) return;
    StopAtImpacts(body);
  });
  ForEachBody([this](Body& body) {
    if (body.IsMoving()) body.Integrate(Time::FIXED_DELTA * _islands.Of(body.index).stepShare);
    body.Show();
  });

  _events.Gather(pairs);
  _events.Deliver();
  solver.BreakJoints();
}

void Simulation::PrepareBodies() {
  // Only the bodies of the last step's joints can have been joined to another.
  for (const Ref<Rigidbody> rigidbody : _jointed) {
    if (rigidbody) Body::Of(*rigidbody).joined.clear();
  }
  int index = 0;
  ForEachBody([&index](Body& body) {
    body.index = index++;
    body.FollowNode();
    if (!body.IsDynamic()) body.TrackKinematicMotion();
  });
  colliders.Refresh();
  for (Body* body : _bodies) Weigh(*body);
}

// Whether a joint keeps two bodies from touching is worked out anew in each step, and a joint tells nobody when it
// goes, so the pairs of the bodies that have one, or had one in the step before, are examined each time.
void Simulation::UnsettleJointedPairs() {
  const auto unsettle = [](const Body& body) {
    for (Proxy* proxy : body.proxies) PairTable::Unsettle(*proxy);
  };
  for (const Ref<Rigidbody> rigidbody : _jointed) {
    if (rigidbody) unsettle(Body::Of(*rigidbody));
  }
  _jointed.clear();
  for (const auto& [joint, own, connected] : solver.Links()) {
    for (const Body* body : {own, connected}) {
      if (!body) continue;
      unsettle(*body);
      _jointed.emplace_back(body->rigidbody);
    }
  }
}

void Simulation::FormIslands() {
  _islands.Reset(_bodies.size());
  const auto join = [this](const Body* a, const Body* b) {
    if (a && b && a->IsDynamic() && b->IsDynamic()) _islands.Join(a->index, b->index);
  };
  for (const Pair* pair : pairs.Engaged()) {
    if (!pair->IsDropped() && pair->HasContacts()) join(pair->a->body, pair->b->body);
  }
  const auto drags = [](const Body& body) {
    return !body.IsDynamic() && (body.velocity != Vec3() || body.spin != Vec3());
  };
  for (const auto& [joint, own, connected] : solver.Links()) {
    join(own, connected);
    if (!connected || (!drags(*own) && !drags(*connected))) continue;
    own->Wake();
    connected->Wake();
  }

  ForEachBody([this](const Body& body) {
    if (body.restTime < Body::SLEEP_DELAY) _islands.Of(body.index).rested = false;
  });
  ForEachBody([this](Body& body) {
    body.asleep = body.laidToRest = false;
    if (body.IsDynamic() && _islands.Of(body.index).rested) body.Sleep();
  });
}

// A fast body gives up the rest of the step at the first thing that it would hit, with its velocity untouched. The next
// step then finds an ordinary contact, and reports the true speed of the impact.
void Simulation::StopAtImpacts(const Body& body) {
  const Vec3 motion = body.velocity * Time::FIXED_DELTA;
  Bounds area;
  for (const Proxy* proxy : body.proxies) {
    if (CanImpact(*proxy)) area.Include(Probe(proxy->bounds, motion, 1).Swept());
  }
  if (area.IsEmpty()) return;
  // Its colliders lie close together, so that those near one are mostly those near all; most fast bodies fly far from
  // anything.
  _nearby.Gather(colliders, area, body.IsContinuous());
  if (_nearby.IsEmpty()) return;
  for (const Proxy* proxy : body.proxies) {
    if (CanImpact(*proxy)) StopAtImpacts(body, *proxy, motion);
  }
}

void Simulation::StopAtImpacts(const Body& body, const Proxy& proxy, Vec3 motion) {
  const auto cutShort = [this](const Body& whose, float share) {
    float& stepShare = _islands.Of(whose.index).stepShare;
    stepShare = Min(stepShare, share);
  };
  const Probe path(proxy.bounds, motion, 1);
  const Bounds swept = path.Swept();
  const auto stopAt = [&](const Proxy& obstacle) {
    const Body* other = obstacle.body;
    if (pairs.InteractionOf(proxy, obstacle) != Interaction::Solid || (other && body.IsJoinedTo(*other))) return;
    // Most fast bodies over the ground lie well within what their pairs with it have found clear, which their own
    // bounds along their path tell at once, before the shape is turned into the ground's axes.
    if (!other && obstacle.shape.surface && PairTable::IsWellClearWithin(proxy, obstacle, swept)) {
      return cutShort(body, 1);
    }
    const bool moving = other && other->IsMoving();
    const float share =
        ShareBeforeImpact(proxy, motion - (moving ? other->velocity * Time::FIXED_DELTA : Vec3()), obstacle);
    cutShort(body, share);
    if (moving) cutShort(*other, share);
  };
  _nearby.ForEachInScenery(path, stopAt);
  if (body.IsContinuous()) _nearby.ForEachOnBodies(path, stopAt);
}

}  // namespace velkor::physics
