/*
 * Runs select mode: picks objects by click or screen rectangle, acts on what is picked, and moves
 * a cell marker after the pointer. Input calls set holding flags and do the immediate part; Update
 * carries on what lasts while a key is held, such as the rectangle and free rotation.
 * selectedObjectsList is what the actions share, and changes of grid mode empty it. Turning a grid
 * or edge object detaches it, tries to place it anew and reattaches it when refused, whereas
 * corner and free objects turn where they stand. Afterwards the turned objects become the new
 * selection.
 */
#include "game/placement/modes/buildable_object_selector.h"

#include <algorithm>
#include <optional>

#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/mouse_interaction_utilities.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/modes/buildable_object_mover.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace {

constexpr float MARKER_RAY_LENGTH = 99999;  // metres

/// The smallest cell of a footprint and its size in cells.
struct Footprint {
  Int2 min;
  Int2 size;
};

// Takes the bounding box of the cells, gaps included. Cells (2,3), (4,3) and (4,4) give min (2,3)
// and size (3,2), because 4 - 2 + 1 = 3 and 4 - 3 + 1 = 2. No cells give no footprint, which
// callers have to test for.
std::optional<Footprint> FootprintOf(const std::vector<Int2>& cells) {
  if (cells.empty()) return std::nullopt;
  Int2 low = cells.front();
  Int2 high = cells.front();
  for (const Int2 cell : cells) {
    low = {std::min(low.x, cell.x), std::min(low.y, cell.y)};
    high = {std::max(high.x, cell.x), std::max(high.y, cell.y)};
  }
  return Footprint{low, {high.x - low.x + 1, high.y - low.y + 1}};
}

// East and west are the directions in which a footprint's two sides are swapped against north and
// south.
bool IsQuarterTurned(FourDirectionalRotation direction) {
  return direction == FourDirectionalRotation::East || direction == FourDirectionalRotation::West;
}

/// Turns a corner or free object one step of its rotation type, in place; false for a free rotation, which the held
/// input turns instead.
template <class RotationType>
bool TurnOneStep(const Ref<BuildableObject>& object, RotationType rotationType, bool clockwise) {
  float angle = 0;
  switch (rotationType) {
    case RotationType::FourDirectionalRotation: {
      const FourDirectionalRotation direction =
          clockwise ? DirectionalRotations::GetNextFourDirectionalDirectionClockwise(
                          object->GetObjectFourDirectionalRotation())
                    : DirectionalRotations::GetNextFourDirectionalDirectionCounterClockwise(
                          object->GetObjectFourDirectionalRotation());
      object->SetObjectFourDirectionalRotation(direction);
      angle = static_cast<float>(DirectionalRotations::GetFourDirectionalRotationAngle(direction));
      break;
    }
    case RotationType::EightDirectionalRotation: {
      const EightDirectionalRotation direction =
          clockwise ? DirectionalRotations::GetNextEightDirectionalDirectionClockwise(
                          object->GetObjectEightDirectionalRotation())
                    : DirectionalRotations::GetNextEightDirectionalDirectionCounterClockwise(
                          object->GetObjectEightDirectionalRotation());
      object->SetObjectEightDirectionalRotation(direction);
      angle = static_cast<float>(DirectionalRotations::GetEightDirectionalRotationAngle(direction));
      break;
    }
    // Leaves before the node is touched; the caller takes the false as the sign to put the object
    // on freeRotateBuildableList.
    case RotationType::FreeRotation: return false;
  }
  // On the ground objects turn about the y axis, on other grids about z.
  const bool onGround = object->GetOccupiedGridSystem().Is<TessarelXZ>();
  object->Node().SetRotation(onGround ? Quat::Euler(0, angle, 0) : Quat::Euler(0, 0, angle));
  return true;
}

}  // namespace

/// Where a footprint turned from `from` to `to` about its middle begins. A turn of a quarter swaps its sides; when
/// their lengths differ by an odd number of cells the middle falls between cells, and the footprint goes half a cell
/// one way when turning out of the north-south set and half a cell back when turning into it, so that any sequence of
/// turns that ends where it started also ends on the same cells.
Int2 TurnedFootprintMin(Int2 min, Int2 size, FourDirectionalRotation from, FourDirectionalRotation to) {
  // Turns within one set, such as north to south or no turn, keep the sides as they are and so the
  // same first cell.
  if (IsQuarterTurned(from) == IsQuarterTurned(to)) return min;
  const int difference = size.x - size.y;
  // A size of 3 by 2 at (0,0) turned from north to east has difference 1 and halfStep 1, so it
  // begins at (1,0) as 2 by 3. Turned back, difference and halfStep are both -1, and it begins at
  // (0,0) again.
  const int halfStep = difference % 2 == 0 ? 0 : (IsQuarterTurned(from) ? -1 : 1);
  // Both sums are even, so the divisions lose nothing. With 4 by 2 at (0,0), difference is 2,
  // halfStep 0, and the result (1,-1).
  return {min.x + (difference + halfStep) / 2, min.y + (-difference + halfStep) / 2};
}

