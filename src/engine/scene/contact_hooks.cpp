/*
 * Passes a contact or trigger event on to an object's components through LifeCycle::Tell, with the
 * stage choosing the enter, stay or exit hook inside the callback. The two Wants functions answer
 * beforehand, from component types alone, whether a stay event could reach a hook that does
 * something.
 */
#include "engine/scene/contact_hooks.h"

#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/internal/update_lists.h"

namespace velkor {
namespace {

using detail::Hook;
using detail::LifeCycle;

// One component whose type may use the hook is enough. An object without components gives false,
// since any_of over an empty range is false.
bool AnyMayUse(const SceneObject& object, Hook hook) {
  return std::ranges::any_of(object.Components(), [hook](Ref<Component> c) { return MayUse(c->Type(), hook); });
}

}  // namespace

void ContactHooks::Contact(SceneObject& object, ContactStage stage, const Collision& collision) {
  LifeCycle::Tell(object, "OnContact", [&](Component& component) {
    if (stage == ContactStage::Enter) component.OnContactEnter(collision);
    if (stage == ContactStage::Stay) component.OnContactStay(collision);
    if (stage == ContactStage::Exit) component.OnContactExit(collision);
  });
}

void ContactHooks::Trigger(SceneObject& object, ContactStage stage, Collider& other) {
  LifeCycle::Tell(object, "OnTrigger", [&](Component& component) {
    if (stage == ContactStage::Enter) component.OnTriggerEnter(other);
    if (stage == ContactStage::Stay) component.OnTriggerStay(other);
    if (stage == ContactStage::Exit) component.OnTriggerExit(other);
  });
}

bool ContactHooks::WantsContactStay(const SceneObject& object) { return AnyMayUse(object, Hook::ContactStay); }
bool ContactHooks::WantsTriggerStay(const SceneObject& object) { return AnyMayUse(object, Hook::TriggerStay); }

}  // namespace velkor
