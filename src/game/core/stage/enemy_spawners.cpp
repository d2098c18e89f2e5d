/*
 * Chooses enemy units for a level and places them on the map. Both spawners draw ids from
 * generators seeded with the level, look up each prefab in the catalog and pass it to
 * `SpawnManager` with a place taken from `StageEnvironment`, so both of those instances must exist
 * before `Spawn` is called. In the one-against-one modes a single drawn unit gets extra hit points
 * instead.
 */
#include "game/core/stage/enemy_spawners.h"

#include "engine/base/random.h"
#include "engine/scene/register.h"
#include "game/core/catalog/game_asset_catalog.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage_environment.h"
#include "game/core/velkor.h"

namespace velkor {
namespace {

const RegisterTypes<GroundUnitSpawner, AirUnitSpawner> registered;

constexpr int EASY_COUNT_MIN = 2;
constexpr int EASY_COUNT_MAX = 3;

using Ids = std::vector<std::string>;

const std::string& DrawOne(SubtractiveRandom& random, const Ids& pool) {
  // Reached for an empty boss list only, since `Draw` takes nothing from an empty pool.
  if (pool.empty()) throw std::runtime_error("the stage names no such enemy");
  return pool[random.Next(static_cast<int>(pool.size()))];
}

std::string DrawBoss(int level, const Ids& pool) {
  SubtractiveRandom random(level);
  return DrawOne(random, pool);
}

Ids Draw(int level, const Ids& pool, int min, int max) {
  SubtractiveRandom random(level);
  Ids drawn;
  // `Next` leaves out its upper bound, so the + 1 lets `max` itself come up. An id can be drawn
  // more than once.
  for (int left = pool.empty() ? 0 : random.Next(min, max + 1); left > 0; --left)
    drawn.push_back(DrawOne(random, pool));
  return drawn;
}

/// The usual ones, then the easy ones.
Ids DrawEnemies(int level, const Ids& usual, int min, int max, const Ids& easy) {
  Ids drawn = Draw(level, usual, min, max);
  // Seeded afresh with the same level, so a change to the usual list does not shift the easy
  // draws.
  for (std::string& id : Draw(level, easy, EASY_COUNT_MIN, EASY_COUNT_MAX)) drawn.push_back(std::move(id));
  return drawn;
}

const IUnit& Resolve(std::string_view id) {
  const auto prefab = GameAssetCatalog::GetUnitPrefab(id);
  if (!prefab) throw std::runtime_error(fmt::format("no unit is named \"{}\"", id));
  // This is the prefab's own component, read for its type and node, not a unit in the scene.
  return *prefab->GetComponent<IUnit>();
}

Ref<IUnit> MakeBoss(Ref<IUnit> unit, float extraHp) {
  unit->isBoss = true;
  // The maximum is raised first and the current value then filled up to it: 200 with 70 extra
  // becomes 270 of 270.
  unit->currentHp = unit->maxHp += extraHp;
  return unit;
}

}  // namespace

void GroundUnitSpawner::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, enemyGroundUnitPrefabs, enemyNavyUnitPrefabs, enemyEasyGroundUnitPrefabs,
                enemyEasyNavyUnitPrefabs, enemyBossNavyUnitPrefabs);
}

std::vector<Ref<IUnit>> GroundUnitSpawner::Spawn(int level, int min, int max) {
  if (Velkor::CurrentMode() == GamePlayMode::Classic_Air2Navy_1vs1) {
    return {MakeBoss(SpawnAt(0, DrawBoss(level, enemyBossNavyUnitPrefabs)), BOSS_EXTRA_HP)};
  }
  // Without a `Velkor` instance the ground lists are used.
  const bool naval = Velkor::Instance && Velkor::Instance->isNavy;
  std::vector<Ref<IUnit>> units;
  for (const std::string& id : DrawEnemies(level, naval ? enemyNavyUnitPrefabs : enemyGroundUnitPrefabs, min, max,
                                           naval ? enemyEasyNavyUnitPrefabs : enemyEasyGroundUnitPrefabs)) {
    // The number of units made so far serves as the index of the next spawn point.
    units.push_back(SpawnAt(static_cast<int>(units.size()), id));
  }
  return units;
}

