#pragma once

#include <vector>

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/modes/mode_pointer.h"

namespace velkor {

class BuildableObject;
class BuildableObjectDestroyer;
class GridManager;
class Tessarel;

/// The select mode: keeps the selected placed objects, picked by a click (several while the multi-select input is
/// held) or by a rectangle dragged on the screen, and acts on them: turns them a step or continuously, flips edges,
/// destroys them, moves the one selected, or copies the first one's definition into build mode. It can also move a
/// marker to the cell under the pointer.
///
/// Turning a grid or edge object takes it off its cells and places it again about the middle of its footprint, so a
/// unit of several cells keeps its place; one that fits in no turn stays as it was.
class BuildableObjectSelector final : public Component {
 public:
  SelectionMode selectionMode = SelectionMode::IndividualAndArea;
  float areaSelectionPadding = 10;  ///< screen pixels added to every side of the dragged rectangle
  SelectableBuildableObjectType SelectableObjectType = SelectableBuildableObjectType::All;
  LayerMask selectableObjectsLayerMask;  ///< what the pointer ray hits and the rectangle takes
  Ref<SceneObject> screenSpaceSelector;  ///< the rectangle's overlay; its first child is the box
  Color selectorColor{0, 0, 0, 0};
  bool enableHoldToMultiSelect = true;
  bool enableSelectedObjectRotation = true;
  bool enableSelectedObjectsDestruction = true;
  bool enableSelectedObjectCopy = true;
  bool enableSelectedObjectMoving = true;
  bool blockSelectionInGridModeDefault = true;
  bool blockSelectionInGridModeBuild = true;
  bool blockSelectionInGridModeDestroy = true;
  bool blockSelectionInGridModeSelect = false;
  bool blockSelectionInGridModeMove = true;
  bool enableGridCellIndicator = false;
  Ref<SceneObject> gridCellIndicatorPrefab;
  float indicatorMoveSpeed = 25;  ///< per second: the share of the way that the marker goes in a frame
  bool lockIndicatorAtFirstGrid = false;
  LayerMask indicatorCustomSurfaceLayerMask;
  bool disableInidicatorInGridModeNone = false;
  bool disableInidicatorInGridModeBuild = false;
  bool disableInidicatorInGridModeDestroy = false;
  bool disableInidicatorInGridModeSelect = false;
  bool disableInidicatorInGridModeMove = false;

  Ref<Tessarel> activeTessarel;
  Ref<GridManager> gridManager;

  // What the placed objects, the hierarchy and the building options hear. Each names the placed object concerned.
  using OnBuildableObjectHoverEnterDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectHoverExitDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectHoverEnterDelegate> OnBuildableObjectHoverEnter;
  GridEvent<OnBuildableObjectHoverExitDelegate> OnBuildableObjectHoverExit;
  using OnBuildableObjectSelectedDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectDeselectedDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectSelectedDelegate> OnBuildableObjectSelected;
  GridEvent<OnBuildableObjectDeselectedDelegate> OnBuildableObjectDeselected;

  void Describe(Fields& fields);
  void SetSelectionMode(SelectionMode mode) { selectionMode = mode; }

  void SetInputSelectBuildableObject();
  void SetInputSelectBuildableObjectComplete();
  /// Adds a given object to the selection, when the mode gate on its grid and the kind filter pass.
  void SetInputSelectBuildableObject(Ref<BuildableObject> buildableObject);
  void SetInputMultiSelection();
  void SetInputMultiSelectionComplete();
  void SetInputSelectionDestroy();
  void SetInputSelectionMove();
  void SetInputSelectionCopy();
  void SetInputSelectedBuildableObjectClockwiseRotation();
  void SetInputSelectedBuildableObjectCounterClockwiseRotation();
  /// Of the direction only y counts: above 0 clockwise, below counter-clockwise.
  void SetInputSelectedBuildableObjectRotationScroll(Vec2 direction);
  void SetInputSelectedBuildableObjectClockwiseRotationComplete();
  void SetInputSelectedBuildableObjectCounterClockwiseRotationComplete();
  void SetInputSelectedBuildableObjectRotationScrollComplete();
  void SetInputSelectedBuildableEdgeObjectFlip();
  /// Ends all hovering and empties the selection.
  void SetInputGridModeReset();
  void SetInputAreaSelectionReset();

