/*
 * Works out twice a second which living ground units of opposing teams can see each other, and
 * reports it to the BMSManager. Create builds the object and sorts the forest's crowns into a
 * square grid once; Update then runs Scan, which tests pairs against range, terrain and foliage,
 * and See stamps each visible pair with the time. ForgetBefore runs after the scan, so pairs just
 * seen again keep their fresh stamp and stale ones are withdrawn. FoliageBlocks reads only the
 * grid, and Conceals offers the same foliage test to other callers.
 */
#include "game/core/terrain/ground_spotting.h"

#include <algorithm>
#include <cmath>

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
  // The lower bound leaves a grid of at least 2 by 2 cells; the upper one caps it at 800 by 800.
  spotting->BuildTrees(Clamp(radius, CELL, MAX_RADIUS));
  return spotting;
}

std::span<const Ref<IUnit>> GroundSpotting::Picture(Team team) { return BMSManager::Picture(team); }

void GroundSpotting::BuildTrees(float radius) {
  if (!StreamedTerrainForest::Active) return;
  const Vec3 here = Position();
  for (const Bounds& box : StreamedTerrainForest::Active->CollectTrees(here, radius)) {
    // The narrower side counts: extents of 5 and 4 give a radius of 2.8. Crowns are kept relative
    // to this object, so they follow it when it is moved.
    const float crownRadius = CROWN_FRACTION * Min(box.Extents().x, box.Extents().z);
    _crowns.push_back({(box.Center() - here).XZ(), crownRadius, box.min.y - here.y, box.max.y - here.y});
  }

  _gridMin = -radius;
  _gridSize = CeilToInt(2 * radius / CELL);
  // Runs twice, to count and then to fill, and both passes must visit the same pairs. A crown is
  // entered in each cell its bounding square touches, and one that overhangs the edge is clamped
  // into the border cells.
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
  // Counts of 2, 0, 1 and the spare 0 become the ends 2, 2, 3, 3. Filling backwards turns them
  // into the starts 0, 2, 2, 3, so a cell's trees end where the next cell's begin.
  std::partial_sum(_cellStart.begin(), _cellStart.end(), _cellStart.begin());
  _cellTrees.resize(_cellStart.back());
  forEachEntry([&](int cell, int tree) { _cellTrees[--_cellStart[cell]] = tree; });  // each cell fills from its end
}

int GroundSpotting::GridIndexOf(float coordinate) const { return FloorToInt((coordinate - _gridMin) / CELL); }

bool GroundSpotting::FoliageBlocks(Vec3 from, Vec3 to) const {
  if (_crowns.empty()) return false;
  from -= Position();
  to -= Position();
  // Horizontal metres only, so depth is measured along the ground even on a steep line.
  const float length = Distance(from.XZ(), to.XZ());
  // The shares of the sight line that lie within a crown: within its circle, and between its foot and its top.
  const auto shareInside = [&](const Crown& crown) {
    const Vec2 start = from.XZ() - crown.center;
    const Vec2 along = to.XZ() - from.XZ();
    const float a = Dot(along, along);
    const float b = Dot(start, along);
    const float c = Dot(start, start) - crown.radius * crown.radius;
    // A vertical line has no horizontal run and must not reach the divisions by a. Its length is
    // zero, so it adds no depth either way.
    if (a <= 0) return c <= 0 && from.y >= crown.base && from.y <= crown.top ? 1.0f : 0.0f;
    const float discriminant = b * b - a * c;
    if (discriminant <= 0) return 0.0f;
    // Roots of the circle equation along the line. For a 100 m line through the middle of a crown
    // of radius 5 at its halfway point, they are 0.45 and 0.55: a share of 0.1, or 10 m, which
    // alone is short of FOLIAGE_DEPTH.
    const float root = std::sqrt(discriminant);
    float enter = Max((-b - root) / a, 0);
    float leave = Min((-b + root) / a, 1);
    const float rise = to.y - from.y;
    const auto shareAtHeight = [&](float y) { return (y - from.y) / rise; };
    // A nearly level line would divide by almost nothing, so it is only checked for height. Min
    // and Max below serve lines that climb and lines that fall.
    if (std::abs(rise) > 1e-4f) {
      const float low = shareAtHeight(crown.base), high = shareAtHeight(crown.top);
      enter = Max(enter, Min(low, high));
      leave = Min(leave, Max(low, high));
    } else if (from.y < crown.base || from.y > crown.top) {
      return 0.0f;
    }
    return Max(leave - enter, 0);
  };

  float depth = 0;
  // Scratch space shared by all calls on this object, so two calls must not overlap.
  std::vector<int>& counted = _countedTrees;
  counted.clear();
  // Samples lie at most half a cell apart: 2500 m takes 200 steps. At least one step keeps the
  // division below valid.
  const int steps = std::max(CeilToInt(length / (CELL / 2)), 1);
  int previous = -1;
  for (int step = 0; step <= steps; ++step) {
    const Vec3 point = Lerp(from, to, static_cast<float>(step) / static_cast<float>(steps));
    const int x = GridIndexOf(point.x);
    const int z = GridIndexOf(point.z);
    if (std::min(x, z) < 0 || std::max(x, z) >= _gridSize) continue;
    const int cell = x + z * _gridSize;
    if (std::exchange(previous, cell) == cell) continue;
    for (int entry = _cellStart[cell]; entry < _cellStart[cell + 1]; ++entry) {
      const int tree = _cellTrees[entry];
      // A tree may be listed in several cells, but its share already covers the whole line, so it
      // is added once.
      if (std::ranges::find(counted, tree) != counted.end()) continue;
      counted.push_back(tree);
      depth += shareInside(_crowns[tree]) * length;
      if (depth >= FOLIAGE_DEPTH) return true;
    }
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

// No time reaches INF, so every sighting is dropped and withdrawn.
void GroundSpotting::OnDestroy() { ForgetBefore(INF); }

void GroundSpotting::Scan() {
  _units.clear();
  std::ranges::copy_if(Stage::Instance->groundUnits, std::back_inserter(_units), IsLiving);
  _lastPairsChecked = _lastPairsVisible = 0;
  for (auto first = _units.begin(); first != _units.end(); ++first) {
    // Each pair is met once, and one result serves both directions. The cheap team and range tests
    // come before the ray cast and the walk through the grid.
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
  // True only for a pair not yet in the map; a known one just gets a newer time. Registration thus
  // happens once per sighting, until ForgetBefore removes it.
  const bool isNew = _lastSeen.insert_or_assign(sighting, Time::Now()).second;
  if (isNew && BMSManager::Instance) BMSManager::Instance->RegisterDetectedUnit(*sighting.spotter, sighting.target);
}

void GroundSpotting::ForgetBefore(float time) {
  std::erase_if(_lastSeen, [&](const auto& entry) {
    const auto& [sighting, seen] = entry;
    // The dead are dropped at once, however recently seen. Otherwise, at time 20 with a memory of
    // 5, sightings from before 15 go.
    if (seen >= time && IsLiving(sighting.spotter) && IsLiving(sighting.target)) return false;
    if (sighting.spotter && BMSManager::Instance)
      BMSManager::Instance->UnregisterDetectedUnit(*sighting.spotter, sighting.target);
    return true;
  });
}

}  // namespace velkor
