/*
 * Watches the unit's sensor for approaching missiles and, once a threat has lasted long enough,
 * decides a single time whether the crew reacts. If it does, a task cycles through random release
 * patterns until the threat ends, the unit dies or the component is disabled. StandDown brings all
 * of these back to the idle state, ready to judge the next threat afresh.
 */
#include "game/weapons/decoys/auto_flare_system.h"

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/ai/flight/flight_ai_fighter.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {

const RegisterTypes<AutoFlareSystem> registered;

// Seconds.
constexpr float LONG_BURST = 1;
constexpr float SHORT_BURST = 0.5f;  // and the pause between two of them
constexpr float SALVO_SPAN = 6;

bool IsDogfighting(const IUnit& unit) {
  const auto pilot = unit.GetComponent<FlightAIFighter>();
  return pilot && pilot->combatMode == CombatMode::Dogfight;
}

// A player's unit reacts every time, as its option was checked before. An AI crew gets one roll
// per threat: certain in a dogfight, 80 percent otherwise.
bool CrewReacts(const IUnit& unit) {
  return unit.IsPlayerUnit() || Random().Chance(IsDogfighting(unit) ? AutoFlareSystem::AI_FLARE_PROB_DOGFIGHT
                                                                    : AutoFlareSystem::AI_FLARE_PROB_OTHER);
}

}  // namespace

void AutoFlareSystem::Describe(Fields& fields) { VELKOR_FIELDS(fields, sensorHit); }

void AutoFlareSystem::Awake() {
  if (!sensorHit) sensorHit = Node().GetComponentInParent<SensorHit>();
}

void AutoFlareSystem::Update() {
  if (!IsUnitAlive() || !sensorHit->hasAnyMissleApproachingTowardsThis) return StandDown();
  const IUnit& unit = *sensorHit->parent;
  if (unit.IsPlayerUnit() && !GameSettings::Instance().optionRWRAutoChaffFlare) return StandDown();

  _threatTimer += Time::Delta();
  // The exchange is reached only after the threat time has passed. It marks the decision as made
  // even when the crew then fails to react, which prevents a new roll every frame.
  if (_threatTimer < MISSILE_THREAT_DURATION || std::exchange(_decided, true)) return;
  if (CrewReacts(unit)) _routine = StartTask(RunPatterns());
}

void AutoFlareSystem::OnDisable() { StandDown(); }

void AutoFlareSystem::StandDown() {
  _threatTimer = 0;
  if (_decided) StopAutoFlare();
}

// Leaves the threat timer alone: if called from outside while a missile is still coming, the next
// Update decides again at once.
void AutoFlareSystem::StopAutoFlare() {
  _routine.Cancel();
  _decided = false;
}

bool AutoFlareSystem::IsUnitAlive() const { return sensorHit && sensorHit->parent && sensorHit->parent->IsAlive(); }

void AutoFlareSystem::ReleaseOnce() const {
  // Checked anew because the patterns run as a task and the unit may have died since the last
  // Update.
  if (!IsUnitAlive()) return;
  sensorHit->parent->TryFlare();
  sensorHit->parent->TryChaff();
}

Task<> AutoFlareSystem::RunPatterns() {
  while (true) {
    const int pattern = Random().RangeInt(0, 3);
    if (pattern == 0) co_await Burst(LONG_BURST);
    if (pattern == 1) co_await ThreeBursts();
    if (pattern == 2) co_await SpreadSalvo();
    co_await Seconds(CYCLE_COOLDOWN);
  }
}

Task<> AutoFlareSystem::Burst(float seconds) {
  // The end is fixed at the start, and decoys are requested every frame until then.
  for (const float end = Time::Now() + seconds; Time::Now() < end;) {
    ReleaseOnce();
    co_await NextFrame();
  }
}

// Three bursts and two pauses of 0.5 s make 2.5 s.
Task<> AutoFlareSystem::ThreeBursts() {
  for (int burst = 0; burst < 3; ++burst) {
    if (burst > 0) co_await Seconds(SHORT_BURST);
    co_await Burst(SHORT_BURST);
  }
}

Task<> AutoFlareSystem::SpreadSalvo() {
  const int count = Random().RangeInt(14, 16);
  for (int i = 0; i < count; ++i) {
    ReleaseOnce();
    // Spreads any count over the same 6 s; 15 releases are 0.4 s apart.
    co_await Seconds(SALVO_SPAN / static_cast<float>(count));
  }
}

}  // namespace velkor
