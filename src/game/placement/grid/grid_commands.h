#pragma once

#include <optional>
#include <string>

#include "engine/base/quat.h"
#include "engine/base/vector.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

class BuildableCornerObject;
class BuildableEdgeObject;
class BuildableFreeObject;
class BuildableGridObject;
class BuildableObjectDestroyer;
class SceneObject;
class Tessarel;

// The commands of the undo history: a placement and a take-off for each kind of placed object. A command keeps all it
// needs to act again, including a record of the object that it moves or takes off, so it never relies on that object
// still existing. Whatever a command makes again gets the id of the object it stands for, which is how commands
// further along the history find it: by `uniqueID`, never by reference. Placements go through the grid system's entry
// point of their kind, take-offs through the destroyer.
//
// The four kinds differ only in what places one of them, which their placement records below hold; the commands
// themselves are one place command and one take-off for all kinds.

/// How a placement treats what is in its way, and whether it is announced.
struct PlacementFlags {
  bool ignoreCustomConditions = false;
  bool ignoreReplacement = false;
  bool byPassEventsAndMessages = false;
};

/// Where and how a grid object stands: all that its grid system's single placement takes besides the flags.
struct GridObjectPlacement {
  using Object = BuildableGridObject;

  Ref<Tessarel> tessarel;  ///< none: there is nothing to place
  Int2 originCellPosition;
  Vec3 worldPosition;
  Ref<BuildableGridObjectSO> buildableGridObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;  ///< advanced by a placement
  int verticalGridIndex = 0;

  static GridObjectPlacement Of(const BuildableGridObject& object);
  void Place(PlacementFlags flags, Ref<BuildableGridObject>& placed, Ref<BuildableGridObject> original);
  static bool TakeOff(BuildableObjectDestroyer& destroyer, const std::string& uniqueID, bool byPassEventsAndMessages,
                      bool detachInstead);
};

struct EdgeObjectPlacement {
  using Object = BuildableEdgeObject;

  Ref<Tessarel> tessarel;
  Int2 originCellPosition;
  Vec3 worldPosition;  ///< the cell's world point that the placement used
  Vec3 objectOffset;
  Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  bool isObjectFlipped = false;
  CornerObjectCellDirection cornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  int verticalGridIndex = 0;

  static EdgeObjectPlacement Of(const BuildableEdgeObject& object);
  void Place(PlacementFlags flags, Ref<BuildableEdgeObject>& placed, Ref<BuildableEdgeObject> original);
  static bool TakeOff(BuildableObjectDestroyer& destroyer, const std::string& uniqueID, bool byPassEventsAndMessages,
                      bool detachInstead);
};

struct CornerObjectPlacement {
  using Object = BuildableCornerObject;

  Ref<Tessarel> tessarel;
  Int2 originCellPosition;
  Vec3 worldPosition;
  Vec3 objectOffset;
  Ref<BuildableCornerObjectSO> buildableCornerObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  EightDirectionalRotation eightDirectionalDirection = EightDirectionalRotation::North;
  float freeRotation = 0;  ///< degrees
  CornerObjectCellDirection cornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  int verticalGridIndex = 0;
  bool invokedAsSecondaryPlacement = false;  ///< placed with a merged edge

  static CornerObjectPlacement Of(const BuildableCornerObject& object);
  void Place(PlacementFlags flags, Ref<BuildableCornerObject>& placed, Ref<BuildableCornerObject> original);
  static bool TakeOff(BuildableObjectDestroyer& destroyer, const std::string& uniqueID, bool byPassEventsAndMessages,
                      bool detachInstead);
};

/// A free object takes no cell of its own and replaces nothing, so its placement reads no `ignoreReplacement`.
struct FreeObjectPlacement {
  using Object = BuildableFreeObject;

  Ref<Tessarel> tessarel;
  Vec3 worldPosition;
  Ref<BuildableFreeObjectSO> buildableFreeObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  EightDirectionalRotation eightDirectionalDirection = EightDirectionalRotation::North;
  float freeRotation = 0;
  Vec3 hitNormals;  ///< of the surface under the object
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  int verticalGridIndex = 0;

  static FreeObjectPlacement Of(const BuildableFreeObject& object);
  void Place(PlacementFlags flags, Ref<BuildableFreeObject>& placed, Ref<BuildableFreeObject> original);
  static bool TakeOff(BuildableObjectDestroyer& destroyer, const std::string& uniqueID, bool byPassEventsAndMessages,
                      bool detachInstead);
};

/// Where an object stands in the scene, to put it back there.
struct ObjectPose {
  Ref<SceneObject> parent;
  Vec3 position;
  Quat rotation;
};

/// A placement: execute places, undo takes the placed object off and puts back the object it moved, redo takes off
/// whatever now stands for it and places again with the template entry it was made with.
template <class Placement>
class PlaceBuildableObjectCommand : public ICommand {
 public:
  using Object = typename Placement::Object;

  std::string uniqueID;  ///< of the placed object; empty until a placement succeeded
  Placement placement;
  bool ignoreCustomConditions = false;
  bool ignoreReplacement = false;
  bool byPassEventsAndMessages = false;
  Ref<Object> placedObject;    ///< of the last execution or redo
  Ref<Object> originalObject;  ///< the object being moved, if any
  std::optional<RandomPrefabs> firstObjectSORandomPrefab;
  Placement originalObjectPlacement;  ///< the moved object as it was; no grid system when there is none
  /// The moved object's place in the scene when it held no cells, which its placement record cannot put back.
  std::optional<ObjectPose> originalOffGridPose;