Ref<IUnit> GroundUnitSpawner::SpawnAt(int pointIndex, std::string_view id) {
  const IUnit& prefab = Resolve(id);
  const StageEnvironment& map = *StageEnvironment::Instance;
  // A naval unit on a map without naval points uses the ground points.
  const bool afloat = prefab.GetUnitType() == UnitType::Navy && map.navalSpawnPointParent;
  const SceneObject& points = afloat ? *map.navalSpawnPointParent : *map.groundSpawnPointParent;
  // More units than points wrap round: with 3 points, index 3 goes to 3 % 3 = 0, the first again.
  // The `max` prevents a division by zero when there are no points.
  const SceneObject& point = *points.Child(pointIndex % std::max(points.ChildCount(), 1));
  return SpawnManager::Instance->SpawnGroundUnit(prefab.Node(), point.Position(), point.Rotation(), Node());
}

void AirUnitSpawner::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, enemyAC130, bossPrefabs, newEnemyPrefabs, enemyEasyAirUnitPrefabs, waypointHeight);
}

std::vector<Ref<IUnit>> AirUnitSpawner::Spawn(int level, int min, int max) {
  const GamePlayMode mode = Velkor::CurrentMode();
  if (mode == GamePlayMode::Classic_Ground2Air_1vs1 || mode == GamePlayMode::Classic_Navy2Air_1vs1) {
    const Vec3 point = StageEnvironment::Instance->airUnitSpawnPoint->Position();
    // A boss takes the spawn point itself, without a place in the formation.
    return {MakeBoss(SpawnAt(point, Resolve(DrawBoss(level, bossPrefabs))), BOSS_EXTRA_HP)};
  }
  std::vector<Ref<IUnit>> units;
  bool hasGunship = false;
  int index = 0;
  for (const std::string& id : DrawEnemies(level, GetPool(level), min, max, enemyEasyAirUnitPrefabs)) {
    const IUnit& prefab = Resolve(id);
    // The index moves on even for a unit that is skipped below, so its place stays empty.
    const Vec3 position = FormationPosition(prefab, index++);
    // `exchange` returns false for the first gunship, which is spawned, and true for later ones,
    // which are dropped without a replacement. The list can therefore be shorter than the draw.
    if (!prefab.GetAC130() || !std::exchange(hasGunship, true)) units.push_back(SpawnAt(position, prefab));
  }
  return units;
}

Ids AirUnitSpawner::GetPool(int level) const {
  Ids pool = newEnemyPrefabs;
  // Added to a copy of the list as one more entry: beside 4 usual ids, each draw has a chance of 1
  // in 5 to pick it.
  if (level >= GUNSHIP_LEVEL && !enemyAC130.empty()) pool.push_back(enemyAC130);
  return pool;
}

// Jets come in a loose column behind the spawn point, and helicopters in a tight one ahead of it.
Vec3 AirUnitSpawner::FormationPosition(const IUnit& prefab, int index) const {
  const Pose point = StageEnvironment::Instance->airUnitSpawnPoint->GetPose();
  const auto rank = static_cast<float>(index);
  // Rank 3 stands 500 - 30 * 3 = 410 ahead. The drop of 10 is added after the transform, so it
  // stays vertical however the spawn point is turned.
  if (prefab.GetUnitType() != UnitType::Air) return point * Vec3{100, 0, 500 - 30 * rank} + Vec3{0, -10, 0};
  // The sidestep is seeded by the index, not the level, so a rank has the same one in every match:
  // a multiple of 10 from -20 to 40.
  const Vec3 position = point * Vec3{10.0f * static_cast<float>(SubtractiveRandom(index).Next(-2, 5)), 0, -300 * rank};
  // `waypointHeight` is absolute, so it is converted to a height in the scene first.
  return prefab.GetAC130() ? position.WithY(FloatingOrigin::SceneY(waypointHeight)) : position;
}

Ref<IUnit> AirUnitSpawner::SpawnAt(Vec3 position, const IUnit& prefab) {
  const Quat rotation = StageEnvironment::Instance->airUnitSpawnPoint->Rotation();
  return SpawnManager::Instance->SpawnAirUnit(prefab.Node(), position, rotation, Node(), waypointHeight,
                                              Random().Range(6, 7));
}

}  // namespace velkor
