/*
 * Records which sensors hold a unit and which missiles are locked on it, and turns both into
 * warnings. Sensors and missiles report through the register, unregister and lock methods; Update
 * then works out which missiles the crew has noticed and chooses the tone. The signals fire only
 * when a state flips. The per-world list and arrival count serve the range sensors, which search
 * the list and use the count to tell when their own copy is out of date.
 */
#include "game/weapons/sensors/sensor_hit.h"

#include "engine/audio/audio_source.h"
#include "engine/base/lists.h"
#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/velkor.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/bms_manager.h"
#include "game/weapons/sensors/sensor_kel.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

const RegisterTypes<SensorHit> registered;

WorldLocal<std::vector<Ref<SensorHit>>> enabledHits;
WorldLocal<int> arrivalCount;

bool TrackingToneOn() { return SensorHit::RwrAudible(GameSettings::Instance().optionRWRMissileTrackingSound); }
bool MissileToneOn() { return SensorHit::RwrAudible(GameSettings::Instance().optionRWRMissileComingSound); }

}  // namespace

void SensorHit::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, parent, stealthStrength, signature, rwrSound, lockedOnByEnemiesMissileTrackingSensorSound,
                lockedOnByLaunchedMissilesSound, paintedBySearchSound);
}

const std::vector<Ref<SensorHit>>& SensorHit::All() { return *enabledHits; }

int SensorHit::ArrivalCount() { return *arrivalCount; }

bool SensorHit::RwrAudible(bool option) {
  return option && (Velkor::CurrentState() != GameState::Replay || GameSettings::Instance().optionReplayRWR);
}

bool SensorHit::PaintedByEnemySearchRadar() const {
  return std::ranges::any_of(enemiesSensorsDetectedThis, [](Ref<SensorKel> sensor) {
    return sensor && sensor->role == SensorRole::Search && sensor->RwrVisible();
  });
}

void SensorHit::RegisterSensorDetectedThis(Ref<SensorKel> sensor) {
  // A sensor that is already known stops here, which keeps duplicates out of the two enemy lists
  // below.
  if (!allSensorsDetectedThis.Add(sensor)) return;
  const IUnit* own = parent.Get();
  const IUnit* watcher = own ? sensor->Unit().Get() : nullptr;
  // Sensors of the same team, or without a unit, stay in allSensorsDetectedThis alone and raise no
  // warning.
  if (!watcher || watcher->team == own->team) return;
  enemiesSensorsDetectedThis.push_back(sensor);
  if (sensor->role == SensorRole::FireControl && IsWarningBand(sensor->band)) {
    enemiesDetectedThisWithMissileTrackingSensor.push_back(sensor);
  }
  OnStateChange();
}

void SensorHit::UnregisterSensorDetectedThis(Ref<SensorKel> sensor) {
  allSensorsDetectedThis.Remove(sensor);
  std::erase(enemiesDetectedThisWithMissileTrackingSensor, sensor);
  // The tracking list is cleaned before this line because OnStateChange reads it to decide whether
  // the unit is still locked.
  if (std::erase(enemiesSensorsDetectedThis, sensor) > 0) OnStateChange();
}

void SensorHit::UpdateMissileLockedOn(Ref<MissileORVA> missile, bool locked) {
  if (!locked) {
    std::erase(missilesLockedOnThis, missile);
    std::erase(noticedMissiles, missile);
    std::erase_if(_noticeDelays, [&](const NoticeDelay& delay) { return delay.missile == missile; });
    return;
  }
  // A repeated report ends here, so a missile keeps the notice delay that was first drawn for it.
  if (!missile || !AddOnce(missilesLockedOnThis, missile)) return;
  const bool warned = parent && parent->sensor && parent->sensor->hasMissileApproachWarning;
  // Only a heat seeker against a unit without approach warning gets a delay; any other missile has
  // no entry and is noticed at the next update.
  if (missile->seekerBand == SensorBand::IR && !warned) {
    _noticeDelays.push_back({missile, Random().Range(IR_NOTICE_MIN, IR_NOTICE_MAX)});
  }
}

