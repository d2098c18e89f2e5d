#include "game/placement/areas/basic_grid_area_trigger.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<BasicGridAreaTrigger> registered;

}  // namespace

void BasicGridAreaTrigger::InvokeBasicGridAreaTrigger(BasicGridAreaTriggerInvokerType invokerType) {
  triggerInvokerType = invokerType;
  Node().GetOrAddComponent<Rigidbody>()->SetKinematic(IsEnabled());
}

}  // namespace velkor
