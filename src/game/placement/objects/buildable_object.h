#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/signal.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "game/placement/areas/basic_grid_area_trigger.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

class BuildableObjectDestroyer;
class BuildableObjectMover;
class BuildableObjectSelector;
class Tessarel;

/// The component on every placed object, and on the copies that the previews make, of one of four kinds. It records
/// where and how its object was placed, so that undo, the modes, the grid systems and the local save read and restore
/// that record without knowing the kind; it gives its object a `uniqueID`, by which commands and saves find it again;
/// it passes the modes' notices about itself to its bound events; and an object that a designer laid out in a scene
/// registers itself with the grid under it and makes way for a placed copy.
class BuildableObject : public Component {
 public:
  /// Of the object ray from which a scene object finds its grid.
  static constexpr float SCENE_RAY_LENGTH = INF;

  bool enableBoundEvents = false;  ///< gate of the ten events below
  Signal<> OnHoverEnterByBuildableObjectDestroyerBoundEvent;
  Signal<> OnHoverExitByBuildableObjectDestroyerBoundEvent;
  Signal<> OnHoverEnterByBuildableObjectSelectorBoundEvent;
  Signal<> OnHoverExitByBuildableObjectSelectorBoundEvent;
  Signal<> OnSelectedByBuildableObjectSelectorBoundEvent;
  Signal<> OnDeselectedByBuildableObjectSelectorBoundEvent;
  Signal<> OnHoverEnterByBuildableObjectMoverBoundEvent;
  Signal<> OnHoverExitByBuildableObjectMoverBoundEvent;
  Signal<> OnStartMovingByBuildableObjectMoverBoundEvent;
  Signal<> OnEndMovingByBuildableObjectMoverBoundEvent;

  std::string uniqueID;  ///< 36 lower-case hexadecimal characters in groups of 8-4-4-4-12, made when it wakes
  Ref<BuildableObjectDestroyer> buildableObjectDestroyer;  ///< the scene's modes, found through the hub
  Ref<BuildableObjectSelector> buildableObjectSelector;
  Ref<BuildableObjectMover> buildableObjectMover;

  // Authoring, set with the template or the scene object.
  GridAxis gridAxis = GridAxis::XZ;
  bool activateGizmos = true;  ///< the editor's aids; stored and reported only
  bool lockAutoGenerationAndValues = false;
  Vec3 objectScale;                          ///< metres along x, y and z: the footprint and the edge length in cells
  Vec3 objectCenter;                         ///< of its body, from its pivot: lifts the scene object's ray
  Vec3 objectCustomPivot;                    ///< subtracted by a grid object's footprint shift
  bool activeSceneObject = false;            ///< register with the grid under it when it starts
  int verticalGridIndex = 0;                 ///< the level that a scene object is placed on
  bool isInstantiatedByGhostObject = false;  ///< a preview's copy: never set up, inert

  // The placement record, written by the kind's set-up.
  Ref<Tessarel> occupiedGridSystem;
  int occupiedVerticalGridIndex = 0;
  float occupiedCellSize = 0;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  Vec3 objectOriginWorldPosition;
  FourDirectionalRotation objectFourDirectionalRotation = FourDirectionalRotation::North;

  void Describe(Fields& fields);

  const std::string& GetUniqueID() const { return uniqueID; }
  void SetUniqueID(std::string_view id) { uniqueID = id; }