void BuildableObjectSelector::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, selectionMode, areaSelectionPadding, SelectableObjectType, selectableObjectsLayerMask,
                screenSpaceSelector, selectorColor, enableHoldToMultiSelect, enableSelectedObjectRotation,
                enableSelectedObjectsDestruction, enableSelectedObjectCopy, enableSelectedObjectMoving,
                blockSelectionInGridModeDefault, blockSelectionInGridModeBuild, blockSelectionInGridModeDestroy,
                blockSelectionInGridModeSelect, blockSelectionInGridModeMove, enableGridCellIndicator,
                gridCellIndicatorPrefab, indicatorMoveSpeed, lockIndicatorAtFirstGrid, indicatorCustomSurfaceLayerMask,
                disableInidicatorInGridModeNone, disableInidicatorInGridModeBuild, disableInidicatorInGridModeDestroy,
                disableInidicatorInGridModeSelect, disableInidicatorInGridModeMove);
}

// Marker and rectangle are made at once, without the grid manager; what listens to the manager
// waits in LateStart.
void BuildableObjectSelector::Start() {
  if (enableGridCellIndicator) InitializeGridCellIndicator();
  if (selectionMode == SelectionMode::IndividualAndArea) InitializeScreenSpaceSelector();
  StartTask(LateStart());
}

Task<> BuildableObjectSelector::LateStart() {
  co_await EndOfFrame();
  gridManager = GridManager::Instance;
  if (!gridManager) co_return;
  _activeTessarelChanged =
      gridManager->OnActiveTessarelChanged.Connect([this](Ref<Tessarel> tessarel) { activeTessarel = tessarel; });
  // A change of grid mode ends the drag, the hover and the selection, then decides whether the
  // marker shows.
  _activeGridModeChanged = gridManager->OnActiveGridModeChanged.Connect([this](Ref<Tessarel>, GridMode gridMode) {
    ResetAreaSelection();
    ResetIndividualSelection();
    if (enableGridCellIndicator) UpdateGridCellIndicatorActiveSelf(gridMode);
  });
  activeTessarel = gridManager->GetActiveTessarel();
  // The event tells of later changes, so the marker's first visibility is set here from the mode
  // already active.
  if (enableGridCellIndicator && activeTessarel) UpdateGridCellIndicatorActiveSelf(activeTessarel->GetActiveGridMode());
}

void BuildableObjectSelector::OnDestroy() {
  // The lambdas capture `this` and must not be called once the component is gone.
  _activeTessarelChanged.Disconnect();
  _activeGridModeChanged.Disconnect();
}

void BuildableObjectSelector::InitializeScreenSpaceSelector() {
  _rectangle.Create(screenSpaceSelector, Ref<SceneObject>(Node()), selectorColor);
}

bool BuildableObjectSelector::IsSelectionBlockedByActiveGridMode(GridMode gridMode) const {
  switch (gridMode) {
    case GridMode::None: return blockSelectionInGridModeDefault;
    case GridMode::BuildMode: return blockSelectionInGridModeBuild;
    case GridMode::DestroyMode: return blockSelectionInGridModeDestroy;
    case GridMode::SelectMode: return blockSelectionInGridModeSelect;
    case GridMode::MoveMode: return blockSelectionInGridModeMove;
  }
  return true;
}

bool BuildableObjectSelector::IsSelectionBlockedBySelectableObjectType(
    const Ref<BuildableObject>& buildableObject) const {
  return mode_pointer::KindRefuses(static_cast<int>(SelectableObjectType), buildableObject);
}

bool BuildableObjectSelector::PassesModeGate(const Ref<Tessarel>& tessarel) const {
  return mode_pointer::PassesModeGate(tessarel, GridMode::SelectMode,
                                      tessarel && tessarel->GetUseSelectModeActivationInput(),
                                      [this](GridMode mode) { return IsSelectionBlockedByActiveGridMode(mode); });
}

bool BuildableObjectSelector::IsSelected(const Ref<BuildableObject>& object) const {
  return std::find(selectedObjectsList.begin(), selectedObjectsList.end(), object) != selectedObjectsList.end();
}

void BuildableObjectSelector::Update() {
  if (PassesModeGate(activeTessarel)) {
    if (isSelectionKeyHolding) {
      UpdateSelectionKeyHodling();
    } else {
      UpdateIndividualSelectionHover();
    }
    if (isClockwiseRotationKeyHolding || isCounterClockwiseRotationKeyHolding) UpdateRotationKeyHolding();
  }
  // Outside the gate, so the marker follows the pointer in other modes too. The test for
  // activeTessarel is needed because the snapping code uses it unchecked.
  if (activeTessarel && enableGridCellIndicator) UpdateGridCellIndicatorPosition();
}

