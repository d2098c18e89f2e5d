/*
 * Carries out what a component asks of the engine: switching itself, running tasks, holding
 * connections, watching its pose and resting its updates. The state is in `_life`, whose holdings
 * are allocated on first use. The default update hooks take the component out of their list when
 * called, so a class without an override costs one call.
 */
#include "engine/scene/component.h"

#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/internal/update_lists.h"

namespace velkor {
namespace {

using detail::ComponentLife;
using detail::Hook;

detail::ComponentHoldings& HoldingsOf(ComponentLife& life) {
  if (!life.holdings) life.holdings = std::make_unique<detail::ComponentHoldings>();
  return *life.holdings;
}

Hook HookOf(UpdateKind kind) {
  // The cast needs both enums to number these three alike. The assert covers `Hook` alone, so
  // `UpdateKind` must keep its order too.
  static_assert(static_cast<int>(Hook::FixedUpdate) == 0 && static_cast<int>(Hook::Update) == 1 &&
                static_cast<int>(Hook::LateUpdate) == 2);
  return static_cast<Hook>(kind);
}

void Decline(Component& component, Hook hook) {
  MarkUnused(component.Type(), hook);
  detail::UpdateLists::Leave(component, hook);
}

}  // namespace

Component::Component() = default;
Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (_life.enabled == enabled) return;
  _life.enabled = enabled;
  // At any other stage only the switch is stored.
  if (_life.stage == ComponentLife::Stage::Awake) detail::LifeCycle::Refresh(*this);
}

TaskHandle Component::StartTask(Task<> task) {
  // Deactivation is what cancels these tasks, and an inactive object has none ahead of it, so the
  // task is refused with an empty handle.
  if (!Node().IsActive() || _life.stage == ComponentLife::Stage::Finished) return {};
  return HoldingsOf(_life).tasks.Start(std::move(task));
}

TaskHandle Component::StartDetachedTask(Task<> task) {
  if (_life.stage == ComponentLife::Stage::Finished) return {};
  return HoldingsOf(_life).detachedTasks.Start(std::move(task));
}

void Component::StopTasks() {
  if (_life.holdings) _life.holdings->tasks.CancelAll();
}

void Component::Hold(Connection connection) {
  if (_life.stage == ComponentLife::Stage::Finished) return;
  std::vector<Connection>& connections = HoldingsOf(_life).connections;
  // Dead connections are swept out only when the vector is about to grow, so most calls skip the
  // search, and repeated reconnecting does not enlarge it without end.
  if (connections.size() == connections.capacity()) std::erase_if(connections, [](const Connection& c) { return !c; });
  connections.push_back(std::move(connection));
}

void Component::WatchPose(bool watch) {
  // Only a real change may go on: counting one component twice would leave `_poseWatchers` above 0
  // after it stops watching.
  if (std::exchange(_life.watchesPose, watch) == watch) return;
  Node()._poseWatchers += watch ? 1 : -1;
  Node().ForgetMarkingAbove();
  if (watch) Node().Placed();  // so that the very next change is told
}

MoveCall Component::OnMovedCall() {
  return {[](void* component) { static_cast<Component*>(component)->OnMoved(); }, this};
}

void Component::RestUpdate(UpdateKind kind) { detail::UpdateLists::SetResting(*this, HookOf(kind), true); }
void Component::WakeUpdate(UpdateKind kind) { detail::UpdateLists::SetResting(*this, HookOf(kind), false); }

// Whoever comes here has no override, and is never called again.
void Component::FixedUpdate() { Decline(*this, Hook::FixedUpdate); }
void Component::Update() { Decline(*this, Hook::Update); }
void Component::LateUpdate() { Decline(*this, Hook::LateUpdate); }
// Contacts have no update list to leave, so marking the type is enough.
void Component::OnContactStay(const Collision&) { MarkUnused(Type(), Hook::ContactStay); }
void Component::OnTriggerStay(Collider&) { MarkUnused(Type(), Hook::TriggerStay); }

}  // namespace velkor
