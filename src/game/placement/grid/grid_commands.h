#pragma once

#include <optional>
#include <string>

#include "engine/base/vector.h"
#include "game/placement/grid/grid_command_invoker.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

class BuildableCornerObject;
class BuildableEdgeObject;
class BuildableFreeObject;
class BuildableGridObject;
class Tessarel;

// The commands of the undo history: a placement and a take-off for each kind of placed object. A command keeps all it
// needs to act again, including a record of the object that it moves or takes off, so it never relies on that object
// still existing. Whatever a command makes again gets the id of the object it stands for, which is how commands
// further along the history find it: by `uniqueID`, never by reference. Placements go through the grid system's entry
// point of their kind, take-offs through the destroyer.

class CommandPlaceBuildableGridObject final : public ICommand {
 public:
  std::string uniqueID;  ///< of the placed object; empty until a placement succeeded
  Ref<Tessarel> tessarel;
  Int2 originCellPosition;
  Vec3 worldPosition;
  Ref<BuildableGridObjectSO> buildableGridObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;  ///< advanced by the first execution
  bool ignoreCustomConditions = false;
  bool ignoreReplacement = false;
  int verticalGridIndex = 0;
  bool byPassEventsAndMessages = false;
  Ref<BuildableGridObject> buildableGridObject;          ///< of the last execution or redo
  Ref<BuildableGridObject> originalBuildableGridObject;  ///< the object being moved, if any
  std::optional<RandomPrefabs> firstObjectSORandomPrefab;
  // The moved object as it was.
  Ref<Tessarel> originalObjectTessarel;
  Int2 originalObjectOriginCellPosition;
  Vec3 originalObjectWorldPosition;
  Ref<BuildableGridObjectSO> originalObjectBuildableGridObjectSO;
  FourDirectionalRotation originalObjectFourDirectionalDirection = FourDirectionalRotation::North;
  std::optional<RandomPrefabs> originalObjectBuildableObjectSORandomPrefab;
  int originalObjectVerticalGridIndex = 0;

  CommandPlaceBuildableGridObject(Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition,
                                  Ref<BuildableGridObjectSO> buildableGridObjectSO,
                                  FourDirectionalRotation fourDirectionalDirection,
                                  std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions,
                                  bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
                                  Ref<BuildableGridObject> originalBuildableGridObject);

  void Execute() override;
  void Undo() override;
  void Redo() override;

  Ref<BuildableGridObject> GetBuildableGridObject() const { return buildableGridObject; }
  const std::optional<RandomPrefabs>& GetBuildableObjectSORandomPrefab() const { return buildableObjectSORandomPrefab; }
};

class CommandPlaceBuildableEdgeObject final : public ICommand {
 public:
  std::string uniqueID;
  Ref<Tessarel> tessarel;
  Int2 originCellPosition;
  Vec3 worldPosition;  ///< the cell's world point that the placement used
  Vec3 objectOffset;
  Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  bool isObjectFlipped = false;
  CornerObjectCellDirection cornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  bool ignoreCustomConditions = false;
  bool ignoreReplacement = false;
  int verticalGridIndex = 0;
  bool byPassEventsAndMessages = false;
  Ref<BuildableEdgeObject> buildableEdgeObject;
  Ref<BuildableEdgeObject> originalBuildableEdgeObject;
  std::optional<RandomPrefabs> firstObjectSORandomPrefab;
  Ref<Tessarel> originalObjectTessarel;
  Int2 originalObjectOriginCellPosition;
  Vec3 originalObjectWorldPosition;
  Vec3 originalObjectOffset;
  Ref<BuildableEdgeObjectSO> originalObjectBuildableEdgeObjectSO;
  FourDirectionalRotation originalObjectFourDirectionalDirection = FourDirectionalRotation::North;
  bool isOriginalObjectFlipped = false;
  CornerObjectCellDirection originalCornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  std::optional<RandomPrefabs> originalObjectBuildableObjectSORandomPrefab;
  int originalObjectVerticalGridIndex = 0;

  CommandPlaceBuildableEdgeObject(Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition,
                                  Vec3 objectOffset, Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO,
                                  FourDirectionalRotation fourDirectionalDirection, bool isObjectFlipped,
                                  CornerObjectCellDirection cornerObjectOriginCellDirection,
                                  std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions,
                                  bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
                                  Ref<BuildableEdgeObject> originalBuildableEdgeObject);

  void Execute() override;
  void Undo() override;
  void Redo() override;