  /// By reference; later changes show through.
  const std::vector<Ref<BuildableObject>>& GetSelectedBuildableObjectsList() const { return selectedObjectsList; }
  const std::vector<Ref<BuildableObject>>& GetSelectionHoveredBuildableObjectsList() const {
    return hoveredObjectsList;
  }
  bool GetGridCellIndicatorActiveSelf() const;
  void SetGridCellIndicatorActiveSelf(bool active);
  bool TryGetGridCellIndicator(Ref<SceneObject>& indicator) const;
  bool IsSelectionBlockedByActiveGridMode(GridMode gridMode) const;
  bool IsSelectionBlockedBySelectableObjectType(const Ref<BuildableObject>& buildableObject) const;

 private:
  enum class Turn { Clockwise, CounterClockwise };

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  Task<> LateStart();
  bool PassesModeGate(const Ref<Tessarel>& tessarel) const;
  bool IsSelected(const Ref<BuildableObject>& object) const;
  bool IsAreaCandidate(const Ref<BuildableObject>& object) const;
  /// What the rectangle takes and tells: it leaves the selected objects as they are while it is dragged.
  mode_pointer::ScreenRectangle::Rules RectangleRules();

  void UpdateIndividualSelectionHover();
  void UpdateSelectionKeyHodling();
  void UpdateScreenSpaceSelectionVisuals();
  void InvokeSelectBuildableObject();
  void SelectBuildableObject(const Ref<BuildableObject>& object);
  void Deselect(const Ref<BuildableObject>& object);
  /// Every entry, the last first, each with its deselected notice.
  void DeselectAll();
  void ResetAreaSelection();
  void ResetIndividualSelection(bool keepSelection = false);

  void InitiateSelectedBuildableObjectRotation(Turn turn);
  Ref<BuildableObject> RotateSelectedBuildableGridObject(const Ref<BuildableObject>& object, Turn turn,
                                                         BuildableObjectDestroyer& destroyer);
  Ref<BuildableObject> RotateSelectedBuildableEdgeObject(const Ref<BuildableObject>& object, Turn turn,
                                                         BuildableObjectDestroyer& destroyer);
  void RotateSelectedBuildableCornerObject(const Ref<BuildableObject>& object, Turn turn);
  void RotateSelectedBuildableFreeObject(const Ref<BuildableObject>& object, Turn turn);
  Ref<BuildableObject> FlipBuildableEdgeObject(const Ref<BuildableObject>& object, BuildableObjectDestroyer& destroyer);
  void RecalculateSelectedObjectsList(std::vector<Ref<BuildableObject>> objects);
  Task<> LateSubscribeToOnBuildableObjectSelected(Ref<BuildableObject> object);
  void UpdateRotationKeyHolding();
  void FreeRotateClockwise(const Ref<BuildableObject>& object);
  void FreeRotateCounterClockwise(const Ref<BuildableObject>& object);
  void SetFreeRotation(const Ref<BuildableObject>& object, float degrees);

  void InitializeGridCellIndicator();
  void UpdateGridCellIndicatorActiveSelf(GridMode gridMode);
  void UpdateGridCellIndicatorPosition();
  Vec3 CalculateSnappingPositionXZ();
  Vec3 CalculateSnappingPositionXY();
  void InitializeScreenSpaceSelector();

  // NOLINTBEGIN(readability-identifier-naming): the names that the record gives these
  Ref<SceneObject> gridCellIndicator;
  Vec3 previousGridCellIndicatorWorldPosition{-99999, -99999, -99999};
  bool isSelectionKeyHolding = false;
  bool isMultiSelectionKeyHolding = false;
  bool isClockwiseRotationKeyHolding = false;
  bool isCounterClockwiseRotationKeyHolding = false;
  std::vector<Ref<BuildableObject>> freeRotateBuildableList;
  std::vector<Ref<BuildableObject>> selectedObjectsList;
  std::vector<Ref<BuildableObject>> hoveredObjectsList;
  // NOLINTEND(readability-identifier-naming)
  mode_pointer::ObjectHover _hover;
  mode_pointer::ScreenRectangle _rectangle;
  Connection _activeTessarelChanged;
  Connection _activeGridModeChanged;
};

}  // namespace velkor
