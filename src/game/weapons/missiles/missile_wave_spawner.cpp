/*
 * Spawns missiles for a stage in two ways. MissileWaveSpawner is driven by Update and starts a
 * wave once its timer has run out and the missiles of the last wave are gone.
 * MissileAndCounterMissilePairSpawner runs a single task from Start that fires pairs by the clock,
 * whatever became of the earlier ones. Both place missiles at random in a circle, put them under
 * the stage's node if there is a stage, and announce those with a DropBomb through MunitionEvents.
 */
#include "game/weapons/missiles/missile_wave_spawner.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/stage/stage.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/effects/effect_timers.h"
#include "game/weapons/missiles/physics_guided_missile.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/sensors/sensor_hit.h"

namespace velkor {
namespace {
const RegisterTypes<MissileWaveSpawner, MissileAndCounterMissilePairSpawner> registered;
}  // namespace

// The circle lies in the centre's local XY plane, so turning the centre object turns the circle
// with it.
Vec3 GetRandomPositionInCircle(const SceneObject& center, float radius) {
  const Vec2 offset = Random().InsideUnitCircle() * radius;
  return center.GetPose() * Vec3{offset.x, offset.y, 0};
}

void MissileWaveSpawner::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, missilePrefab, missileSpawnCircleCenter, targetCircleCenter, spawnRadius, targetRadius,
                totalWaves, minMissilesPerWave, maxMissilesPerWave);
}

void MissileWaveSpawner::OnEnable() {
  if (Stage::Instance) Stage::Instance->missileWaveSpawners.push_back(this);
}

void MissileWaveSpawner::OnDisable() {
  if (Stage::Instance) std::erase(Stage::Instance->missileWaveSpawners, Ref(this));
}

bool MissileWaveSpawner::AllMissilesDestroyed() const {
  // A reference to a destroyed missile tests as empty. An empty list counts as destroyed too,
  // which lets the first wave start.
  return std::ranges::all_of(currentWaveMissiles, [](Ref<SceneObject> missile) { return !missile; });
}

void MissileWaveSpawner::Update() {
  if (_finished) return;
  _waveTimer -= Time::Delta();
  // The timer runs on below zero while missiles remain, so a wave that outlives WAVE_INTERVAL is
  // followed at once when its last missile goes.
  if (_waveTimer > 0 || !AllMissilesDestroyed()) return;
  // Decided only after the wait, so the spawner finishes when the last wave has been destroyed and
  // not when it is launched.
  _finished = currentWave >= totalWaves;
  if (_finished) return;
  SpawnWave();
  ++currentWave;
  _waveTimer = WAVE_INTERVAL;
}

void MissileWaveSpawner::SpawnWave() {
  const auto stage = Stage::Instance;
  currentWaveMissiles.clear();
  // The added 1 lets maxMissilesPerWave itself be drawn, as the upper bound is exclusive.
  for (int left = Random().RangeInt(minMissilesPerWave, maxMissilesPerWave + 1); left > 0; --left) {
    const Vec3 from = GetRandomPositionInCircle(*missileSpawnCircleCenter, spawnRadius);
    const Vec3 to = GetRandomPositionInCircle(*targetCircleCenter, targetRadius);
    const auto missile =
        Instantiate(missilePrefab, from, Quat::LookRotation(to - from), stage ? stage->Node() : Node());
    // Listed before the test for a DropBomb, so a missile without one still holds back the next
    // wave.
    currentWaveMissiles.push_back(missile);
    const auto bomb = missile->GetComponent<DropBomb>();
    if (!bomb) continue;
    bomb->missileWaveStageTarget = true;
    // The bomb may already be in the stage's list and must not be entered twice.
    if (stage && !std::ranges::count(stage->bombs, bomb)) stage->bombs.push_back(bomb);
    MunitionEvents::Get().bombSpawned(*bomb, missilePrefab);
  }
}

void MissileAndCounterMissilePairSpawner::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, missilePrefab, counterMissilePrefab, missileSpawnPoint, counterMissileSpawnPoint, spawnRadius,
                spawnCount, spawnInterval, pairPerSpawn);
}

void MissileAndCounterMissilePairSpawner::Start() { StartTask(FireSalvos()); }

Task<> MissileAndCounterMissilePairSpawner::FireSalvos() {
  for (int salvo = 0; salvo < spawnCount; ++salvo) {
    for (int pair = 0; pair < pairPerSpawn; ++pair) {
      // The random wait comes before each pair and adds to spawnInterval: with 4 pairs and an
      // interval of 10, salvos begin 10.4 to 12 s apart.
      co_await Seconds(Random().Range(0.1f, 0.5f));
      SpawnMissilePair();
    }
    co_await Seconds(spawnInterval);
  }
}

void MissileAndCounterMissilePairSpawner::SpawnMissilePair() const {
  const auto missile = SpawnUnseen(missilePrefab, *missileSpawnPoint);
  const auto interceptor = SpawnUnseen(counterMissilePrefab, *counterMissileSpawnPoint);
  // The interceptor is given the body of the missile from its own pair, which therefore has to be
  // spawned first.
  if (const auto guidance = interceptor->GetComponent<PhysicsGuidedMissile>())
    guidance->target = missile->GetComponent<Rigidbody>();
  // Each interceptor with such a timer gets its own delay, so the pairs do not all act alike.
  if (const auto timer = interceptor->GetComponent<EnableComponentsAfterTime>()) timer->delay = Random().Range(1, 5);
}

Ref<SceneObject> MissileAndCounterMissilePairSpawner::SpawnUnseen(Ref<SceneObject> prefab,
                                                                  const SceneObject& point) const {
  const auto stage = Stage::Instance;
  const auto missile = Instantiate(prefab, GetRandomPositionInCircle(point, spawnRadius), point.Rotation(),
                                   stage ? stage->Node() : Node());
  // Switches off the first SensorHit found on the missile or its children before the spawn is
  // announced.
  if (const auto hit = missile->GetComponentInChildren<SensorHit>()) hit->SetEnabled(false);
  if (const auto bomb = missile->GetComponent<DropBomb>()) MunitionEvents::Get().bombSpawned(*bomb, prefab);
  return missile;
}

}  // namespace velkor