// Pointing and picking.

void BuildableObjectSelector::UpdateIndividualSelectionHover() {
  _hover.Update(
      mode_pointer::Probe(selectableObjectsLayerMask),
      [this](const Ref<BuildableObject>& object) {
        // The filter doubles as the place where activeTessarel follows the pointer, also for an
        // object whose type is then refused.
        activeTessarel = object->GetOccupiedGridSystem();
        return !IsSelectionBlockedBySelectableObjectType(object);
      },
      [this](Ref<BuildableObject> object) { OnBuildableObjectHoverEnter(object); },
      [this](Ref<BuildableObject> object) { OnBuildableObjectHoverExit(object); },
      [this](const Ref<BuildableObject>& object) { return IsSelected(object); });
}

void BuildableObjectSelector::UpdateSelectionKeyHodling() {
  if (selectionMode == SelectionMode::Individual) return;
  const Vec3 pointer = MouseInteractionUtilities::GetCurrentMousePosition();
  if (!_rectangle.IsDragged(pointer)) return;
  InitializeScreenSpaceSelector();
  _rectangle.Show(true);
  // A drag drops the old selection unless the multi-select key is held. The hover's exit also has
  // to come before the rectangle's enter for an object that is in both.
  ResetIndividualSelection(isMultiSelectionKeyHolding);
  _rectangle.Stretch(pointer);
  UpdateScreenSpaceSelectionVisuals();
}

// A click gets its layer test from the ray's mask; the rectangle has no ray, so the mask is tested
// here along with definition and type.
bool BuildableObjectSelector::IsAreaCandidate(const Ref<BuildableObject>& object) const {
  if (!object) return false;
  const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
  if (!definition || !definition->isObjectSelectable) return false;
  if (IsSelectionBlockedBySelectableObjectType(object)) return false;
  return selectableObjectsLayerMask.Has(object->Node().Layer());
}

mode_pointer::ScreenRectangle::Rules BuildableObjectSelector::RectangleRules() {
  return {areaSelectionPadding, [this](const Ref<BuildableObject>& object) { return IsAreaCandidate(object); },
          [this](const Ref<BuildableObject>& object) { return IsSelected(object); },
          [this](Ref<BuildableObject> object) { OnBuildableObjectHoverEnter(object); },
          [this](Ref<BuildableObject> object) { OnBuildableObjectHoverExit(object); }};
}

void BuildableObjectSelector::UpdateScreenSpaceSelectionVisuals() {
  _rectangle.Mark(gridManager, RectangleRules(), hoveredObjectsList);
}

void BuildableObjectSelector::SetInputSelectBuildableObject() {
  if (!PassesModeGate(activeTessarel)) return;
  _rectangle.resetSinceStart = false;
  isSelectionKeyHolding = true;
  // Individual mode selects on the press. The area mode waits, since the release tells a click
  // from a drag.
  if (selectionMode == SelectionMode::Individual) {
    InvokeSelectBuildableObject();
  } else {
    _rectangle.Press(MouseInteractionUtilities::GetCurrentMousePosition());
  }
}

void BuildableObjectSelector::SetInputSelectBuildableObjectComplete() {
  if (!PassesModeGate(activeTessarel)) return;
  isSelectionKeyHolding = false;
  if (selectionMode == SelectionMode::Individual) return;
  // With multi-select the rectangle toggles what it holds.
  _rectangle.Release(
      MouseInteractionUtilities::GetCurrentMousePosition(), gridManager, RectangleRules(), hoveredObjectsList,
      [this] { InvokeSelectBuildableObject(); },
      [this](Ref<BuildableObject> object) {
        // With A and B selected and the key held, a rectangle over B and C leaves A and C.
        if (isMultiSelectionKeyHolding && IsSelected(object)) {
          Deselect(object);
        } else {
          SetInputSelectBuildableObject(object);
        }
      });
}

void BuildableObjectSelector::InvokeSelectBuildableObject() {
  const Ref<BuildableObject> object = mode_pointer::Probe(selectableObjectsLayerMask);
  if (!object) {
    // A click on nothing clears the selection, but not while the multi-select key is held.
    if (!isMultiSelectionKeyHolding) {
      ResetAreaSelection();
      ResetIndividualSelection();
    }
    return;
  }
  activeTessarel = object->GetOccupiedGridSystem();
  if (IsSelectionBlockedBySelectableObjectType(object)) return;
  // Emptying the list first means that without the multi-select key the next test finds nothing: a
  // click on an object already selected reselects it, with both events, instead of switching it
  // off.
  if (!isMultiSelectionKeyHolding) DeselectAll();
  if (IsSelected(object)) {
    Deselect(object);
  } else {
    SelectBuildableObject(object);
  }
}

