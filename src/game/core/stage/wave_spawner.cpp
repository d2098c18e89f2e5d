/*
 * Runs two stage modes that settle a match through Stage::Decide. One sends waves: its Update
 * waits until the current units are dead, then spawns the next wave or declares the win, and a
 * dead player loses. The other looks at a fixed list of targets every few frames. Neither does
 * anything until Begin has given it a stage.
 */
#include "game/core/stage/wave_spawner.h"

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/localization.h"
#include "game/core/match_events.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {

const RegisterTypes<WaveSpawner, EleminateAllStaticTargetsStage> registered;

constexpr float WAY_ROAD_HEIGHT_PER_SCALE = 50;  // metres
constexpr float RING_TURN_PER_WAVE = 50;         // degrees
constexpr float WAVE_NOTICE_SECONDS = 4;
constexpr float GROUND_SEARCH_RISE = 1000;  // metres
constexpr int TARGET_CHECK_FRAMES = 10;

bool IsLiving(Ref<IUnit> unit) { return unit && unit->IsAlive(); }

// True for an empty list, which is how the first wave gets started: there are no units yet, so
// Update moves on at once. Empty references count as dead.
bool AllDead(const std::vector<Ref<IUnit>>& units) { return std::ranges::none_of(units, IsLiving); }

}  // namespace

void SpawningUnit::Describe(Fields& fields) { VELKOR_FIELDS(fields, unit, probability); }

void WaveSpawner::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, units, totalWave, spawnCountPerWave, spawnPoints, spawnRing);
}

void WaveSpawner::Validate() const {
  if (units.empty()) throw FieldError("units", "is empty");
  // SpawnPose indexes the points by the unit's number in the wave without a check of its own, so
  // there must be enough of them.
  if (std::ssize(spawnPoints) < spawnCountPerWave) throw FieldError("spawnPoints", "has fewer than a wave needs");
}

void WaveSpawner::Begin(Stage& stage) {
  _stage = stage;
  // Keeps the stage's timer and enemy count from ending the match; the result comes from Update
  // here.
  stage.winCondition = WinConditionType::Manual;
  const Ref<IUnit> player = Player::CurrentUnit();
  if (player && player->GetUnitType() != UnitType::Character) stage.AddPlayerToUnitList(player);
}

int WaveSpawner::HostilesLeft() const { return static_cast<int>(std::ranges::count_if(_currentWaveUnits, IsLiving)); }

void WaveSpawner::Update() {
  if (!_stage || _stage->winConditionManual) return;
  const Ref<IUnit> player = Player::CurrentUnit();
  // Tested before the wave, so a player who dies together with the last enemy loses.
  if (!player || !player->IsAlive()) return _stage->Decide(false);
  if (!AllDead(_currentWaveUnits)) return;
  // Waves are numbered from 1. With five in all, the death of the fifth raises the number to 6,
  // and that is the win.
  if (++_currentWave > totalWave) return _stage->Decide(true);
  SpawnWave();
}

void WaveSpawner::SpawnWave() {
  // This stream picks the unit types only; flight heights are drawn from Random() in
  // SpawnUnitByType.
  RandomStream composition(_currentWave);  // a wave is the same in every match
  _currentWaveUnits.clear();
  if (spawnRing) {
    // The turn adds to the player's heading: 0° for the first wave, 50° for the second, 100° for
    // the third. The ring must be placed before SpawnPose reads the points and the ring's height.
    const Quat turn = Quat::Euler(0, static_cast<float>(_currentWave - 1) * RING_TURN_PER_WAVE, 0);
    const Vec3 ahead = Player::CurrentUnit()->Forward().Horizontal();
    spawnRing->SetPose(Player::CurrentUnit()->Position(), Quat::LookRotation(ahead) * turn);
  }
  const std::string figures[] = {std::to_string(_currentWave), std::to_string(totalWave)};
  MatchEvents::Get().hudMessage(Localization::Format(Localization::Get("Hud-WaveNotice"), figures),
                                WAVE_NOTICE_SECONDS);
  for (int i = 0; i < spawnCountPerWave; ++i) {
    const auto unit = SpawnUnitByType(SelectUnitByProbability(composition.Value()).unit, SpawnPose(i));
    if (unit) _currentWaveUnits.push_back(unit);
  }
}

Pose WaveSpawner::SpawnPose(int index) const {
  Pose pose = spawnPoints[index]->GetPose();
  if (!spawnRing) return pose;
  const float ground = TerrainSurface::PointBelow(pose.position, GROUND_SEARCH_RISE).y;
  // Raises the point by as much as the ground under it stands above the ring. With the ring at 100
  // m, ground at 130 m and a point at 105 m, the unit starts at 135 m, still 5 m up. Lower ground
  // changes nothing.
  pose.position.y += Max(0, ground - spawnRing->Position().y);
  return pose;
}

const SpawningUnit& WaveSpawner::SelectUnitByProbability(float draw01) const {
  float left = 0;
  // The draw is scaled by the sum of the weights, so they need not add up to 1. With weights 1 and
  // 3, a draw of 0.5 starts at 2; the first entry leaves 1 and the second takes it below zero, so
  // the second is chosen. The first entry is the fallback if rounding leaves a remainder.
  for (const SpawningUnit& entry : units) left += draw01 * entry.probability;
  const auto found =
      std::ranges::find_if(units, [&](const SpawningUnit& entry) { return (left -= entry.probability) <= 0; });
  return found == units.end() ? units.front() : *found;
}

Ref<IUnit> WaveSpawner::SpawnUnitByType(Ref<SceneObject> prefab, const Pose& pose) {
  SpawnManager& spawner = *SpawnManager::Instance;
  switch (prefab->GetComponent<IUnit>()->GetUnitType()) {
    case UnitType::Ground:
    case UnitType::Navy: return spawner.SpawnGroundUnit(prefab, pose.position, pose.rotation, Node());
    case UnitType::Air:
    case UnitType::Heli: {
      // Later waves vary more in height: in wave 5 the scale lies between 2 and 2.5, a height of
      // 100 to 125 m. The spread stops growing at wave 30.
      const float scale = 2 + Random().Range(0, Clamp(0.1f * static_cast<float>(_currentWave), 0, 3));
      return spawner.SpawnAirUnit(prefab, pose.position, pose.rotation, Node(), scale * WAY_ROAD_HEIGHT_PER_SCALE,
                                  scale);
    }
    default: return spawner.SpawnUnit(prefab, pose.position, pose.rotation, Node());
  }
}

void EleminateAllStaticTargetsStage::Describe(Fields& fields) { VELKOR_FIELDS(fields, targets); }

void EleminateAllStaticTargetsStage::Begin(Stage& stage) { _stage = stage; }

void EleminateAllStaticTargetsStage::Update() {
  if (!_stage || _stage->isGameOver || Time::FrameCount() % TARGET_CHECK_FRAMES != 0) return;
  // May decide again at later checks until the stage is over, with the same outcome as long as the
  // targets stay dead.
  if (AllDead(targets)) _stage->Decide(true);
}

}  // namespace velkor
