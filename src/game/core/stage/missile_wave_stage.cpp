/*
 * Runs a missile defence round in waves. Begin puts the stage under manual win control and
 * launches the first wave; after that Update waits out a minimum time, asks DecideOutcome whether
 * the match is over, and starts the next wave once the current missiles are gone. Hits are
 * reported from outside through IncrementHitTargetMissileCount and are weighed at the next
 * decision.
 */
#include "game/core/stage/missile_wave_stage.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/velkor.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/missile_wave_spawner.h"
#include "game/weapons/munition_events.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<MissileWaveStage> registered;

}  // namespace

void MissileWaveStage::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, missilePrefab, missileSpawnCircleCenter, spawnRadius, targetCircleCenter, targetRadius,
                totalWaves, minMissilesPerWave, maxMissilesPerWave);
}

bool MissileWaveStage::LiveRound() {
  return Velkor::CurrentState() != GameState::Main && Velkor::CurrentState() != GameState::Replay;
}

void MissileWaveStage::Awake() { Instance = this; }

void MissileWaveStage::Begin(Stage& stage) {
  // In the Main and Replay states _stage stays empty, which also keeps Update idle.
  if (!LiveRound()) return;
  _stage = stage;
  stage.winCondition = WinConditionType::Manual;
  stage.AddPlayerToUnitList(Player::CurrentUnit());
  SpawnMissileWave();
}

void MissileWaveStage::Update() {
  if (!_stage || !LiveRound() || _stage->winConditionManual) return;
  _gameOverWaitTime -= Time::Delta();
  // Nothing is judged until WAVE_MIN_SECONDS have passed since the last spawn. After that the
  // timer stays at or below zero, so the checks run each frame until another wave resets it.
  if (_gameOverWaitTime > 0) return;
  DecideOutcome();
  if (_stage->winConditionManual || currentWave > totalWaves || !AllMissilesDestroyed()) return;
  Log::Info("[MissileWaves] wave {} of {} destroyed", currentWave, totalWaves);
  // The comparison uses the old number and the increment happens either way. With three waves,
  // clearing wave 1 gives 1 < 3 and launches wave 2; clearing wave 3 moves the counter to 4
  // without a launch, and the next Update sees 4 > 3 and decides the match.
  if (currentWave++ < totalWaves) SpawnMissileWave();
}

void MissileWaveStage::SpawnMissileWave() {
  _gameOverWaitTime = WAVE_MIN_SECONDS;
  // The + 1 lets maxMissilesPerWave itself come up: 3 and 5 give three to five missiles.
  _currentWaveMissiles.resize(Random().RangeInt(minMissilesPerWave, maxMissilesPerWave + 1));
  for (auto& missile : _currentWaveMissiles) {
    const Vec3 from = GetRandomPositionInCircle(*missileSpawnCircleCenter, spawnRadius);
    const Vec3 to = GetRandomPositionInCircle(*targetCircleCenter, targetRadius);
    missile = Instantiate(missilePrefab, from, Quat::LookRotation(to - from), _stage->Node());
    const auto bomb = missile->GetComponent<DropBomb>();
    bomb->missileWaveStageTarget = true;
    if (std::ranges::count(_stage->bombs, bomb) == 0) _stage->bombs.push_back(bomb);
    ++totalMissileSpawnCount;
    MunitionEvents::Get().bombSpawned(*bomb, missilePrefab);
  }
}

bool MissileWaveStage::AllMissilesDestroyed() const {
  // A missile counts as gone when its reference has become empty. This is stricter than
  // MissilesInTheAir, which also leaves out a bomb that has exploded but whose object still
  // exists.
  return std::ranges::all_of(_currentWaveMissiles, [](Ref<SceneObject> missile) { return !missile; });
}

int MissileWaveStage::MissilesInTheAir() const {
  return static_cast<int>(std::ranges::count_if(_currentWaveMissiles, [](Ref<SceneObject> missile) {
    const auto bomb = missile ? missile->GetComponent<DropBomb>() : nullptr;
    return bomb && !bomb->isExploded;
  }));
}

void MissileWaveStage::IncrementHitTargetMissileCount() {
  if (!_stage || !_stage->winConditionManual) ++missilesHitTarget;
}

void MissileWaveStage::DecideOutcome() {
  const Ref<IUnit> player = Player::CurrentUnit();
  // Checked first, so a dead player loses even when the last wave has been cleared.
  if (!player || !player->IsAlive()) {
    _stage->Decide(false);
    _stage->missileDefenceResultText = "---";
  } else if (currentWave > totalWaves || missilesHitTarget >= HITS_TO_LOSE) {  // the third hit ends it at once
    const bool won = missilesHitTarget < HITS_TO_LOSE;
    _stage->Decide(won);
    if (!won) _stage->defeatReasonKey = "Result-MissilesGotThrough";
    // Ended by the third hit, a wave may still have missiles on their way: they are no intercepts.
    const int intercepted = totalMissileSpawnCount - missilesHitTarget - MissilesInTheAir();
    // With 9 missiles launched, 3 hits and 2 still flying, the text reads 4/9.
    _stage->missileDefenceResultText =
        fmt::format("{}{}/{}</color>", won ? "<color=green>" : "<color=red>", intercepted, totalMissileSpawnCount);
  }
}

}  // namespace velkor
