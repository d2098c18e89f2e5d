/*
 * Works out which grid cells a rectangular or circular area covers and announces them. Rays along
 * the grid axis find a Tessarel, its level nearest to the area becomes the current grid, and
 * sample points spaced by cellSize are turned into cells. The grid search comes before the cells,
 * because the found Tessarel does that conversion. LateStart makes the first pass; Update repeats
 * it after a move, continuously or after a size change. Results reach listeners through the shared
 * GridAreaData, which holds the present and the previous grid and cells.
 */
#include "game/placement/areas/grid_area.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"

namespace velkor {
namespace {

const RegisterTypes<GridArea> registered;

WorldLocal<GridEvent<GridArea::OnGridAreaInitializedDelegate>> areaInitialized;
WorldLocal<GridEvent<GridArea::OnGridAreaUpdatedDelegate>> areaUpdated;

// Copies the elements in place, so the list object that GridAreaData also points to stays the same
// one.
void Refill(CellPositionList& into, const CellPositionList& from) {
  into.clear();
  into.insert(into.end(), from.begin(), from.end());
}

}  // namespace

void AreaSamplePoints(const AreaSampling& sampling, std::vector<Vec3>& points) {
  points.clear();
  const float cs = sampling.cellSize;
  const Vec3 p = sampling.centre;
  const float radiusSquared = sampling.radius ? *sampling.radius * *sampling.radius : 0;
  // Centre of the first cell, with the area centred on the position. Width 4 and cell size 1 give
  // -4 / 2 + 0.5 = -1.5, so the columns lie at -1.5, -0.5, 0.5 and 1.5; width 3 gives -1, 0 and 1.
  const float firstColumn = -cs * static_cast<float>(sampling.width) / 2 + 0.5f * cs;
  const float firstRow = -cs * static_cast<float>(sampling.length) / 2 + 0.5f * cs;
  for (int col = 0; col < sampling.width; ++col) {
    const float across = firstColumn + static_cast<float>(col) * cs;
    for (int row = 0; row < sampling.length; ++row) {
      const float along = firstRow + static_cast<float>(row) * cs;
      const Vec3 point =
          sampling.axis == GridAxis::XZ ? Vec3{p.x + across, p.y, p.z + along} : Vec3{p.x + across, p.y + along, p.z};
      // A point exactly on the radius stays. The circle only cuts from the rectangle: in a 4 by 4
      // area of cell size 1 with radius 2, the corners at 1.5, 1.5 have a squared distance of 4.5,
      // over 4, and drop out, leaving 12 of 16 points. A larger radius adds none beyond the
      // rectangle.
      if (sampling.radius && DistanceSquared(point, p) > radiusSquared) continue;
      points.push_back(point);
    }
  }
}

GridEvent<GridArea::OnGridAreaInitializedDelegate>& GridArea::OnGridAreaInitialized() { return *areaInitialized; }
GridEvent<GridArea::OnGridAreaUpdatedDelegate>& GridArea::OnGridAreaUpdated() { return *areaUpdated; }

void GridArea::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, isStatic, gridAxis, affectAllVerticalGrids, areaShape, areaUpdateMode, updateOnValueChange,
                cellSize, width, length, radius);
}

void GridArea::Start() {
  InitializeVariables();
  StartTask(LateStart());
}

void GridArea::InitializeVariables() {
  gridAreaData = std::make_shared<GridAreaData>();
  currentOccupiedCellPositionList->clear();
  previousOccupiedCellPositionList->clear();
  currentGridAllOccupiedCellPositionList->clear();
  previousGridAllOccupiedCellPositionList->clear();
  previousOccupiedTessarel = currentOccupiedTessarel;
  previousOccupiedGrid = currentOccupiedGrid;
  // Gives Update a baseline, so the starting position and sizes do not count as a change.
  CacheCurrentValues();
}

Task<> GridArea::LateStart() {
  co_await EndOfFrame();
  UpdateGridSystemList(true);
  CalculateOccupiedCells(true);
  // Set last, so Update cannot announce anything before the first pass is over.
  _started = true;
}

