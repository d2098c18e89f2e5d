#pragma once

namespace velkor {

class Collider;
class SceneObject;
struct Collision;

enum class ContactStage { Enter, Stay, Exit };

/// How the physics reaches the contact and trigger hooks of one object's components. A hook that throws is logged, and
/// a hook may destroy anything, the object too.
class ContactHooks {
 public:
  static void Contact(SceneObject& object, ContactStage stage, const Collision& collision);
  static void Trigger(SceneObject& object, ContactStage stage, Collider& other);

  // Cheap. False once every component there is known to leave that hook alone.
  static bool WantsContactStay(const SceneObject& object);
  static bool WantsTriggerStay(const SceneObject& object);
};

}  // namespace velkor
