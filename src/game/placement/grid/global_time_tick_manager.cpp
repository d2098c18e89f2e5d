/*
 * Adds up frame time and raises a shared tick once the interval has passed. The event lives
 * outside the component, so listeners reach it through the static accessor without holding a
 * manager.
 */
#include "game/placement/grid/global_time_tick_manager.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<GlobalTimeTickManager, GlobalIEnumeratorManager> registered;

WorldLocal<GridEvent<GlobalTimeTickManager::OnGlobalTimeTickManagerTickDelegate>> tick;

}  // namespace

GridEvent<GlobalTimeTickManager::OnGlobalTimeTickManagerTickDelegate>&
GlobalTimeTickManager::OnGlobalTimeTickManagerTick() {
  return *tick;
}

void GlobalTimeTickManager::Describe(Fields& fields) { VELKOR_FIELDS(fields, tickInterval); }

void GlobalTimeTickManager::Update() {
  tickTimer += Time::Delta();
  if (tickTimer < tickInterval) return;
  // A frame of 0.25 s at an interval of 0.1 s leaves 0.15 s, enough to tick again in the next
  // frame.
  tickTimer -= tickInterval;
  if (const auto* event = tick.Peek()) (*event)();
}

}  // namespace velkor