void BuildableObjectSelector::SetInputSelectBuildableObject(Ref<BuildableObject> buildableObject) {
  if (!buildableObject) return;
  // Asks the gate about the grid system the object stands on, which need not be the active one.
  if (!PassesModeGate(buildableObject->GetOccupiedGridSystem())) return;
  if (IsSelectionBlockedBySelectableObjectType(buildableObject)) return;
  SelectBuildableObject(buildableObject);
}

// Keeps the list free of duplicates, and adds the object before the event so that a listener
// already finds it selected.
void BuildableObjectSelector::SelectBuildableObject(const Ref<BuildableObject>& object) {
  if (IsSelected(object)) return;
  selectedObjectsList.push_back(object);
  OnBuildableObjectSelected(object);
}

void BuildableObjectSelector::Deselect(const Ref<BuildableObject>& object) {
  const auto found = std::find(selectedObjectsList.begin(), selectedObjectsList.end(), object);
  if (found == selectedObjectsList.end()) return;
  // Removed before the event, so a listener that asks IsSelected gets false.
  selectedObjectsList.erase(found);
  OnBuildableObjectDeselected(object);
}

void BuildableObjectSelector::DeselectAll() {
  // Works from the back and looks at the list anew on each pass, so a listener may change the
  // selection meanwhile. The Ref is copied because pop_back destroys the entry. Empty entries go
  // without an event.
  while (!selectedObjectsList.empty()) {
    const Ref<BuildableObject> object = selectedObjectsList.back();
    selectedObjectsList.pop_back();
    if (object) OnBuildableObjectDeselected(object);
  }
}

void BuildableObjectSelector::SetInputMultiSelection() {
  if (enableHoldToMultiSelect) isMultiSelectionKeyHolding = true;
}

void BuildableObjectSelector::SetInputMultiSelectionComplete() {
  if (enableHoldToMultiSelect) isMultiSelectionKeyHolding = false;
}

// Resets.

void BuildableObjectSelector::ResetAreaSelection() {
  // Besides the rectangle this ends the selection itself, so a caller that wants to keep it must
  // use ResetIndividualSelection(true).
  isSelectionKeyHolding = false;
  _rectangle.Reset(hoveredObjectsList, [this](Ref<BuildableObject> object) { OnBuildableObjectHoverExit(object); });
  DeselectAll();
}

// With keepSelection just the hover ends, which is what a drag with the multi-select key needs.
void BuildableObjectSelector::ResetIndividualSelection(bool keepSelection) {
  _hover.Reset([this](Ref<BuildableObject> object) { OnBuildableObjectHoverExit(object); });
  if (!keepSelection) DeselectAll();
}

void BuildableObjectSelector::SetInputGridModeReset() {
  ResetAreaSelection();
  ResetIndividualSelection();
}

void BuildableObjectSelector::SetInputAreaSelectionReset() { ResetAreaSelection(); }

// Acting on the selection.

void BuildableObjectSelector::SetInputSelectionDestroy() {
  Ref<BuildableObjectDestroyer> destroyer;
  if (!enableSelectedObjectsDestruction || !gridManager || !gridManager->TryGetBuildableObjectDestroyer(destroyer)) {
    return;
  }
  // Loops over a copy, because listeners of the destruction may change selectedObjectsList while
  // it runs.
  for (const Ref<BuildableObject>& object : std::vector(selectedObjectsList)) {
    if (object) destroyer->DestroyBuildableObject(object, false, false);
  }
  ResetAreaSelection();
  ResetIndividualSelection();
}

void BuildableObjectSelector::SetInputSelectionMove() {
  Ref<BuildableObjectMover> mover;
  if (!enableSelectedObjectMoving || !gridManager || !gridManager->TryGetBuildableObjectMover(mover)) return;
  // The mover carries one object, so nothing happens with none or several selected.
  if (selectedObjectsList.size() != 1) return;
  // The argument is passed by value and must be: the pick-up switches the grids to build mode,
  // which comes back through the handler in LateStart and empties the list this entry sits in. The
  // true makes the grids return to select mode after the move.
  mover->StartMovingObject(selectedObjectsList.front(), true);
  ResetAreaSelection();
  ResetIndividualSelection();
}

void BuildableObjectSelector::SetInputSelectionCopy() {
  if (!enableSelectedObjectCopy || selectedObjectsList.empty() || !gridManager) return;
  // Taken before the mode change below, which clears the selection through the mode handler.
  const Ref<BuildableObject> first = selectedObjectsList.front();
  const Ref<BuildableObjectSO> definition = first ? first->GetBuildableObjectSO() : Ref<BuildableObjectSO>();
  gridManager->SetActiveGridModeInAllGrids(GridMode::BuildMode, false);
  if (activeTessarel && definition) activeTessarel->SetInputActiveBuildableObjectSO(definition, std::nullopt, false);
  ResetAreaSelection();
  ResetIndividualSelection();
}

// Turning and flipping.

