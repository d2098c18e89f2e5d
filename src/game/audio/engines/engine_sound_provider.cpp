/*
 * Ties a provider's place in the pool to whether it can be heard: it joins once it has a config
 * and some sound left, and leaves when silent or disabled.
 */
#include "game/audio/engines/engine_sound_provider.h"

#include "engine/scene/clock.h"
#include "game/audio/engines/engine_sound_config.h"
#include "game/audio/engines/engine_sound_pool.h"
#include "game/core/match_events.h"
#include "game/core/runtime/unit.h"

namespace velkor {

void EngineSoundProvider::Awake() { _unit = Node().GetComponentInParent<IUnit>(); }

void EngineSoundProvider::FixedUpdate() {
  _silenceFactor = ComputeSilenceFactor();
  if (_silenceFactor <= 0 || !Config()) return OnDisable();
  // Tried again on each step until there is a pool to join.
  if (!_joinedPool && (_joinedPool = Pool())) _joinedPool->Register(this);
  Step();
}

void EngineSoundProvider::OnDisable() {
  // Cleared before the call, so the repeated calls from a silent provider do nothing.
  if (const auto pool = std::exchange(_joinedPool, {})) pool->Unregister(this);
}

float EngineSoundProvider::ComputeSilenceFactor() {
  if (IsReplaying()) return _replaySilenceFactor;
  if (!_unit || !_unit->deadAndHitGround) {
    _crashTime.reset();
    return 1;
  }
  if (!_crashTime) _crashTime = Time::Now();
  // Half a second after the crash this gives 1 - 0.5 / 2 = 0.75; at two seconds it reaches 0 and
  // the provider leaves its pool.
  return Clamp01(1 - (Time::Now() - *_crashTime) / DEATH_FADE_DURATION);
}

}  // namespace velkor
