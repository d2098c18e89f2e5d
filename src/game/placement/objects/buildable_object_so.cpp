/*
 * Turns the designer data of placeable objects into numbers that placement can use: which prefab
 * variant to take, how many cells it covers, which cells those are and what angle it stands at.
 * Size queries measure the component on the chosen prefab through TrueScaleOf, round the result up
 * to whole cells in CellsCovering, and feed the rotation offset and the cell list. Direction
 * stepping goes through one modular helper, Turned. The Describe methods hand the configurable
 * members to a Fields object, with derived kinds adding theirs after the shared ones. The queries
 * keep no state between calls; the one thing altered from outside is the RandomStream that a
 * random choice draws from.
 */
#include "game/placement/objects/buildable_object_so.h"

#include <cmath>

#include "engine/base/random.h"
#include "engine/render/material.h"
#include "engine/scene/register.h"
#include "engine/ui/sprite.h"
#include "game/placement/objects/buildable_object.h"
#include "game/progress/item.h"

namespace velkor {
namespace {

// The shared base BuildableObjectSO and the plain entry type RandomPrefabs are not in this list;
// it holds the concrete object kinds and the category types.
const RegisterTypes<BuildableGridObjectCategorySO, BuildableEdgeObjectCategorySO, BuildableCornerObjectCategorySO,
                    BuildableFreeObjectCategorySO, BuildableObjectUICategorySO, BuildableGridObjectSO,
                    BuildableEdgeObjectSO, BuildableCornerObjectSO, BuildableFreeObjectSO>
    registered;

// Relies on the enumerators being numbered from 0 to count - 1 without gaps. The remainder is
// taken twice because % keeps the sign of a negative value in C++: with count 4, a sum of -1 gives
// -1, then 3, and stays in range.
template <class Direction>
Direction Turned(Direction direction, int steps, int count) {
  return static_cast<Direction>(((static_cast<int>(direction) + steps) % count + count) % count);
}

/// A size in cells: how many cells a length covers, a part of one counting whole.
int CellsCovering(float length, float cellSize) {
  // Written as a negated comparison so that a NaN cell size is caught along with zero and negative
  // ones.
  if (!(cellSize > 0)) return 0;
  // Rounding up means the slightest excess claims another cell: a length of 2.1 with cells of 1
  // gives 3, while exactly 2 gives 2.
  const float cells = std::ceil(length / cellSize);
  // Converting a float that does not fit into an int is undefined behaviour, so infinities and NaN
  // become 0 and huge values are clamped before the cast. A negative length can still give a
  // negative count, which GetObjectCellPositionsList treats as no cells.
  return std::isfinite(cells) ? static_cast<int>(std::clamp(cells, -1.0e9f, 1.0e9f)) : 0;
}

/// A template's size in the plane of the grid system that places it; without one, of the one that decides for it.
template <class Kind>
Vec2 TrueScaleOf(const RandomPrefabs& randomPrefab, const Ref<Tessarel>& placingGrid) {
  // An entry without a prefab, or a prefab lacking the Kind component, gives a default Vec2
  // instead of an error, so callers need no check of their own.
  if (!randomPrefab.objectPrefab) return {};
  const Ref<Kind> kind = randomPrefab.objectPrefab->GetComponent<Kind>();
  if (!kind) return {};
  return placingGrid ? kind->GetObjectTrueScaleOn(placingGrid) : kind->GetObjectTrueScale();
}

}  // namespace

void BuildableObjectUICategorySO::Describe(Fields& fields) { VELKOR_FIELDS(fields, categoryName, categoryIcon); }

void RandomPrefabs::Describe(Fields& fields) { VELKOR_FIELDS(fields, objectPrefab, ghostObjectPrefab, probability); }

// Walks the cumulative sums and returns a copy of the first entry whose sum reaches the point.
// With probabilities 20, 30 and 50 the sums are 20, 50 and 100, so point 20 picks the first entry
// and point 20.5 the second. An empty list, or a point beyond the total, gives nullopt.
std::optional<RandomPrefabs> RandomPrefabAt(const std::vector<RandomPrefabs>& randomPrefabs, float point) {
  float runningSum = 0;
  for (const RandomPrefabs& entry : randomPrefabs) {
    runningSum += entry.probability;
    if (runningSum >= point) return entry;
  }
  return std::nullopt;
}

// Probabilities act as relative weights and need not add up to 1 or 100, since the draw is scaled
// to their total. The total is summed in the same order as in RandomPrefabAt, so both round alike
// and a point equal to the total still finds an entry.
std::optional<RandomPrefabs> ChooseRandomPrefab(const std::vector<RandomPrefabs>& randomPrefabs, RandomStream& random) {
  float total = 0;
  for (const RandomPrefabs& entry : randomPrefabs) total += entry.probability;
  return RandomPrefabAt(randomPrefabs, random.Range(0, total));
}

void BuildableObjectSO::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, objectName, objectIcon, buildableObjectUICategorySO, randomPrefabs,
                eachPlacementUseRandomPrefab, validPlacementMaterial, invalidPlacementMaterial,
                excludedMaterialChangeLayers, setSpawnedObjectLayer, spawnedObjectLayer, setGridSystemAsParent,
                useObjectGridCustomAlphaMaskScale, objectGridCustomAlphaMaskScale, customSurfaceLayerMask,
                raiseObjectWithVerticalGrids, enablePlaceAndDeselect, affectByBasicAreaDisablers, affectByAreaDisablers,
                affectByBasicAreaEnablers, affectByAreaEnablers, isObjectReplacable,
                replacingObjectIgnoreCustomConditions, isObjectSelectable, isSelectedObjectRotatable,
                isObjectDestructable, isObjectMovable, enableTerrainInteractions, flattenTerrain, flattenerSize,
                removeTerrainDetails, detailsRemoverSize, paintTerrainTexture, terrainTextureIndex, painterBrushSize,
                painterBrushType, painterBrushOpacity, painterBrushFallOff);
}