void BuildableObjectSelector::SetInputSelectedBuildableObjectClockwiseRotation() {
  if (!enableSelectedObjectRotation) return;
  // Set before the first step. Objects with free rotation get no step: they're put on
  // freeRotateBuildableList, and Update turns them while this flag holds.
  isClockwiseRotationKeyHolding = true;
  InitiateSelectedBuildableObjectRotation(Turn::Clockwise);
}

void BuildableObjectSelector::SetInputSelectedBuildableObjectCounterClockwiseRotation() {
  if (!enableSelectedObjectRotation) return;
  isCounterClockwiseRotationKeyHolding = true;
  InitiateSelectedBuildableObjectRotation(Turn::CounterClockwise);
}

void BuildableObjectSelector::SetInputSelectedBuildableObjectRotationScroll(Vec2 direction) {
  // The sign of y picks the way of turning, its size doesn't matter, and 0 does nothing.
  if (direction.y > 0) {
    SetInputSelectedBuildableObjectClockwiseRotation();
  } else if (direction.y < 0) {
    SetInputSelectedBuildableObjectCounterClockwiseRotation();
  }
}

void BuildableObjectSelector::SetInputSelectedBuildableObjectClockwiseRotationComplete() {
  isClockwiseRotationKeyHolding = false;
  // Emptied on release so the next press turns just the objects it gathers itself.
  freeRotateBuildableList.clear();
}

void BuildableObjectSelector::SetInputSelectedBuildableObjectCounterClockwiseRotationComplete() {
  isCounterClockwiseRotationKeyHolding = false;
  freeRotateBuildableList.clear();
}

void BuildableObjectSelector::SetInputSelectedBuildableObjectRotationScrollComplete() {
  isClockwiseRotationKeyHolding = false;
  isCounterClockwiseRotationKeyHolding = false;
  freeRotateBuildableList.clear();
}

void BuildableObjectSelector::InitiateSelectedBuildableObjectRotation(Turn turn) {
  Ref<BuildableObjectDestroyer> destroyer;
  if (!gridManager || !gridManager->TryGetBuildableObjectDestroyer(destroyer)) return;
  // Collects the Refs to be selected afterwards. A grid or edge object is entered as its rotation
  // method returned it, a corner or free object as it is, and an empty result is left out.
  std::vector<Ref<BuildableObject>> turned;
  for (const Ref<BuildableObject>& object : std::vector(selectedObjectsList)) {
    if (!object) continue;
    const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
    if (!definition || !definition->isSelectedObjectRotatable) continue;
    if (definition.Is<BuildableGridObjectSO>()) {
      if (const auto placed = RotateSelectedBuildableGridObject(object, turn, *destroyer)) turned.push_back(placed);
    } else if (definition.Is<BuildableEdgeObjectSO>()) {
      if (const auto placed = RotateSelectedBuildableEdgeObject(object, turn, *destroyer)) turned.push_back(placed);
    } else if (definition.Is<BuildableCornerObjectSO>()) {
      RotateSelectedBuildableCornerObject(object, turn);
      turned.push_back(object);
    } else if (definition.Is<BuildableFreeObjectSO>()) {
      RotateSelectedBuildableFreeObject(object, turn);
      turned.push_back(object);
    }
  }
  RecalculateSelectedObjectsList(std::move(turned));
}

Ref<BuildableObject> BuildableObjectSelector::RotateSelectedBuildableGridObject(const Ref<BuildableObject>& object,
                                                                                Turn turn,
                                                                                BuildableObjectDestroyer& destroyer) {
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  const auto definition = object->GetBuildableObjectSO().As<BuildableGridObjectSO>();
  const std::optional<Footprint> footprint = FootprintOf(object->GetObjectCellPositionList());
  // Tested before the detachment, so an object that can't be turned keeps its cells.
  if (!tessarel || !definition || !footprint) return {};
  const int level = object->GetOccupiedVerticalGridIndex();
  const FourDirectionalRotation from = object->GetObjectFourDirectionalRotation();
  const std::optional<RandomPrefabs> prefab = object->GetBuildableObjectSORandomPrefab();
  // Detached first, so its old cells don't stand in the way of the turned footprint. What the
  // placement needs was read above, while the object was still in its cells.
  destroyer.DestroyBuildableObject(object, true, true);

  FourDirectionalRotation direction = from;
  // Four tries go once round: from north clockwise they are east, south, west and north again, so
  // the last one is the direction it started with.
  for (int attempt = 0; attempt < 4; ++attempt) {
    direction = turn == Turn::Clockwise ? BuildableGridObjectSO::GetNextDirectionClockwise(direction)
                                        : BuildableGridObjectSO::GetNextDirectionCounterClockwise(direction);
    // The turned footprint keeps its middle; the placement takes the cell of its smallest corner as its origin.
    const Int2 min = TurnedFootprintMin(footprint->min, footprint->size, from, direction);
    std::vector<Int2> cells;
    // Asks for the cells as if the origin were (0,0), to learn how far the footprint's smallest
    // corner lies from its origin in this direction.
    if (prefab) cells = definition->GetObjectCellPositionsList({0, 0}, direction, tessarel->GetCellSize(), *prefab);
    const std::optional<Footprint> turned = FootprintOf(cells);
    const Int2 offset = turned ? turned->min : Int2{};
    // If the footprint should begin at (5,2) and its cells from origin (0,0) begin at (-1,0), the
    // origin must be (6,2).
    const Int2 origin{min.x - offset.x, min.y - offset.y};
    const Vec3 corner = tessarel->GetCellWorldPosition(origin, level);
    // The average of two diagonal corners is the cell's middle, so rounding can't tip the point
    // into a neighbour. Corners (10,0,4) and (12,0,6) give (11,0,5).
    const Vec3 middle = (corner + tessarel->GetCellWorldPosition({origin.x + 1, origin.y + 1}, level)) / 2;
    // A new copy for each try, so a refused placement can't hand a changed template to the next.
    std::optional<RandomPrefabs> template_ = prefab;
    Ref<BuildableGridObject> placed;
    if (tessarel->TryInitializeBuildableGridObjectSinglePlacement(middle, definition, direction, true, true, level,
                                                                  true, placed, template_,
                                                                  object.As<BuildableGridObject>())) {
      return placed;
    }
  }
  // It fits in no turn, not even its own: it goes back into its cells as it stood.
  mode_pointer::Reattach(object, gridManager);
  return object;
}

