#pragma once

#include <array>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/detail/pair_table.h"
#include "engine/scene/contact_hooks.h"

namespace velkor::physics {

/// Tells components of contacts and triggers. A step's events are all written down before the first is told, because a
/// hook may change or destroy anything.
class ContactEvents {
 public:
  void Gather(const PairTable& pairs);
  void Deliver();

 private:
  /// As the first collider sees it.
  struct Event {
    Interaction interaction;
    ContactStage stage;
    std::array<Ref<Collider>, 2> colliders;
    std::array<Ref<Rigidbody>, 2> bodies;
    Vec3 relativeVelocity;
    Vec3 impulse;
    std::array<ContactPoint, 4> contacts;
    std::size_t contactCount = 0;

    void Reverse();
  };

  void Record(Pair& pair, ContactStage stage);
  static void Tell(const Event& event, SceneObject& listener);

  std::vector<Event> _events;
};

}  // namespace velkor::physics
