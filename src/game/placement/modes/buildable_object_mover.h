#pragma once

#include <optional>

#include "engine/base/quat.h"
#include "engine/scene/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/layers.h"
#include "game/placement/grid/grid_commands.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/modes/mode_pointer.h"

namespace velkor {

class BuildableObject;
class BuildableObjectSO;
class GridManager;
class Tessarel;

/// The move mode: picks a placed object up, hands every grid system its definition, rotation and template so that the
/// preview shows it under the pointer, and lets the ordinary placement put the very same object down elsewhere. A
/// cancel puts it back where it was; so does a change to a grid mode other than build and move.
///
/// The pick-up is a detachment, never recorded; the drop is an ordinary placement and is recorded as one.
class BuildableObjectMover final : public Component {
 public:
  MovableBuildableObjectType movableObjectType = MovableBuildableObjectType::All;
  LayerMask movableObjectsLayerMask;  ///< what the pointer ray hits
  bool blockMoveInGridModeDefault = true;
  bool blockMoveInGridModeBuild = true;
  bool blockMoveInGridModeDestroy = true;
  bool blockMoveInSGridModeSelect = true;
  bool blockMoveInGridModeMove = false;

  Ref<Tessarel> activeTessarel;
  Ref<GridManager> gridManager;

  // What the placed objects hear. Each names the placed object concerned.
  using OnBuildableObjectHoverEnterDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectHoverExitDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectHoverEnterDelegate> OnBuildableObjectHoverEnter;
  GridEvent<OnBuildableObjectHoverExitDelegate> OnBuildableObjectHoverExit;
  using OnBuildableObjectStartMovingDelegate = void(Ref<BuildableObject> buildableObject);
  using OnBuildableObjectEndMovingDelegate = void(Ref<BuildableObject> buildableObject);
  GridEvent<OnBuildableObjectStartMovingDelegate> OnBuildableObjectStartMoving;
  /// Dropped or put back; not raised when nothing was carried.
  GridEvent<OnBuildableObjectEndMovingDelegate> OnBuildableObjectEndMoving;

  void Describe(Fields& fields);

  /// Picks up the eligible object under the pointer.
  void SetInputStartMoveBuildableObject();
  /// Picks up a given object; the select mode says so, and the grids go back to its mode afterwards.
  void StartMovingObject(Ref<BuildableObject> buildableObject, bool invokedByBuildableObjectSelector);
  /// Ends the hover and puts the carried object back, in move mode.
  void SetInputObjectMovingReset();
  /// The same without going back to move mode.
  void SetInputGridModeReset();

  Ref<BuildableObject> GetMovingObject() const { return movingObject; }
  bool GetIsMovingStarted() const { return isMovingStarted; }
  /// Where the carried object stood before it was picked up: its parent, position and rotation. None when nothing is
  /// carried.
  std::optional<ObjectPose> GetMovingObjectOriginalPose() const;
  bool IsMovingBlockedByActiveGridMode(GridMode gridMode) const;
  bool IsMovingBlockedByMovableObjectType(const Ref<BuildableObject>& buildableObject) const;

 private:
  /// A carried definition's own placement values, written back once its move has settled.
  struct OriginalValues {
    GridObjectPlacementType grid = GridObjectPlacementType::SinglePlacement;
    EdgeObjectPlacementType edge = EdgeObjectPlacementType::SinglePlacement;
    CornerObjectPlacementType corner = CornerObjectPlacementType::SinglePlacement;
    FreeObjectPlacementType free = FreeObjectPlacementType::SinglePlacement;
    bool edgeMergeWithCorner = false;
  };

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  Task<> LateStart();
  bool PassesModeGate(const Ref<Tessarel>& tessarel) const;
  void UpdateMoveHover();
  void InvokeMoveBuildableObject();
  void ResetIndividualSelection();
  void CacheMovingObjectOriginalValues(const Ref<BuildableObjectSO>& definition);
  void SetBuildableObject(Tessarel& tessarel, const Ref<BuildableObject>& object);
  void OnBuildableObjectPlaced(Ref<Tessarel> tessarel, Ref<BuildableObject> buildableObject);
  void OnActiveGridModeChanged(GridMode gridMode);
  /// Ends the move begun as carry number `carry`, at the end of the frame. A carry begun since owns the move state, and
  /// the values of its definition when it is the same one.
  Task<> LateSetOriginalObjectValues(Ref<BuildableObjectSO> definition, OriginalValues values, int carry);
  void StartSettling(const Ref<BuildableObjectSO>& definition);
  void ResetMovingObject(bool invokedByGridModeReset);
  bool ResetMovingBuildableGridObject(const Ref<BuildableObject>& object);
  bool ResetMovingBuildableEdgeObject(const Ref<BuildableObject>& object);
  bool ResetMovingBuildableCornerObject(const Ref<BuildableObject>& object);
  bool ResetMovingBuildableFreeObject(const Ref<BuildableObject>& object);
  /// After a refused put-back: back where it stood, in its own cells where they are free, and listed again.
  void RestoreRefusedObject(const Ref<BuildableObject>& object);

  // NOLINTBEGIN(readability-identifier-naming): the names that the record gives these
  Ref<BuildableObject> movingObject;
  bool isMovingStarted = false;
  bool isMovingStartedByBuildableObjectSelector = false;
  GridObjectPlacementType originalGridObjectPlacementType = GridObjectPlacementType::SinglePlacement;
  EdgeObjectPlacementType originalEdgeObjectPlacementType = EdgeObjectPlacementType::SinglePlacement;
  CornerObjectPlacementType originalCornerObjectPlacementType = CornerObjectPlacementType::SinglePlacement;
  FreeObjectPlacementType originalFreeObjectPlacementType = FreeObjectPlacementType::SinglePlacement;
  bool isOriginalBuildableEdgeObjectMergeWithBuildableCornerObject = false;
  // NOLINTEND(readability-identifier-naming)
  ObjectPose _originalPose;  ///< of the carried object, so that a put-back the grid refuses leaves it as it was
  int _carry = 0;            ///< counts the pick-ups
  /// A definition whose move has ended and whose own values are not written back yet, with those values.
  Ref<BuildableObjectSO> _settlingDefinition;
  OriginalValues _settlingValues;
  mode_pointer::ObjectHover _hover;
  Connection _activeTessarelChanged;
  Connection _activeGridModeChanged;
  Connection _placed;
};

}  // namespace velkor