Ref<BuildableObject> BuildableObjectSelector::RotateSelectedBuildableEdgeObject(const Ref<BuildableObject>& object,
                                                                                Turn turn,
                                                                                BuildableObjectDestroyer& destroyer) {
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  const auto definition = object->GetBuildableObjectSO().As<BuildableEdgeObjectSO>();
  if (!tessarel || !definition) return {};
  const int level = object->GetOccupiedVerticalGridIndex();
  // An edge object is placed by this point, so the position stays the same in the four tries and
  // needs no footprint.
  const Vec3 position = object->GetObjectModifiedOriginWorldPosition();
  const bool flipped = object->GetIsObjectFlipped();
  const std::optional<RandomPrefabs> prefab = object->GetBuildableObjectSORandomPrefab();
  destroyer.DestroyBuildableObject(object, true, true);
  FourDirectionalRotation direction = object->GetObjectFourDirectionalRotation();
  for (int attempt = 0; attempt < 4; ++attempt) {
    direction = turn == Turn::Clockwise ? BuildableEdgeObjectSO::GetNextDirectionClockwise(direction)
                                        : BuildableEdgeObjectSO::GetNextDirectionCounterClockwise(direction);
    std::optional<RandomPrefabs> template_ = prefab;
    Ref<BuildableEdgeObject> placed;
    if (tessarel->TryInitializeBuildableEdgeObjectSinglePlacement(position, definition, direction, flipped, true, true,
                                                                  level, true, placed, template_,
                                                                  object.As<BuildableEdgeObject>())) {
      return placed;
    }
  }
  // Refused in the four directions: the object goes back as it stood and stays in the selection.
  mode_pointer::Reattach(object, gridManager);
  return object;
}

void BuildableObjectSelector::RotateSelectedBuildableCornerObject(const Ref<BuildableObject>& object, Turn turn) {
  const auto definition = object->GetBuildableObjectSO().As<BuildableCornerObjectSO>();
  // Turned in place without asking the grid, as there's no detachment here. Free rotation makes
  // TurnOneStep return false and puts the object on the list for Update.
  if (definition && !TurnOneStep(object, definition->rotationType, turn == Turn::Clockwise)) {
    freeRotateBuildableList.push_back(object);
  }
}

void BuildableObjectSelector::RotateSelectedBuildableFreeObject(const Ref<BuildableObject>& object, Turn turn) {
  const auto definition = object->GetBuildableObjectSO().As<BuildableFreeObjectSO>();
  if (definition && !TurnOneStep(object, definition->rotationType, turn == Turn::Clockwise)) {
    freeRotateBuildableList.push_back(object);
  }
}

void BuildableObjectSelector::SetInputSelectedBuildableEdgeObjectFlip() {
  Ref<BuildableObjectDestroyer> destroyer;
  if (!enableSelectedObjectRotation || !gridManager || !gridManager->TryGetBuildableObjectDestroyer(destroyer)) return;
  std::vector<Ref<BuildableObject>> flipped;
  for (const Ref<BuildableObject>& object : std::vector(selectedObjectsList)) {
    if (!object) continue;
    const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
    if (!definition.Is<BuildableEdgeObjectSO>()) {
      // Objects of other kinds can't be flipped but stay selected.
      flipped.push_back(object);
    } else if (definition->isSelectedObjectRotatable) {
      if (const auto placed = FlipBuildableEdgeObject(object, *destroyer)) flipped.push_back(placed);
    }
  }
  RecalculateSelectedObjectsList(std::move(flipped));
}

