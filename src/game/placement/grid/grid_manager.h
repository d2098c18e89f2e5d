/*
 * Gathers the shared state of a scene's grids in one component, where the rest of the grid core
 * can read it, change it and hear of changes. Grid systems enter through a private registration,
 * after which the list and the active system are open to any reader. A change on a grid system
 * reaches listeners when its announcer calls the matching Raise method, while listeners subscribe
 * to the event members directly. Settings are plain public fields, and the getters return their
 * present values, so a change takes effect at the next read.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

// Forward declarations are enough here because these classes appear only inside `Ref`,
// `shared_ptr` and `unique_ptr` or behind a raw pointer. A source file that dereferences one has
// to include its full definition.
class BuildableCornerObjectGhost;
class BuildableEdgeObjectGhost;
class BuildableFreeObjectGhost;
class BuildableGridObjectGhost;
class BuildableObject;
class BuildableObjectDestroyer;
class BuildableObjectMover;
class BuildableObjectSO;
class BuildableObjectSelector;
class GridAreaDisablerManager;
class GridAreaEnablerManager;
class GridBuiltObjectsManager;
class GridCommandInvoker;
class GridHeatMapManager;
class GridSaveAndLoadManager;
class ICommand;
class Tessarel;

/// Which notifications write a console line, when the hub's `enableConsoleMessages` is on.
struct ConsoleMessagesSettings {
  // Each flag starts off, so switching on `enableConsoleMessages` alone prints none of these
  // notifications: a line needs both the hub's switch and its own flag.
  bool onGridSystemCreation = false;
  // The camera mode has a flag here but no bindable slot on the hub; code that reacts to it
  // subscribes to `OnActiveCameraModeChanged`.
  bool onActiveCameraModeChange = false;
  bool onActiveGridModeChange = false;
  bool onActiveBuildableSOChange = false;
  bool onActiveVerticalGridChange = false;
  bool onCellObjectValueChange = false;
  bool onBuildableObjectPlacement = false;
  bool onBuildableObjectSOAdded = false;
  bool onBuildableObjectSORemoved = false;

  void Describe(Fields& fields);
};

/// The one hub of the grid core. It keeps the grid systems in the order they announced themselves and knows the active
/// one: the first registered, then whichever the pointer is over; it tracks whether the pointer is over any grid,
/// holds the camera mode and the settings of distance-based building, owns the undo history, hands out the scene's
/// mode components and sub-managers, and is the channel through which the whole core announces its changes.
class GridManager final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -400;  ///< awake before any grid system starts
  // Being inline, this is one reference shared by each source file that includes the header. Code
  // that can run before the hub is awake has to test it first.
  static inline Ref<GridManager> Instance;

  // Settings.
  LayerMask gridSystemLayerMask;     ///< where grid systems' colliders lie
  LayerMask customSurfaceLayerMask;  ///< further surfaces the pointer may land on, above buried grids
  // Assigning this field changes what `GetActiveCameraMode` returns and nothing more: no event is
  // raised and the rectangle tools are not handed over. A switch at run time therefore goes
  // through `SetActiveCameraMode`.
  CameraMode activeCameraMode = CameraMode::TopDown;
  // With the default distances of 0 and 0 nothing lies strictly between them, so turning this on
  // without raising `maximumDistance` leaves no place to build. With 2 and 10, a spot 2 metres
  // away is refused and one 2.5 metres away is accepted.
  bool enableDistanceBasedBuilding = false;  ///< place only between the two distances from `distanceCheckObject`
  bool autoDisableInTopDownMode = false;
  Ref<SceneObject> distanceCheckObject;  ///< the main camera's, once a test needs one and none is set
  float minimumDistance = 0;             ///< metres, exclusive; also the short pointer ray in third person
  float maximumDistance = 0;             ///< metres, exclusive; also the pointer ray in third person
  // The ghosts and tools from here to the mover may be none. The TryGet methods report that,
  // whereas reading a field directly leaves the test to the caller.
  Ref<BuildableGridObjectGhost> buildableGridObjectGhost;
  Ref<BuildableEdgeObjectGhost> buildableEdgeObjectGhost;
  Ref<BuildableCornerObjectGhost> buildableCornerObjectGhost;
  Ref<BuildableFreeObjectGhost> buildableFreeObjectGhost;
  Ref<BuildableObjectSelector> buildableObjectSelector;
  Ref<BuildableObjectDestroyer> buildableObjectDestroyer;
  Ref<BuildableObjectMover> buildableObjectMover;
  int maxUndoRedoCount = 100;
  // A preview rectangle of 25 by 20 cells uses up the default of 500 exactly.
  int maxBoxPlacementObjects = 500;  ///< cells of one multi-placement preview
  bool enableEditorSafetyMessages = true;
  bool enableConsoleMessages = false;
  ConsoleMessagesSettings consoleMessagesSettings;
  // Gates the bindable slots only. The events further down are raised whether this is on or off.
  bool enableBindableEvents = false;

  void Describe(Fields& fields);

  // Bindable slots: listeners that a scene wires, called only while `enableBindableEvents` is on, by the announcer.
  Signal<Ref<Tessarel>> OnGridSystemCreatedBindable;
  // A slot has the same argument types as its event, yet is a separate signal with its own
  // listeners. A function attached both here and to `OnActiveGridModeChanged` can be called twice
  // for one change while the slots are on.
  Signal<Ref<Tessarel>, GridMode> OnActiveGridModeChangedBindable;
  Signal<Ref<Tessarel>, Ref<BuildableObjectSO>> OnActiveBuildableSOChangedBindable;
  Signal<Ref<Tessarel>, int> OnActiveVerticalGridChangedBindable;
  // Carries the cell's position but not its new value, so a listener has to read that from the
  // grid system.
  Signal<Ref<Tessarel>, Int2> OnCellObjectValueChangedBindable;
  Signal<Ref<Tessarel>, Ref<BuildableObject>> OnBuildableObjectPlacedBindable;
  Signal<Ref<Tessarel>, Ref<BuildableObjectSO>> OnBuildableObjectSOAddedBindable;
  Signal<Ref<Tessarel>, Ref<BuildableObjectSO>> OnBuildableObjectSORemovedBindable;

  // The events of the grid core, each with the delegate that subscribes to it.
  using OnActiveTessarelChangedDelegate = void(Ref<Tessarel> activeTessarel);
  using OnIsMousePointerOnGridChangedDelegate = void(bool isMousePointerOnGrid);
  using OnActiveCameraModeChangedDelegate = void(CameraMode activeCameraMode);
  using OnActiveGridModeChangedDelegate = void(Ref<Tessarel> tessarel, GridMode gridMode);
  using OnActiveBuildableSOChangedDelegate = void(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  using OnActiveVerticalGridChangedDelegate = void(Ref<Tessarel> tessarel, int activeVerticalGridIndex);
  using OnCellObjectValueChangedDelegate = void(Ref<Tessarel> tessarel, Int2 cellPosition);
  using OnBuildableObjectPlacedDelegate = void(Ref<Tessarel> tessarel, Ref<BuildableObject> buildableObject);
  using OnBuildableObjectSOAddedDelegate = void(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  using OnBuildableObjectSORemovedDelegate = void(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  using OnGridObjectBoxPlacementStartedDelegate = void(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                                       GridObjectPlacementType placementType);
  using OnGridObjectBoxPlacementUpdatedDelegate = void(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition);
  using OnGridObjectBoxPlacementFinalizedDelegate = void(Ref<Tessarel> tessarel);
  using OnGridObjectBoxPlacementCancelledDelegate = void(Ref<Tessarel> tessarel);
  using OnEdgeObjectBoxPlacementStartedDelegate = void(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                                       EdgeObjectPlacementType placementType);
  using OnEdgeObjectBoxPlacementUpdatedDelegate = void(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition);
  using OnEdgeObjectBoxPlacementFinalizedDelegate = void(Ref<Tessarel> tessarel);
  using OnEdgeObjectBoxPlacementCancelledDelegate = void(Ref<Tessarel> tessarel);
  using OnCornerObjectBoxPlacementStartedDelegate = void(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                                         CornerObjectPlacementType placementType);
  using OnCornerObjectBoxPlacementUpdatedDelegate = void(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition);
  using OnCornerObjectBoxPlacementFinalizedDelegate = void(Ref<Tessarel> tessarel);
  using OnCornerObjectBoxPlacementCancelledDelegate = void(Ref<Tessarel> tessarel);
  using OnFreeObjectSplinePlacementStartedAndUpdatedDelegate = void(Ref<Tessarel> tessarel, Vec3 worldPosition,
                                                                    FreeObjectPlacementType placementType);
  using OnFreeObjectSplinePlacementFinalizedDelegate = void(Ref<Tessarel> tessarel);
  using OnFreeObjectSplinePlacementCancelledDelegate = void(Ref<Tessarel> tessarel);

  // This event and the next two have no Raise method below: they report the active grid system,
  // the pointer state and the camera mode, which the hub keeps itself.
  GridEvent<OnActiveTessarelChangedDelegate> OnActiveTessarelChanged;
  GridEvent<OnIsMousePointerOnGridChangedDelegate> OnIsMousePointerOnGridChanged;
  GridEvent<OnActiveCameraModeChangedDelegate> OnActiveCameraModeChanged;
  // `GridEvent` keeps only the argument types of the delegate, so this is a `Signal<Ref<Tessarel>,
  // GridMode>`. Changing a delegate above therefore changes what its subscribers and its Raise
  // method must match.
  GridEvent<OnActiveGridModeChangedDelegate> OnActiveGridModeChanged;
  GridEvent<OnActiveBuildableSOChangedDelegate> OnActiveBuildableSOChanged;
  GridEvent<OnActiveVerticalGridChangedDelegate> OnActiveVerticalGridChanged;
  GridEvent<OnCellObjectValueChangedDelegate> OnCellObjectValueChanged;
  GridEvent<OnBuildableObjectPlacedDelegate> OnBuildableObjectPlaced;
  GridEvent<OnBuildableObjectSOAddedDelegate> OnBuildableObjectSOAdded;
  GridEvent<OnBuildableObjectSORemovedDelegate> OnBuildableObjectSORemoved;
  // A box placement is told in stages: the start gives the first corner and the placement type, an
  // update only the moving corner, and the two endings only the grid system. A listener that draws
  // the box has to remember the start and type itself and drop them on finalizing as well as on
  // cancelling.
  GridEvent<OnGridObjectBoxPlacementStartedDelegate> OnGridObjectBoxPlacementStarted;
  GridEvent<OnGridObjectBoxPlacementUpdatedDelegate> OnGridObjectBoxPlacementUpdated;
  GridEvent<OnGridObjectBoxPlacementFinalizedDelegate> OnGridObjectBoxPlacementFinalized;
  GridEvent<OnGridObjectBoxPlacementCancelledDelegate> OnGridObjectBoxPlacementCancelled;
  // The edge placement types are numbered differently: 2 is a wire box here but a filled box for
  // grid and corner objects. Translate between the enumerations by name, not by a cast.
  GridEvent<OnEdgeObjectBoxPlacementStartedDelegate> OnEdgeObjectBoxPlacementStarted;
  GridEvent<OnEdgeObjectBoxPlacementUpdatedDelegate> OnEdgeObjectBoxPlacementUpdated;
  GridEvent<OnEdgeObjectBoxPlacementFinalizedDelegate> OnEdgeObjectBoxPlacementFinalized;
  GridEvent<OnEdgeObjectBoxPlacementCancelledDelegate> OnEdgeObjectBoxPlacementCancelled;
  GridEvent<OnCornerObjectBoxPlacementStartedDelegate> OnCornerObjectBoxPlacementStarted;
  GridEvent<OnCornerObjectBoxPlacementUpdatedDelegate> OnCornerObjectBoxPlacementUpdated;
  GridEvent<OnCornerObjectBoxPlacementFinalizedDelegate> OnCornerObjectBoxPlacementFinalized;
  GridEvent<OnCornerObjectBoxPlacementCancelledDelegate> OnCornerObjectBoxPlacementCancelled;
  // Start and update share one event with the same arguments, so the call alone does not tell a
  // first point from a later one. A listener that cares has to note that a spline is under way and
  // clear the note on either ending.
  GridEvent<OnFreeObjectSplinePlacementStartedAndUpdatedDelegate> OnFreeObjectSplinePlacementStartedAndUpdated;
  GridEvent<OnFreeObjectSplinePlacementFinalizedDelegate> OnFreeObjectSplinePlacementFinalized;
  GridEvent<OnFreeObjectSplinePlacementCancelledDelegate> OnFreeObjectSplinePlacementCancelled;

  // Raising an event and nothing else: the console line and the bindable slot are the announcer's.
  void RaiseOnActiveGridModeChanged(Ref<Tessarel> tessarel, GridMode gridMode);
  // The events are shared by all grid systems, and the first argument of each Raise method says
  // which one changed. A subscriber that serves a single grid has to compare it.
  void RaiseOnActiveBuildableSOChanged(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  void RaiseOnActiveVerticalGridChanged(Ref<Tessarel> tessarel, int activeVerticalGridIndex);
  void RaiseOnCellObjectValueChanged(Ref<Tessarel> tessarel, Int2 cellPosition);
  void RaiseOnBuildableObjectPlaced(Ref<Tessarel> tessarel, Ref<BuildableObject> buildableObject);
  void RaiseOnBuildableObjectSOAdded(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  void RaiseOnBuildableObjectSORemoved(Ref<Tessarel> tessarel, Ref<BuildableObjectSO> buildableObjectSO);
  void RaiseOnGridObjectBoxPlacementStarted(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                            GridObjectPlacementType placementType);
  void RaiseOnGridObjectBoxPlacementUpdated(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition);
  void RaiseOnGridObjectBoxPlacementFinalized(Ref<Tessarel> tessarel);
  void RaiseOnGridObjectBoxPlacementCancelled(Ref<Tessarel> tessarel);
  void RaiseOnEdgeObjectBoxPlacementStarted(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                            EdgeObjectPlacementType placementType);
  void RaiseOnEdgeObjectBoxPlacementUpdated(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition);
  void RaiseOnEdgeObjectBoxPlacementFinalized(Ref<Tessarel> tessarel);
  void RaiseOnEdgeObjectBoxPlacementCancelled(Ref<Tessarel> tessarel);
  void RaiseOnCornerObjectBoxPlacementStarted(Ref<Tessarel> tessarel, Vec3 boxPlacementStartPosition,
                                              CornerObjectPlacementType placementType);
  void RaiseOnCornerObjectBoxPlacementUpdated(Ref<Tessarel> tessarel, Vec3 boxPlacementEndPosition);
  void RaiseOnCornerObjectBoxPlacementFinalized(Ref<Tessarel> tessarel);
  void RaiseOnCornerObjectBoxPlacementCancelled(Ref<Tessarel> tessarel);
  void RaiseOnFreeObjectSplinePlacementStartedAndUpdated(Ref<Tessarel> tessarel, Vec3 worldPosition,
                                                         FreeObjectPlacementType placementType);
  void RaiseOnFreeObjectSplinePlacementFinalized(Ref<Tessarel> tessarel);
  void RaiseOnFreeObjectSplinePlacementCancelled(Ref<Tessarel> tessarel);

  /// Hands the rectangle forms of destroying and selecting out in `TopDown` and takes them back in `ThirdPerson`.
  void SetActiveCameraMode(CameraMode cameraMode);

  // The hub has no field for the grid mode, the moving flag or the moving object, so what these
  // three calls set cannot be read back here; ask a grid system instead.
  void SetActiveGridModeInAllGrids(GridMode gridMode, bool isAToggle);
  void SetIsObjectMovingInAllGrids(bool isObjectMoving);
  void SetMovingBuildableObjectInAllGrids(Ref<BuildableObject> movingBuildableObject);

  /// A copy of the template at the position, which registers itself once its levels exist.
  void InstantiateGridSystem(Ref<Tessarel> tessarelPrefab, Vec3 worldPosition, Ref<Tessarel>& tessarel);
  /// None, and nothing made, for a template without a grid system.
  void InstantiateGridSystem(Ref<SceneObject> prefab, Vec3 worldPosition, Ref<Tessarel>& tessarel);

  // The undo history.
  using CommandList = std::vector<std::shared_ptr<ICommand>>;
  void ClearUndoCommandLinkedList();
  void ClearRedoCommandStack();
  // Taken by value, so a caller that is done with its list can move it in. Passing a copy
  // duplicates the shared pointers, not the commands behind them.
  void SetUndoCommandLinkedList(CommandList commands);
  void SetRedoCommandStack(CommandList commands);
  // Borrowed: the hub stays the owner, so do not delete the pointer or keep it beyond the hub's
  // life. It is null while no invoker is held, and even a const hub hands out an invoker that can
  // be changed.
  GridCommandInvoker* GetGridCommandInvoker() const { return _gridCommandInvoker.get(); }
  /// None without an invoker.
  const CommandList* GetUndoCommandLinkedList() const;
  // Null means that there is no invoker, which differs from an empty list, where there is an
  // invoker with nothing to redo.
  const CommandList* GetRedoCommandStack() const;

  // True only while the component exists; the reference is handed out either way.
  bool TryGetBuildableObjectDestroyer(Ref<BuildableObjectDestroyer>& destroyer) const;
  // The argument is overwritten even when the result is false, so a caller cannot keep a fallback
  // in it.
  bool TryGetBuildableObjectSelector(Ref<BuildableObjectSelector>& selector) const;
  bool TryGetBuildableObjectMover(Ref<BuildableObjectMover>& mover) const;
  bool TryGetGridBuiltObjectsManager(Ref<GridBuiltObjectsManager>& manager) const;
  bool TryGetGridSaveAndLoadManager(Ref<GridSaveAndLoadManager>& manager) const;
  bool TryGetGridHeatMapManager(Ref<GridHeatMapManager>& manager) const;
  bool TryGetGridAreaDisablerManager(Ref<GridAreaDisablerManager>& manager) const;
  bool TryGetGridAreaEnablerManager(Ref<GridAreaEnablerManager>& manager) const;
  bool TryGetBuildableGridObjectGhost(Ref<BuildableGridObjectGhost>& ghost) const;
  bool TryGetBuildableEdgeObjectGhost(Ref<BuildableEdgeObjectGhost>& ghost) const;
  bool TryGetBuildableCornerObjectGhost(Ref<BuildableCornerObjectGhost>& ghost) const;
  bool TryGetBuildableFreeObjectGhost(Ref<BuildableFreeObjectGhost>& ghost) const;

  // None until a grid system has registered. The first to register is active before the pointer
  // has touched it, so code that needs the pointer over a cell also asks
  // `GetIsMousePointerOnGrid`.
  Ref<Tessarel> GetActiveTessarel() const { return _activeTessarel; }
  /// In the order they registered; an entry whose grid system is gone is false.
  const std::vector<Ref<Tessarel>>& GetTessarelSystemsList() const { return _tessarelSystemsList; }
  LayerMask GetGridSystemLayerMask() const { return gridSystemLayerMask; }
  CameraMode GetActiveCameraMode() const { return activeCameraMode; }
  bool GetIsEnableDistanceBasedBuilding() const { return enableDistanceBasedBuilding; }
  bool GetIsAutoDisableInTopDownMode() const { return autoDisableInTopDownMode; }
  // Can be none even with distance-based building on, until a test has filled it in.
  Ref<SceneObject> GetDistanceCheckObject() const { return distanceCheckObject; }
  float GetMinimumDistance() const { return minimumDistance; }
  float GetMaximumDistance() const { return maximumDistance; }
  bool GetIsMousePointerOnGrid() const { return _isMousePointerOnGrid; }
  int GetMaxBoxPlacementObjects() const { return maxBoxPlacementObjects; }
  int GetMaxUndoRedoCount() const { return maxUndoRedoCount; }
  bool GetIsEnableEditorSafetyMessages() const { return enableEditorSafetyMessages; }
  bool GetIsEnableConsoleMessages() const { return enableConsoleMessages; }
  // Refers to the live settings, so a later change shows through it. The setter replaces all the
  // flags at once: to change one, copy this, alter the copy and pass it back.
  const ConsoleMessagesSettings& GetConsoleMessagesSettings() const { return consoleMessagesSettings; }
  bool GetIsEnableBindableEvents() const { return enableBindableEvents; }

  void SetIsEnableDistanceBasedBuilding(bool value) { enableDistanceBasedBuilding = value; }
  void SetIsAutoDisableInTopDownMode(bool value) { autoDisableInTopDownMode = value; }
  void SetDistanceCheckObject(Ref<SceneObject> value) { distanceCheckObject = value; }
  // Neither distance setter looks at the other value. A minimum of 5 with a maximum of 3 is stored
  // as given and leaves no distance that passes both.
  void SetMinimumDistance(float value) { minimumDistance = value; }
  void SetMaximumDistance(float value) { maximumDistance = value; }
  void SetEnableConsoleMessages(bool value) { enableConsoleMessages = value; }
  void SetConsoleMessagesSettings(const ConsoleMessagesSettings& value) { consoleMessagesSettings = value; }

  // Constructor and destructor are only declared here because the `unique_ptr` member needs the
  // complete `GridCommandInvoker` to destroy it. Defaulting them in the class would stop files
  // that lack that definition from compiling.
  GridManager();
  ~GridManager() override;

 private:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The order of these calls matters, since it fixes the order of the list and the first system to
  // arrive becomes the active one.
  void RegisterGridSystem(Ref<Tessarel> tessarel);
  /// Makes whichever grid system the pointer is over the active one.
  void UpdateActiveGridSystem();

  // Handed out by reference, and a registration can reallocate it. A loop that may create grid
  // systems should walk a copy or an index, and test each entry before using it.
  std::vector<Ref<Tessarel>> _tessarelSystemsList;
  Ref<Tessarel> _activeTessarel;
  bool _isMousePointerOnGrid = false;
  // Sole owner of the invoker. Commands are held by `shared_ptr`, so one that other code also
  // holds outlives its removal from the history.
  std::unique_ptr<GridCommandInvoker> _gridCommandInvoker;
  // This and the four references after it are private and have no setter; other code reads them
  // through the TryGet methods, while the ghosts and tools above are public fields.
  Ref<GridBuiltObjectsManager> _gridBuiltObjectsManager;
  Ref<GridSaveAndLoadManager> _gridSaveAndLoadManager;
  Ref<GridHeatMapManager> _gridHeatMapManager;
  Ref<GridAreaDisablerManager> _gridAreaDisablerManager;
  Ref<GridAreaEnablerManager> _gridAreaEnablerManager;
  Connection _gridSystemCreated;
};

}  // namespace velkor