void GridArea::Update() {
  // A static area keeps the result of its first pass.
  if (isStatic || !_started) return;
  if (areaUpdateMode == AreaUpdateMode::OnPositionChanged) {
    const Vec3 position = Position();
    // Compared with the position of the last recalculation, not of the last frame, so slow drift
    // adds up until it passes the threshold.
    if (DistanceSquared(position, previousTransformPosition) >= MOVE_THRESHOLD_SQUARED) {
      UpdateGridSystemList(false);
      CalculateOccupiedCells(false);
      previousTransformPosition = position;
    }
  } else if (areaUpdateMode == AreaUpdateMode::Continuous) {
    UpdateGridListAndAreaShape();
  }
  // Recalculates the cells on the grid already found, without casting rays again.
  if (updateOnValueChange && HaveValuesChanged()) {
    CacheCurrentValues();
    CalculateOccupiedCells(false);
  }
}

void GridArea::UpdateGridListAndAreaShape() {
  UpdateGridSystemList(false);
  CalculateOccupiedCells(false);
}

bool GridArea::HaveValuesChanged() const {
  // Only these four sizes count as a change; a new shape or axis takes effect at the next
  // recalculation that something else causes.
  return cellSize != previousCellSize || width != previousWidth || length != previousLength || radius != previousRadius;
}

void GridArea::CacheCurrentValues() {
  previousTransformPosition = Position();
  previousCellSize = cellSize;
  previousWidth = width;
  previousLength = length;
  previousRadius = radius;
}

const CellPositionList& GridArea::GetCurrentOccupiedCellPositionList(Ref<Tessarel>& tessarel) const {
  tessarel = currentOccupiedTessarel;
  return *currentOccupiedCellPositionList;
}

const CellPositionList& GridArea::GetPreviousOccupiedCellPositionList() const {
  return *previousOccupiedCellPositionList;
}

// Finding the grid system.

void GridArea::UpdateGridSystemList(bool isCalledFromInitialize) {
  if (!GridManager::Instance) return;
  // Shared by both directions, so that on a tie the first wins.
  float nearest = INF;
  // If neither ray finds a Tessarel, the last one found stays current, so an area that moves off a
  // grid goes on using it.
  for (const Vec3 direction : GetRaycastDirections()) {
    Ref<Tessarel> tessarel;
    float distance = 0;
    // With a hit at distance 2 in the first direction and 5 in the second, the second is skipped.
    if (!PerformRaycast(direction, tessarel, distance) || !(distance < nearest)) continue;
    nearest = distance;
    RaycastResult(tessarel, isCalledFromInitialize);
  }
}

std::array<Vec3, 2> GridArea::GetRaycastDirections() const {
  if (gridAxis == GridAxis::XZ) return {Vec3{0, -1, 0}, Vec3{0, 1, 0}};
  return {Vec3{0, 0, 1}, Vec3{0, 0, -1}};
}

bool GridArea::PerformRaycast(Vec3 direction, Ref<Tessarel>& tessarel, float& distance) const {
  // Relies on the caller having checked GridManager::Instance.
  const QueryFilter filter{.layers = GridManager::Instance->GetGridSystemLayerMask()};
  const Vec3 position = Position();
  std::optional<RayHit> hit = Physics::Raycast({position, direction}, INF, filter);
  // The shifted ray is tried only when the first meets nothing at all, not when it meets something
  // other than a grid.
  if (!hit) {
    const Vec3 offset{SECOND_RAY_OFFSET, SECOND_RAY_OFFSET, SECOND_RAY_OFFSET};
    hit = Physics::Raycast({position + offset, direction}, INF, filter);
  }
  // Only the first thing a ray meets counts: a collider of something else hides a grid behind it.
  if (!hit || !hit->collider) return false;
  tessarel = hit->collider->GetComponent<Tessarel>();
  if (!tessarel) return false;
  // Measured from the unshifted position even for the second ray, so both directions compare from
  // the same point.
  distance = Distance(position, hit->point);
  return true;
}

