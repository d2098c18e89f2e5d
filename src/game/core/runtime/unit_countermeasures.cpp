/*
 * Releases flares and chaff and records them in lists of active decoys, each with an end time.
 * TryFlare and TryChaff ask the emitters, which may refuse; if at least one decoy came out,
 * OnDecoysReleased signals it once and breaks radar tracks that have this unit in the notch.
 */
#include "engine/scene/clock.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/decoys/decoy_emitter.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

WorldLocal<std::vector<ActiveDecoy>> activeFlares;
WorldLocal<std::vector<ActiveDecoy>> activeChaff;

void RegisterDecoy(std::vector<ActiveDecoy>& list, Ref<SceneObject> decoy, float seconds) {
  // Old entries go only when a new decoy is added: a flare let go at 10 s ends at 13.5 s, but can
  // stay listed until the next release.
  std::erase_if(list, [](const ActiveDecoy& old) { return !old.transform || old.endTime < Time::Now(); });
  list.push_back({decoy, Time::Now() + seconds});
}

}  // namespace

std::vector<ActiveDecoy>& IUnit::ActiveFlares() { return *activeFlares; }
std::vector<ActiveDecoy>& IUnit::ActiveChaff() { return *activeChaff; }

void IUnit::TryFlare() {
  if (flareEmitters.empty()) return;
  bool released = false;
  if (flareSalvo) {
    // `|=` does not stop at the first success, so each emitter gets its try.
    for (const auto emitter : flareEmitters) released |= emitter && EmitFlare(*emitter);
  } else {
    released = EmitNextFlare();
  }
  if (released) OnDecoysReleased();
}

void IUnit::TryChaff() {
  bool released = false;
  for (const auto emitter : chaffEmitters) {
    const Ref<SceneObject> chaff = emitter ? emitter->TryEmit() : nullptr;
    if (!chaff) continue;
    RegisterDecoy(ActiveChaff(), chaff, CHAFF_SEDUCE_SECONDS);
    released = true;
  }
  if (released) OnDecoysReleased();
}

// A flare draws radar seekers as well.
bool IUnit::EmitFlare(FlareEmitter& emitter) {
  const Ref<SceneObject> flare = emitter.TryEmit();
  if (!flare) return false;
  RegisterDecoy(ActiveFlares(), flare, FLARE_SEDUCE_SECONDS);
  RegisterDecoy(ActiveChaff(), flare, CHAFF_SEDUCE_SECONDS);
  return true;
}

bool IUnit::EmitNextFlare() {
  const int count = static_cast<int>(flareEmitters.size());
  // TryFlare has ruled out an empty list, for which `count` would be a zero divisor.
  const auto emitter = flareEmitters[_nextFlareEmitter % count];
  if (emitter && Time::Now() - _lastAlternateFlareTime <= emitter->emitInterval) return false;
  // The turn passes on even if this emitter is missing or refuses, so it cannot block the others.
  // The time is noted only on a release, so a refusal starts no new wait.
  _nextFlareEmitter = (_nextFlareEmitter + 1) % count;
  if (!emitter || !EmitFlare(*emitter)) return false;
  _lastAlternateFlareTime = Time::Now();
  return true;
}

void IUnit::OnDecoysReleased() {
  onCountermeasureEmitted();
  BreakNotchedRadarTracks();
}

void IUnit::BreakNotchedRadarTracks() {
  if (!sensorHit) return;
  const auto watchers = sensorHit->enemiesSensorsDetectedThis;  // dropping this unit changes the list
  for (auto radar = watchers.rbegin(); radar != watchers.rend(); ++radar) {
    if (!*radar || (*radar)->band > SensorBand::W || !(*radar)->TargetInNotch(*this)) continue;
    const Ref<IUnit> owner = (*radar)->parent ? (*radar)->parent->parent : nullptr;
    (*radar)->ForceUnregisterUnit(*this);
    // The lock is cleared separately from the sensor's track, and one on another unit stays.
    if (owner && owner->LockedTarget() == this) owner->SetLockedTarget({});
  }
}

}  // namespace velkor
