/*
 * Keeps a stack of grid levels on one plane and puts buildable objects of four kinds, grid, edge,
 * corner and free, onto it, at single spots, along dragged shapes or along a spline. Input calls
 * change the mode, level, definition, rotation and placement type held in the public fields, and a
 * placement passes down a chain of steps: choose by type, set up, initialise, try with its checks,
 * then make the object. Dragged shapes store two world positions, which become cells and then run
 * as tasks that can wait between copies. A derived class hands over the plane and makes the
 * levels, so none exist straight after construction. The Raise methods report changes of mode,
 * level, definition and placement to listeners.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/task.h"
#include "game/placement/grid/cell_position.h"
#include "game/placement/grid/corner_cells.h"
#include "game/placement/grid/free_object_spline.h"
#include "game/placement/grid/grid_level.h"
#include "game/placement/grid/grid_plane.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

// A forward declaration is enough here because the collider and the manager appear in this header
// only inside Ref handles. Code that calls their members needs the full headers in its own source
// file.
class BoxCollider;
class GridManager;
// Needed only for the pointer-to-member parameter of ConsoleMessagesOn. The language lets such a
// type be named while the struct is still incomplete, so the settings header stays out of
// everything that includes this one.
struct ConsoleMessagesSettings;

/// A grid system on one plane. The ground's and the wall's differ only in the geometry of their plane (`GridPlane`)
/// and in the kind of level they make, so this is the one implementation of every operation of `Tessarel` for both.
class PlanarTessarel : public Tessarel {
 public:
  // The limit itself is still allowed: a level of 100 by 100 has exactly 10000 cells and is not
  // above it, while 100 by 101 has 10100 and is.
  static constexpr int SAFETY_CELL_COUNT = 10000;  ///< cells above which the text and procedural grids stay unbuilt

  // State of a running grid system, made at start-up; none of it is loaded.
  Ref<GridManager> gridManager;
  Ref<GridDataHandler> gridDataHandler;
  // A borrowed pointer, null until a level has been made and chosen. The levels are owned by
  // gridList, so this must be moved to another level, or cleared, before the level it points to is
  // destroyed.
  GridLevel* activeGrid = nullptr;                   ///< one of `gridList`
  // Each level sits in its own heap allocation, so a GridLevel pointer handed out earlier stays
  // valid when the vector grows and moves its elements. It does not survive the removal of that
  // level, and a vector of plain GridLevel values would break it on growth too.
  std::vector<std::unique_ptr<GridLevel>> gridList;  ///< index = level, 0 at the bottom
  // Runs parallel to gridList: entry 2 here is the origin of level 2 there. Whatever adds or
  // removes a level has to change both vectors in the same step, or a later lookup reads another
  // level's origin or runs past the end.
  std::vector<Vec3> gridOriginList;                  ///< same index
  Ref<BoxCollider> gridCollider;
  // The last known width and length are kept as two numbers, not as one cell count, because a
  // change from 10 by 20 to 20 by 10 leaves the count at 200 yet gives the level a different
  // shape. Both start at 0, which differs from every positive size.
  int previousGridWidth = 0;
  int previousGridLength = 0;
  // The same choice as activeGrid, held as an index, and the two have to change together. The
  // index starts at 0 while the pointer starts null, so an index of 0 alone does not prove that a
  // bottom level exists yet.
  int activeVerticalGridIndex = 0;
  Ref<BuildableObjectSO> activeBuildableObjectSO;
  // Holds the template drawn for the active definition, so that a preview and the object placed
  // after it can use the same draw. Empty means that no template is held, which readers have to
  // test before they use the value.
  std::optional<RandomPrefabs> activeBuildableObjectSORandomPrefab;
  std::optional<RandomPrefabs> activeSecondaryBuildableObjectSORandomPrefab;  ///< of the corner merged into an edge
  // Each of the four kinds remembers its own placement type. A change of the type for edges
  // therefore leaves the type chosen for grid objects as it was, and the right field has to be
  // picked by the kind of the active definition.
  GridObjectPlacementType activeBuildableGridObjectSOPlacementType = GridObjectPlacementType::SinglePlacement;
  EdgeObjectPlacementType activeBuildableEdgeObjectSOPlacementType = EdgeObjectPlacementType::SinglePlacement;
  CornerObjectPlacementType activeBuildableCornerObjectSOPlacementType = CornerObjectPlacementType::SinglePlacement;
  FreeObjectPlacementType activeBuildableFreeObjectSOPlacementType = FreeObjectPlacementType::SinglePlacement;
  // Rotation is stored by kind as well as by form. Grid and edge objects have only the
  // four-directional form, while corner and free objects have a four-directional, an
  // eight-directional and a free angle side by side, so writing one form does not convert or reset
  // the others.
  FourDirectionalRotation activeBuildableGridObjectSORotation = FourDirectionalRotation::North;
  FourDirectionalRotation activeBuildableEdgeObjectSORotation = FourDirectionalRotation::North;
  // Kept apart from the rotation, so a flip does not alter the direction. Code that copies the
  // state of an edge object has to carry both values, since the direction alone does not tell
  // which way round the object stands.
  bool activeBuildableEdgeObjectSOFlipped = false;
  FourDirectionalRotation activeBuildableCornerObjectSOFourDirectionalRotation = FourDirectionalRotation::North;
  EightDirectionalRotation activeBuildableCornerObjectSOEightDirectionalRotation = EightDirectionalRotation::North;
  float activeBuildableCornerObjectSOFreeRotation = 0;  ///< degrees
  FourDirectionalRotation activeBuildableFreeObjectSOFourDirectionalRotation = FourDirectionalRotation::North;
  EightDirectionalRotation activeBuildableFreeObjectSOEightDirectionalRotation = EightDirectionalRotation::North;
  float activeBuildableFreeObjectSOFreeRotation = 0;    ///< degrees
  // The scene object and the curve are two separate members, so ending a spline has to deal with
  // both. A cleared handle alone would leave buildableFreeObjectSpline holding its old state.
  Ref<SceneObject> buildableFreeObjectSplineContainer;  ///< holds the spline being drawn
  FreeObjectSpline buildableFreeObjectSpline;           ///< its curve
  // The distance from one copy to the next along the curve. It starts at 0, and a walk with a step
  // of 0 would never reach the end, so it needs a positive value first. With 2.5 metres, a curve
  // of 10 metres has 4 gaps, which makes 5 points when both ends are counted.
  float buildableFreeObjectSplineObjectSpacing = 0;     ///< metres
  // Built objects are kept in one list for each kind, as scene object handles and not as typed
  // objects. An object that leaves the grid has to be taken out of the list of its own kind, or
  // that list goes on naming it.
  std::vector<Ref<SceneObject>> builtBuildableGridObjectList;
  std::vector<Ref<SceneObject>> builtBuildableEdgeObjectList;
  std::vector<Ref<SceneObject>> builtBuildableCornerObjectList;
  std::vector<Ref<SceneObject>> builtBuildableFreeObjectList;
  // The state of a move is a flag and a handle, set through two separate calls, SetIsObjectMoving
  // and SetMovingBuildableObject. A caller that starts or ends a move has to think of both, as a
  // true flag with an empty handle describes no object.
  bool isObjectMoving = false;
  Ref<BuildableObject> movingBuildableObject;
  // Each visual grid has its own flag, so one can be built, cleared or built again without
  // touching the other three. A clear that leaves its flag true would make the grid look built to
  // code that tests the flag.
  bool isRuntimeCanvasGridInitialized = false;
  bool isRuntimeObjectGridInitialized = false;
  bool isRuntimeTextGridInitialized = false;
  bool isRuntimeProceduralGridInitialized = false;
  // On at first, which limits the heat map to the first level. Callers change it through
  // SetRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid, and it is separate from the switch
  // that turns the heat map on.
  bool isRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid = true;
  bool RuntimeObjectGridHeatMapModeEnabled = false;
  // The four activation switches all start false, and SetInputGridModeVariables passes all four in
  // one call. A caller that wants to change only one of them has to pass the present values of the
  // other three.
  bool useBuildModeActivationKey = false;
  bool useDestroyModeActivationKey = false;
  bool useSelectModeActivationKey = false;
  bool useMoveModeActivationKey = false;
  // The three hold flags bridge the time between a press and its release. Input arrives as single
  // calls, while a held key has to act over many frames, so the flag carries the press to the
  // update methods that run in between.
  bool isPlacementKeyHolding = false;
  bool isCounterClockwiseRotationKeyHolding = false;
  bool isClockwiseRotationKeyHolding = false;
  // Because counting starts at 1, the vector offset is this value minus 1. With 3, 2, 0 and 1
  // definitions in the four lists the valid values run from 1 to 6. When all four lists are empty,
  // no value is valid, not even the starting 1.
  int selectedBuildableSOIndex = 1;  ///< in the four lists joined, from 1
  // One pair of positions serves grid, edge and corner objects alike, so only one drag can be
  // under way in a grid system at a time. They are world positions, and BoxPlacementCells turns
  // them into cells of whichever level is asked for.
  Vec3 boxPlacementStartPosition;
  Vec3 boxPlacementEndPosition;

  // Returns a copy, so a caller can use the plane's geometry but cannot change the plane this grid
  // system works on.
  GridPlane Plane() const { return _plane; }

  using Tessarel::SetInputBuildableObjectPlacement;  // the public call, beside the full form below

  // Has to run before the text and procedural grids are built, because the cell limit works by
  // keeping them unbuilt and cannot help once their nodes exist.
  void RunVisualGridsSafetyChecks() override;
  // The levels come first in the set-up: the collider and the visual grids describe levels, so
  // with an empty gridList there would be nothing for them to fit or to draw.
  void SetupVerticalGrids() override;
  void SetupGridCollider() override;
  void SetupGridVisuals() override;
  // Moving the origin shifts every cell in world space without changing any cell index. Positions
  // worked out earlier with GetCellWorldPosition are then out of date, while stored Int2 cells
  // keep their meaning.
  void UpdateGridOrigin() override;
  void UpdateGriCollider() override;
  void UpdateGridOriginType() override;
  // The present size is to be weighed against previousGridWidth and previousGridLength, which must
  // then take the new values. If they kept the old ones, the same change would be seen again on
  // the next call.
  void UpdateGridWidthAndLength() override;
  void UpdateGridVisuals() override;
  void UpdateAutoDetectAndSetVerticalGrid() override;
  void UpdatePlacementKeyHodling() override;
  void UpdateRotationKeyHolding() override;
  // The parameters have the same names as four fields. A definition that keeps these names has to
  // write this-> in front of the fields, since an unqualified name inside it means the parameter
  // and an assignment would only copy the parameter to itself.
  void SetInputGridModeVariables(bool useBuildModeActivationKey, bool useDestroyModeActivationKey,
                                 bool useSelectModeActivationKey, bool useMoveModeActivationKey) override;
  void SetInputActiveGridMode(GridMode gridMode) override;
  // Two overloads share this name: this one steps on without a direction, as a key press does, and
  // the one with a Vec2 is told which way to go, as a scroll wheel does.
  void SetInputCycleThroughGridModes() override;
  void SetInputCycleThroughGridModes(Vec2 direction) override;
  void SetInputGridModeReset() override;
  void SetInputPlacementReset(bool blockedByFreeObjectSplinePlacementComplete) override;
  void SetInputVerticalGrid(int verticalGridIndex) override;
  void SetInputMoveUpVerticalGrid() override;
  void SetInputMoveDownVerticalGrid() override;
  void SetInputCycleThroughVerticalGrids(Vec2 direction) override;
  // The template is an optional, so a caller can name a definition without choosing a template for
  // it. The last flag makes membership in this grid system's four lists a condition, which matters
  // when a definition is offered to several grid systems.
  void SetInputActiveBuildableObjectSO(Ref<BuildableObjectSO> buildableObjectSO,
                                       std::optional<RandomPrefabs> randomPrefab, bool onlyIfInTheLists) override;
  void SetInputCycleThroughBuildableObjectsSOList(Vec2 direction) override;
  void SetInputCycleThroughBuildableObjectsSOListUp() override;
  void SetInputCycleThroughBuildableObjectsSOListDown() override;
  void SetInputCycleThroughActiveBuildableObjectSOPlacementType(Vec2 direction) override;
  void SetInputCycleThroughActiveBuildableObjectSOPlacementTypeUp() override;
  void SetInputCycleThroughActiveBuildableObjectSOPlacementTypeDown() override;
  // The hold lasts from this call to SetInputBuildableObjectRotationScrollComplete. Input code has
  // to send both, as a start without its end leaves the rotation counted as still in progress.
  void SetInputBuildableObjectRotationScroll(Vec2 direction) override;
  void SetInputBuildableObjectRotationScrollComplete() override;
  // Clockwise and counter-clockwise holds have a flag each, and each start has its own Complete
  // call. Ending one does not end the other, so a release must be sent for the same direction as
  // the press.
  void SetInputBuildableObjectCounterClockwiseRotation(bool invokedByPanelButton) override;
  void SetInputBuildableObjectCounterClockwiseRotationComplete() override;
  void SetInputBuildableObjectClockwiseRotation(bool invokedByPanelButton) override;
  void SetInputBuildableObjectClockwiseRotationComplete() override;
  void SetInputBuildableEdgeObjectFlip() override;
  // A spline takes its points from several separate placements, so the release of the placement
  // key cannot mean that the curve is finished. This separate call ends it, unlike the box shapes,
  // which are defined by one drag.
  void SetInputBuildableFreeObjectSplinePlacementComplete() override;
  void SetInputCycleThroughBuildableFreeObjectSplineSpacing(Vec2 direction) override;
  // The amount is a difference in metres, not the new spacing. Going down is a method of its own,
  // SetInputDecreaseBuildableFreeObjectSplineSpacing, so both expect a positive amount: a negative
  // one would turn the meaning round.
  void SetInputIncreaseBuildableFreeObjectSplineSpacing(float amount) override;
  void SetInputDecreaseBuildableFreeObjectSplineSpacing(float amount) override;
  // An override hides every other overload of the same name that the base class has, so without
  // the using-declaration above, a short call through a PlanarTessarel would not compile. This
  // full form takes all three forms of rotation and the flip at once, since one signature serves
  // all four kinds of object.
  void SetInputBuildableObjectPlacement(bool isSceneObject, bool invokedInternally,
                                        Ref<BuildableObjectSO> buildableObjectSO, Vec3 worldPosition,
                                        FourDirectionalRotation fourDirectionalRotation,
                                        EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                        bool edgeObjectFlipped, int verticalGridIndex,
                                        bool invokedByFinalizedBoxPlacement, bool forceFreeObjectRotation) override;
  // Two of the arguments carry results out: the placed object and the template. Both are non-const
  // references, so a caller has to pass named variables, even when it has no use for them, and the
  // template variable may hold another value after the call.
  bool TryInitializeBuildableGridObjectSinglePlacement(
      Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO, FourDirectionalRotation direction,
      bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
      Ref<BuildableGridObject>& spawnnedBuildableGridObject, std::optional<RandomPrefabs>& randomPrefab,
      Ref<BuildableGridObject> originalBuildableGridObject) override;
  // The direction alone does not settle an edge: the world position also decides which corner of
  // the cell the object starts from, and isFlipped tells which way round it faces. All three are
  // needed to put the same edge object back later.
  bool TryInitializeBuildableEdgeObjectSinglePlacement(
      Vec3 worldPosition, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation direction,
      bool isFlipped, bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
      bool byPassEventsAndMessages, Ref<BuildableEdgeObject>& spawnnedBuildableEdgeObject,
      std::optional<RandomPrefabs>& randomPrefab, Ref<BuildableEdgeObject> originalBuildableEdgeObject) override;
  bool TryInitializeBuildableCornerObjectSinglePlacement(
      Vec3 worldPosition, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
      bool byPassEventsAndMessages, Ref<BuildableCornerObject>& spawnnedBuildableCornerObject,
      std::optional<RandomPrefabs>& randomPrefab, Ref<BuildableCornerObject> originalBuildableCornerObject) override;
  // The template is passed by value here, while the grid, edge and corner forms take it by
  // reference. A template drawn inside this call therefore does not reach the caller's variable.
  // There is also no ignoreReplacement, as free objects have no replacement step in this
  // interface.
  bool TryInitializeBuildableFreeObjectSinglePlacement(
      Vec3 worldPosition, Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, Vec3 surfaceNormal, bool ignoreCustomConditions, int verticalGridIndex,
      bool byPassEventsAndMessages, Ref<BuildableFreeObject>& spawnnedBuildableFreeObject,
      std::optional<RandomPrefabs> randomPrefab, Ref<BuildableFreeObject> originalBuildableFreeObject) override;
  // Returns nothing, so the only sign of success is the object handle passed by reference. Pass an
  // empty handle: one left from an earlier call could not be told from a new result when the
  // placement is refused.
  void InvokeTryPlaceBuildableGridObjectSinglePlacement(
      Int2 originCellPosition, Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO,
      FourDirectionalRotation direction, std::optional<RandomPrefabs>& randomPrefab, bool ignoreCustomConditions,
      bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
      Ref<BuildableGridObject>& buildableGridObject, Ref<BuildableGridObject> originalBuildableGridObject) override;
  // The anchor comes in parts: the cell's world position, the corner of the cell that the edge
  // starts from, and the offset to it. They have to describe the same corner, since the corner
  // direction selects the cells while the offset shifts the object.
  void InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
      Int2 originCellPosition, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation direction,
      bool isFlipped, std::optional<RandomPrefabs>& randomPrefab, Vec3 cellWorldPosition,
      CornerObjectCellDirection cornerObjectCellDirection, bool ignoreBuildConditions, bool ignoreReplacement,
      int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableEdgeObject>& buildableEdgeObject,
      Vec3 edgeOffset, Ref<BuildableEdgeObject> originalBuildableEdgeObject) override;
  // invokedAsSecondaryPlacement marks a corner object that is placed along with an edge object and
  // not for itself. The flag goes down through the whole corner chain, so each step can tell the
  // two cases apart.
  void InvokeTryPlaceBuildableCornerObjectSinglePlacement(
      Int2 originCellPosition, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, std::optional<RandomPrefabs>& randomPrefab, Vec3 cellWorldPosition,
      CornerObjectCellDirection cornerObjectCellDirection, bool ignoreBuildConditions, bool ignoreReplacement,
      int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement,
      Ref<BuildableCornerObject>& buildableCornerObject, Vec3 cornerOffset,
      Ref<BuildableCornerObject> originalBuildableCornerObject) override;
  // A surfaceNormal of zero means that there is no surface to follow. Test for it before
  // normalising, because a vector of no length has no direction and dividing by its length gives
  // no usable numbers.
  void InvokeTryPlaceBuildableFreeObjectSinglePlacement(
      Ref<BuildableFreeObjectSO> buildableFreeObjectSO, Vec3 worldPosition,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, Vec3 surfaceNormal, bool ignoreBuildConditions, int verticalGridIndex,
      bool byPassEventsAndMessages, Ref<BuildableFreeObject>& buildableFreeObject,
      std::optional<RandomPrefabs> randomPrefab, Ref<BuildableFreeObject> originalBuildableFreeObject) override;
  // The release of the placement key ends a hold and, for the box shapes, the drag. The flag lets
  // the caller decide whether an object being moved is put down at that moment too.
  void SetInputBuildableObjectPlacementComplete(bool placeMovingObjectOnInputRelease) override;
  void SetInputToggleHeatMapMode() override;
  void SetInputEnableHeatMapMode() override;
  void SetInputDisableHeatMapMode() override;
  bool IsWithinActiveGridBounds(Int2 cell) override;
  // Placement code that carries a level index should ask this form, not the one for the active
  // level. A paced placement can go on over many frames, and the player may switch levels while it
  // waits.
  bool IsWithinGridBounds(Int2 cell, int verticalGridIndex) override;
  // One half of the area rule for a grid object's cell. It answers only whether a disabler covers
  // the cell. The definition's switches and the precedence of enablers are applied in
  // IsAllowedByAreas, so a true result here is not yet a refusal.
  bool IsGridObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableGridObjectSO> definition,
                                               Int2 cell) override;
  // An edge is named by a cell and one of its sides, so the direction is part of the question: the
  // same cell can get one answer for its north edge and another for its east edge.
  bool IsEdgeObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableEdgeObjectSO> definition, Int2 cell,
                                               EdgeObjectCellDirection direction) override;
  bool IsCornerObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableCornerObjectSO> definition, Int2 cell,
                                                 CornerObjectCellDirection direction) override;
  bool IsFreeObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableFreeObjectSO> definition,
                                               Int2 cell) override;
  // Takes no cell, level or definition, so its answer holds for the grid system as a whole at that
  // moment. IsAllowedByAreas asks it only for definitions that listen to basic disablers.
  bool IsBuildableObjectDisabledByBasicGridAreaDisablers() override;
  bool IsGridObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableGridObjectSO> definition,
                                             Int2 cell) override;
  bool IsEdgeObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableEdgeObjectSO> definition, Int2 cell,
                                             EdgeObjectCellDirection direction) override;
  bool IsCornerObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableCornerObjectSO> definition, Int2 cell,
                                               CornerObjectCellDirection direction) override;
  bool IsFreeObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableFreeObjectSO> definition,
                                             Int2 cell) override;
  // The counterpart for enablers. A false answer refuses nothing, it only means that the decision
  // falls to the disablers, so a place covered by no area of either sort is allowed.
  bool IsBuildableObjectEnabledByBasicGridAreaEnablers() override;
  bool CheckPlacementDistanceForGhostObject(Vec3 worldPosition) override;
  bool GetIsUpdateInEditor() override;
  // The four list getters return references, not copies. A loop over one of them must not add or
  // remove definitions of that kind on the way, because a change to a vector can invalidate the
  // loop's iterators. Copy the vector first when the loop body may change it.
  const std::vector<Ref<BuildableGridObjectSO>>& GetBuildableGridObjectSOList() override;
  const std::vector<Ref<BuildableEdgeObjectSO>>& GetBuildableEdgeObjectSOList() override;
  const std::vector<Ref<BuildableCornerObjectSO>>& GetBuildableCornerObjectSOList() override;
  const std::vector<Ref<BuildableFreeObjectSO>>& GetBuildableFreeObjectSOList() override;
  int GetGridWidth() override;
  int GetGridLength() override;
  float GetCellSize() override;
  bool GetIsUpdateGridPositionRuntime() override;
  GridOrigin GetGridOriginType() override;
  bool GetIsUpdateGridWidthAndLengthRuntime() override;
  GridMode GetActiveGridMode() override;
  CameraMode GetActiveCameraMode() override;
  int GetVerticalGridsCount() override;
  float GetVerticalGridHeight() override;
  bool GetIsSwitchVerticalGridWithInput() override;
  bool GetIsAutoDetectVerticalGrid() override;
  LayerMask GetVerticalGridAutoDetectionLayer() override;
  float GetColliderSizeMultiplier() override;
  bool GetIsLockColliderAtBottomGrid() override;
  bool GetIsDisplayCanvasGrid() override;
  // Read-only access to the whole settings struct. To change one value, copy the struct, edit the
  // copy and pass it to SetCanvasGridSettings, which takes the complete set. The other three
  // visual grids work the same way.
  const CanvasGridSettings& GetCanvasGridSettings() override;
  bool GetIsDisplayObjectGrid() override;
  const ObjectGridSettings& GetObjectGridSettings() override;
  bool GetIsDisplayRuntimeTextGrid() override;
  const RuntimeTextGridSettings& GetRuntimeTextGridSettings() override;
  bool GetIsDisplayRuntimeProceduralGrid() override;
  const RuntimeProceduralGridSettings& GetRuntimeProceduralGridSettings() override;
  Vec3 GetActiveGridOrigin() override;
  // The form without an index follows the active level and so can change its answer when the level
  // is switched. Give the index when the origin has to belong to the level of a placement that has
  // already begun.
  Vec3 GetActiveGridOrigin(int verticalGridIndex) override;
  Ref<BuildableObjectSO> GetActiveBuildableObjectSO() override;
  std::optional<RandomPrefabs> GetActiveBuildableObjectSORandomPrefab() override;
  std::optional<RandomPrefabs> GetActiveSecondaryBuildableObjectSORandomPrefab() override;
  GridObjectPlacementType GetActiveBuildableGridObjectSOPlacementType() override;
  EdgeObjectPlacementType GetActiveBuildableEdgeObjectSOPlacementType() override;
  CornerObjectPlacementType GetActiveBuildableCornerObjectSOPlacementType() override;
  FreeObjectPlacementType GetActiveBuildableFreeObjectSOPlacementType() override;
  // The caller gets a borrowed pointer and must not delete it. It is null before the levels are
  // made, and it should not be kept across frames, since the level may be removed or another one
  // may become active.
  GridLevel* GetActiveGrid() override;
  GridLevel* GetNearestGrid(Vec3 worldPosition) override;
  FourDirectionalRotation GetActiveBuildableGridObjectRotation() override;
  FourDirectionalRotation GetActiveBuildableEdgeObjectRotation() override;
  bool GetActiveBuildableEdgeObjectFlipped() override;
  FourDirectionalRotation GetActiveBuildableCornerObjectFourDirectionalRotation() override;
  EightDirectionalRotation GetActiveBuildableCornerObjectEightDirectionalRotation() override;
  float GetActiveBuildableCornerObjectFreeRotation() override;
  FourDirectionalRotation GetActiveBuildableFreeObjectFourDirectionalRotation() override;
  EightDirectionalRotation GetActiveBuildableFreeObjectEightDirectionalRotation() override;
  float GetActiveBuildableFreeObjectFreeRotation() override;
  float GetActiveBuildableFreeObjectSplineSpacing() override;
  bool GetUseBuildModeActivationInput() override;
  bool GetUseDestroyModeActivationInput() override;
  bool GetUseSelectModeActivationInput() override;
  bool GetUseMoveModeActivationInput() override;
  int GetActiveVerticalGridIndex() override;
  // Turns a level into its index, and the overload below turns an index into its level. The
  // argument's type picks the direction: a literal 0 selects the int form, as an exact match beats
  // a conversion to a null pointer, while nullptr selects this one.
  int GetVerticalGridIndexOf(const GridLevel* grid) override;
  GridLevel* GetVerticalGridIndexOf(int verticalGridIndex) override;
  Vec3 GetActiveGridCellWorldPosition(Int2 cell) override;
  Vec3 GetCellWorldPosition(Int2 cell, int verticalGridIndex) override;
  // Many positions map to one cell, so a round trip through GetActiveGridCellWorldPosition returns
  // the cell's own reference point and not the position that went in.
  Int2 GetActiveGridCellPosition(Vec3 worldPosition) override;
  Int2 GetCellPosition(Vec3 worldPosition, int verticalGridIndex) override;
  GridCellData GetActiveGridCellData(Int2 cell) override;
  // The data comes back as a copy. Assigning to a field of the result changes nothing on the level
  // until the copy is handed to SetCellData with the same cell and index, so an edit takes three
  // steps: read, change, write.
  GridCellData GetCellData(Int2 cell, int verticalGridIndex) override;
  bool GetIsObjectMoving() override;
  Ref<BuildableObject> GetMovingBuildableObject() override;
  bool GetRuntimeObjectGridHeatMapModeActiveSelf() override;
  float GetActiveGridCustomModifierValue(Int2 cell, Ref<GridModifierSO> gridModifierSO) override;
  // Returns a map of its own, a snapshot of one cell. Changes to it do not reach the grid. Use
  // SetActiveGridCustomModifierValue for that, one modifier at a time.
  std::map<Ref<GridModifierSO>, float> GetActiveGridAllCustomModifierValue(Int2 cell) override;
  void SetUpdateInEditor(bool value) override;
  void SetGridWidth(int value) override;
  void SetGridLength(int value) override;
  void SetCellSize(float value) override;
  void SetUpdateGridPositionRuntime(bool value) override;
  void SetUpdateGridWidthAndLengthRuntime(bool value) override;
  void SetGridOriginType(GridOrigin value) override;
  void SetSwitchVerticalGridWithInput(bool value) override;
  void SetAutoDetectVerticalGrid(bool value) override;
  void SetVerticalGridAutoDetectionLayer(LayerMask value) override;
  void SetColliderSizeMultiplier(float value) override;
  void SetLockColliderAtBottomGrid(bool value) override;
  void SetDisplayCanvasGrid(bool value) override;
  void SetCanvasGridSettings(const CanvasGridSettings& value) override;
  void SetDisplayObjectGrid(bool value) override;
  void SetObjectGridSettings(const ObjectGridSettings& value) override;
  void SetDisplayRuntimeTextGrid(bool value) override;
  void SetRuntimeTextGridSettings(const RuntimeTextGridSettings& value) override;
  void SetDisplayRuntimeProceduralGrid(bool value) override;
  void SetRuntimeProceduralGridSettings(const RuntimeProceduralGridSettings& value) override;
  void SetActiveGridMode(GridMode gridMode, bool isAToggle) override;
  void SetActiveCameraMode(CameraMode cameraMode) override;
  // Passes both sizes in one call, so that a change of both need not go through an in-between
  // shape: from 10 by 20 to 20 by 10, two separate setters would pass through 20 by 20 or 10 by
  // 10.
  void SetGridWidthAndLength(int width, int length, bool bypassRuntimeSwitch) override;
  void SetActiveVerticalGrid(int verticalGridIndex) override;
  // A new level belongs at the end of gridList, because the index of a level is its place counted
  // from the bottom. Putting it in front would renumber every level above and make stored indices
  // point to the wrong one. Its origin has to be added to gridOriginList as well.
  void AddVerticalGrid() override;
  // Taking a level out of gridList destroys it, as the vector holds the only owner. If activeGrid
  // points to that level, another one must be made active first, and activeVerticalGridIndex must
  // end up below the new count.
  void RemoveVerticalGrid() override;
  void SetActiveGridCellData(Int2 cell, const GridCellData& data) override;
  // Replaces the whole record of the cell. Data read some time ago may lack changes made since, so
  // read it again just before writing, above all after a task has waited.
  void SetCellData(Int2 cell, int verticalGridIndex, const GridCellData& data) override;
  void SetIsObjectMoving(bool isObjectMoving) override;
  // The parameter has the name of the field it is meant for, as in SetIsObjectMoving, so a
  // definition that keeps the name needs this-> to reach the field.
  void SetMovingBuildableObject(Ref<BuildableObject> movingBuildableObject) override;
  void SetActiveBuildableGridObjectRotation(FourDirectionalRotation rotation) override;
  void SetActiveBuildableEdgeObjectRotation(FourDirectionalRotation rotation) override;
  void SetActiveBuildableEdgeObjectFlipped(bool flipped) override;
  void SetActiveBuildableCornerObjectFourDirectionalRotation(FourDirectionalRotation rotation) override;
  void SetActiveBuildableCornerObjectEightDirectionalRotation(EightDirectionalRotation rotation) override;
  void SetActiveBuildableCornerObjectFreeRotation(float degrees) override;
  void SetActiveBuildableFreeObjectFourDirectionalRotation(FourDirectionalRotation rotation) override;
  void SetActiveBuildableFreeObjectEightDirectionalRotation(EightDirectionalRotation rotation) override;
  void SetActiveBuildableFreeObjectFreeRotation(float degrees) override;
  void AddBuildableObjectSOToTheList(Ref<BuildableObjectSO> buildableObjectSO) override;
  void RemoveBuildableObjectSOFromTheList(Ref<BuildableObjectSO> buildableObjectSO) override;
  // Each list is optional, and an absent one can be told from an empty vector. The first carries
  // no list at all, the second is a list without definitions, so a caller should not pass an empty
  // vector just because it has nothing to say about a kind.
  void SetBuildableObjectSOLists(std::optional<std::vector<Ref<BuildableGridObjectSO>>> gridObjects,
                                 std::optional<std::vector<Ref<BuildableEdgeObjectSO>>> edgeObjects,
                                 std::optional<std::vector<Ref<BuildableCornerObjectSO>>> cornerObjects,
                                 std::optional<std::vector<Ref<BuildableFreeObjectSO>>> freeObjects) override;
  void ClearBuildableObjectSOLists() override;
  // Takes a type for each of the four kinds, although the active definition is of one kind only.
  // To change a single kind, pass the present values of the other three, which the matching
  // getters return.
  void SetActiveBuildableObjectSOPlacementType(GridObjectPlacementType gridObjectPlacementType,
                                               EdgeObjectPlacementType edgeObjectPlacementType,
                                               CornerObjectPlacementType cornerObjectPlacementType,
                                               FreeObjectPlacementType freeObjectPlacementType) override;
  // Sets the connection mode to a known value, while the Swap method turns it to the opposite of
  // whatever it is. Use this one when the result must not depend on the state before the call. The
  // pair for spawning at end points works alike.
  void SetActiveBuildableFreeObjectSplineConnectionMode(bool closedSpline) override;
  void SetActiveBuildableFreeObjectSplineConnectionModeSwap() override;
  void SetActiveBuildableObjectOnlySpawnAtEndPoints(bool onlySpawnAtEndPoints) override;
  void SetActiveBuildableObjectOnlySpawnAtEndPointsModeSwap() override;
  void SetActiveBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) override;
  void SetActiveSecondaryBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) override;
  void SetAllRuntimeObjectGridGeneratedTextureToDefault() override;
  void SetRuntimeObjectGridGeneratedTextureCellToDefault(Int2 cell, bool affectAllVerticalGrids,
                                                         int verticalGridIndex) override;
  // The colour is aimed either at one level or at all of them, by the flag and the index together.
  // The matching reset, SetRuntimeObjectGridGeneratedTextureCellToDefault, needs the same pair, or
  // a cell painted on all levels is restored on one only.
  void SetRuntimeObjectGridGeneratedTextureCellColor(Int2 cell, Color color, bool affectAllVerticalGrids,
                                                     int verticalGridIndex) override;
  void SetRuntimeObjectGridHeatMapTexture(Ref<Texture> texture, int verticalGridIndex, Color overrideColor) override;
  void SetRuntimeObjectGridHeatMapTextureCellColor(Int2 cell, Color color) override;
  void SetRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid(bool onlyAffectFirstVerticalGrid) override;
  void SetActiveGridCustomModifierValue(Int2 cell, Ref<GridModifierSO> gridModifierSO, float value) override;

  // Modes.
  bool IsActivationKeyUsed(GridMode gridMode) const;
  // Takes an index and not a GridMode, as stepping through the modes is arithmetic. The caller
  // works out the next index, and the two input forms can share the rest of the switch.
  void CycleThroughGridModes(int nextGridModeIndex);
  /// Forgets the active definition and cancels any multi-placement in progress.
  void ResetBuildables();
  void ResetBuildablesAndGridMode();
  // The grid system is passed as an argument, so the notice names its sender and a listener that
  // serves several grid systems can tell which one changed.
  void RaiseActiveGridModeChangeEventsAndMessages(Ref<Tessarel> tessarel, GridMode gridMode);
  void ResetBoxPlacementTypes();
  // Cancelling gives up a drag without placing anything, whereas FinalizeGridObjectBoxPlacement
  // ends it with a placement. The three box kinds share the stored start and end positions, but
  // each raises its own notice.
  void CancelGridObjectBoxPlacement();
  void CancelEdgeObjectBoxPlacement();
  void CancelCornerObjectBoxPlacement();
  // A spline has more to give up than a box: the container object and the curve drawn so far, not
  // just two stored positions.
  void CancelFreeObjectSplinePlacement();
  // Tells whether a placement is a drag with a start, updates and an end, or is done at once. Each
  // kind has its own test because each has its own enum, and a new shape has to be added to the
  // test of its kind, or its drag would be handled as a single placement.
  bool IsActiveBuildableGridObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const;
  bool IsActiveBuildableEdgeObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const;
  bool IsActiveBuildableCornerObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const;
  bool IsActiveBuildableFreeObjectSOPlacementTypeOneOfTheBoxPlacementTypes() const;
  void RaiseActiveVerticalGridChangeEventsAndMessages(Ref<Tessarel> tessarel, int verticalGridIndex);
  // An overload further down takes a cell position as its second argument. The type of that
  // argument alone decides which notice goes out, so a call meant for the definition must pass a
  // handle to it.
  void RaiseActiveBuildableSOChangeEventsAndMessages(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  void RaiseOnBuildableObjectSOAddedEventsAndMessages(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  void RaiseOnBuildableObjectSORemovedEventsAndMessages(Ref<Tessarel> tessarel,
                                                        Ref<BuildableObjectSO> buildableObjectSO);

  // The visual grids of every level, built at start-up and shown or hidden every frame
  // (grid/planar_tessarel_visuals.cpp).
  void SetupRuntimeCanvasGrid();
  // Setting up and initialising are separate steps for each visual grid, so a grid that was
  // cleared can be initialised again while the grid system runs.
  void InitializeRuntimeCanvasGrid();
  void ClearRuntimeCanvasGrid();
  void UpdateRuntimeCanvasGrid();
  void SetupRuntimeObjectGrid();
  void InitializeRuntimeObjectGrid();
  void ClearRuntimeObjectGrid();
  void UpdateRuntimeObjectGrid();
  void SetupRuntimeTextGrid();
  void InitializeRuntimeTextGrid();
  void ClearRuntimeTextGrid();
  void UpdateRuntimeTextGrid();
  void SetupRuntimeProceduralGrid();
  void InitializeRuntimeProceduralGrid();
  // A procedural grid can be laid by a task that waits between its nodes. A clear may therefore
  // meet a grid that is only partly built and has to go by the nodes that exist, not by the size
  // of the level.
  void ClearRuntimeProceduralGrid();
  void UpdateRuntimeProceduralGrid();
  /// Lays the procedural nodes one by one, or a column at a time, with a wait after each.
  Task<> InitializeRuntimeProceduralGridWithDelay(float seconds);

  // The active definition, its templates, placement type and rotation.
  void RaiseActiveBuildableSOChangeEventsAndMessages(Ref<Tessarel> tessarel, Int2 cellPosition);
  // The total is worked out because the weights of a definition need not add up to 1. With weights
  // 3 and 1 the total is 4, so a point drawn evenly over that total gives the first template three
  // chances in four.
  static float CalculateTotalProbability(const BuildableObjectSO& buildableObjectSO);
  // The random point comes in as an argument, so the draw and the choice stay apart. The result is
  // optional: a definition without templates has nothing to choose, and callers must be ready for
  // an empty answer.
  static std::optional<RandomPrefabs> SelectPrefabByProbability(const BuildableObjectSO& buildableObjectSO,
                                                                float point);
  // This form changes the grid system's stored template, and through it what the next copy looks
  // like. A caller that only wants a draw for itself should use the Get form below.
  void UpdateActiveBuildableObjectSORandomPrefab(Ref<BuildableObjectSO> buildableObjectSO);
  /// Draws as the update does, without storing: the secondary entry is the merged corner's, for a merged edge.
  std::optional<RandomPrefabs> GetUpdatedActiveBuildableObjectSORandomPrefab(
      Ref<BuildableObjectSO> buildableObjectSO, std::optional<RandomPrefabs>& secondaryRandomPrefab);
  // The index it moves counts from 1, so the valid range is 1 to totalCount, both included: for 6
  // definitions, 6 is valid and 0 is not. With a totalCount of 0 there is no valid index at all.
  void UpdateSelectedBuildableIndex(Vec2 direction, int totalCount);
  void UpdateActiveBuildableObjectSO();
  // Static, with the index changed in place through the reference. It touches no field, so one
  // method can serve the placement types of all four kinds: the caller passes the current type as
  // a number with the count for its kind, then turns the result back into the enum.
  static void UpdateSelectedPlacementTypeIndex(Vec2 direction, int count, int& index);
  // The drag's end positions and the placement type have to stay in place until the shape has read
  // them, so anything that resets the drag belongs after the placement has started, not before.
  void FinalizeGridObjectBoxPlacement();
  void FinalizeEdgeObjectBoxPlacement();
  void FinalizeCornerObjectBoxPlacement();
  /// One step of a held free rotation, wrapped into [0, 360).
  static float RotateClockwise(float angle, float speed);
  // Steps that cross the ends of the range need the wrap: a step of 10 that passes zero from 5
  // lands on 355, and one that passes a full turn from 355 lands on 5.
  static float RotateCounterClockwise(float angle, float speed);
  // Straight to the hub, for callers outside the grid system; its own code calls the hub itself.
  void RaiseOnCornerObjectBoxPlacementStartedEvent(Ref<Tessarel> tessarel, Vec3 startPosition,
                                                   CornerObjectPlacementType placementType);
  void RaiseOnCornerObjectBoxPlacementUpdatedEvent(Ref<Tessarel> tessarel, Vec3 endPosition);
  void RaiseOnCornerObjectBoxPlacementFinalizedEvent(Ref<Tessarel> tessarel);
  void RaiseOnCornerObjectBoxPlacementCancelledEvent(Ref<Tessarel> tessarel);
  // A spline has one notice for its start and for each later point, where the box shapes have two.
  // A listener must not take it as a sign that a new spline has begun.
  void RaiseOnFreeObjectSplinePlacementStartedAndUpdatedEvent(Ref<Tessarel> tessarel, Vec3 worldPosition,
                                                              FreeObjectPlacementType placementType);
  void RaiseOnFreeObjectSplinePlacementFinalizedEvent(Ref<Tessarel> tessarel);
  void RaiseOnFreeObjectSplinePlacementCancelledEvent(Ref<Tessarel> tessarel);
  void CheckPrefabConditions() {}

  // The placement pipeline.
  /// A designer's object registering at start-up, placed where it stands; the grid system is reset after it.
  void PlaceSceneObject(const Ref<BuildableObjectSO>& definition, Vec3 worldPosition,
                        FourDirectionalRotation fourDirectionalRotation,
                        EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool edgeObjectFlipped,
                        Vec3 surfaceNormal, int level);
  /// The rotation of an internal placement: the definition's own when it freezes its rotation, else the grid
  /// system's active one of its kind; a free rotation given by the caller wins when forced.
  void TakeRotation(const Ref<BuildableObjectSO>& definition, bool forceFreeObjectRotation,
                    FourDirectionalRotation& fourDirectionalRotation,
                    EightDirectionalRotation& eightDirectionalRotation, float& freeRotation,
                    bool& edgeObjectFlipped) const;
  // Returns the adjusted position and leaves it to the caller to use it. Steps that follow, such
  // as finding the cell, have to work from the returned value, or the object and its cell could
  // disagree.
  Vec3 AdjustWorldPositionBasedOnCollision(Ref<BuildableObjectSO> buildableObjectSO);
  /// The surface's normal comes out where the definition follows that surface, else zero.
  Vec3 AdjustWorldPositionBasedOnCollisionForFreeObject(Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
                                                        Vec3& surfaceNormal);
  // A check on the position only, made before any cell is looked at.
  // CheckPlacementDistanceForGhostObject is the public question for previews, and the two should
  // agree, or a preview would promise a place that the placement then refuses.
  bool CheckPlacementDistance(Vec3 worldPosition);
  void RaiseBuildableObjectPlacementEventsAndMessages(Ref<Tessarel> tessarel, Ref<BuildableObject> buildableObject,
                                                      bool byPassEventsAndMessages);
  void RaiseOnGridObjectBoxPlacementStartedEvent(Ref<Tessarel> tessarel, Vec3 startPosition,
                                                 GridObjectPlacementType placementType);
  void RaiseOnGridObjectBoxPlacementUpdatedEvent(Ref<Tessarel> tessarel, Vec3 endPosition);
  void RaiseOnGridObjectBoxPlacementFinalizedEvent(Ref<Tessarel> tessarel);
  void RaiseOnGridObjectBoxPlacementCancelledEvent(Ref<Tessarel> tessarel);
  // The branch point between placing at once and starting a drag. The type is passed in and not
  // read again further down, so one input is handled under one type from start to end.
  void HandleGridObjectPlacementType(Vec3 worldPosition, GridObjectPlacementType placementType);
  void HandleEdgeObjectPlacementType(Vec3 worldPosition, EdgeObjectPlacementType placementType);
  void HandleCornerObjectPlacementType(Vec3 worldPosition, CornerObjectPlacementType placementType);
  void HandleFreeObjectPlacementType(Vec3 worldPosition, FreeObjectPlacementType placementType);
  // Sets the start of the drag. Until the first update there is no new end position, and an end
  // left from an earlier drag would stretch the box to an old place, so both positions have to be
  // set here.
  void StartGridObjectBoxPlacement(Vec3 worldPosition, GridObjectPlacementType placementType);
  void StartEdgeObjectBoxPlacement(Vec3 worldPosition, EdgeObjectPlacementType placementType);
  void StartCornerObjectBoxPlacement(Vec3 worldPosition, CornerObjectPlacementType placementType);
  // Takes no position, so the end of the drag has to be found by the grid system itself at each
  // update. The start position must stay untouched, as it fixes one end of the box.
  void UpdateGridObjectBoxPlacement();
  void UpdateEdgeObjectBoxPlacement();
  void UpdateCornerObjectBoxPlacement();
  // Its signature has no switches for custom conditions or replacement, while the methods it leads
  // to need both. Those choices are therefore settled at this step, and calls that need other
  // settings enter further down the chain.
  void SetupBuildableGridObjectPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO, Vec3 worldPosition,
                                         FourDirectionalRotation direction, int verticalGridIndex,
                                         bool byPassEventsAndMessages);
  void SetupBuildableEdgeObjectPlacement(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, Vec3 worldPosition,
                                         FourDirectionalRotation direction, bool isFlipped, int verticalGridIndex,
                                         bool byPassEventsAndMessages);
  void SetupBuildableCornerObjectPlacement(Ref<BuildableCornerObjectSO> buildableCornerObjectSO, Vec3 worldPosition,
                                           FourDirectionalRotation fourDirectionalRotation,
                                           EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                           int verticalGridIndex, bool byPassEventsAndMessages,
                                           bool invokedAsSecondaryPlacement);
  // Takes the surface normal with the rotation, as a free object can stand on any surface. The
  // other three kinds are bound to cells of the plane and have no such argument.
  void SetupBuildableFreeObjectPlacement(Ref<BuildableFreeObjectSO> buildableFreeObjectSO, Vec3 worldPosition,
                                         FourDirectionalRotation fourDirectionalRotation,
                                         EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                         Vec3 surfaceNormal, int verticalGridIndex, bool byPassEventsAndMessages);

  // Grid objects.
  void InitializeBuildableGridObjectSinglePlacement(Vec3 worldPosition,
                                                    Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                    FourDirectionalRotation direction, bool ignoreCustomConditions,
                                                    bool ignoreReplacement, int verticalGridIndex,
                                                    bool byPassEventsAndMessages);
  // There is no position among the arguments, because the box is read from the two stored ends of
  // the drag. Calling it without a finished drag would fill whatever box the last one left behind.
  void InitializeBuildableGridObjectBoxPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                 FourDirectionalRotation direction, bool ignoreBuildConditions,
                                                 bool ignoreReplacement, int verticalGridIndex,
                                                 bool byPassEventsAndMessages);
  void InitializeBuildableGridObjectWireBoxPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                     FourDirectionalRotation direction, bool ignoreBuildConditions,
                                                     bool ignoreReplacement, int verticalGridIndex,
                                                     bool byPassEventsAndMessages);
  void InitializeBuildableGridObjectFourDirectionWirePlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                               FourDirectionalRotation direction,
                                                               bool ignoreBuildConditions, bool ignoreReplacement,
                                                               int verticalGridIndex, bool byPassEventsAndMessages);
  // A drag can run either way along both axes, so the start cell is not the lower one: from (7, 2)
  // to (3, 5) the first number falls while the second rises. A loop over the shape has to order
  // the ends or step with a sign.
  void InitializeBuildableGridObjectLShapedPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                     FourDirectionalRotation direction, bool ignoreBuildConditions,
                                                     bool ignoreReplacement, int verticalGridIndex,
                                                     bool byPassEventsAndMessages);
  // The shapes, resuming on later frames when the definition paces them.
  Task<> PlaceBuildableGridShapeObjects(GridObjectPlacementType shape, Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                        FourDirectionalRotation direction, bool ignoreCustomConditions,
                                        bool ignoreReplacement, int verticalGridIndex, Int2 startCell, Int2 endCell,
                                        bool byPassEventsAndMessages);
  // The arguments are taken by value on purpose: a coroutine copies them into its frame, where
  // they last through every wait. A reference parameter would still point to the caller's
  // variable, which may be gone when the task resumes.
  Task<> PlaceBuildableGridBoxPlacementObjects(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                               FourDirectionalRotation direction, bool ignoreCustomConditions,
                                               bool ignoreReplacement, int verticalGridIndex, Int2 startCell,
                                               Int2 endCell, bool byPassEventsAndMessages);
  // Start and end cells are handed over as values, so a shape that is still being placed keeps its
  // own box. Reading the stored positions after a wait would pick up the next drag instead.
  Task<> PlaceBuildableGridWireBoxPlacementObjects(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                   FourDirectionalRotation direction, bool ignoreCustomConditions,
                                                   bool ignoreReplacement, int verticalGridIndex, Int2 startCell,
                                                   Int2 endCell, bool byPassEventsAndMessages);
  // The frame copies the parameters but only refers to the grid system. A paced shape must
  // therefore not resume after the grid system is destroyed, and any level or occupant looked up
  // before a wait has to be looked up again after it.
  Task<> PlaceBuildableGridFourDirectionalWirePlacementObjects(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                               FourDirectionalRotation direction,
                                                               bool ignoreCustomConditions, bool ignoreReplacement,
                                                               int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                               bool byPassEventsAndMessages);
  Task<> PlaceBuildableGridLShapedPlacementObjects(Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                   FourDirectionalRotation direction, bool ignoreCustomConditions,
                                                   bool ignoreReplacement, int verticalGridIndex, Int2 startCell,
                                                   Int2 endCell, bool byPassEventsAndMessages);
  // The template is a reference to a variable of the shape's loop. It carries the draw from one
  // copy to the next, so each copy can have its own template, or all can share one, without the
  // loop knowing which.
  void PlaceIndividualBuildableGridObject(Int2 cell, Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                          FourDirectionalRotation direction, std::optional<RandomPrefabs>& randomPrefab,
                                          bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
                                          bool byPassEventsAndMessages);
  /// Every cell is checked before any occupant is replaced, so a refusal leaves the cells as they were.
  bool TryPlaceBuildableGridObjectSinglePlacement(const std::vector<Int2>& cellPositionList, CellPositionXZ originCell,
                                                  Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                                  FourDirectionalRotation direction,
                                                  std::optional<RandomPrefabs>& randomPrefab,
                                                  bool ignoreBuildConditions, bool ignoreReplacement,
                                                  int verticalGridIndex, bool byPassEventsAndMessages,
                                                  Ref<BuildableGridObject>& buildableGridObject,
                                                  Ref<BuildableGridObject> originalBuildableGridObject);
  // The step that makes the object, reached after the checks. It has no ignoreReplacement argument
  // because the occupants have been dealt with by then. Calling it directly would skip that work
  // and could leave two objects on one cell.
  void InitializeBuildableGridObjectPlacement(
      Int2 originCell, Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO,
      FourDirectionalRotation direction, std::optional<RandomPrefabs>& randomPrefab, bool ignoreBuildConditions,
      int verticalGridIndex, bool byPassEventsAndMessages, const std::vector<Int2>& cellPositionList,
      Ref<BuildableGridObject>& buildableGridObject, Ref<BuildableGridObject> originalBuildableGridObject);
  // The two numbers of a CellPositionXZ are positions along the plane's two axes, also on a wall,
  // where the second axis is not the world's Z.
  CellPositionXZ GetActiveGridCellPositionXZ(Vec3 worldPosition);

  // Corner points and the cells that edge and corner objects touch, in this plane's cells: North is along the
  // plane's second axis.
  /// The nearest of the four corner points of the cell whose origin is `cellWorldPosition`; ties keep the first of
  /// south-west, south-east, north-west, north-east.
  Vec3 GetClosestCorner(Vec3 worldPosition, Vec3 cellWorldPosition, CornerObjectCellDirection& cornerDirection) const;
  // Because a tie keeps the earlier entry, the order of the list is part of the result. With
  // candidates at (0, 0), (2, 0), (0, 2) and (2, 2), the point (1, 1) is equally far from all and
  // gets the first, while (1.5, 0.5) gets the second. The list must hold at least one entry.
  static Vec3 GetNearestCorner(Vec3 worldPosition,
                               const std::vector<std::pair<Vec3, CornerObjectCellDirection>>& candidates,
                               CornerObjectCellDirection& cornerDirection);
  /// The corner point of a cell for a direction; an argument error for a value outside the four.
  Vec3 GetClosestCorner(Vec3 cellWorldPosition, CornerObjectCellDirection cornerDirection) const;
  /// From a cell's origin to its corner nearest to where a multi-placement started.
  Vec3 GetBuildableCornerObjectOffsetForBoxPlacementTypes(Int2 cell, Vec3 startPosition,
                                                          CornerObjectCellDirection& cornerDirection);
  // An inner edge is shared by the cells on its two sides, so a run of 3 edges borders 6 cells.
  // The method is static and knows no level, so its result is not cut off at the border: cells
  // outside the level can be in the map, and the bounds must be checked before they are used.
  static EdgeCellMap GetEdgeObjectCellPositionDictionary(CellPositionXZ originCell,
                                                         CornerObjectCellDirection cornerDirection,
                                                         FourDirectionalRotation rotation, int length);
  // A corner point is shared by four cells. The south-west corner of cell (0, 0) also touches (-1,
  // -1), (-1, 0) and (0, -1), which lie outside a level that begins at (0, 0), so a missing cell
  // at the border is normal here.
  static CornerCellMap GetCornerObjectCellPositionDictionary(CellPositionXZ originCell,
                                                             CornerObjectCellDirection cornerDirection);

  // Edge objects.
  void InitializeBuildableEdgeObjectSinglePlacement(Vec3 worldPosition,
                                                    Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                    FourDirectionalRotation direction, bool isFlipped,
                                                    bool ignoreCustomConditions, bool ignoreReplacement,
                                                    int verticalGridIndex, bool byPassEventsAndMessages);
  /// The three shapes start alike; a drag that ended in its own cell places singly at `worldPosition` instead.
  void InitializeBuildableEdgeObjectShapePlacement(EdgeObjectPlacementType shape, Vec3 worldPosition,
                                                   Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                   FourDirectionalRotation direction, bool isFlipped,
                                                   bool ignoreCustomConditions, bool ignoreReplacement,
                                                   int verticalGridIndex, bool byPassEventsAndMessages);
  // Unlike the grid shapes, this has no direction argument. The sides of a shape run in different
  // directions, so the direction of each edge follows from the side it lies on, while the flip is
  // the same for all.
  Task<> PlaceBuildableEdgeShapeObjects(EdgeObjectPlacementType shape, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                        bool isFlipped, bool ignoreBuildConditions, bool ignoreReplacement,
                                        int verticalGridIndex, Int2 startCell, Int2 endCell,
                                        bool byPassEventsAndMessages);
  // The offset and the corner direction are worked out by the shape and passed in for each edge,
  // not found from a pointer position. A cell's own position could not tell which of its sides is
  // meant.
  void PlaceIndividualBuildableEdgeObject(Int2 cell, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                          FourDirectionalRotation direction, bool isFlipped,
                                          std::optional<RandomPrefabs>& randomPrefab, Vec3 edgeOffset,
                                          CornerObjectCellDirection cornerObjectCellDirection,
                                          bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
                                          bool byPassEventsAndMessages);
  /// Every edge is checked before any occupant is replaced, so a refusal leaves the cells as they were.
  bool TryPlaceBuildableEdgeObjectSinglePlacement(
      const EdgeCellMap& cellMap, Vec3 modifiedCellWorldPosition, Vec3 edgeOffset,
      Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, CornerObjectCellDirection cornerObjectCellDirection,
      FourDirectionalRotation direction, bool isFlipped, std::optional<RandomPrefabs>& randomPrefab,
      bool ignoreBuildConditions, bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
      Ref<BuildableEdgeObject>& buildableEdgeObject, Ref<BuildableEdgeObject> originalBuildableEdgeObject);
  // The cell map is passed by reference, which is fine as long as this runs to its end in one go.
  // If it were turned into a task, the map would have to be passed by value.
  void InitializeBuildableEdgeObjectPlacement(const EdgeCellMap& cellMap, Vec3 worldPosition, Vec3 edgeOffset,
                                              Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                              CornerObjectCellDirection cornerObjectCellDirection,
                                              FourDirectionalRotation direction, bool isFlipped,
                                              std::optional<RandomPrefabs>& randomPrefab, bool ignoreBuildConditions,
                                              int verticalGridIndex, bool byPassEventsAndMessages,
                                              Ref<BuildableEdgeObject>& buildableEdgeObject,
                                              Ref<BuildableEdgeObject> originalBuildableEdgeObject);

  // The shapes by name, each the shape's form of the two above.
  void InitializeBuildableEdgeObjectWireBoxPlacement(Vec3 worldPosition,
                                                     Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                     FourDirectionalRotation direction, bool isFlipped,
                                                     bool ignoreCustomConditions, bool ignoreReplacement,
                                                     int verticalGridIndex, bool byPassEventsAndMessages);
  Task<> PlaceBuildableEdgeWireBoxPlacementObjects(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, bool isFlipped,
                                                   bool ignoreBuildConditions, bool ignoreReplacement,
                                                   int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                   bool byPassEventsAndMessages);
  // The world position matters only for a drag that ends in the cell where it began. In that case
  // the shape has no length to give a direction, so the direction argument is used as for a single
  // edge.
  void InitializeBuildableEdgeObjectFourDirectionWirePlacement(Vec3 worldPosition,
                                                               Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                               FourDirectionalRotation direction, bool isFlipped,
                                                               bool ignoreCustomConditions, bool ignoreReplacement,
                                                               int verticalGridIndex, bool byPassEventsAndMessages);
  Task<> PlaceBuildableEdgeFourDirectionalWirePlacementObjects(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                               bool isFlipped, bool ignoreBuildConditions,
                                                               bool ignoreReplacement, int verticalGridIndex,
                                                               Int2 startCell, Int2 endCell,
                                                               bool byPassEventsAndMessages);
  void InitializeBuildableEdgeObjectLShapedPlacement(Vec3 worldPosition,
                                                     Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                                     FourDirectionalRotation direction, bool isFlipped,
                                                     bool ignoreCustomConditions, bool ignoreReplacement,
                                                     int verticalGridIndex, bool byPassEventsAndMessages);
  Task<> PlaceBuildableEdgeLShapedPlacementObjects(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, bool isFlipped,
                                                   bool ignoreBuildConditions, bool ignoreReplacement,
                                                   int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                   bool byPassEventsAndMessages);
  // Corner objects have a filled box, which edge objects do not. There is no world position here,
  // as a drag within one cell is still a valid shape of a single corner.
  void InitializeBuildableCornerObjectBoxPlacement(Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                   FourDirectionalRotation fourDirectionalRotation,
                                                   EightDirectionalRotation eightDirectionalRotation,
                                                   float freeRotation, bool ignoreBuildConditions,
                                                   bool ignoreReplacement, int verticalGridIndex,
                                                   bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  // All three forms of rotation travel together, so the same signature serves definitions of every
  // rotation type. Dropping one on the way would turn the objects of that type to a default
  // direction.
  Task<> PlaceBuildableCornerBoxPlacementObjects(Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                 FourDirectionalRotation fourDirectionalRotation,
                                                 EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                                 bool ignoreBuildConditions, bool ignoreReplacement,
                                                 int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                 bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  void InitializeBuildableCornerObjectWireBoxPlacement(Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                       FourDirectionalRotation fourDirectionalRotation,
                                                       EightDirectionalRotation eightDirectionalRotation,
                                                       float freeRotation, bool ignoreBuildConditions,
                                                       bool ignoreReplacement, int verticalGridIndex,
                                                       bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  // Corners of the outline belong to two sides at once. Each must be placed a single time, as a
  // second attempt would meet the object just made there.
  Task<> PlaceBuildableCornerWireBoxPlacementObjects(Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                     FourDirectionalRotation fourDirectionalRotation,
                                                     EightDirectionalRotation eightDirectionalRotation,
                                                     float freeRotation, bool ignoreBuildConditions,
                                                     bool ignoreReplacement, int verticalGridIndex, Int2 startCell,
                                                     Int2 endCell, bool byPassEventsAndMessages,
                                                     bool invokedAsSecondaryPlacement);
  void InitializeBuildableCornerObjectFourDirectionWirePlacement(
      Ref<BuildableCornerObjectSO> buildableCornerObjectSO, FourDirectionalRotation fourDirectionalRotation,
      EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool ignoreBuildConditions,
      bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  // The secondary flag is passed by value with the rest, since the edge placement that set it off
  // may be over long before the last corner object is laid.
  Task<> PlaceBuildableCornerWirePlacementObjects(Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                  FourDirectionalRotation fourDirectionalRotation,
                                                  EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                                  bool ignoreBuildConditions, bool ignoreReplacement,
                                                  int verticalGridIndex, Int2 startCell, Int2 endCell,
                                                  bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  void InitializeBuildableCornerObjectLShapedPlacement(Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                       FourDirectionalRotation fourDirectionalRotation,
                                                       EightDirectionalRotation eightDirectionalRotation,
                                                       float freeRotation, bool ignoreBuildConditions,
                                                       bool ignoreReplacement, int verticalGridIndex,
                                                       bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  Task<> PlaceBuildableCornerLShapedPlacementObjects(Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                     FourDirectionalRotation fourDirectionalRotation,
                                                     EightDirectionalRotation eightDirectionalRotation,
                                                     float freeRotation, bool ignoreBuildConditions,
                                                     bool ignoreReplacement, int verticalGridIndex, Int2 startCell,
                                                     Int2 endCell, bool byPassEventsAndMessages,
                                                     bool invokedAsSecondaryPlacement);
  // The edges' box-family notices, forwarded to the hub.
  void RaiseOnEdgeObjectBoxPlacementStartedEvent(Ref<Tessarel> tessarel, Vec3 startPosition,
                                                 EdgeObjectPlacementType placementType);
  // Sent while a drag goes on, so a listener can get many of these between one start and one end.
  // The end is either the finalised or the cancelled notice, and a listener that holds state for
  // the drag must clear it on both.
  void RaiseOnEdgeObjectBoxPlacementUpdatedEvent(Ref<Tessarel> tessarel, Vec3 endPosition);
  void RaiseOnEdgeObjectBoxPlacementFinalizedEvent(Ref<Tessarel> tessarel);
  void RaiseOnEdgeObjectBoxPlacementCancelledEvent(Ref<Tessarel> tessarel);

  // Corner objects.
  void InitializeBuildableCornerObjectSinglePlacement(Vec3 worldPosition,
                                                      Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                      FourDirectionalRotation fourDirectionalRotation,
                                                      EightDirectionalRotation eightDirectionalRotation,
                                                      float freeRotation, bool ignoreCustomConditions,
                                                      bool ignoreReplacement, int verticalGridIndex,
                                                      bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  /// The four shapes start alike, also for a drag that ended in its own cell.
  void InitializeBuildableCornerObjectShapePlacement(CornerObjectPlacementType shape,
                                                     Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                                     FourDirectionalRotation fourDirectionalRotation,
                                                     EightDirectionalRotation eightDirectionalRotation,
                                                     float freeRotation, bool ignoreBuildConditions,
                                                     bool ignoreReplacement, int verticalGridIndex,
                                                     bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  // One body for all the shapes: the shape only decides which cells are visited, while checks,
  // templates and pacing stay the same. A new shape belongs here, so that its waiting and its
  // template draws match the others.
  Task<> PlaceBuildableCornerShapeObjects(CornerObjectPlacementType shape,
                                          Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                          FourDirectionalRotation fourDirectionalRotation,
                                          EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                          bool ignoreBuildConditions, bool ignoreReplacement, int verticalGridIndex,
                                          Int2 startCell, Int2 endCell, bool byPassEventsAndMessages,
                                          bool invokedAsSecondaryPlacement);
  // The offset is worked out once from where the drag began and then used for every cell. All
  // copies thus sit on the same corner of their cells and keep one cell's distance, where the
  // nearest corner for each cell would make the row uneven.
  void PlaceIndividualBuildableCornerObject(Int2 cell, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                            FourDirectionalRotation fourDirectionalRotation,
                                            EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                            std::optional<RandomPrefabs>& randomPrefab, Vec3 cornerOffset,
                                            CornerObjectCellDirection cornerObjectCellDirection,
                                            bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
                                            bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement);
  /// Every corner is checked before any occupant is replaced.
  bool TryPlaceBuildableCornerObjectSinglePlacement(
      const CornerCellMap& cellMap, Vec3 modifiedCellWorldPosition, Vec3 cornerOffset,
      Ref<BuildableCornerObjectSO> buildableCornerObjectSO, CornerObjectCellDirection cornerObjectCellDirection,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, std::optional<RandomPrefabs>& randomPrefab, bool ignoreBuildConditions,
      bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement,
      Ref<BuildableCornerObject>& buildableCornerObject, Ref<BuildableCornerObject> originalBuildableCornerObject);
  // By this point the map may name cells that do not exist on the level, since corners at the
  // border touch fewer than four. Writing the object into its cells has to pass over those and
  // fill the rest.
  void InitializeBuildableCornerObjectPlacement(
      const CornerCellMap& cellMap, Vec3 worldPosition, Vec3 cornerOffset,
      Ref<BuildableCornerObjectSO> buildableCornerObjectSO, CornerObjectCellDirection cornerObjectCellDirection,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, std::optional<RandomPrefabs>& randomPrefab, bool ignoreBuildConditions, int verticalGridIndex,
      bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement, Ref<BuildableCornerObject>& buildableCornerObject,
      Ref<BuildableCornerObject> originalBuildableCornerObject);

  // Free objects and the spline.
  void StartAndUpdateFreeObjectSplinePlacement(Vec3 worldPosition, Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
                                               FreeObjectPlacementType placementType);
  // Has both a cell and a world position: the cell is for the rules that go by cell, such as
  // areas, while the object stands at the exact position. Several free objects can therefore share
  // a cell, and no occupant is replaced.
  bool TryPlaceBuildableFreeObjectSinglePlacement(Ref<BuildableFreeObjectSO> buildableFreeObjectSO, Int2 cell,
                                                  Vec3 worldPosition, FourDirectionalRotation fourDirectionalRotation,
                                                  EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                                  Vec3 surfaceNormal, bool ignoreBuildConditions, int verticalGridIndex,
                                                  bool byPassEventsAndMessages,
                                                  Ref<BuildableFreeObject>& buildableFreeObject,
                                                  std::optional<RandomPrefabs> randomPrefab,
                                                  Ref<BuildableFreeObject> originalBuildableFreeObject);
  // The original is an object to put back, for example after a move, and an empty handle asks for
  // a new one. Notices can be held back separately, so a return to the old place need not look
  // like a new placement.
  void InitializeBuildableFreeObjectPlacement(Ref<BuildableFreeObjectSO> buildableFreeObjectSO, Int2 cell,
                                              Vec3 worldPosition, FourDirectionalRotation fourDirectionalRotation,
                                              EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                              Vec3 surfaceNormal, bool ignoreBuildConditions, int verticalGridIndex,
                                              bool byPassEventsAndMessages,
                                              Ref<BuildableFreeObject>& buildableFreeObject,
                                              std::optional<RandomPrefabs> randomPrefab,
                                              Ref<BuildableFreeObject> originalBuildableFreeObject);
  /// The heading of a spline's tangent in this plane, degrees in [0, 360); none for a tangent of no length.
  std::optional<float> SplineHeading(Vec3 tangent) const;
  /// The area rule of a grid object's cell: an enabler allows it whatever the disablers say. The previews ask it too.
  bool IsGridObjectCellAllowedByAreas(GridLevel& grid, const Ref<BuildableGridObjectSO>& definition, Int2 cell);

  // Camera and set-up.
  void UpdateActiveCameraModeProperties();
  // Runs on a change of the camera mode, possibly long after start-up, so it has to cope with a
  // placement that is half done when the mode changes.
  void OnActiveCameraModeChanged(CameraMode cameraMode);
  // Only works the origin out. It is const and stores nothing, so gridOriginList and the level
  // itself keep their old origin until an update writes the new one to both.
  Vec3 CalculateGridOrigin(int verticalGridIndex) const;
  void RaiseGridSystemCreationEventsAndMessages(Ref<Tessarel> tessarel, int verticalGridCount);

 protected:
  // Protected, so only a derived class can supply the plane. The levels cannot be made here:
  // during the base constructor a virtual call does not reach the derived class, and CreateLevel
  // has no body in this one. They have to wait for start-up.
  explicit PlanarTessarel(GridPlane plane) : _plane(plane) {}

  void Start() override;
  // The place to end what reaches beyond this object: the connection to the camera mode, and any
  // task still waiting, as both would otherwise call into a grid system that no longer exists.
  void OnDestroy() override;

  /// A level of this plane's kind.
  virtual std::unique_ptr<GridLevel> CreateLevel(int verticalGridIndex, Vec3 originPosition) = 0;

  /// The level at an index, or none: every index that comes from outside is checked.
  GridLevel* LevelAt(int verticalGridIndex) const;
  /// Whether the hub writes the console line of a notification: its master switch and the notification's own.
  bool ConsoleMessagesOn(bool ConsoleMessagesSettings::* topic) const;
  /// "Tessarel XZ: " and the object's name.
  std::string LogPrefix() const;
  /// The area rule: an enabler that the definition listens to allows the place whatever the disablers say.
  template <class Enabled, class Disabled>
  bool IsAllowedByAreas(const BuildableObjectSO& definition, Enabled enabled, Disabled disabled) {
    // Each switch stands before its question, so an area is not searched when the definition does
    // not listen to it, and the basic enablers, which need no cell, come before the passed
    // callable. That is why the two tests come in as callables and not as finished booleans.
    if ((definition.affectByBasicAreaEnablers && IsBuildableObjectEnabledByBasicGridAreaEnablers()) ||
        (definition.affectByAreaEnablers && enabled())) {
      // Returns before the disablers are looked at, which gives enablers their precedence. With
      // both area switches on and the cell covered by an enabler and a disabler, the result is
      // true and disabled() is never called.
      return true;
    }
    // Reached when no enabler applied, which is not a refusal in itself. With
    // affectByAreaDisablers on and disabled() true, the inner test is true and the result false.
    // With both disabler switches off, neither question is asked and the place is allowed.
    return !((definition.affectByBasicAreaDisablers && IsBuildableObjectDisabledByBasicGridAreaDisablers()) ||
             (definition.affectByAreaDisablers && disabled()));
  }
  /// Whether a placement may go on over an occupant: only when it may be replaced, and then it joins `replaced`.
  /// Nothing is destroyed until every place of the placement has been checked.
  bool AdmitsReplacement(const Ref<BuildableObject>& occupant, bool ignoreReplacement,
                         std::vector<Ref<BuildableObject>>& replaced) const;
  /// The placed object to put back, or a new one made from the template; none when the template carries none.
  Ref<BuildableObject> ObjectToPlace(const Ref<BuildableObject>& original, const RandomPrefabs& randomPrefab);
  // Gives the result of ObjectToPlace as the wanted kind, which spares each placement its own
  // cast. The result can be empty and must be tested before use. Only the declaration is here, so
  // the definition has to be visible, or instantiated, wherever a kind is used.
  template <class Kind>
  Ref<Kind> ObjectToPlaceOfKind(const Ref<Kind>& original, const RandomPrefabs& randomPrefab);
  /// Takes off the occupants of a placement that passed every check.
  void DestroyReplaced(const std::vector<Ref<BuildableObject>>& replaced);
  /// A new template for the next copy, when the definition takes one for each; with `advanceActive`, the grid system's
  /// own one too, unless the copies are paced.
  void AdvanceRandomPrefab(const Ref<BuildableObjectSO>& definition, float interval, bool advanceActive,
                           std::optional<RandomPrefabs>& randomPrefab);
  /// The console line of a refused placement: occupied when every cell lies on the level, else out of bounds.
  void LogRefusedPlacement(bool allCellsInside) const;
  /// The level's cells of the box's two stored ends.
  void BoxPlacementCells(int verticalGridIndex, Int2& startCell, Int2& endCell) const;

 private:
  // Switching levels means changing activeGrid and activeVerticalGridIndex in one step. Keep that
  // in one place: if only one of them changed, getters by index and getters by pointer would
  // answer for different levels.
  void ApplyVerticalGrid(int verticalGridIndex);
  /// Whether a placement from the pointer is this grid system's to make.
  bool PointerLetsThisGridAct();

  // Set once by the constructor and private without a setter, so even derived classes cannot swap
  // the plane. Cells, origins and rotations are all measured in it, and a change during play would
  // give every stored position another meaning.
  GridPlane _plane;
  // Kept as a member so that the listener for the camera mode can be taken off when the grid
  // system goes. The callback works on this object and must not outlast it.
  Connection _cameraModeChanged;
};

}  // namespace velkor