  // The record, by virtual operations that each kind answers from its own fields. What a kind lacks reads as zero,
  // none or false, and a setter of a field that it lacks does nothing.
  virtual bool GetIsObjectBuilt() const { return static_cast<bool>(occupiedGridSystem); }
  virtual GridAxis GetGridAxis() const { return gridAxis; }
  virtual bool GetIsActivateGizmos() const { return activateGizmos; }
  virtual bool GetLockAutoGenerationAndValues() const { return lockAutoGenerationAndValues; }
  virtual Vec3 GetObjectScale() const { return objectScale; }
  virtual Vec3 GetObjectCenter() const { return objectCenter; }
  virtual Vec3 GetObjectCustomPivot() const { return objectCustomPivot; }
  virtual float GetDebugCellSize() const { return 0; }
  virtual Int2 GetObjectSizeRelativeToCellSize() const { return {}; }
  /// The scene definition comes out through `definition`.
  virtual bool GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const = 0;
  virtual void GetSceneObjectRotation(FourDirectionalRotation& fourDirectional,
                                      EightDirectionalRotation& eightDirectional, float& free) const = 0;
  virtual int GetSceneObjectVerticalGridIndex() const { return verticalGridIndex; }
  virtual bool GetIsInstantiatedByGhostObject() const { return isInstantiatedByGhostObject; }
  virtual Ref<Tessarel> GetOccupiedGridSystem() const { return occupiedGridSystem; }
  virtual int GetOccupiedVerticalGridIndex() const { return occupiedVerticalGridIndex; }
  virtual float GetOccupiedCellSize() const { return occupiedCellSize; }
  virtual Ref<BuildableObjectSO> GetBuildableObjectSO() const = 0;
  virtual std::optional<RandomPrefabs> GetBuildableObjectSORandomPrefab() const {
    return buildableObjectSORandomPrefab;
  }
  virtual Vec3 GetObjectOriginWorldPosition() const { return objectOriginWorldPosition; }
  virtual Vec3 GetObjectModifiedOriginWorldPosition() const { return objectOriginWorldPosition; }
  virtual Vec3 GetObjectOffset() const { return {}; }
  /// The cells come out through `cells`, where the kind has a list of them.
  virtual Int2 GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const = 0;
  virtual std::vector<Int2> GetObjectCellPositionList() const = 0;
  virtual CornerObjectCellDirection GetCornerObjectOriginCellDirection() const {
    return CornerObjectCellDirection::NorthEast;
  }
  virtual FourDirectionalRotation GetObjectFourDirectionalRotation() const { return objectFourDirectionalRotation; }
  virtual EightDirectionalRotation GetObjectEightDirectionalRotation() const { return EightDirectionalRotation::North; }
  virtual float GetObjectFreeRotation() const { return 0; }
  virtual bool GetIsObjectFlipped() const { return false; }
  virtual Vec3 GetObjectHitNormals() const { return {}; }
  virtual bool GetIsObjectInvokedAsSecondaryPlacement() const { return false; }

