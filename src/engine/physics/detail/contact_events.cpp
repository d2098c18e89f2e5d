/*
 * Compares each engaged pair's touch with the one last reported and turns the difference into
 * Enter, Stay and Exit events. Gather refills _events and stores the new state in pair.reported,
 * which the next Gather compares against. Deliver then plays the list to the objects on both sides
 * without emptying it, so a second call with no Gather between would tell everything twice.
 */
#include "engine/physics/detail/contact_events.h"

#include "engine/physics/detail/body.h"
#include "engine/physics/detail/bullet_math.h"

namespace velkor::physics {
namespace {

Interaction CurrentInteraction(Pair& pair) {
  if (pair.overlapping) return Interaction::Trigger;
  if (!pair.HasContacts()) return Interaction::None;
  // Contact points appear just before a touch. They count once one bears load, and then for as long as any is left.
  const auto bears = [&](const btManifoldPoint& point) {
    // A point 0.01 apart with no impulse does not start a touch, but it does keep alive one
    // already reported as Solid.
    return pair.reported == Interaction::Solid || point.getDistance() <= 0 || point.getAppliedImpulse() > 0;
  };
  return std::ranges::any_of(pair.Contacts(), bears) ? Interaction::Solid : Interaction::None;
}

bool WantsStay(const Pair& pair) {
  const bool solid = pair.reported == Interaction::Solid;
  const auto wants = solid ? &ContactHooks::WantsContactStay : &ContactHooks::WantsTriggerStay;
  const auto moving = [](const Proxy* proxy) { return proxy->body && proxy->body->IsMoving(); };
  const auto listens = [wants](const Proxy* proxy) {
    return wants(proxy->collider.Node()) || (proxy->body && wants(proxy->body->rigidbody.Node()));
  };
  // A trigger's stay is told even while both sides rest, but a solid one needs a moving body. A
  // proxy without a body counts as still.
  return (!solid || moving(pair.a) || moving(pair.b)) && (listens(pair.a) || listens(pair.b));
}

}  // namespace

void ContactEvents::Gather(const PairTable& pairs) {
  _events.clear();
  for (Pair* pair : pairs.Engaged()) {
    if (pair->IsDropped()) continue;
    const Interaction now = CurrentInteraction(*pair);
    if (now == pair->reported) {
      if (now != Interaction::None && WantsStay(*pair)) Record(*pair, ContactStage::Stay);
      continue;
    }
    // Record copies pair.reported into the event, so Exit must be written before that field
    // changes and Enter after. A pair that goes from Trigger to Solid gets both in one step.
    if (pair->reported != Interaction::None) Record(*pair, ContactStage::Exit);
    pair->reported = now;
    if (now != Interaction::None) Record(*pair, ContactStage::Enter);
  }
}

void ContactEvents::Record(Pair& pair, ContactStage stage) {
  Event event{pair.reported,
              stage,
              {pair.a->collider, pair.b->collider},
              {pair.a->BodyRef(), pair.b->BodyRef()},
              pair.relativeVelocity};
  // An Exit carries no points and no impulse. Otherwise Contacts() must yield at most four points,
  // which is all the event has room for.
  for (const btManifoldPoint& point : stage == ContactStage::Exit ? std::span<btManifoldPoint>() : pair.Contacts()) {
    const Vec3 normal = FromBullet(point.m_normalWorldOnB);
    event.contacts[event.contactCount++] = {FromBullet(point.getPositionWorldOnB()), normal, point.getDistance()};
    event.impulse += normal * point.getAppliedImpulse();
  }
  _events.push_back(event);
}

void ContactEvents::Event::Reverse() {
  std::swap(colliders[0], colliders[1]);
  std::swap(bodies[0], bodies[1]);
  relativeVelocity = -relativeVelocity;
  impulse = -impulse;
  for (ContactPoint& contact : contacts) contact.normal = -contact.normal;
}

void ContactEvents::Deliver() {
  for (Event& event : _events) {
    // Reverse runs after a continue too, and twice in all, so the event ends as it was recorded.
    for (int side = 0; side < 2; ++side, event.Reverse()) {
      if (!event.colliders[0]) continue;
      const Ref<SceneObject> node = event.colliders[0]->Node();
      Tell(event, *node);
      // A collider on a child of its body has two listeners, but a node that holds both is told
      // once.
      if (event.bodies[0] && node != &event.bodies[0]->Node()) Tell(event, event.bodies[0]->Node());
    }
  }
}

// Both sides hear of a touch even if the first deactivates itself, as a shell that returns to its pool does.
void ContactEvents::Tell(const Event& event, SceneObject& listener) {
  const auto [own, other] = event.colliders;
  if (!own || !other || !listener.IsActive()) return;
  if (event.interaction == Interaction::Trigger) return ContactHooks::Trigger(listener, event.stage, *other);
  const auto contacts = std::span(event.contacts).first(event.contactCount);
  ContactHooks::Contact(listener, event.stage,
                        {own, other, event.bodies[1], event.relativeVelocity, event.impulse, contacts});
}

}  // namespace velkor::physics