  Ref<BuildableEdgeObject> GetBuildableEdgeObject() const { return buildableEdgeObject; }
  const std::optional<RandomPrefabs>& GetBuildableObjectSORandomPrefab() const { return buildableObjectSORandomPrefab; }
};

class CommandPlaceBuildableCornerObject final : public ICommand {
 public:
  std::string uniqueID;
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
  bool ignoreCustomConditions = false;
  bool ignoreReplacement = false;
  int verticalGridIndex = 0;
  bool byPassEventsAndMessages = false;
  Ref<BuildableCornerObject> buildableCornerObject;
  Ref<BuildableCornerObject> originalBuildableCornerObject;
  bool invokedAsSecondaryPlacement = false;  ///< placed with a merged edge
  std::optional<RandomPrefabs> firstObjectSORandomPrefab;
  Ref<Tessarel> originalObjectTessarel;
  Int2 originalObjectOriginCellPosition;
  Vec3 originalObjectWorldPosition;
  Vec3 originalObjectOffset;
  Ref<BuildableCornerObjectSO> originalObjectBuildableCornerObjectSO;
  FourDirectionalRotation originalObjectFourDirectionalDirection = FourDirectionalRotation::North;
  EightDirectionalRotation originalObjectEightDirectionalDirection = EightDirectionalRotation::North;
  float originalObjectfreeRotation = 0;
  CornerObjectCellDirection originalCornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  std::optional<RandomPrefabs> originalObjectBuildableObjectSORandomPrefab;
  int originalObjectVerticalGridIndex = 0;
  bool originalObjectInvokedAsSecondaryPlacement = false;

  CommandPlaceBuildableCornerObject(Ref<Tessarel> tessarel, Int2 originCellPosition, Vec3 worldPosition,
                                    Vec3 objectOffset, Ref<BuildableCornerObjectSO> buildableCornerObjectSO,
                                    FourDirectionalRotation fourDirectionalDirection,
                                    EightDirectionalRotation eightDirectionalDirection, float freeRotation,
                                    CornerObjectCellDirection cornerObjectOriginCellDirection,
                                    std::optional<RandomPrefabs> randomPrefab, bool ignoreCustomConditions,
                                    bool ignoreReplacement, int verticalGridIndex, bool byPassEventsAndMessages,
                                    bool invokedAsSecondaryPlacement,
                                    Ref<BuildableCornerObject> originalBuildableCornerObject);

  void Execute() override;
  void Undo() override;
  void Redo() override;

  Ref<BuildableCornerObject> GetBuildableCornerObject() const { return buildableCornerObject; }
  const std::optional<RandomPrefabs>& GetBuildableObjectSORandomPrefab() const { return buildableObjectSORandomPrefab; }
};

class CommandPlaceBuildableFreeObject final : public ICommand {
 public:
  std::string uniqueID;
  Ref<Tessarel> tessarel;
  Vec3 worldPosition;
  Ref<BuildableFreeObjectSO> buildableFreeObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  EightDirectionalRotation eightDirectionalDirection = EightDirectionalRotation::North;
  float freeRotation = 0;
  Vec3 hitNormals;  ///< of the surface under the object
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  bool ignoreCustomConditions = false;
  int verticalGridIndex = 0;
  bool byPassEventsAndMessages = false;
  Ref<BuildableFreeObject> buildableFreeObject;
  Ref<BuildableFreeObject> originalBuildableFreeObject;
  std::optional<RandomPrefabs> firstObjectSORandomPrefab;
  Ref<Tessarel> originalObjectTessarel;
  Vec3 originalObjectWorldPosition;
  Ref<BuildableFreeObjectSO> originalObjectBuildableFreeObjectSO;
  FourDirectionalRotation originalObjectFourDirectionalDirection = FourDirectionalRotation::North;
  EightDirectionalRotation originalObjectEightDirectionalDirection = EightDirectionalRotation::North;
  float originalObjectFreeRotation = 0;
  Vec3 originalObjectHitNormals;
  std::optional<RandomPrefabs> originalObjectBuildableObjectSORandomPrefab;
  int originalObjectVerticalGridIndex = 0;

  CommandPlaceBuildableFreeObject(Ref<Tessarel> tessarel, Vec3 worldPosition,
                                  Ref<BuildableFreeObjectSO> buildableFreeObjectSO,
                                  FourDirectionalRotation fourDirectionalDirection,
                                  EightDirectionalRotation eightDirectionalDirection, float freeRotation,
                                  Vec3 hitNormals, std::optional<RandomPrefabs> randomPrefab,
                                  bool ignoreCustomConditions, int verticalGridIndex, bool byPassEventsAndMessages,
                                  Ref<BuildableFreeObject> originalBuildableFreeObject);