void BuildableGridObjectSO::Describe(Fields& fields) {
  // The base call supplies the shared members; without it they would be missing from the
  // description of this kind.
  BuildableObjectSO::Describe(fields);
  VELKOR_FIELDS(fields, unitItem, objectId, buildableGridObjectCategorySO, snapToTheClosestVerticalGridHeight,
                minimumHeightThresholdPercentage, freezeRotation, fourDirectionalRotation, placementType,
                intervalBetweenEachPlacement, spawnOnlyAtEndPoints);
}

FourDirectionalRotation BuildableGridObjectSO::GetNextDirectionClockwise(FourDirectionalRotation direction) {
  return Turned(direction, 1, 4);
}

FourDirectionalRotation BuildableGridObjectSO::GetNextDirectionCounterClockwise(FourDirectionalRotation direction) {
  // Three quarter turns forward equal one back: value 0 becomes 3, and value 2 becomes 5 % 4 = 1.
  return Turned(direction, 3, 4);
}

int BuildableGridObjectSO::GetRotationAngle(FourDirectionalRotation direction) {
  return static_cast<int>(direction) * 90 % 360;
}

// Counts cells for the unrotated object; callers swap x and y themselves for East and West. A
// given placingGrid decides the plane in which the prefab is measured.
Int2 BuildableGridObjectSO::GetObjectSizeRelativeToCellSize(float cellSize, const RandomPrefabs& randomPrefab,
                                                            const Ref<Tessarel>& placingGrid) const {
  const Vec2 scale = TrueScaleOf<BuildableGridObject>(randomPrefab, placingGrid);
  return {CellsCovering(scale.x, cellSize), CellsCovering(scale.y, cellSize)};
}

// Gives the shift, in cells, that brings the footprint back to start at its origin corner after a
// clockwise turn about that corner. For a size of 2 by 3, East turns it to span 0..3 in x and
// -2..0 in y, so the offset is (0, 2); South needs (2, 3) and West (3, 0).
Int2 BuildableGridObjectSO::GetObjectRotationOffset(FourDirectionalRotation direction, float cellSize,
                                                    const RandomPrefabs& randomPrefab,
                                                    const Ref<Tessarel>& placingGrid) const {
  const Int2 size = GetObjectSizeRelativeToCellSize(cellSize, randomPrefab, placingGrid);
  switch (direction) {
    case FourDirectionalRotation::North: return {0, 0};
    case FourDirectionalRotation::East: return {0, size.x};
    case FourDirectionalRotation::South: return {size.x, size.y};
    case FourDirectionalRotation::West: return {size.y, 0};
  }
  return {0, 0};
}

// The start is the lowest x and y corner of the footprint in every direction, and
// GetObjectRotationOffset is not applied here. Cells come out column by column: a 2 by 3 object
// facing East from (5, 5) covers x 5 to 7 and y 5 to 6, beginning (5, 5), (5, 6), (6, 5).
std::vector<Int2> BuildableGridObjectSO::GetObjectCellPositionsList(Int2 start, FourDirectionalRotation direction,
                                                                    float cellSize, const RandomPrefabs& randomPrefab,
                                                                    const Ref<Tessarel>& placingGrid) const {
  const Int2 size = GetObjectSizeRelativeToCellSize(cellSize, randomPrefab, placingGrid);
  const bool turned = direction == FourDirectionalRotation::East || direction == FourDirectionalRotation::West;
  const int across = turned ? size.y : size.x;
  const int along = turned ? size.x : size.y;
  std::vector<Int2> cells;
  if (across <= 0 || along <= 0) return cells;
  // Both factors are widened before multiplying, so the product is not computed in int, where it
  // could overflow.
  cells.reserve(static_cast<std::size_t>(across) * static_cast<std::size_t>(along));
  for (int i = 0; i < across; ++i) {
    for (int j = 0; j < along; ++j) cells.push_back({start.x + i, start.y + j});
  }
  return cells;
}