Ref<BuildableObject> BuildableObjectSelector::FlipBuildableEdgeObject(const Ref<BuildableObject>& object,
                                                                      BuildableObjectDestroyer& destroyer) {
  const Ref<Tessarel> tessarel = object->GetOccupiedGridSystem();
  const auto definition = object->GetBuildableObjectSO().As<BuildableEdgeObjectSO>();
  if (!tessarel || !definition) return {};
  const Vec3 position = object->GetObjectModifiedOriginWorldPosition();
  const FourDirectionalRotation direction = object->GetObjectFourDirectionalRotation();
  const bool flipped = object->GetIsObjectFlipped();
  std::optional<RandomPrefabs> prefab = object->GetBuildableObjectSORandomPrefab();
  destroyer.DestroyBuildableObject(object, true, true);
  Ref<BuildableEdgeObject> placed;
  // A flip has a single other state, so there's one try; when it's refused the object is
  // reattached with its old side.
  if (tessarel->TryInitializeBuildableEdgeObjectSinglePlacement(position, definition, direction, !flipped, true, true,
                                                                object->GetOccupiedVerticalGridIndex(), true, placed,
                                                                prefab, object.As<BuildableEdgeObject>())) {
    return placed;
  }
  mode_pointer::Reattach(object, gridManager);
  return object;
}

void BuildableObjectSelector::RecalculateSelectedObjectsList(std::vector<Ref<BuildableObject>> objects) {
  // The resets empty the old list and raise its deselect events before the new one is moved in.
  // `objects` is the method's own vector, so clearing the selection can't touch it.
  ResetAreaSelection();
  ResetIndividualSelection();
  selectedObjectsList = std::move(objects);
  for (const Ref<BuildableObject>& object : selectedObjectsList)
    StartTask(LateSubscribeToOnBuildableObjectSelected(object));
}

Task<> BuildableObjectSelector::LateSubscribeToOnBuildableObjectSelected(Ref<BuildableObject> object) {
  // The select events wait for two frame ends, so listeners hear them after the deselect events
  // raised by the reset.
  co_await EndOfFrame();
  co_await EndOfFrame();
  if (object) OnBuildableObjectSelected(object);
}

void BuildableObjectSelector::UpdateRotationKeyHolding() {
  for (const Ref<BuildableObject>& object : std::vector(freeRotateBuildableList)) {
    if (!object) continue;
    const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
    if (!definition.Is<BuildableCornerObjectSO>() && !definition.Is<BuildableFreeObjectSO>()) continue;
    // With both keys held, clockwise wins.
    if (isClockwiseRotationKeyHolding) {
      FreeRotateClockwise(object);
    } else {
      FreeRotateCounterClockwise(object);
    }
  }
}

namespace {

float FreeRotationSpeed(const Ref<BuildableObjectSO>& definition) {
  if (const auto corner = definition.As<BuildableCornerObjectSO>()) return corner->freeRotationSpeed;
  if (const auto free = definition.As<BuildableFreeObjectSO>()) return free->freeRotationSpeed;
  // Other kinds have no free rotation; 0 leaves their angle as it is.
  return 0;
}

}  // namespace

void BuildableObjectSelector::FreeRotateClockwise(const Ref<BuildableObject>& object) {
  float angle = object->GetObjectFreeRotation() + FreeRotationSpeed(object->GetBuildableObjectSO()) * Time::Delta();
  // Keeps the angle below 360: 359 degrees plus 90 a second for 0.02 seconds is 360.8, stored as
  // 0.8. One subtraction is enough as long as a frame turns less than a full circle.
  if (angle >= 360) angle -= 360;
  SetFreeRotation(object, angle);
}

void BuildableObjectSelector::FreeRotateCounterClockwise(const Ref<BuildableObject>& object) {
  float angle = object->GetObjectFreeRotation() - FreeRotationSpeed(object->GetBuildableObjectSO()) * Time::Delta();
  // The same downwards: 0.5 less 1.8 is -1.3, stored as 358.7.
  if (angle < 0) angle += 360;
  SetFreeRotation(object, angle);
}

void BuildableObjectSelector::SetFreeRotation(const Ref<BuildableObject>& object, float degrees) {
  const bool onGround = object->GetOccupiedGridSystem().Is<TessarelXZ>();
  object->Node().SetRotation(onGround ? Quat::Euler(0, degrees, 0) : Quat::Euler(0, 0, degrees));
  // Stored with the node's turn, because the next frame adds to this value and doesn't read the
  // node.
  object->SetObjectFreeRotation(degrees);
}

// The grid-cell marker.

void BuildableObjectSelector::InitializeGridCellIndicator() {
  // Makes the marker once; a second call or a missing prefab changes nothing.
  if (gridCellIndicator || !gridCellIndicatorPrefab) return;
  gridCellIndicator = Instantiate(gridCellIndicatorPrefab, Vec3{}, Quat(), Ref<SceneObject>(Node()));
}