  virtual void SetGridAxis(GridAxis value) { gridAxis = value; }
  virtual void SetIsActivateGizmos(bool value) { activateGizmos = value; }
  virtual void SetLockAutoGenerationAndValues(bool value) { lockAutoGenerationAndValues = value; }
  virtual void SetObjectScale(Vec3 value) { objectScale = value; }
  virtual void SetObjectCenter(Vec3 value) { objectCenter = value; }
  virtual void SetObjectCustomPivot(Vec3 value) { objectCustomPivot = value; }
  virtual void SetDebugCellSize(float) {}
  virtual void SetObjectSizeRelativeToCellSize(Int2) {}
  virtual void SetIsActiveSceneObject(bool value) { activeSceneObject = value; }
  /// Refused, with an error, for a definition of another kind.
  virtual void SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) = 0;
  virtual void SetSceneObjectRotation(FourDirectionalRotation fourDirectional,
                                      EightDirectionalRotation eightDirectional, float free) = 0;
  virtual void SetSceneObjectVerticalGridIndex(int value) { verticalGridIndex = value; }
  virtual void SetIsInstantiatedByGhostObject(bool value) { isInstantiatedByGhostObject = value; }
  virtual void SetOccupiedGridSystem(Ref<Tessarel> value) { occupiedGridSystem = value; }
  virtual void SetOccupiedVerticalGridIndex(int value) { occupiedVerticalGridIndex = value; }
  virtual void SetOccupiedCellSize(float value) { occupiedCellSize = value; }
  /// Refused, with an error, for a definition of another kind.
  virtual void SetBuildableObjectSO(Ref<BuildableObjectSO> definition) = 0;
  virtual void SetBuildableObjectSORandomPrefab(std::optional<RandomPrefabs> value) {
    buildableObjectSORandomPrefab = value;
  }
  virtual void SetObjectOriginWorldPosition(Vec3 value) { objectOriginWorldPosition = value; }
  virtual void SetObjectModifiedOriginWorldPosition(Vec3) {}
  virtual void SetObjectOffset(Vec3) {}
  virtual void SetObjectOriginCellPosition(Int2) {}
  virtual void SetObjectCellPositionList(std::vector<Int2>) {}  // NOLINT(performance-unnecessary-value-param)
  virtual void SetCornerObjectOriginCellDirection(CornerObjectCellDirection) {}
  virtual void SetObjectFourDirectionalRotation(FourDirectionalRotation value) {
    objectFourDirectionalRotation = value;
  }
  virtual void SetObjectEightDirectionalRotation(EightDirectionalRotation) {}
  virtual void SetObjectFreeRotation(float) {}
  virtual void SetIsObjectFlipped(bool) {}
  virtual void SetObjectHitNormals(Vec3) {}
  virtual void SetIsObjectInvokedAsSecondaryPlacement(bool) {}

  /// The ray from the object's body towards its grid: down on the ground, along +z on a wall.
  bool TryGetHit(Vec3 origin, LayerMask layerMask, RayHit& hit) const;
  /// Places the scene object's definition through the grid system, where its own kind says, `height` being that of
  /// the surface under it.
  virtual void InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) = 0;

  /// Moves the object and everything below it to the definition's spawned layer, if it asks for one.
  void ApplyLayerIfNeeded();
  /// Stands the object at `position`, first lowered to level 0 where its definition does not rise with the levels,
  /// and puts it under its grid system where the definition asks.
  void StandAt(Vec3& position, const BuildableObjectSO* definition, bool onGround);
  static void SetLayerRecursive(SceneObject& object, int layer);
  /// The index of the highest layer set; 0 for none, or with the last bit set.
  static int GetHighestLayerSet(LayerMask layerMask);

  /// Lets a preview's copy notice the basic area volumes, armed with its kind, unless it carries a trigger already.
  void SetBasicGridAreaTrigger();

  /// The renderers' world bounds on and below the object, merged; zero size without any.
  Bounds CalculateBounds() const;
  /// A trigger box of the bounds, on the object.
  void AddBoxCollider(const Bounds& bounds);

  void UnsubscribeFromEvents();

  // The modes' notices, passed on when they name this very object.
  void OnHoverEnterByBuildableObjectDestroyerDelegate(Ref<BuildableObject> buildableObject);
  void OnHoverExitByBuildableObjectDestroyerDelegate(Ref<BuildableObject> buildableObject);
  void OnHoverEnterByBuildableObjectSelectorDelegate(Ref<BuildableObject> buildableObject);
  void OnHoverExitByBuildableObjectSelectorDelegate(Ref<BuildableObject> buildableObject);
  void OnSelectedByBuildableObjectSelectorDelegate(Ref<BuildableObject> buildableObject);
  void OnDeselectedByBuildableObjectSelectorDelegate(Ref<BuildableObject> buildableObject);
  void OnHoverEnterByBuildableObjectMoverDelegate(Ref<BuildableObject> buildableObject);
  void OnHoverExitByBuildableObjectMoverDelegate(Ref<BuildableObject> buildableObject);
  void OnBuildableObjectStartMovingByBuildableObjectMoverDelegate(Ref<BuildableObject> buildableObject);
  void OnBuildableObjectEndMovingByBuildableObjectMoverDelegate(Ref<BuildableObject> buildableObject);

 protected:
  BuildableObject() = default;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  /// "Buildable Grid Object: " and the like, which begins the kind's console lines.
  virtual std::string_view LogPrefix() const = 0;
  /// The kind that its basic area trigger is armed with.
  virtual BasicGridAreaTriggerInvokerType TriggerInvokerType() const = 0;
  /// Whether `definition` is of this kind's definition class; another kind is refused with an error.
  bool AcceptsDefinition(const Ref<BuildableObjectSO>& definition, bool isOfKind) const;
  /// The world bounds of the renderers on and below the object that are on none of the `excluded` layers, merged.
  Bounds RenderedBounds(LayerMask excluded) const;
  /// Keeps `definition` in the kind's own field when it is of the kind's definition class `SO`, or none at all.
  template <class SO>
  void StoreDefinition(Ref<SO>& field, const Ref<BuildableObjectSO>& definition) {
    if (AcceptsDefinition(definition, definition.Is<SO>())) field = definition.As<SO>();
  }

 private:
  Task<> LateStart();
  Task<> RegisterSceneObject();
  void PassOn(const Ref<BuildableObject>& reported, Signal<>& boundEvent);

  std::vector<Connection> _modeConnections;
};