void SensorHit::Awake() {
  if (!parent) parent = Node().GetComponentInParent<IUnit>();
  if (parent) parent->sensorHit = this;
}

void SensorHit::OnEnable() {
  enabledHits->push_back(this);
  // The count only rises. If one target leaves as another arrives, the list keeps its length but
  // the count still shows the arrival.
  ++*arrivalCount;
}

void SensorHit::Start() {
  hasRadarWarningReceiver = parent && parent->sensor && parent->sensor->hasRadarWarningReceiver;
}

void SensorHit::Update() {
  WatchMissiles();
  if (rwrSound && hasRadarWarningReceiver) UpdateTone();
}

void SensorHit::OnDisable() { std::erase(*enabledHits, Ref(this)); }

void SensorHit::OnDestroy() {
  // The loop walks a copy, because ForceUnregisterUnit calls back into
  // UnregisterSensorDetectedThis, which removes the sensor from the set.
  for (const auto sensor : std::vector(allSensorsDetectedThis.Items())) {
    if (sensor) sensor->ForceUnregisterUnit(parent);
  }
  if (BMSManager::Instance) BMSManager::Instance->UnregisterByAll(parent);
}

void SensorHit::WatchMissiles() {
  // References to missiles that are gone are dropped first, since the loops below use each missile
  // without a null check.
  std::erase(missilesLockedOnThis, nullptr);
  std::erase_if(_noticeDelays, [](const NoticeDelay& delay) { return !delay.missile; });

  noticedMissiles.clear();
  for (const auto missile : missilesLockedOnThis) {
    const auto delay = std::ranges::find(_noticeDelays, missile, &NoticeDelay::missile);
    // With a drawn delay of 4.2, the missile is noticed once its own flight time reaches 4.2 s.
    if (delay == _noticeDelays.end() || missile->flightTime >= delay->flightTime) noticedMissiles.push_back(missile);
  }
  const bool approaching = std::ranges::any_of(noticedMissiles, [&](Ref<MissileORVA> missile) {
    // A positive product means that the missile is closing: with the unit 100 m ahead and a
    // velocity of 300 m/s towards it, it is 30000, and it turns negative once the missile has
    // flown past.
    return missile->rigidBody && Dot(Position() - missile->Position(), missile->rigidBody->Velocity()) > 0;
  });
  if (std::exchange(hasAnyMissleApproachingTowardsThis, approaching) != approaching) onIncomingChanged(approaching);
}

void SensorHit::OnStateChange() {
  const bool locked = !enemiesDetectedThisWithMissileTrackingSensor.empty();
  if (std::exchange(_locked, locked) != locked) onLockChanged(locked);
}

void SensorHit::UpdateTone() {
  const bool heard = parent && parent->IsPlayerUnit() && parent->IsAlive();
  Ref<AudioClip> tone;
  // An approaching missile outranks a lock. If its sound option is off, the result is silence and
  // not the lock tone.
  if (heard && hasAnyMissleApproachingTowardsThis) {
    if (MissileToneOn()) tone = lockedOnByLaunchedMissilesSound;
  } else if (heard && TrackingToneOn()) {
    if (_locked) {
      tone = lockedOnByEnemiesMissileTrackingSensorSound;
    } else if (PaintedByEnemySearchRadar()) {
      // The beep is a one-shot, so tone stays empty and the source's clip is left clear.
      BeepForSearchRadar();
    }
  }

  // The source is touched only when the tone changes; calling Play on every update would keep
  // restarting the clip.
  if (std::exchange(rwrSound->clip, tone) == tone) return;
  rwrSound->Stop();
  if (!tone) return;
  rwrSound->Node().SetActive(true);
  rwrSound->Play();
}

void SensorHit::BeepForSearchRadar() {
  if (!paintedBySearchSound || Time::Now() < _nextSearchBeepTime) return;
  _nextSearchBeepTime = Time::Now() + SEARCH_BEEP_INTERVAL;
  rwrSound->Node().SetActive(true);
  rwrSound->PlayOneShot(paintedBySearchSound);
}

}  // namespace velkor