bool BuildableObjectSelector::GetGridCellIndicatorActiveSelf() const {
  return gridCellIndicator && gridCellIndicator->IsActiveSelf();
}

void BuildableObjectSelector::SetGridCellIndicatorActiveSelf(bool active) {
  if (gridCellIndicator) gridCellIndicator->SetActive(active);
}

bool BuildableObjectSelector::TryGetGridCellIndicator(Ref<SceneObject>& indicator) const {
  indicator = gridCellIndicator;
  return static_cast<bool>(gridCellIndicator);
}

void BuildableObjectSelector::UpdateGridCellIndicatorActiveSelf(GridMode gridMode) {
  // A mode outside the listed ones leaves the marker showing.
  bool hidden = false;
  switch (gridMode) {
    case GridMode::None: hidden = disableInidicatorInGridModeNone; break;
    case GridMode::BuildMode: hidden = disableInidicatorInGridModeBuild; break;
    case GridMode::DestroyMode: hidden = disableInidicatorInGridModeDestroy; break;
    case GridMode::SelectMode: hidden = disableInidicatorInGridModeSelect; break;
    case GridMode::MoveMode: hidden = disableInidicatorInGridModeMove; break;
  }
  SetGridCellIndicatorActiveSelf(!hidden);
}

Vec3 BuildableObjectSelector::CalculateSnappingPositionXZ() {
  const LayerMask gridLayers = gridManager ? gridManager->gridSystemLayerMask : LayerMask{};
  bool direct = false;
  Vec3 firstHit;
  const Vec3 point = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
      indicatorCustomSurfaceLayerMask, gridLayers, {0, -9999, 0}, direct, firstHit, MARKER_RAY_LENGTH);
  const Int2 cell = activeTessarel->GetActiveGridCellPosition(point);
  // Off the grid the marker stays at the last cell it had.
  if (!activeTessarel->IsWithinActiveGridBounds(cell)) return previousGridCellIndicatorWorldPosition;
  const Vec3 corner = activeTessarel->GetActiveGridCellWorldPosition(cell);
  const float half = activeTessarel->GetCellSize() / 2;
  // Centred in the cell, at the height of firstHit: cell size 2 and corner (4,0,6) give x 5 and z
  // 7.
  previousGridCellIndicatorWorldPosition = {corner.x + half, firstHit.y, corner.z + half};
  return previousGridCellIndicatorWorldPosition;
}

Vec3 BuildableObjectSelector::CalculateSnappingPositionXY() {
  const LayerMask gridLayers = gridManager ? gridManager->gridSystemLayerMask : LayerMask{};
  bool direct = false;
  Vec3 firstHit;
  const Vec3 point = MouseInteractionUtilities::GetMouseWorldPositionWithCustomSurface(
      indicatorCustomSurfaceLayerMask, gridLayers, {0, 0, 9999}, direct, firstHit, MARKER_RAY_LENGTH);
  const Int2 cell = activeTessarel->GetActiveGridCellPosition(point);
  if (!activeTessarel->IsWithinActiveGridBounds(cell)) return previousGridCellIndicatorWorldPosition;
  const Vec3 corner = activeTessarel->GetActiveGridCellWorldPosition(cell);
  const float half = activeTessarel->GetCellSize() / 2;
  // Here x and y are centred in the cell and the depth z comes from firstHit.
  previousGridCellIndicatorWorldPosition = {corner.x + half, corner.y + half, firstHit.z};
  return previousGridCellIndicatorWorldPosition;
}

void BuildableObjectSelector::UpdateGridCellIndicatorPosition() {
  const bool onGround = activeTessarel.Is<TessarelXZ>();
  Vec3 target = onGround ? CalculateSnappingPositionXZ() : CalculateSnappingPositionXY();
  if (!lockIndicatorAtFirstGrid) {
    // Up on the ground, away from the face on a wall: the way that the plane stacks its levels.
    const float lift =
        activeTessarel->GetVerticalGridHeight() * static_cast<float>(activeTessarel->GetActiveVerticalGridIndex());
    const auto planar = activeTessarel.As<PlanarTessarel>();
    // At level height 3 and level index 2 the lift is 6; level 0 gets none. A grid that isn't
    // planar is treated as lying on the ground.
    target += grid_plane::Along(planar ? planar->Plane() : GridPlane::XZ, {}, lift);
  }
  // Measured and moved on the component's own node, which takes the marker along as its child.
  const Vec3 current = Position();
  // 0.02 seconds at speed 10 give a share of 0.2, a fifth of the way left. The limit of 1 keeps a
  // long frame from carrying the marker past the target.
  const float share = std::min(1.0f, std::max(0.0f, Time::Delta() * indicatorMoveSpeed));
  Node().SetPosition(current + (target - current) * share);
}

}  // namespace velkor