// The linked item takes precedence over both strings, so objectId is ignored whenever unitItem is
// set. The object name serves as the id only when neither is given.
std::string BuildableGridObjectSO::GetUnitId() const {
  if (unitItem) return std::string(unitItem->ItemId());
  return objectId.empty() ? objectName : objectId;
}

void BuildableEdgeObjectSO::Describe(Fields& fields) {
  BuildableObjectSO::Describe(fields);
  VELKOR_FIELDS(fields, buildableEdgeObjectCategorySO, snapToTheClosestVerticalGridHeight,
                minimumHeightThresholdPercentage, placementType, intervalBetweenEachPlacement, freezeRotation,
                fourDirectionalRotation, isObjectFlipped, mergeWithBuildableCornerObject, buildableCornerObjectSO,
                onlyUsedWithGhostObject);
}

FourDirectionalRotation BuildableEdgeObjectSO::GetNextDirectionClockwise(FourDirectionalRotation direction) {
  return Turned(direction, 1, 4);
}

FourDirectionalRotation BuildableEdgeObjectSO::GetNextDirectionCounterClockwise(FourDirectionalRotation direction) {
  return Turned(direction, 3, 4);
}

// Edge angles lag a quarter turn behind those of grid objects: values 0, 1, 2 and 3 give 270, 0,
// 90 and 180. Adding 360 before the last remainder keeps value 0 from yielding -90.
int BuildableEdgeObjectSO::GetRotationAngle(FourDirectionalRotation direction) {
  return ((static_cast<int>(direction) * 90 - 90) % 360 + 360) % 360;
}

int BuildableEdgeObjectSO::GetObjectLengthRelativeToCellSize(float cellSize, const RandomPrefabs& randomPrefab) const {
  // The empty grid reference makes TrueScaleOf use the object's own GetObjectTrueScale, and only x
  // counts because an edge is measured by length alone.
  return CellsCovering(TrueScaleOf<BuildableEdgeObject>(randomPrefab, {}).x, cellSize);
}

FourDirectionalRotation DirectionalRotations::GetNextFourDirectionalDirectionClockwise(
    FourDirectionalRotation direction) {
  return Turned(direction, 1, 4);
}

FourDirectionalRotation DirectionalRotations::GetNextFourDirectionalDirectionCounterClockwise(
    FourDirectionalRotation direction) {
  return Turned(direction, 3, 4);
}

EightDirectionalRotation DirectionalRotations::GetNextEightDirectionalDirectionClockwise(
    EightDirectionalRotation direction) {
  return Turned(direction, 1, 8);
}

EightDirectionalRotation DirectionalRotations::GetNextEightDirectionalDirectionCounterClockwise(
    EightDirectionalRotation direction) {
  // Seven steps of eight are one step back, so value 0 wraps to 7.
  return Turned(direction, 7, 8);
}

int DirectionalRotations::GetFourDirectionalRotationAngle(FourDirectionalRotation direction) {
  return static_cast<int>(direction) * 90 % 360;
}

int DirectionalRotations::GetEightDirectionalRotationAngle(EightDirectionalRotation direction) {
  // Each step is an eighth of a turn, so value 3 is 135 degrees here but 270 in the
  // four-directional version. The two enums' values are therefore not interchangeable.
  return static_cast<int>(direction) * 45 % 360;
}

void BuildableCornerObjectSO::Describe(Fields& fields) {
  BuildableObjectSO::Describe(fields);
  // The four-way, eight-way and free rotation values are all described whatever rotationType
  // holds, so each keeps its own setting.
  VELKOR_FIELDS(fields, buildableCornerObjectCategorySO, snapToTheClosestVerticalGridHeight,
                minimumHeightThresholdPercentage, rotationType, freeRotationSpeed, freezeRotation,
                fourDirectionalRotation, eightDirectionalRotation, freeRotation, placementType,
                intervalBetweenEachPlacement, spawnOnlyAtEndPoints);
}

void BuildableFreeObjectSO::Describe(Fields& fields) {
  BuildableObjectSO::Describe(fields);
  VELKOR_FIELDS(fields, faceCollidingSurfaceNormalDirection, surfaceNormalDirectionLayerMask,
                buildableFreeObjectCategorySO, rotationType, freeRotationSpeed, freezeRotation, fourDirectionalRotation,
                eightDirectionalRotation, freeRotation, placementType, intervalBetweenEachPlacement,
                objectBaseSpacingAlongSpline, objectMinSpacingAlongSpline, objectMaxSpacingAlongSpline,
                objectRotateToSplineDirection, spacingChangeSmoothness, splineTangetMode, closedSpline,
                affectByFreeObjectSnappers);
}

}  // namespace velkor