/// A placed object of a rectangular footprint of whole cells.
class BuildableGridObject final : public BuildableObject {
 public:
  float debugCellSize = 0;
  Int2 objectSizeRelativeToCellSize;  ///< recomputed at set-up
  Ref<BuildableGridObjectSO> sceneObjectBuildableGridObjectSO;
  FourDirectionalRotation objectRotation = FourDirectionalRotation::North;  ///< of a scene object
  Ref<BuildableGridObjectSO> buildableGridObjectSO;
  Vec3 objectModifiedOriginWorldPosition;
  Int2 objectOriginCellPosition;
  std::vector<Int2> objectCellPositionList;  ///< origin first

  void Describe(Fields& fields);

  /// Its size across its plane: the occupied grid system's, or on a template the hub's active one's.
  Vec2 GetObjectTrueScale() const;
  /// As placed on a given grid system, whatever grid system it stands on or is active.
  Vec2 GetObjectTrueScaleOn(const Ref<Tessarel>& gridSystem) const;

  float GetDebugCellSize() const override { return debugCellSize; }
  Int2 GetObjectSizeRelativeToCellSize() const override { return objectSizeRelativeToCellSize; }
  bool GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const override;
  void GetSceneObjectRotation(FourDirectionalRotation& fourDirectional, EightDirectionalRotation& eightDirectional,
                              float& free) const override;
  Ref<BuildableObjectSO> GetBuildableObjectSO() const override { return buildableGridObjectSO; }
  Vec3 GetObjectModifiedOriginWorldPosition() const override { return objectModifiedOriginWorldPosition; }
  Int2 GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const override;
  std::vector<Int2> GetObjectCellPositionList() const override { return objectCellPositionList; }

  void SetDebugCellSize(float value) override { debugCellSize = value; }
  void SetObjectSizeRelativeToCellSize(Int2 value) override { objectSizeRelativeToCellSize = value; }
  void SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) override;
  void SetSceneObjectRotation(FourDirectionalRotation fourDirectional, EightDirectionalRotation eightDirectional,
                              float free) override;
  void SetBuildableObjectSO(Ref<BuildableObjectSO> definition) override;
  void SetObjectModifiedOriginWorldPosition(Vec3 value) override { objectModifiedOriginWorldPosition = value; }
  void SetObjectOriginCellPosition(Int2 value) override { objectOriginCellPosition = value; }
  void SetObjectCellPositionList(std::vector<Int2> value) override { objectCellPositionList = std::move(value); }

  /// At the centre of its first cell, with the surface's height in place of the coordinate across the plane.
  void InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) override;

  /// Makes this object the one placed on the grid system's cells: records the placement, finds the surface under its
  /// footprint, works the terrain under it, turns it and moves it from the footprint's rotated origin corner to the
  /// middle of its cells. Moving an object sets it up again.
  Ref<BuildableGridObject> SetupBuildableGridObject(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                                                    Ref<BuildableGridObjectSO> definition,
                                                    std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition,
                                                    Int2 originCellPosition, std::vector<Int2> cellPositionList,
                                                    FourDirectionalRotation rotation);
  void SetProperties(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                     Ref<BuildableGridObjectSO> definition, std::optional<RandomPrefabs> randomPrefab,
                     Vec3 originWorldPosition, Int2 originCellPosition, std::vector<Int2> cellPositionList,
                     FourDirectionalRotation rotation);
  /// The highest surface under the footprint's four corners (on a wall, the one behind its origin cell) becomes the
  /// height of the modified origin; with no surface at all the modified origin stays as it was.
  void RecalculateWorldPosition(std::optional<RayHit>& hit);
  void HandleTerrainInteractions(const std::optional<RayHit>& hit);
  void ConfigureTransform();
  void AdjustPositionBasedOnDirectionXZ(FourDirectionalRotation rotation, float cellSize);
  void AdjustPositionBasedOnDirectionXY(FourDirectionalRotation rotation, float cellSize);
  /// The footprint from the object's own axis, rounded up to whole cells; stored only on a wall's axis.
  Int2 CalculateObjectSizeRelativeToCellSize(float cellSize);

  /// As every placed object's, leaving out renderers on the layers that keep their own materials.
  Bounds CalculateBounds() const;
  /// A trigger box of the bounds in the object's own space, undoing its scale.
  void AddBoxCollider(const Bounds& bounds);

 private:
  std::string_view LogPrefix() const override { return "Buildable Grid Object: "; }
  BasicGridAreaTriggerInvokerType TriggerInvokerType() const override {
    return BasicGridAreaTriggerInvokerType::GridObject;
  }
};

