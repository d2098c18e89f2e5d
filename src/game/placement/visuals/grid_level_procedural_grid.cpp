// The procedural grid of a level: a decorative node in every cell, drawn by weight and, where the settings ask, by
// Perlin noise, the border cells from a list of their own.

#include <algorithm>
#include <cmath>

#include "engine/base/random.h"
#include "engine/base/scalar.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_level.h"
#include "game/placement/visuals/procedural_grid_random.h"
#include "game/placement/visuals/visual_grid_rules.h"

namespace velkor {
namespace {

/// What `roundRandomValueTo` becomes where it would round every offset to nothing.
constexpr float SMALLEST_ROUNDING = 0.01f;

/// A node kind's offset along one axis: drawn within its range, then rounded to a whole number of steps, halves to
/// the even step.
float RoundedOffset(Vec2 range, float step, RandomStream& random) {
  // Both ends of the range are drawn in metres and then snapped to multiples of `step`. A draw of
  // 0.8 with a step of 0.5 gives 1.6 steps, rounds to 2 and returns 1.0. The step must be above
  // zero, which InstantiateNode sees to before calling.
  const float drawn = random.Range(range.x, range.y);
  return Round(drawn / step) * step;
}

/// The template of a node kind, drawn by weight: the first whose running sum reaches a point in [0, total].
Ref<SceneObject> DrawNodePrefab(const NodeObjects& kind, RandomStream& random) {
  // Weights need not add up to 1, since the point is drawn against their own total. With weights 1
  // and 3 the total is 4, and a point of 2.5 passes over the first sum, 1, and stops at the
  // second, 4. A kind with no prefabs falls through to the null reference, which leaves the cell
  // empty.
  float total = 0;
  for (const NodePrefabs& prefab : kind.nodePrefabs) total += prefab.probability;
  const float point = random.Range(0, total);
  float runningSum = 0;
  for (const NodePrefabs& prefab : kind.nodePrefabs) {
    runningSum += prefab.probability;
    if (runningSum >= point) return prefab.nodePrefab;
  }
  return {};
}

}  // namespace

// Rebuilds from nothing: the old holder goes first, so a level that is skipped below also loses
// the grid it had. Seeding has to come before any draw, and the order of the draws (the two
// offsets, then the cells column by column) decides which cell gets what. Changing that order
// changes the layout a seed gives.
void GridLevel::InitializeRuntimeProceduralGrid(RuntimeProceduralGridSettings& settings, int verticalGridIndex,
                                                float /*verticalGridHeight*/, GridMode, const GridLevel*) {
  ClearRuntimeProceduralGrid();
  if (verticalGridIndex != 0 && settings.onlySpawnFirstVerticalGrid) return;
  SeedProceduralGridRandom(settings.seed);
  CreateRuntimeProceduralGridHolder();
  RandomStream& random = ProceduralGridRandom();
  // One pair of offsets serves the whole grid, so neighbouring cells sample neighbouring points of
  // the same noise.
  const float offsetX = random.Value() * 100;
  const float offsetY = random.Value() * 100;
  for (int x = 0; x < _gridWidth; ++x) {
    for (int y = 0; y < _gridLength; ++y) InstantiateNode(settings, x, y, {offsetX, offsetY});
  }
  // Without this, later draws from the shared stream would carry on the seeded sequence.
  if (!settings.preserveSeedPostGeneration) SeedProceduralGridRandomFromClock();
}

void GridLevel::CreateRuntimeProceduralGridHolder() {
  runtimeProceduralGrid = SceneObject::Create("Procedural Grid");
  // The holder keeps its world pose under the level's transform because InstantiateNode gives
  // nodes cell world positions as local ones. Keeping the local pose instead would add the level's
  // position a second time.
  if (_gridObjectTransform) runtimeProceduralGrid->SetParent(_gridObjectTransform, Keep::WorldPose);
}

// With a border of 1 on a 5 by 4 level, x of 0 or 4 and y of 0 or 3 are border, leaving 3 by 2
// cells inside. A border of 0 leaves no border cells.
bool GridLevel::IsWithinBorders(const RuntimeProceduralGridSettings& settings, int x, int y) const {
  const int border = settings.borderTilesAmount;
  return x < border || y < border || x >= _gridWidth - border || y >= _gridLength - border;
}

// Linear and unclamped: 5 from the range 0 to 10 into 0 to 100 gives 50, and 12 gives 120. The two
// source bounds must differ, as their difference is the divisor.
float GridLevel::Map(float value, float fromMin, float fromMax, float toMin, float toMax) {
  return (value - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

void GridLevel::InstantiateNode(RuntimeProceduralGridSettings& settings, int x, int y, Vec2 randomOffset) {
  std::vector<NodeObjects>& kinds = IsWithinBorders(settings, x, y) ? settings.borderNodeObjects : settings.nodeObjects;
  // An empty list leaves the cell bare, and the clamp below needs at least one kind to have a
  // valid range.
  if (kinds.empty() || !runtimeProceduralGrid) return;
  RandomStream& random = ProceduralGridRandom();
  const int count = static_cast<int>(kinds.size());
  int index = 0;
  if (settings.usePerlinNoise) {
    // With a width of 10, a scale of 5 and an offset of 20, column 3 samples at 5 * 23 / 10 = 11.5
    // and column 4 at 12. Scrolling by 1 therefore shifts the pattern by one cell.
    const float noise =
        PerlinNoise(settings.noiseScale * ((randomOffset.x + static_cast<float>(x + settings.scrollNoiseHorizontally)) /
                                           static_cast<float>(_gridWidth)),
                    settings.noiseScale * ((randomOffset.y + static_cast<float>(y + settings.scrollNoiseVertically)) /
                                           static_cast<float>(_gridLength)));
    // Noise of 0.55 over 4 kinds gives 2.2, so kind 2. Noise of exactly 1 would give 4, past the
    // end, and is clamped to 3.
    index = std::clamp(static_cast<int>(noise * static_cast<float>(count)), 0, count - 1);
  } else {
    index = random.RangeInt(0, count);
  }
  NodeObjects& kind = kinds[index];
  if (kind.keepEmpty) return;
  const Ref<SceneObject> prefab = DrawNodePrefab(kind, random);
  if (!prefab) return;

  const Ref<SceneObject> node = Instantiate(prefab, Vec3{}, Quat{}, runtimeProceduralGrid);
  nodesList.push_back(node);
  // The negated test also catches NaN. The replacement is written into the caller's settings, so
  // it stays there for later cells and rebuilds.
  if (!(kind.roundRandomValueTo > 0)) kind.roundRandomValueTo = SMALLEST_ROUNDING;
  // Braces evaluate their parts left to right, so x, y and z are drawn in that order.
  const Vec3 offset{RoundedOffset(kind.randomLocalOffsetX, kind.roundRandomValueTo, random),
                    RoundedOffset(kind.randomLocalOffsetY, kind.roundRandomValueTo, random),
                    RoundedOffset(kind.randomLocalOffsetZ, kind.roundRandomValueTo, random)};
  node->SetLocalPosition(GetCellWorldPosition({x, y}) + offset);
  // A cell size of 2 at 50 percent gives 1 metre, and a prefab whose true scale is 4 is then
  // scaled by 0.25 to fill it.
  const float size = _cellSize / 100 * kind.nodeSizePercentage;
  node->SetLocalScale({size / kind.prefabTrueScale.x, size / kind.prefabTrueScale.y, size / kind.prefabTrueScale.z});
}

void GridLevel::UpdateRuntimeProceduralGrid(const RuntimeProceduralGridSettings& settings, int verticalGridIndex,
                                            GridMode gridMode, const GridLevel* activeGrid) {
  if (!runtimeProceduralGrid) return;
  // This grid is switched on or off as a whole through its holder, with no colour fade.
  SetRuntimeProceduralGridActiveSelf(
      CanDisplayRuntimeProceduralGrid(settings, verticalGridIndex, gridMode, activeGrid));
}

bool GridLevel::CanDisplayRuntimeProceduralGrid(const RuntimeProceduralGridSettings& settings, int verticalGridIndex,
                                                GridMode gridMode, const GridLevel* activeGrid) const {
  return CanDisplayVisualGrid(settings, verticalGridIndex, gridMode, this, activeGrid);
}

void GridLevel::SetRuntimeProceduralGridActiveSelf(bool active) {
  if (runtimeProceduralGrid && runtimeProceduralGrid->IsActiveSelf() != active)
    runtimeProceduralGrid->SetActive(active);
}

void GridLevel::ClearRuntimeProceduralGrid() {
  // The nodes go with their holder; the list of those made keeps them, as it always has.
  if (runtimeProceduralGrid) Destroy(runtimeProceduralGrid);
  // With the reference emptied, updates return early until the grid is initialized again.
  runtimeProceduralGrid = {};
}

bool GridLevel::TryGetRuntimeProceduralGrid(Ref<SceneObject>& proceduralGrid) const {
  proceduralGrid = runtimeProceduralGrid;
  return static_cast<bool>(proceduralGrid);
}

}  // namespace velkor