void GridArea::RaycastResult(const Ref<Tessarel>& tessarel, bool isCalledFromInitialize) {
  if (tessarel != currentOccupiedTessarel) {
    previousOccupiedTessarel = currentOccupiedTessarel;
    currentOccupiedTessarel = tessarel;
    // Nothing in this class lowers the flag again, so it stays up until a reader of the data does.
    gridAreaData->currentTessarelChangedDynamicTrigger = true;
  }
  // On the first pass previous equals current, so the start does not look like a change from no
  // grid.
  if (isCalledFromInitialize) previousOccupiedTessarel = tessarel;
  // Asked on every pass, since the area may change level within the same Tessarel, for example by
  // moving vertically.
  const GridLevel* level = currentOccupiedTessarel->GetNearestGrid(Position());
  if (level != currentOccupiedGrid) {
    previousOccupiedGrid = currentOccupiedGrid;
    currentOccupiedGrid = level;
    SetGridChangeData();
    gridAreaData->currentGridChangedDynamicTrigger = true;
  }
  if (isCalledFromInitialize) previousOccupiedGrid = currentOccupiedGrid;
}

// Must run before the new cells are calculated: the old level's collected cells become the
// previous list, and collecting starts empty for the new level.
void GridArea::SetGridChangeData() {
  Refill(*previousGridAllOccupiedCellPositionList, *currentGridAllOccupiedCellPositionList);
  currentGridAllOccupiedCellPositionList->clear();
}

// The cells.

void GridArea::CalculateOccupiedCells(bool isCalledFromInitialize) {
  if (areaShape == AreaShape::Circle) {
    CalculateCircleOccupiedCells(isCalledFromInitialize);
  } else {
    CalculateRectangleOccupiedCells(isCalledFromInitialize);
  }
}

void GridArea::CalculateRectangleOccupiedCells(bool isCalledFromInitialize) {
  CalculateSampledCells(std::nullopt, isCalledFromInitialize);
}

void GridArea::CalculateCircleOccupiedCells(bool isCalledFromInitialize) {
  CalculateSampledCells(radius, isCalledFromInitialize);
}

void GridArea::CalculateSampledCells(std::optional<float> circleRadius, bool isCalledFromInitialize) {
  // Taken before the clearing below, and also without a Tessarel, so the lists still move on by
  // one pass.
  Refill(*previousOccupiedCellPositionList, *currentOccupiedCellPositionList);
  currentOccupiedCellPositionList->clear();
  // Without a grid system there is nothing to announce; an empty rectangle is still announced.
  if (!currentOccupiedTessarel) return;
  if (width >= 1 && length >= 1) {
    AreaSamplePoints({Position(), gridAxis, cellSize, width, length, circleRadius}, _samplePoints);
    CellPositionList& all = *currentGridAllOccupiedCellPositionList;
    for (const Vec3 point : _samplePoints) {
      const Int2 cell = currentOccupiedTessarel->GetActiveGridCellPosition(point);
      // Not checked for duplicates: sample points closer together than the grid's cells can give
      // the same cell twice.
      currentOccupiedCellPositionList->push_back(cell);
      // Collects each cell touched since this level became current, once. If the area moves from
      // columns 1 to 3 to columns 2 to 4, the current list holds 2 to 4 and this one 1 to 4.
      if (std::find(all.begin(), all.end(), cell) == all.end()) all.push_back(cell);
    }
  }
  // Refreshed before either event, so listeners read the new state.
  UpdateGridAreaDisablerData();
  // An area that found no grid on its first pass raises no initialised event; if it meets one
  // later, the update event is the first its listeners hear. That event passes only the area, not
  // the data.
  if (isCalledFromInitialize) {
    if (const auto* event = areaInitialized.Peek()) (*event)(Ref<GridArea>(this), gridAreaData);
  } else if (const auto* event = areaUpdated.Peek()) {
    (*event)(Ref<GridArea>(this));
  }
}

void GridArea::UpdateGridAreaDisablerData() {
  GridAreaData& data = *gridAreaData;
  data.affectAllVerticalGrids = affectAllVerticalGrids;
  data.currentOccupiedTessarel = currentOccupiedTessarel;
  data.previousOccupiedTessarel = previousOccupiedTessarel;
  data.currentOccupiedGrid = currentOccupiedGrid;
  data.previousOccupiedGrid = previousOccupiedGrid;
  // The list pointers are shared, not the contents copied, so a holder of the data sees later
  // passes change the lists.
  data.currentOccupiedCellPositionList = currentOccupiedCellPositionList;
  data.previousOccupiedCellPositionList = previousOccupiedCellPositionList;
  data.currentGridAllOccupiedCellPositionList = currentGridAllOccupiedCellPositionList;
  data.previousGridAllOccupiedCellPositionList = previousGridAllOccupiedCellPositionList;
}

}  // namespace velkor