/// A placed object along cell edges.
class BuildableEdgeObject final : public BuildableObject {
 public:
  float debugCellSize = 0;
  Int2 objectSizeRelativeToCellSize;
  int objectLengthRelativeToCellSize = 0;  ///< edges covered, recomputed at set-up
  Ref<BuildableEdgeObjectSO> sceneObjectBuildableEdgeObjectSO;
  FourDirectionalRotation objectRotation = FourDirectionalRotation::North;  ///< of a scene object
  bool flipEdgeObject = false;                                              ///< of a scene object
  Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO;
  Vec3 objectModifiedOriginWorldPosition;
  Vec3 objectOffset;
  std::vector<Int2> objectCellPositionList;
  std::map<Int2, EdgeObjectCellDirection> objectCellPositionDictionary;  ///< which edge of each cell it takes
  CornerObjectCellDirection cornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  bool isObjectFlipped = false;

  void Describe(Fields& fields);

  /// As the grid object's.
  Vec2 GetObjectTrueScale() const;
  /// As placed on a given grid system, whatever grid system it stands on or is active.
  Vec2 GetObjectTrueScaleOn(const Ref<Tessarel>& gridSystem) const;

  float GetDebugCellSize() const override { return debugCellSize; }
  Int2 GetObjectSizeRelativeToCellSize() const override { return objectSizeRelativeToCellSize; }
  bool GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const override;
  void GetSceneObjectRotation(FourDirectionalRotation& fourDirectional, EightDirectionalRotation& eightDirectional,
                              float& free) const override;
  Ref<BuildableObjectSO> GetBuildableObjectSO() const override { return buildableEdgeObjectSO; }
  Vec3 GetObjectModifiedOriginWorldPosition() const override { return objectModifiedOriginWorldPosition; }
  Vec3 GetObjectOffset() const override { return objectOffset; }
  Int2 GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const override;
  std::vector<Int2> GetObjectCellPositionList() const override { return objectCellPositionList; }
  CornerObjectCellDirection GetCornerObjectOriginCellDirection() const override {
    return cornerObjectOriginCellDirection;
  }
  bool GetIsObjectFlipped() const override { return isObjectFlipped; }

