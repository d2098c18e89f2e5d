/*
 * Limits how often one attacker's impacts spawn effects and pass the emission test, with a
 * separate table of last times for each. Both static entry points go through TakeTurn, which
 * records the time only when it grants a turn, so refused calls do not prolong the wait.
 * RemoveUnused drops entries whose attacker is gone as a stage starts.
 */
#include "game/weapons/effects/fx_scheduler.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/core/runtime/my_pool_manager.h"

namespace velkor {
namespace {
const RegisterTypes<FXScheduler> registered;
}  // namespace

void FXScheduler::SpawnFX(Ref<ArgumentedWeaponSystem> attacker, Ref<SceneObject> effect, Vec3 position, Quat rotation) {
  if (!Instance || TakeTurn(Instance->_lastFXTime, attacker)) MyPoolManager::Spawn(effect, position, rotation);
}

bool FXScheduler::ShouldEmit(Ref<ArgumentedWeaponSystem> attacker) {
  return !Instance || !attacker || TakeTurn(Instance->_lastEmitTime, attacker);
}

bool FXScheduler::TakeTurn(Times& times, Ref<ArgumentedWeaponSystem> attacker) {
  // An attacker seen for the first time starts at minus infinity, so its first turn is granted.
  float& last = times.try_emplace(attacker, -INF).first->second;
  if (Time::Now() - last < COOLDOWN) return false;
  last = Time::Now();
  return true;
}

void FXScheduler::Awake() {
  Instance = this;
  Listen(MatchEvents::Get().stageStarting, &FXScheduler::RemoveUnused);
}

void FXScheduler::RemoveUnused() {
  for (Times* times : {&_lastFXTime, &_lastEmitTime}) {
    std::erase_if(*times, [](const auto& entry) { return !entry.first; });
  }
}

}  // namespace velkor
