/*
 * Holds the settings of a grid system and names the operations it offers, leaving nearly all of
 * the behaviour to a derived class for one plane. Start and Update drive the work by calling the
 * set-up steps once and the update steps each frame. Other code changes the state through the
 * SetInput and Set operations and reads it back through the getters. A level is named by its index
 * from 0 or by a GridLevel pointer, and GetVerticalGridIndexOf turns one into the other. A cell is
 * an Int2 on such a level, found from a world point.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "game/placement/grid/grid_cell_data.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/grid/grid_visual_settings.h"

namespace velkor {

// Forward declarations are enough here because these types appear only inside Ref, pointers,
// references and function signatures. Code that calls or implements an operation taking
// std::optional<RandomPrefabs> by value needs the full definition of RandomPrefabs, since an
// optional stores its value inside itself.
class BuildableCornerObject;
class BuildableCornerObjectSO;
class BuildableEdgeObject;
class BuildableEdgeObjectSO;
class BuildableFreeObject;
class BuildableFreeObjectSO;
class BuildableGridObject;
class BuildableGridObjectSO;
class BuildableObject;
class BuildableObjectSO;
class GridLevel;
class GridModifierSO;
class Texture;
struct RandomPrefabs;

/// A grid system: a stack of levels of square cells on one plane, with the definitions that may be placed on it, the
/// current mode, level, definition and rotations, a flat trigger through which the pointer finds it, and visual aids
/// over the cells.
///
/// This is what every other part of the grid core works against: the hub, the input, the editor's screens, the
/// commands and the placed objects call a grid system only through the virtual operations below, which run in a fixed
/// order of start-up and of per-frame steps. `TessarelXZ` lays its cells on the ground and `TessarelXY` on a wall.
class Tessarel : public Component {
 public:
  using OnGridSystemCreatedDelegate = void(Ref<Tessarel> tessarel);
  /// Raised by every grid system of either plane once its levels exist.
  static GridEvent<OnGridSystemCreatedDelegate>& OnGridSystemCreated();
  // Static, like the event itself, so one raise reaches the listeners whichever grid system it
  // concerns. A listener has to compare the tessarel it receives with the one it cares about.
  static void RaiseOnGridSystemCreated(Ref<Tessarel> tessarel);

  // Editing this text cuts the link to a save made under the old one, because the save finds its
  // grid system by it.
  std::string gridUniqueID;    ///< matched by the local save
  bool updateInEditor = true;  ///< a preview switch of the authoring tool; the running game ignores it
  // The four kinds of definition have separate lists because each kind has its own type, placement
  // call and placement type. Code that holds a plain BuildableObjectSO has to find out its kind
  // before it can use the right list.
  std::vector<Ref<BuildableGridObjectSO>> buildableGridObjectSOList;
  std::vector<Ref<BuildableEdgeObjectSO>> buildableEdgeObjectSOList;
  std::vector<Ref<BuildableCornerObjectSO>> buildableCornerObjectSOList;
  std::vector<Ref<BuildableFreeObjectSO>> buildableFreeObjectSOList;
  // The extent in metres is this count times cellSize: 20 cells of 1.5 m cover 30 m. The default
  // of 0 describes a grid without cells until a real size is set.
  int gridWidth = 0;   ///< cells
  int gridLength = 0;  ///< cells
  // Stays 0 until it is set, so code that divides by it must check first. The heat map's brush
  // takes a reach of 0 cells in that case.
  float cellSize = 0;  ///< metres, the side of one cell
  Vec3 activeGridOrigin;
  bool updateGridPositionRuntime = false;  ///< follow the object's position every frame
  GridOrigin gridOriginType = GridOrigin::Center;
  bool updateGridWidthAndLengthRuntime = false;  ///< apply changed sizes every frame, growing from the minimum corner
  GridMode activeGridMode = GridMode::None;
  CameraMode activeCameraMode = CameraMode::TopDown;
  // Levels are indexed from 0 to verticalGridsCount - 1, so with the default of 1 the only valid
  // index is 0.
  int verticalGridsCount = 1;
  // With the default of 2.5, level 3 lies 3 * 2.5 = 7.5 m from level 0.
  float verticalGridHeight = 2.5f;  ///< metres between two levels
  bool switchVerticalGridWithInput = true;
  // While this is on, a level chosen by input or by SetActiveVerticalGrid lasts only until the
  // next frame in which the detection finds another one.
  bool autoDetectVerticalGrid = false;  ///< take the level of whatever the pointer is on, every frame
  LayerMask customSurfaceLayerMask;     ///< what the level detection's second ray may land on besides grids
  LayerMask autoDetectionLayerMask;     ///< what the level detection's pointer ray hits first; empty: no detection
  float colliderSizeMultiplier = 5;     ///< the pointer's trigger, as a multiple of the cells' extent
  bool lockColliderAtBottomGrid = true;
  bool displayCanvasGrid = false;
  CanvasGridSettings canvasGridSettings;
  // GridHeatMap asks for this once, when it starts, and stays inactive if it is off. Turning it on
  // later does not bring that heat map up.
  bool displayObjectGrid = false;
  ObjectGridSettings objectGridSettings;
  bool displayRuntimeTextGrid = false;
  RuntimeTextGridSettings runtimeTextGridSettings;
  bool displayRuntimeProceduralGrid = false;
  RuntimeProceduralGridSettings runtimeProceduralGridSettings;

  // Not virtual: TessarelXZ declares its own Describe and forwards to this one, which is how a
  // concrete type lists the shared fields. A call through a Tessarel pointer lands here whatever
  // the plane is.
  void Describe(Fields& fields);

  // Start-up (run once, when the component starts) and the per-frame steps, in their order. The base runs the steps;
  // the planes fill them in.
  virtual void RunVisualGridsSafetyChecks() = 0;
  // Runs ahead of the collider and visuals steps, which may therefore count on the levels being
  // there. A step moved in front of this one loses that guarantee.
  virtual void SetupVerticalGrids() = 0;
  virtual void SetupGridCollider() = 0;
  virtual void SetupGridVisuals() = 0;
  // Unlike the set-up steps, this one and those after it run again each frame, so an override must
  // cope with being called when nothing has changed.
  virtual void UpdateGridOrigin() = 0;
  virtual void UpdateGriCollider() = 0;
  virtual void UpdateGridOriginType() = 0;
  virtual void UpdateGridWidthAndLength() = 0;
  virtual void UpdateGridVisuals() = 0;
  virtual void UpdateAutoDetectAndSetVerticalGrid() = 0;
  // A held key sends no new input call, so work that repeats during the hold belongs in this step.
  // The matching Complete call is what ends the hold.
  virtual void UpdatePlacementKeyHodling() = 0;
  virtual void UpdateRotationKeyHolding() = 0;

  // Modes. Input entry points begin with SetInput; a held input's release ends in Complete; a Reset ends what an input
  // started. Of a direction only the vertical component counts.
  virtual void SetInputGridModeVariables(bool useBuildModeActivationKey, bool useDestroyModeActivationKey,
                                         bool useSelectModeActivationKey, bool useMoveModeActivationKey) = 0;
  virtual void SetInputActiveGridMode(GridMode gridMode) = 0;
  virtual void SetInputCycleThroughGridModes() = 0;
  // Since only y counts, (5, 1) and (0, 1) ask for the same step, and a direction with y = 0 asks
  // for none.
  virtual void SetInputCycleThroughGridModes(Vec2 direction) = 0;
  virtual void SetInputGridModeReset() = 0;
  virtual void SetInputPlacementReset(bool blockedByFreeObjectSplinePlacementComplete) = 0;

  // Levels.
  virtual void SetInputVerticalGrid(int verticalGridIndex) = 0;
  virtual void SetInputMoveUpVerticalGrid() = 0;
  virtual void SetInputMoveDownVerticalGrid() = 0;
  virtual void SetInputCycleThroughVerticalGrids(Vec2 direction) = 0;

  // The active definition, its placement type and its rotation.
  virtual void SetInputActiveBuildableObjectSO(Ref<BuildableObjectSO> buildableObjectSO,
                                               std::optional<RandomPrefabs> randomPrefab, bool onlyIfInTheLists) = 0;
  virtual void SetInputCycleThroughBuildableObjectsSOList(Vec2 direction) = 0;
  virtual void SetInputCycleThroughBuildableObjectsSOListUp() = 0;
  virtual void SetInputCycleThroughBuildableObjectsSOListDown() = 0;
  virtual void SetInputCycleThroughActiveBuildableObjectSOPlacementType(Vec2 direction) = 0;
  virtual void SetInputCycleThroughActiveBuildableObjectSOPlacementTypeUp() = 0;
  virtual void SetInputCycleThroughActiveBuildableObjectSOPlacementTypeDown() = 0;
  virtual void SetInputBuildableObjectRotationScroll(Vec2 direction) = 0;
  virtual void SetInputBuildableObjectRotationScrollComplete() = 0;
  virtual void SetInputBuildableObjectCounterClockwiseRotation(bool invokedByPanelButton) = 0;
  // Pairs with the call above: a caller that starts a turn must also send this on release, or the
  // turn still counts as held when the next UpdateRotationKeyHolding runs.
  virtual void SetInputBuildableObjectCounterClockwiseRotationComplete() = 0;
  virtual void SetInputBuildableObjectClockwiseRotation(bool invokedByPanelButton) = 0;
  virtual void SetInputBuildableObjectClockwiseRotationComplete() = 0;
  virtual void SetInputBuildableEdgeObjectFlip() = 0;
  virtual void SetInputBuildableFreeObjectSplinePlacementComplete() = 0;
  virtual void SetInputCycleThroughBuildableFreeObjectSplineSpacing(Vec2 direction) = 0;
  virtual void SetInputIncreaseBuildableFreeObjectSplineSpacing(float amount) = 0;
  virtual void SetInputDecreaseBuildableFreeObjectSplineSpacing(float amount) = 0;

  // Placement. A level index of -1 means the active level. A random template passed by reference may be replaced by
  // the next one to use.
  virtual void SetInputBuildableObjectPlacement(bool isSceneObject, bool invokedInternally,
                                                Ref<BuildableObjectSO> buildableObjectSO, Vec3 worldPosition,
                                                FourDirectionalRotation fourDirectionalRotation,
                                                EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                                bool edgeObjectFlipped, int verticalGridIndex,
                                                bool invokedByFinalizedBoxPlacement, bool forceFreeObjectRotation) = 0;
  // Reports success by the return value and hands the new object back through a reference, so the
  // caller supplies a variable for it even when only the answer matters. randomPrefab is a
  // reference too: pass the stored one to let the next choice reach later placements, or pass a
  // copy to keep your own unchanged.
  virtual bool TryInitializeBuildableGridObjectSinglePlacement(
      Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO, FourDirectionalRotation direction,
      bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
      Ref<BuildableGridObject>& spawnnedBuildableGridObject, std::optional<RandomPrefabs>& randomPrefab,
      Ref<BuildableGridObject> originalBuildableGridObject) = 0;
  virtual bool TryInitializeBuildableEdgeObjectSinglePlacement(
      Vec3 worldPosition, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation direction,
      bool isFlipped, bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
      bool byPassEventsAndMessages, Ref<BuildableEdgeObject>& spawnnedBuildableEdgeObject,
      std::optional<RandomPrefabs>& randomPrefab, Ref<BuildableEdgeObject> originalBuildableEdgeObject) = 0;
  // Takes the four-way, eight-way and free rotation side by side. The call itself does not say
  // which of them applies to the definition, so give each one a meaningful value.
  virtual bool TryInitializeBuildableCornerObjectSinglePlacement(
      Vec3 worldPosition, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, bool ignoreCustomConditions, bool ignoreReplacement, int verticalGridIndex,
      bool byPassEventsAndMessages, Ref<BuildableCornerObject>& spawnnedBuildableCornerObject,
      std::optional<RandomPrefabs>& randomPrefab, Ref<BuildableCornerObject> originalBuildableCornerObject) = 0;
  // randomPrefab comes by value here, unlike in the grid, edge and corner versions, so a
  // replacement made inside does not reach the caller. There is no ignoreReplacement switch
  // either, while surfaceNormal is taken only by the free object versions.
  virtual bool TryInitializeBuildableFreeObjectSinglePlacement(
      Vec3 worldPosition, Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, Vec3 surfaceNormal, bool ignoreCustomConditions, int verticalGridIndex,
      bool byPassEventsAndMessages, Ref<BuildableFreeObject>& spawnnedBuildableFreeObject,
      std::optional<RandomPrefabs> randomPrefab, Ref<BuildableFreeObject> originalBuildableFreeObject) = 0;
  // Returns nothing, so the caller learns the outcome from buildableGridObject alone: clear that
  // variable beforehand and test it afterwards. The cell and the world point are both given and
  // must belong together on the level named by verticalGridIndex.
  virtual void InvokeTryPlaceBuildableGridObjectSinglePlacement(
      Int2 originCellPosition, Vec3 worldPosition, Ref<BuildableGridObjectSO> buildableGridObjectSO,
      FourDirectionalRotation direction, std::optional<RandomPrefabs>& randomPrefab, bool ignoreCustomConditions,
      bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
      Ref<BuildableGridObject>& buildableGridObject, Ref<BuildableGridObject> originalBuildableGridObject) = 0;
  // The edge is described by a cell, that cell's world position, a corner direction and an offset.
  // They have to agree with each other, so work them all out from the same cell and level.
  virtual void InvokeTryPlaceBuildableEdgeObjectSinglePlacement(
      Int2 originCellPosition, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, FourDirectionalRotation direction,
      bool isFlipped, std::optional<RandomPrefabs>& randomPrefab, Vec3 cellWorldPosition,
      CornerObjectCellDirection cornerObjectCellDirection, bool ignoreBuildConditions, bool ignoreReplacement,
      int verticalGridIndex, bool byPassEventsAndMessages, Ref<BuildableEdgeObject>& buildableEdgeObject,
      Vec3 edgeOffset, Ref<BuildableEdgeObject> originalBuildableEdgeObject) = 0;
  // Only the corner version has invokedAsSecondaryPlacement, so a caller that places a corner
  // object for its own sake passes false.
  virtual void InvokeTryPlaceBuildableCornerObjectSinglePlacement(
      Int2 originCellPosition, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, std::optional<RandomPrefabs>& randomPrefab, Vec3 cellWorldPosition,
      CornerObjectCellDirection cornerObjectCellDirection, bool ignoreBuildConditions, bool ignoreReplacement,
      int verticalGridIndex, bool byPassEventsAndMessages, bool invokedAsSecondaryPlacement,
      Ref<BuildableCornerObject>& buildableCornerObject, Vec3 cornerOffset,
      Ref<BuildableCornerObject> originalBuildableCornerObject) = 0;
  // There is no originCellPosition here, so an implementation that needs the cell has to work it
  // out from worldPosition and verticalGridIndex.
  virtual void InvokeTryPlaceBuildableFreeObjectSinglePlacement(
      Ref<BuildableFreeObjectSO> buildableFreeObjectSO, Vec3 worldPosition,
      FourDirectionalRotation fourDirectionalRotation, EightDirectionalRotation eightDirectionalRotation,
      float freeRotation, Vec3 surfaceNormal, bool ignoreBuildConditions, int verticalGridIndex,
      bool byPassEventsAndMessages, Ref<BuildableFreeObject>& buildableFreeObject,
      std::optional<RandomPrefabs> randomPrefab, Ref<BuildableFreeObject> originalBuildableFreeObject) = 0;
  // Sent when the placement input is released. The flag decides whether an object that is being
  // moved is put down at that moment.
  virtual void SetInputBuildableObjectPlacementComplete(bool placeMovingObjectOnInputRelease) = 0;

  // The object grid's heat map.
  virtual void SetInputToggleHeatMapMode() = 0;
  virtual void SetInputEnableHeatMapMode() = 0;
  virtual void SetInputDisableHeatMapMode() = 0;

  // Bounds, areas and distance.
  virtual bool IsWithinActiveGridBounds(Int2 cell) = 0;
  // A cell is a plain pair of integers and may be negative or too large, as when a brush reaches
  // over the border. Ask this, or the version for the active level, before reading or writing a
  // cell.
  virtual bool IsWithinGridBounds(Int2 cell, int verticalGridIndex) = 0;
  // The level comes as a reference, so a pointer obtained from GetActiveGrid or GetNearestGrid
  // must be checked for null before it is dereferenced for this call.
  virtual bool IsGridObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableGridObjectSO> definition,
                                                       Int2 cell) = 0;
  // An edge needs a direction besides the cell, because one cell has several edges and the answer
  // may differ between them.
  virtual bool IsEdgeObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableEdgeObjectSO> definition,
                                                       Int2 cell, EdgeObjectCellDirection direction) = 0;
  virtual bool IsCornerObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableCornerObjectSO> definition,
                                                         Int2 cell, CornerObjectCellDirection direction) = 0;
  virtual bool IsFreeObjectDisabledByGridAreaDisablers(GridLevel& grid, Ref<BuildableFreeObjectSO> definition,
                                                       Int2 cell) = 0;
  // Takes neither a cell nor a definition, so the answer rests on state the grid system already
  // has and not on anything the caller chooses.
  virtual bool IsBuildableObjectDisabledByBasicGridAreaDisablers() = 0;
  // Enabling and disabling are separate questions. False here does not mean that a disabler covers
  // the cell, so a placement test has to ask both.
  virtual bool IsGridObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableGridObjectSO> definition,
                                                     Int2 cell) = 0;
  virtual bool IsEdgeObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableEdgeObjectSO> definition, Int2 cell,
                                                     EdgeObjectCellDirection direction) = 0;
  virtual bool IsCornerObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableCornerObjectSO> definition,
                                                       Int2 cell, CornerObjectCellDirection direction) = 0;
  virtual bool IsFreeObjectEnabledByGridAreaEnablers(GridLevel& grid, Ref<BuildableFreeObjectSO> definition,
                                                     Int2 cell) = 0;
  virtual bool IsBuildableObjectEnabledByBasicGridAreaEnablers() = 0;
  virtual bool CheckPlacementDistanceForGhostObject(Vec3 worldPosition) = 0;

  // Settings.
  virtual bool GetIsUpdateInEditor() = 0;
  // Returns a reference instead of a copy. Take a copy before a loop whose body adds or removes
  // definitions, because growing or shrinking a vector can invalidate the iterators into it.
  virtual const std::vector<Ref<BuildableGridObjectSO>>& GetBuildableGridObjectSOList() = 0;
  virtual const std::vector<Ref<BuildableEdgeObjectSO>>& GetBuildableEdgeObjectSOList() = 0;
  virtual const std::vector<Ref<BuildableCornerObjectSO>>& GetBuildableCornerObjectSOList() = 0;
  virtual const std::vector<Ref<BuildableFreeObjectSO>>& GetBuildableFreeObjectSOList() = 0;
  // Not const, like the other virtual getters, so code that holds a const Tessarel cannot call it.
  virtual int GetGridWidth() = 0;
  virtual int GetGridLength() = 0;
  virtual float GetCellSize() = 0;
  virtual bool GetIsUpdateGridPositionRuntime() = 0;
  virtual GridOrigin GetGridOriginType() = 0;
  virtual bool GetIsUpdateGridWidthAndLengthRuntime() = 0;
  virtual GridMode GetActiveGridMode() = 0;
  virtual CameraMode GetActiveCameraMode() = 0;
  virtual int GetVerticalGridsCount() = 0;
  virtual float GetVerticalGridHeight() = 0;
  virtual bool GetIsSwitchVerticalGridWithInput() = 0;
  virtual bool GetIsAutoDetectVerticalGrid() = 0;
  virtual LayerMask GetVerticalGridAutoDetectionLayer() = 0;
  virtual float GetColliderSizeMultiplier() = 0;
  virtual bool GetIsLockColliderAtBottomGrid() = 0;
  virtual bool GetIsDisplayCanvasGrid() = 0;
  virtual const CanvasGridSettings& GetCanvasGridSettings() = 0;
  virtual bool GetIsDisplayObjectGrid() = 0;
  virtual const ObjectGridSettings& GetObjectGridSettings() = 0;
  virtual bool GetIsDisplayRuntimeTextGrid() = 0;
  virtual const RuntimeTextGridSettings& GetRuntimeTextGridSettings() = 0;
  virtual bool GetIsDisplayRuntimeProceduralGrid() = 0;
  virtual const RuntimeProceduralGridSettings& GetRuntimeProceduralGridSettings() = 0;

  // State.
  virtual Vec3 GetActiveGridOrigin() = 0;
  virtual Vec3 GetActiveGridOrigin(int verticalGridIndex) = 0;
  virtual Ref<BuildableObjectSO> GetActiveBuildableObjectSO() = 0;
  virtual std::optional<RandomPrefabs> GetActiveBuildableObjectSORandomPrefab() = 0;
  virtual std::optional<RandomPrefabs> GetActiveSecondaryBuildableObjectSORandomPrefab() = 0;
  // Each kind of definition has its own getter and its own enum. Only the one that matches the
  // kind of the active definition describes it, so find out that kind first.
  virtual GridObjectPlacementType GetActiveBuildableGridObjectSOPlacementType() = 0;
  virtual EdgeObjectPlacementType GetActiveBuildableEdgeObjectSOPlacementType() = 0;
  virtual CornerObjectPlacementType GetActiveBuildableCornerObjectSOPlacementType() = 0;
  virtual FreeObjectPlacementType GetActiveBuildableFreeObjectSOPlacementType() = 0;
  // A raw pointer has no share in the level's lifetime, so ask again after AddVerticalGrid or
  // RemoveVerticalGrid instead of keeping the result.
  virtual GridLevel* GetActiveGrid() = 0;
  virtual GridLevel* GetNearestGrid(Vec3 worldPosition) = 0;
  virtual FourDirectionalRotation GetActiveBuildableGridObjectRotation() = 0;
  virtual FourDirectionalRotation GetActiveBuildableEdgeObjectRotation() = 0;
  virtual bool GetActiveBuildableEdgeObjectFlipped() = 0;
  virtual FourDirectionalRotation GetActiveBuildableCornerObjectFourDirectionalRotation() = 0;
  virtual EightDirectionalRotation GetActiveBuildableCornerObjectEightDirectionalRotation() = 0;
  virtual float GetActiveBuildableCornerObjectFreeRotation() = 0;
  virtual FourDirectionalRotation GetActiveBuildableFreeObjectFourDirectionalRotation() = 0;
  virtual EightDirectionalRotation GetActiveBuildableFreeObjectEightDirectionalRotation() = 0;
  virtual float GetActiveBuildableFreeObjectFreeRotation() = 0;
  virtual float GetActiveBuildableFreeObjectSplineSpacing() = 0;
  virtual bool GetUseBuildModeActivationInput() = 0;
  virtual bool GetUseDestroyModeActivationInput() = 0;
  virtual bool GetUseSelectModeActivationInput() = 0;
  virtual bool GetUseMoveModeActivationInput() = 0;
  virtual int GetActiveVerticalGridIndex() = 0;
  /// -1 for a level that is not this grid system's.
  virtual int GetVerticalGridIndexOf(const GridLevel* grid) = 0;
  /// None for an index outside the levels.
  virtual GridLevel* GetVerticalGridIndexOf(int verticalGridIndex) = 0;
  // Turning a world point into a cell and then back with this call gives the cell's own point, so
  // pointer positions within one cell end at the same place. The heat map's brush measures its
  // distances from there.
  virtual Vec3 GetActiveGridCellWorldPosition(Int2 cell) = 0;
  virtual Vec3 GetCellWorldPosition(Int2 cell, int verticalGridIndex) = 0;
  // Do not take the result for a cell inside the grid: test it with IsWithinActiveGridBounds
  // before using it to read or write.
  virtual Int2 GetActiveGridCellPosition(Vec3 worldPosition) = 0;
  virtual Int2 GetCellPosition(Vec3 worldPosition, int verticalGridIndex) = 0;
  // Comes back by value, so change the copy and store it with SetActiveGridCellData. Read it right
  // before the change, because the setter takes the data of the whole cell and would overwrite
  // what was written in between.
  virtual GridCellData GetActiveGridCellData(Int2 cell) = 0;
  virtual GridCellData GetCellData(Int2 cell, int verticalGridIndex) = 0;
  virtual bool GetIsObjectMoving() = 0;
  virtual Ref<BuildableObject> GetMovingBuildableObject() = 0;
  virtual bool GetRuntimeObjectGridHeatMapModeActiveSelf() = 0;
  // Has no level parameter and reads the active level, so the answer for the same cell can change
  // when the active level does.
  virtual float GetActiveGridCustomModifierValue(Int2 cell, Ref<GridModifierSO> gridModifierSO) = 0;
  // The map is returned by value and is a snapshot: editing it leaves the cells alone. Single
  // values are written with SetActiveGridCustomModifierValue.
  virtual std::map<Ref<GridModifierSO>, float> GetActiveGridAllCustomModifierValue(Int2 cell) = 0;

  // Settings, stored and nothing more.
  virtual void SetUpdateInEditor(bool value) = 0;
  // Storing the number does not by itself resize the cells. SetGridWidthAndLength is the call for
  // a change that takes effect at once.
  virtual void SetGridWidth(int value) = 0;
  virtual void SetGridLength(int value) = 0;
  virtual void SetCellSize(float value) = 0;
  virtual void SetUpdateGridPositionRuntime(bool value) = 0;
  virtual void SetUpdateGridWidthAndLengthRuntime(bool value) = 0;
  virtual void SetGridOriginType(GridOrigin value) = 0;
  virtual void SetSwitchVerticalGridWithInput(bool value) = 0;
  virtual void SetAutoDetectVerticalGrid(bool value) = 0;
  virtual void SetVerticalGridAutoDetectionLayer(LayerMask value) = 0;
  virtual void SetColliderSizeMultiplier(float value) = 0;
  virtual void SetLockColliderAtBottomGrid(bool value) = 0;
  virtual void SetDisplayCanvasGrid(bool value) = 0;
  virtual void SetCanvasGridSettings(const CanvasGridSettings& value) = 0;
  virtual void SetDisplayObjectGrid(bool value) = 0;
  virtual void SetObjectGridSettings(const ObjectGridSettings& value) = 0;
  virtual void SetDisplayRuntimeTextGrid(bool value) = 0;
  virtual void SetRuntimeTextGridSettings(const RuntimeTextGridSettings& value) = 0;
  virtual void SetDisplayRuntimeProceduralGrid(bool value) = 0;
  virtual void SetRuntimeProceduralGridSettings(const RuntimeProceduralGridSettings& value) = 0;

  // State that changes with a notification or takes effect at once.
  virtual void SetActiveGridMode(GridMode gridMode, bool isAToggle) = 0;
  virtual void SetActiveCameraMode(CameraMode cameraMode) = 0;
  // Takes both sizes in one call, so there is no moment with a new width and an old length, which
  // two separate setters would leave. bypassRuntimeSwitch concerns updateGridWidthAndLengthRuntime
  // and lets the change through while that is off.
  virtual void SetGridWidthAndLength(int width, int length, bool bypassRuntimeSwitch) = 0;
  virtual void SetActiveVerticalGrid(int verticalGridIndex) = 0;
  virtual void AddVerticalGrid() = 0;
  // An index kept from before may name no level afterwards: going from 3 levels to 2, index 2
  // stops being valid.
  virtual void RemoveVerticalGrid() = 0;
  virtual void SetActiveGridCellData(Int2 cell, const GridCellData& data) = 0;
  virtual void SetCellData(Int2 cell, int verticalGridIndex, const GridCellData& data) = 0;
  // The flag and the object of SetMovingBuildableObject are separate state, so set both when a
  // move begins and clear both when it ends.
  virtual void SetIsObjectMoving(bool isObjectMoving) = 0;
  virtual void SetMovingBuildableObject(Ref<BuildableObject> movingBuildableObject) = 0;
  virtual void SetActiveBuildableGridObjectRotation(FourDirectionalRotation rotation) = 0;
  virtual void SetActiveBuildableEdgeObjectRotation(FourDirectionalRotation rotation) = 0;
  virtual void SetActiveBuildableEdgeObjectFlipped(bool flipped) = 0;
  virtual void SetActiveBuildableCornerObjectFourDirectionalRotation(FourDirectionalRotation rotation) = 0;
  virtual void SetActiveBuildableCornerObjectEightDirectionalRotation(EightDirectionalRotation rotation) = 0;
  virtual void SetActiveBuildableCornerObjectFreeRotation(float degrees) = 0;
  virtual void SetActiveBuildableFreeObjectFourDirectionalRotation(FourDirectionalRotation rotation) = 0;
  virtual void SetActiveBuildableFreeObjectEightDirectionalRotation(EightDirectionalRotation rotation) = 0;
  virtual void SetActiveBuildableFreeObjectFreeRotation(float degrees) = 0;

  // The definition lists. A list not given stays as it is.
  virtual void AddBuildableObjectSOToTheList(Ref<BuildableObjectSO> buildableObjectSO) = 0;
  virtual void RemoveBuildableObjectSOFromTheList(Ref<BuildableObjectSO> buildableObjectSO) = 0;
  // An empty optional leaves a list alone, whereas an optional that holds an empty vector counts
  // as a given list, one without definitions.
  virtual void SetBuildableObjectSOLists(std::optional<std::vector<Ref<BuildableGridObjectSO>>> gridObjects,
                                         std::optional<std::vector<Ref<BuildableEdgeObjectSO>>> edgeObjects,
                                         std::optional<std::vector<Ref<BuildableCornerObjectSO>>> cornerObjects,
                                         std::optional<std::vector<Ref<BuildableFreeObjectSO>>> freeObjects) = 0;
  virtual void ClearBuildableObjectSOLists() = 0;

  // Switches of the active definition, which is shared: they change it for every user.
  virtual void SetActiveBuildableObjectSOPlacementType(GridObjectPlacementType gridObjectPlacementType,
                                                       EdgeObjectPlacementType edgeObjectPlacementType,
                                                       CornerObjectPlacementType cornerObjectPlacementType,
                                                       FreeObjectPlacementType freeObjectPlacementType) = 0;
  virtual void SetActiveBuildableFreeObjectSplineConnectionMode(bool closedSpline) = 0;
  // Turns the present mode round, so two calls cancel out. Use the version with a bool when the
  // end state matters.
  virtual void SetActiveBuildableFreeObjectSplineConnectionModeSwap() = 0;
  virtual void SetActiveBuildableObjectOnlySpawnAtEndPoints(bool onlySpawnAtEndPoints) = 0;
  virtual void SetActiveBuildableObjectOnlySpawnAtEndPointsModeSwap() = 0;
  virtual void SetActiveBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) = 0;
  virtual void SetActiveSecondaryBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> randomPrefab) = 0;

  // The object grid's textures and the cells' modifier values.
  virtual void SetAllRuntimeObjectGridGeneratedTextureToDefault() = 0;
  // verticalGridIndex picks the level when affectAllVerticalGrids is false.
  virtual void SetRuntimeObjectGridGeneratedTextureCellToDefault(Int2 cell, bool affectAllVerticalGrids,
                                                                 int verticalGridIndex) = 0;
  virtual void SetRuntimeObjectGridGeneratedTextureCellColor(Int2 cell, Color color, bool affectAllVerticalGrids,
                                                             int verticalGridIndex) = 0;
  // Works on one level per call. GridHeatMap calls it for each of its levels, from index 0 up,
  // whenever it shows another map.
  virtual void SetRuntimeObjectGridHeatMapTexture(Ref<Texture> texture, int verticalGridIndex, Color overrideColor) = 0;
  virtual void SetRuntimeObjectGridHeatMapTextureCellColor(Int2 cell, Color color) = 0;
  // GridHeatMap sets this before it hands over its first texture.
  virtual void SetRuntimeObjectGridHeatMapOnlyAffectFirstVerticalGrid(bool onlyAffectFirstVerticalGrid) = 0;
  // GridHeatMap repaints its own texels next to this call, so a caller that uses it alone should
  // not expect the heat map's texture to follow.
  virtual void SetActiveGridCustomModifierValue(Int2 cell, Ref<GridModifierSO> gridModifierSO, float value) = 0;

  /// The public placement call: places as the player would, at a world point, on a level (-1: the active one).
  void SetInputBuildableObjectPlacement(Ref<BuildableObjectSO> buildableObjectSO, Vec3 worldPosition,
                                        FourDirectionalRotation fourDirectionalRotation,
                                        EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                        bool edgeObjectFlipped, int verticalGridIndex);
  // Typed for one kind of definition, so the caller passes just the rotation that this kind has,
  // with no flip and no free angle to fill in.
  void SetInputBuildableGridObjectPlacement(Ref<BuildableGridObjectSO> buildableGridObjectSO, Vec3 worldPosition,
                                            FourDirectionalRotation rotation, int verticalGridIndex);
  void SetInputBuildableEdgeObjectPlacement(Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO, Vec3 worldPosition,
                                            FourDirectionalRotation rotation, bool flipped, int verticalGridIndex);
  void SetInputBuildableCornerObjectPlacement(Ref<BuildableCornerObjectSO> buildableCornerObjectSO, Vec3 worldPosition,
                                              FourDirectionalRotation fourDirectionalRotation,
                                              EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                                              int verticalGridIndex);

  /// A fresh seed for the procedural grid.
  void GenerateRandomSeed();
  // Refers to the member itself, so the result is valid only while this component lives, and it
  // shows later changes of the text.
  const std::string& GetGridUniqueID() const { return gridUniqueID; }

 protected:
  // Protected, and the class is abstract besides, so an instance can only come into being as part
  // of a derived plane.
  Tessarel() = default;

  /// The base start-up: the safety checks, the levels, the collider and the visuals, in that order.
  void Start() override;
  /// The per-frame steps, in their order.
  void Update() override;
};

}  // namespace velkor