  void SetDebugCellSize(float value) override { debugCellSize = value; }
  void SetObjectSizeRelativeToCellSize(Int2 value) override { objectSizeRelativeToCellSize = value; }
  void SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) override;
  void SetSceneObjectRotation(FourDirectionalRotation fourDirectional, EightDirectionalRotation eightDirectional,
                              float free) override;
  void SetBuildableObjectSO(Ref<BuildableObjectSO> definition) override;
  void SetObjectModifiedOriginWorldPosition(Vec3 value) override { objectModifiedOriginWorldPosition = value; }
  void SetObjectOffset(Vec3 value) override { objectOffset = value; }
  void SetObjectCellPositionList(std::vector<Int2> value) override { objectCellPositionList = std::move(value); }
  void SetCornerObjectOriginCellDirection(CornerObjectCellDirection value) override {
    cornerObjectOriginCellDirection = value;
  }
  void SetIsObjectFlipped(bool value) override { isObjectFlipped = value; }

  void InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) override;

  /// Records the placement, stands on the surface under its start corner, turns to run towards `rotation` and, when
  /// flipped, turns about at the far end of its run so that it covers the same edges with its other face outward.
  Ref<BuildableEdgeObject> SetupBuildableEdgeObject(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                                                    Ref<BuildableEdgeObjectSO> definition,
                                                    std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition,
                                                    Vec3 offset, std::vector<Int2> cellPositionList,
                                                    std::map<Int2, EdgeObjectCellDirection> cellPositionDictionary,
                                                    CornerObjectCellDirection originCellDirection,
                                                    FourDirectionalRotation rotation, bool flipped);
  const std::map<Int2, EdgeObjectCellDirection>& GetCellPositionDictionary() const {
    return objectCellPositionDictionary;
  }
  Ref<BuildableEdgeObjectSO> GetSceneObjectBuildableEdgeObjectSO() const { return sceneObjectBuildableEdgeObjectSO; }

 private:
  void SetProperties(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                     Ref<BuildableEdgeObjectSO> definition, std::optional<RandomPrefabs> randomPrefab,
                     Vec3 originWorldPosition, Vec3 offset, std::vector<Int2> cellPositionList,
                     std::map<Int2, EdgeObjectCellDirection> cellPositionDictionary,
                     CornerObjectCellDirection originCellDirection, FourDirectionalRotation rotation, bool flipped);
  void RecalculateWorldPosition(std::optional<RayHit>& hit);
  void HandleTerrainInteractions(const std::optional<RayHit>& hit);
  void ConfigureTransform();
  void ConfigureSinglePlacementEdgeObjectFlipXZ(FourDirectionalRotation rotation, float cellSize);
  void ConfigureSinglePlacementEdgeObjectFlipXY(FourDirectionalRotation rotation, float cellSize);

  std::string_view LogPrefix() const override { return "Buildable Edge Object: "; }
  BasicGridAreaTriggerInvokerType TriggerInvokerType() const override {
    return BasicGridAreaTriggerInvokerType::EdgeObject;
  }
};

/// A placed object on a cell corner.
class BuildableCornerObject final : public BuildableObject {
 public:
  float debugCellSize = 0;
  Ref<BuildableCornerObjectSO> sceneObjectBuildableCornerObjectSO;
  FourDirectionalRotation sceneObjectFourDirectionalRotation = FourDirectionalRotation::North;
  EightDirectionalRotation sceneObjectEightDirectionalRotation = EightDirectionalRotation::North;
  float sceneObjectFreeRotation = 0;  ///< degrees
  Ref<BuildableCornerObjectSO> buildableCornerObjectSO;
  Vec3 objectModifiedOriginWorldPosition;
  Vec3 objectOffset;
  std::vector<Int2> objectCellPositionList;
  std::map<Int2, CornerObjectCellDirection> objectCellPositionsDictionary;  ///< which corner of each cell it takes
  CornerObjectCellDirection cornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  EightDirectionalRotation objectEightDirectionalRotation = EightDirectionalRotation::North;
  float objectFreeRotation = 0;                             ///< degrees
  bool objectPlacementInvokedAsSecondaryPlacement = false;  ///< it came with a merged edge

  void Describe(Fields& fields);

  float GetDebugCellSize() const override { return debugCellSize; }
  bool GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const override;
  void GetSceneObjectRotation(FourDirectionalRotation& fourDirectional, EightDirectionalRotation& eightDirectional,
                              float& free) const override;
  Ref<BuildableObjectSO> GetBuildableObjectSO() const override { return buildableCornerObjectSO; }
  Vec3 GetObjectModifiedOriginWorldPosition() const override { return objectModifiedOriginWorldPosition; }
  Vec3 GetObjectOffset() const override { return objectOffset; }
  Int2 GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const override;
  std::vector<Int2> GetObjectCellPositionList() const override { return objectCellPositionList; }
  CornerObjectCellDirection GetCornerObjectOriginCellDirection() const override {
    return cornerObjectOriginCellDirection;
  }
  EightDirectionalRotation GetObjectEightDirectionalRotation() const override { return objectEightDirectionalRotation; }
  float GetObjectFreeRotation() const override { return objectFreeRotation; }
  bool GetIsObjectInvokedAsSecondaryPlacement() const override { return objectPlacementInvokedAsSecondaryPlacement; }

