/*
 * Keeps the world's list of enabled jammers and decides on each update whether a jammer radiates.
 * A jammer enters itself in its unit's list, reads the threats that the unit's SensorHit has
 * gathered, and sets isJamming from the time of the last one.
 */
#include "game/weapons/sensors/jammer_system.h"

#include "engine/base/lists.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

const RegisterTypes<JammerSystem> registered;

WorldLocal<std::vector<Ref<JammerSystem>>> activeJammers;

bool IsPainted(const SensorHit& hit) {
  // One entry in the radar list is enough, while a missile counts only if it still exists and its
  // seeker works in a warning band.
  return !hit.enemiesDetectedThisWithMissileTrackingSensor.empty() ||
         std::ranges::any_of(hit.missilesLockedOnThis,
                             [](Ref<MissileORVA> missile) { return missile && IsWarningBand(missile->seekerBand); });
}

}  // namespace

void JammerSystem::Describe(Fields& fields) { VELKOR_FIELDS(fields, coveredBands, strength, drfm, parent); }

const std::vector<Ref<JammerSystem>>& JammerSystem::Active() { return *activeJammers; }

bool JammerSystem::Covers(SensorBand band) const { return Holds(coveredBands, band); }

void JammerSystem::Awake() { JoinUnit(); }

void JammerSystem::OnEnable() { activeJammers->push_back(this); }

void JammerSystem::Start() { JoinUnit(); }  // a pod may have been hung on its unit since it woke

void JammerSystem::Update() {
  if (!parent || !parent->IsAlive()) {
    isJamming = false;
  } else if (parent->sensorHit) {
    if (IsPainted(*parent->sensorHit)) _lastPaintedTime = Time::Now();
    // A jammer last painted at 10 s radiates until just before 14 s. The initial -INF keeps it
    // silent until it is first painted.
    isJamming = Time::Now() - _lastPaintedTime < LINGER_TIME;
  }
}

void JammerSystem::OnDisable() {
  std::erase(*activeJammers, Ref(this));
  isJamming = false;
}

void JammerSystem::OnDestroy() {
  if (parent) std::erase(parent->jammers, Ref(this));
}

void JammerSystem::JoinUnit() {
  if (!parent) parent = Node().GetComponentInParent<IUnit>();
  // Awake and Start both come here, so the unit's list must not take a second entry.
  if (parent) AddOnce(parent->jammers, this);
}

}  // namespace velkor
