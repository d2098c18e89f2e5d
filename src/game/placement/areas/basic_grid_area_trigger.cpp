/*
 * Turns the physics contacts of a placement preview into four shared events: entering and leaving
 * a disabler, entering and leaving an enabler. The volumes take a box collider when they start,
 * and the preview's trigger is armed with a kind and a rigidbody. Each contact then goes through
 * Report, which checks the volume's flag for that kind before it raises an event. The events carry
 * no arguments, so a listener learns that a volume was entered or left, but not which.
 */
#include "game/placement/areas/basic_grid_area_trigger.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<BasicGridAreaDisabler, BasicGridAreaEnabler, BasicGridAreaTrigger> registered;

using TriggerEvent = GridEvent<BasicGridAreaTrigger::OnGhostObjectBasicGridAreaDelegate>;
WorldLocal<TriggerEvent> enterDisabler;
WorldLocal<TriggerEvent> exitDisabler;
WorldLocal<TriggerEvent> enterEnabler;
WorldLocal<TriggerEvent> exitEnabler;

void Raise(const WorldLocal<TriggerEvent>& event) {
  // With no event to peek at, raising does nothing.
  if (const auto* raised = event.Peek()) (*raised)();
}

/// The volume's box, made a trigger while the component is on.
Ref<BoxCollider> TakeVolume(Component& volume) {
  const Ref<BoxCollider> box = volume.Node().GetOrAddComponent<BoxCollider>();
  box->SetTrigger(volume.IsEnabled());
  return box;
}

// Member pointers let one switch serve both volume classes, whose flags have different names: for
// EdgeObject, a disabler yields blockEdgeObjects and an enabler enableAllEdgeObjects.
template <class Volume>
bool KindFlag(BasicGridAreaTriggerInvokerType kind, const Volume& volume, bool Volume::* grid, bool Volume::* edge,
              bool Volume::* corner, bool Volume::* free) {
  switch (kind) {
    case BasicGridAreaTriggerInvokerType::GridObject: return volume.*grid;
    case BasicGridAreaTriggerInvokerType::EdgeObject: return volume.*edge;
    case BasicGridAreaTriggerInvokerType::CornerObject: return volume.*corner;
    case BasicGridAreaTriggerInvokerType::FreeObject: return volume.*free;
  }
  // Reached by a value outside the four kinds, such as a stored 7, which then counts as affected
  // by every volume.
  return true;
}

}  // namespace

void BasicGridAreaDisabler::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, blockGridObjects, blockEdgeObjects, blockCornerObjects, blockFreeObjects);
}

void BasicGridAreaDisabler::Start() { boxCollider = TakeVolume(*this); }

void BasicGridAreaEnabler::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, enableAllGridObjects, enableAllEdgeObjects, enableAllCornerObjects, enableAllFreeObjects);
}

void BasicGridAreaEnabler::Start() { boxCollider = TakeVolume(*this); }

TriggerEvent& BasicGridAreaTrigger::OnGhostObjectEnterBasicGridAreaDisabler() { return *enterDisabler; }
TriggerEvent& BasicGridAreaTrigger::OnGhostObjectExitBasicGridAreaDisabler() { return *exitDisabler; }
TriggerEvent& BasicGridAreaTrigger::OnGhostObjectEnterBasicGridAreaEnabler() { return *enterEnabler; }
TriggerEvent& BasicGridAreaTrigger::OnGhostObjectExitBasicGridAreaEnabler() { return *exitEnabler; }

void BasicGridAreaTrigger::InvokeBasicGridAreaTrigger(BasicGridAreaTriggerInvokerType invokerType) {
  // Set before the body is made, so the contacts that follow are judged by the new kind.
  triggerInvokerType = invokerType;
  Node().GetOrAddComponent<Rigidbody>()->SetKinematic(IsEnabled());
}

bool BasicGridAreaTrigger::IsPossibleToDisabledByBasicGridAreaDisabler(const BasicGridAreaDisabler& disabler) const {
  return KindFlag(triggerInvokerType, disabler, &BasicGridAreaDisabler::blockGridObjects,
                  &BasicGridAreaDisabler::blockEdgeObjects, &BasicGridAreaDisabler::blockCornerObjects,
                  &BasicGridAreaDisabler::blockFreeObjects);
}

// Tests an enabler's flags, whatever the name says.
bool BasicGridAreaTrigger::IsPossibleToEnabledByBasicGridAreaDisabler(const BasicGridAreaEnabler& enabler) const {
  return KindFlag(triggerInvokerType, enabler, &BasicGridAreaEnabler::enableAllGridObjects,
                  &BasicGridAreaEnabler::enableAllEdgeObjects, &BasicGridAreaEnabler::enableAllCornerObjects,
                  &BasicGridAreaEnabler::enableAllFreeObjects);
}

void BasicGridAreaTrigger::Report(const Collider& other, bool entered) const {
  if (const Ref<BasicGridAreaDisabler> disabler = other.GetComponent<BasicGridAreaDisabler>()) {
    // A volume that does not block this kind says nothing, not even through an enabler beside it.
    if (!IsPossibleToDisabledByBasicGridAreaDisabler(*disabler)) return;
    // Stay contacts arrive as entered too, so listeners must accept repeated enter events. That
    // also settles overlaps: leaving one of two disablers raises exit, and the next stay in the
    // other raises enter again.
    Raise(entered ? enterDisabler : exitDisabler);
  }
  // One node may carry both volumes. If both affect this kind, the disabler's event goes out
  // first, then the enabler's.
  if (const Ref<BasicGridAreaEnabler> enabler = other.GetComponent<BasicGridAreaEnabler>();
      enabler && IsPossibleToEnabledByBasicGridAreaDisabler(*enabler)) {
    Raise(entered ? enterEnabler : exitEnabler);
  }
}

void BasicGridAreaTrigger::OnDestroy() {
  // Raised whether or not the preview was inside a volume, so listeners must accept an exit
  // without an enter before it.
  Raise(exitDisabler);
  Raise(exitEnabler);
}

}  // namespace velkor
