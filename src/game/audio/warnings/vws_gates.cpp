/*
 * Passes phrases to the intercom and limits how often a lasting danger is spoken. The gates need
 * ticks while the danger is absent too, since that is when they re-arm.
 */
#include "game/audio/warnings/vws_gates.h"

#include "engine/scene/clock.h"
#include "game/audio/hearing.h"
#include "game/audio/warnings/intercom_manager.h"

namespace velkor {

bool OfferPhrase(VWSPhrase phrase, Ref<VWSClipPool> pool) {
  return IntercomManager::Instance && IntercomManager::Instance->PlayVWS(phrase, pool);
}

void VWSNagGate::Tick(bool active, VWSPhrase phrase, Ref<VWSClipPool> pool) {
  const float now = Time::Now();
  if (!active) {
    // Clearing the rest as well lets a new danger speak at once.
    if (now - _lastActiveTime >= REARM_SEC) *this = {};
    return;
  }
  _lastActiveTime = now;
  // A refused offer doesn't count towards the burst, so it is tried again at the next tick.
  if (now < _restUntil || !OfferPhrase(phrase, pool) || ++_spokenInBurst < BURST_COUNT) return;
  _spokenInBurst = 0;
  _restUntil = now + SoundRandom().Range(REST_MIN_SEC, REST_MAX_SEC);
}

void VWSOnceGate::Tick(bool active, VWSPhrase phrase, Ref<VWSClipPool> pool) {
  if (active) {
    _lastActiveTime = Time::Now();
    _spoken = _spoken || OfferPhrase(phrase, pool);
  } else if (Time::Now() - _lastActiveTime >= REARM_SEC) {
    _spoken = false;
  }
}

}  // namespace velkor