  void Execute() override;
  void Undo() override;
  void Redo() override;

  Ref<BuildableFreeObject> GetBuildableFreeObject() const { return buildableFreeObject; }
  const std::optional<RandomPrefabs>& GetBuildableObjectSORandomPrefab() const { return buildableObjectSORandomPrefab; }
};

// Take-offs. Execute and redo take the object with the recorded id off; undo puts the record back, the very object
// when it was only detached and still exists, else a new one made from the recorded template.

class CommandDestroyBuildableGridObject final : public ICommand {
 public:
  std::string uniqueID;
  Ref<BuildableGridObject> buildableGridObject;  ///< as it was when the command was made
  bool byPassEventsAndMessages = false;
  bool detachInstead = false;
  Ref<Tessarel> tessarel;
  Int2 originCellPosition;
  Vec3 worldPosition;
  Ref<BuildableGridObjectSO> buildableGridObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  int verticalGridIndex = 0;
  bool isDestructionSuccessful = false;  ///< set by the first take-off that succeeded, never cleared

  CommandDestroyBuildableGridObject(Ref<BuildableGridObject> buildableGridObject, bool byPassEventsAndMessages,
                                    bool detachInstead);

  void Execute() override;
  void Undo() override;
  void Redo() override { Execute(); }

  bool GetIsDestructionSuccessful() const { return isDestructionSuccessful; }
};

class CommandDestroyBuildableEdgeObject final : public ICommand {
 public:
  std::string uniqueID;
  Ref<BuildableEdgeObject> buildableEdgeObject;
  bool byPassEventsAndMessages = false;
  bool detachInstead = false;
  Ref<Tessarel> tessarel;
  Int2 originCellPosition;
  Vec3 objectOffset;
  Vec3 worldPosition;
  Ref<BuildableEdgeObjectSO> buildableEdgeObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  bool isObjectFlipped = false;
  CornerObjectCellDirection cornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  int verticalGridIndex = 0;
  bool isDestructionSuccessful = false;

  CommandDestroyBuildableEdgeObject(Ref<BuildableEdgeObject> buildableEdgeObject, bool byPassEventsAndMessages,
                                    bool detachInstead);

  void Execute() override;
  void Undo() override;
  void Redo() override { Execute(); }

  bool GetIsDestructionSuccessful() const { return isDestructionSuccessful; }
};

class CommandDestroyBuildableCornerObject final : public ICommand {
 public:
  std::string uniqueID;
  Ref<BuildableCornerObject> buildableCornerObject;
  bool byPassEventsAndMessages = false;
  bool detachInstead = false;
  Ref<Tessarel> tessarel;
  Int2 originCellPosition;
  Vec3 objectOffset;
  Vec3 worldPosition;
  Ref<BuildableCornerObjectSO> buildableCornerObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  EightDirectionalRotation eightDirectionalDirection = EightDirectionalRotation::North;
  float freeRotation = 0;
  CornerObjectCellDirection cornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  int verticalGridIndex = 0;
  bool invokedAsSecondaryPlacement = false;
  bool isDestructionSuccessful = false;

  CommandDestroyBuildableCornerObject(Ref<BuildableCornerObject> buildableCornerObject, bool byPassEventsAndMessages,
                                      bool detachInstead);

  void Execute() override;
  void Undo() override;
  void Redo() override { Execute(); }

  bool GetIsDestructionSuccessful() const { return isDestructionSuccessful; }
};

class CommandDestroyBuildableFreeObject final : public ICommand {
 public:
  std::string uniqueID;
  Ref<BuildableFreeObject> buildableFreeObject;
  bool byPassEventsAndMessages = false;
  bool detachInstead = false;
  Ref<Tessarel> tessarel;
  Vec3 worldPosition;
  Ref<BuildableFreeObjectSO> buildableFreeObjectSO;
  FourDirectionalRotation fourDirectionalDirection = FourDirectionalRotation::North;
  EightDirectionalRotation eightDirectionalDirection = EightDirectionalRotation::North;
  float freeRotation = 0;
  Vec3 hitNormals;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  int verticalGridIndex = 0;
  bool isDestructionSuccessful = false;

  CommandDestroyBuildableFreeObject(Ref<BuildableFreeObject> buildableFreeObject, bool byPassEventsAndMessages,
                                    bool detachInstead);

  void Execute() override;
  void Undo() override;
  void Redo() override { Execute(); }

  bool GetIsDestructionSuccessful() const { return isDestructionSuccessful; }
};

}  // namespace velkor