  void Execute() override;
  void Undo() override;
  void Redo() override;

  /// The template entry after the first execution.
  const std::optional<RandomPrefabs>& GetBuildableObjectSORandomPrefab() const {
    return placement.buildableObjectSORandomPrefab;
  }

 protected:
  PlaceBuildableObjectCommand(Placement placement, PlacementFlags flags, Ref<Object> originalObject);

 private:
  PlacementFlags Flags() const { return {ignoreCustomConditions, ignoreReplacement, byPassEventsAndMessages}; }
};

/// A take-off: execute and redo take the object with the recorded id off; undo puts the record back, the very object
/// when it was only detached and still exists, else a new one made from the recorded template.
template <class Placement>
class DestroyBuildableObjectCommand : public ICommand {
 public:
  using Object = typename Placement::Object;

  std::string uniqueID;
  Ref<Object> destroyedObject;  ///< as it was when the command was made
  bool byPassEventsAndMessages = false;
  bool detachInstead = false;
  Placement placement;                   ///< where it stood
  bool isDestructionSuccessful = false;  ///< set by the first take-off that succeeded, never cleared

  DestroyBuildableObjectCommand(Ref<Object> object, bool byPassEventsAndMessages, bool detachInstead);

  void Execute() override;
  void Undo() override;
  void Redo() override { Execute(); }

  bool GetIsDestructionSuccessful() const { return isDestructionSuccessful; }
};

extern template class PlaceBuildableObjectCommand<GridObjectPlacement>;
extern template class PlaceBuildableObjectCommand<EdgeObjectPlacement>;
extern template class PlaceBuildableObjectCommand<CornerObjectPlacement>;
extern template class PlaceBuildableObjectCommand<FreeObjectPlacement>;
extern template class DestroyBuildableObjectCommand<GridObjectPlacement>;
extern template class DestroyBuildableObjectCommand<EdgeObjectPlacement>;
extern template class DestroyBuildableObjectCommand<CornerObjectPlacement>;
extern template class DestroyBuildableObjectCommand<FreeObjectPlacement>;

// Each kind's commands by name. A placement takes its record in the order of its grid system's entry point.

class CommandPlaceBuildableGridObject final : public PlaceBuildableObjectCommand<GridObjectPlacement> {
 public:
  CommandPlaceBuildableGridObject(Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition,
                                  Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                  FourDirectionalRotation fourDirectionalDirection,
                                  std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions,
                                  bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
                                  Ref<BuildableGridObject> originalBuildableGridObject);

  Ref<BuildableGridObject> GetBuildableGridObject() const { return placedObject; }
};

class CommandPlaceBuildableEdgeObject final : public PlaceBuildableObjectCommand<EdgeObjectPlacement> {
 public:
  CommandPlaceBuildableEdgeObject(Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition,
                                  Vec3 objectOffset, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                  FourDirectionalRotation fourDirectionalDirection, bool isObjectFlipped,
                                  CornerObjectCellDirection cornerObjectOriginCellDirection,
                                  std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions,
                                  bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
                                  Ref<BuildableEdgeObject> originalBuildableEdgeObject);

  Ref<BuildableEdgeObject> GetBuildableEdgeObject() const { return placedObject; }
};

class CommandPlaceBuildableCornerObject final : public PlaceBuildableObjectCommand<CornerObjectPlacement> {
 public:
  CommandPlaceBuildableCornerObject(Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition,
                                    Vec3 objectOffset, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                    FourDirectionalRotation fourDirectionalDirection,
                                    EightDirectionalRotation eightDirectionalDirection, float freeRotation,
                                    CornerObjectCellDirection cornerObjectOriginCellDirection,
                                    std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions,
                                    bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
                                    bool invokedAsSecondaryPlacement,
                                    Ref<BuildableCornerObject> originalBuildableCornerObject);

  Ref<BuildableCornerObject> GetBuildableCornerObject() const { return placedObject; }
};

class CommandPlaceBuildableFreeObject final : public PlaceBuildableObjectCommand<FreeObjectPlacement> {
 public:
  CommandPlaceBuildableFreeObject(Ref<Tessarel> tessarel, Vec3 worldPosition,
                                  Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
                                  FourDirectionalRotation fourDirectionalDirection,
                                  EightDirectionalRotation eightDirectionalDirection, float freeRotation,
                                  Vec3 hitNormals, std::optional<RandomPrefabs> randomPrefab,
                                  bool ignoreCustomConditions, int verticalGridIndex, bool byPassEventsAndMessages,
                                  Ref<BuildableFreeObject> originalBuildableFreeObject);

  Ref<BuildableFreeObject> GetBuildableFreeObject() const { return placedObject; }
};

class CommandDestroyBuildableGridObject final : public DestroyBuildableObjectCommand<GridObjectPlacement> {
 public:
  using DestroyBuildableObjectCommand::DestroyBuildableObjectCommand;
};

class CommandDestroyBuildableEdgeObject final : public DestroyBuildableObjectCommand<EdgeObjectPlacement> {
 public:
  using DestroyBuildableObjectCommand::DestroyBuildableObjectCommand;
};

class CommandDestroyBuildableCornerObject final : public DestroyBuildableObjectCommand<CornerObjectPlacement> {
 public:
  using DestroyBuildableObjectCommand::DestroyBuildableObjectCommand;
};

class CommandDestroyBuildableFreeObject final : public DestroyBuildableObjectCommand<FreeObjectPlacement> {
 public:
  using DestroyBuildableObjectCommand::DestroyBuildableObjectCommand;
};

}  // namespace velkor
