#include "game/core/terrain/ground_spotting.h"

#include "engine/scene/clock.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/stage.h"
#include "game/core/terrain/forest/streamed_terrain_forest.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/weapons/sensors/bms_manager.h"

namespace velkor {
namespace {

constexpr float CROWN_FRACTION = 0.7f;  // of the tree's box
constexpr float CELL = 25;              // metres
constexpr float MAX_RADIUS = 10000;     // a script may ask for anything

bool IsLiving(Ref<IUnit> unit) { return unit && unit->IsAlive(); }

Vec3 EyeOf(const IUnit& unit) { return unit.Position() + Vec3::UP * GroundSpotting::EYE_HEIGHT; }

}  // namespace

Ref<GroundSpotting> GroundSpotting::Create(Vec3 center, float radius) {
  if (Instance) DestroyImmediate(Instance->Node());
  const auto object = SceneObject::Create("Ground spotting", Stage::Instance ? &Stage::Instance->Node() : nullptr);
  object->SetPosition(center);
  const auto spotting = object->AddComponent<GroundSpotting>();
  spotting->BuildTrees(Clamp(radius, CELL, MAX_RADIUS));
  return spotting;
}

std::span<const Ref<IUnit>> GroundSpotting::Picture(Team team) { return BMSManager::Picture(team); }

void GroundSpotting::BuildTrees(float radius) {
  if (!StreamedTerrainForest::Active) return;
  const Vec3 here = Position();
  for (const Bounds& box : StreamedTerrainForest::Active->CollectTrees(here, radius)) {
    const float crownRadius = CROWN_FRACTION * Min(box.Extents().x, box.Extents().z);
    _crowns.push_back({(box.Center() - here).XZ(), crownRadius, box.min.y - here.y, box.max.y - here.y});
  }

  _gridMin = -radius;
  _gridSize = CeilToInt(2 * radius / CELL);
  const auto forEachEntry = [&](auto visit) {
    const auto clamped = [&](float coordinate) { return std::clamp(GridIndexOf(coordinate), 0, _gridSize - 1); };
    for (int tree = 0; tree < TreeCount(); ++tree) {
      const Crown& crown = _crowns[tree];
      for (int z = clamped(crown.center.y - crown.radius); z <= clamped(crown.center.y + crown.radius); ++z) {
        for (int x = clamped(crown.center.x - crown.radius); x <= clamped(crown.center.x + crown.radius); ++x) {
          visit(x + z * _gridSize, tree);
        }
      }
    }
  };
  _cellStart.assign(_gridSize * _gridSize + 1, 0);
  forEachEntry([&](int cell, int) { ++_cellStart[cell]; });
  std::partial_sum(_cellStart.begin(), _cellStart.end(), _cellStart.begin());
  _cellTrees.resize(_cellStart.back());
  forEachEntry([&](int cell, int tree) { _cellTrees[--_cellStart[cell]] = tree; });  // each cell fills from its end
}

int GroundSpotting::GridIndexOf(float coordinate) const { return FloorToInt((coordinate - _gridMin) / CELL); }

bool GroundSpotting::FoliageBlocks(Vec3 from, Vec3 to) const {
  if (_crowns.empty()) return false;
  from -= Position();
  to -= Position();
  const auto segmentHitsTree = [&](int tree) {
    const Crown& crown = _crowns[tree];
    const Vec3 closest = Lerp(from, to, ClosestShareOfSegment(from.XZ(), to.XZ(), crown.center));
    return Distance(closest.XZ(), crown.center) <= crown.radius && closest.y >= crown.base && closest.y <= crown.top;
  };

  const int steps = std::max(CeilToInt(Distance(from.XZ(), to.XZ()) / (CELL / 2)), 1);
  int previous = -1;
  for (int step = 0; step <= steps; ++step) {
    const Vec3 point = Lerp(from, to, static_cast<float>(step) / static_cast<float>(steps));
    const int x = GridIndexOf(point.x);
    const int z = GridIndexOf(point.z);
    if (std::min(x, z) < 0 || std::max(x, z) >= _gridSize) continue;
    const int cell = x + z * _gridSize;
    if (std::exchange(previous, cell) == cell) continue;
    if (std::any_of(_cellTrees.begin() + _cellStart[cell], _cellTrees.begin() + _cellStart[cell + 1], segmentHitsTree))
      return true;
  }
  return false;
}

bool GroundSpotting::Conceals(const IUnit& target, const IUnit& observer) const {
  return target.team != observer.team && IsSurface(target.GetUnitType()) && IsSurface(observer.GetUnitType()) &&
         FoliageBlocks(EyeOf(observer), EyeOf(target));
}

void GroundSpotting::Awake() { Instance = this; }

void GroundSpotting::Update() {
  _timer -= Time::Delta();
  if (!Stage::Instance || _timer > 0) return;
  _timer = INTERVAL;
  Scan();
  ForgetBefore(Time::Now() - SPOT_MEMORY);
}

void GroundSpotting::OnDestroy() { ForgetBefore(INF); }

void GroundSpotting::Scan() {
  _units.clear();
  std::ranges::copy_if(Stage::Instance->groundUnits, std::back_inserter(_units), IsLiving);
  _lastPairsChecked = _lastPairsVisible = 0;
  for (auto first = _units.begin(); first != _units.end(); ++first) {
    for (auto second = first + 1; second != _units.end(); ++second) {
      const Vec3 from = EyeOf(**first);
      const Vec3 to = EyeOf(**second);
      if ((*first)->team == (*second)->team || Distance(from, to) > SPOT_RANGE) continue;
      ++_lastPairsChecked;
      if (Physics::Linecast(from, to, TerrainSurface::FILTER) || FoliageBlocks(from, to)) continue;
      ++_lastPairsVisible;
      See({*first, *second});
      See({*second, *first});
    }
  }
}

void GroundSpotting::See(const Sighting& sighting) {
  const bool isNew = _lastSeen.insert_or_assign(sighting, Time::Now()).second;
  if (isNew && BMSManager::Instance) BMSManager::Instance->RegisterDetectedUnit(*sighting.spotter, sighting.target);
}

void GroundSpotting::ForgetBefore(float time) {
  std::erase_if(_lastSeen, [&](const auto& entry) {
    const auto& [sighting, seen] = entry;
    if (seen >= time && IsLiving(sighting.spotter) && IsLiving(sighting.target)) return false;
    if (sighting.spotter && BMSManager::Instance)
      BMSManager::Instance->UnregisterDetectedUnit(*sighting.spotter, sighting.target);
    return true;
  });
}

}  // namespace velkor