  void SetDebugCellSize(float value) override { debugCellSize = value; }
  void SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) override;
  void SetSceneObjectRotation(FourDirectionalRotation fourDirectional, EightDirectionalRotation eightDirectional,
                              float free) override;
  void SetBuildableObjectSO(Ref<BuildableObjectSO> definition) override;
  void SetObjectModifiedOriginWorldPosition(Vec3 value) override { objectModifiedOriginWorldPosition = value; }
  void SetObjectOffset(Vec3 value) override { objectOffset = value; }
  void SetObjectCellPositionList(std::vector<Int2> value) override { objectCellPositionList = std::move(value); }
  void SetCornerObjectOriginCellDirection(CornerObjectCellDirection value) override {
    cornerObjectOriginCellDirection = value;
  }
  void SetObjectEightDirectionalRotation(EightDirectionalRotation value) override {
    objectEightDirectionalRotation = value;
  }
  void SetObjectFreeRotation(float value) override { objectFreeRotation = value; }
  void SetIsObjectInvokedAsSecondaryPlacement(bool value) override {
    objectPlacementInvokedAsSecondaryPlacement = value;
  }

  void InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) override;

  /// Records the placement, stands on the surface under its corner point and turns by its definition's rotation type.
  Ref<BuildableCornerObject> SetupBuildableCornerObject(
      Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize, Ref<BuildableCornerObjectSO> definition,
      std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition, Vec3 offset,
      std::vector<Int2> cellPositionList, std::map<Int2, CornerObjectCellDirection> cellPositionDictionary,
      CornerObjectCellDirection originCellDirection, FourDirectionalRotation fourDirectionalRotation,
      EightDirectionalRotation eightDirectionalRotation, float freeRotation, bool invokedAsSecondaryPlacement);
  const std::map<Int2, CornerObjectCellDirection>& GetCellPositionDictionary() const {
    return objectCellPositionsDictionary;
  }
  Ref<BuildableCornerObjectSO> GetSceneObjectBuildableCornerObjectSO() const {
    return sceneObjectBuildableCornerObjectSO;
  }

 private:
  void SetProperties(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                     Ref<BuildableCornerObjectSO> definition, std::optional<RandomPrefabs> randomPrefab,
                     Vec3 originWorldPosition, Vec3 offset, std::vector<Int2> cellPositionList,
                     std::map<Int2, CornerObjectCellDirection> cellPositionDictionary,
                     CornerObjectCellDirection originCellDirection, FourDirectionalRotation fourDirectionalRotation,
                     EightDirectionalRotation eightDirectionalRotation, float freeRotation,
                     bool invokedAsSecondaryPlacement);
  void RecalculateWorldPosition(std::optional<RayHit>& hit);
  void HandleTerrainInteractions(const std::optional<RayHit>& hit);
  void ConfigureTransform();

  std::string_view LogPrefix() const override { return "Buildable Corner Object: "; }
  BasicGridAreaTriggerInvokerType TriggerInvokerType() const override {
    return BasicGridAreaTriggerInvokerType::CornerObject;
  }
};

/// A placed object that stands anywhere, in the free-object list of the cell under it.
class BuildableFreeObject final : public BuildableObject {
 public:
  Ref<BuildableFreeObjectSO> sceneObjectBuildableFreeObjectSO;
  FourDirectionalRotation sceneObjectFourDirectionalRotation = FourDirectionalRotation::North;
  EightDirectionalRotation sceneObjectEightDirectionalRotation = EightDirectionalRotation::North;
  float sceneObjectFreeRotation = 0;  ///< degrees
  Ref<BuildableFreeObjectSO> buildableFreeObjectSO;
  Int2 occupiedCellPosition;
  EightDirectionalRotation objectEightDirectionalRotation = EightDirectionalRotation::North;
  float objectFreeRotation = 0;  ///< degrees
  Vec3 objectHitNormals;         ///< of the surface under it

  void Describe(Fields& fields);

  bool GetIsActiveSceneObject(Ref<BuildableObjectSO>& definition) const override;
  void GetSceneObjectRotation(FourDirectionalRotation& fourDirectional, EightDirectionalRotation& eightDirectional,
                              float& free) const override;
  Ref<BuildableObjectSO> GetBuildableObjectSO() const override { return buildableFreeObjectSO; }
  Int2 GetObjectOriginCellPosition(std::optional<std::vector<Int2>>& cells) const override;
  std::vector<Int2> GetObjectCellPositionList() const override { return {occupiedCellPosition}; }
  EightDirectionalRotation GetObjectEightDirectionalRotation() const override { return objectEightDirectionalRotation; }
  float GetObjectFreeRotation() const override { return objectFreeRotation; }
  Vec3 GetObjectHitNormals() const override { return objectHitNormals; }

  void SetSceneObjectBuildableObjectSO(Ref<BuildableObjectSO> definition) override;
  void SetSceneObjectRotation(FourDirectionalRotation fourDirectional, EightDirectionalRotation eightDirectional,
                              float free) override;
  void SetBuildableObjectSO(Ref<BuildableObjectSO> definition) override;
  void SetObjectOriginCellPosition(Int2 value) override { occupiedCellPosition = value; }
  void SetObjectEightDirectionalRotation(EightDirectionalRotation value) override {
    objectEightDirectionalRotation = value;
  }
  void SetObjectFreeRotation(float value) override { objectFreeRotation = value; }
  void SetObjectHitNormals(Vec3 value) override { objectHitNormals = value; }

  void InvokeBuildableObjectPlacement(Ref<Tessarel> gridSystem, Vec3 worldPosition, float height) override;

  /// Records the placement and stands at the point it was given, turned by its rotation type, along a spline's
  /// heading, or facing the surface's normal.
  Ref<BuildableFreeObject> SetupBuildableFreeObject(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                                                    Ref<BuildableFreeObjectSO> definition,
                                                    std::optional<RandomPrefabs> randomPrefab, Vec3 originWorldPosition,
                                                    Int2 cellPosition, FourDirectionalRotation fourDirectionalRotation,
                                                    EightDirectionalRotation eightDirectionalRotation,
                                                    float freeRotation, Vec3 hitNormals);
  Ref<BuildableFreeObjectSO> GetSceneObjectBuildableFreeObjectSO() const { return sceneObjectBuildableFreeObjectSO; }

 private:
  void SetProperties(Ref<Tessarel> gridSystem, int verticalGridIndex, float cellSize,
                     Ref<BuildableFreeObjectSO> definition, std::optional<RandomPrefabs> randomPrefab,
                     Vec3 originWorldPosition, Int2 cellPosition, FourDirectionalRotation fourDirectionalRotation,
                     EightDirectionalRotation eightDirectionalRotation, float freeRotation, Vec3 hitNormals);
  void HandleTerrainInteractions();
  void ConfigureTransform();

  std::string_view LogPrefix() const override { return "Buildable Free Object: "; }
  BasicGridAreaTriggerInvokerType TriggerInvokerType() const override {
    return BasicGridAreaTriggerInvokerType::FreeObject;
  }
};

/// Carries no behaviour: a marker that authoring tools put on a placeable template.
class BuildableObjectConfigurator final : public Component {
 public:
  void Describe(Fields&) {}
};

// Rules that the kinds share in their set-up.

/// The height of a level nearest above or below `height`, when the definition snaps to levels on custom surfaces:
/// up once it is the threshold's share of a level above the one below. `gridHeight` is the grid system's base, on
/// its own depth axis.
float GetClosestVerticalGridSnappingHeight(bool snapToTheClosestVerticalGridHeight,
                                           float minimumHeightThresholdPercentage, LayerMask customSurfaceLayerMask,
                                           float gridHeight, float height, float verticalGridHeight);

/// Where an object stands once it is moved back towards level 0, when its definition does not raise objects with the
/// levels: down on the ground, along +z on a wall, by the level's height.
Vec3 LoweredToFirstLevel(bool raiseObjectWithVerticalGrids, bool onGround, Vec3 position, float verticalGridHeight,
                         int verticalGridIndex);

/// Whether a grid system lays its cells on the ground, rather than on a wall.
bool IsOnGroundPlane(const Ref<Tessarel>& gridSystem);
/// The layers a placed object stands on: its definition's own surfaces and the grid systems'.
LayerMask PlacementSurfaceMask(const BuildableObjectSO& definition);

/// The name with every "(Clone)" taken out, trimmed.
std::string CleanedObjectName(std::string_view name);

/// A new 128-bit random identifier in its text form.
std::string NewUniqueID();

}  // namespace velkor
