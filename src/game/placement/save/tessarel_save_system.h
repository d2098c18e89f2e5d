#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/vector.h"
#include "engine/scene/ref.h"
#include "game/placement/grid/grid_types.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {

class BuildableObject;
class Json;
class Tessarel;

// The records of the placement package's own local save, in the order their fields are written. Definitions are
// written by a name that outlives the run (their content path, or their name where they have none) and a template
// entry by its place in its definition's list, so a save made in one run loads in the next.

/// The settings of one grid system.
struct GridSaveData {
  std::string gridUniqueID;
  Vec3 gridPosition;
  int gridWidth = 0;
  int gridLength = 0;
  float cellSize = 0;
  bool updateGridPositionRuntime = false;
  bool updateGridWidthAndLengthRuntime = false;
  GridOrigin gridOriginType = GridOrigin::Center;
  std::vector<Ref<BuildableGridObjectSO>> buildableGridObjectSOList;
  std::vector<Ref<BuildableEdgeObjectSO>> buildableEdgeObjectSOList;
  std::vector<Ref<BuildableCornerObjectSO>> buildableCornerObjectSOList;
  std::vector<Ref<BuildableFreeObjectSO>> buildableFreeObjectSOList;
};

/// The placement record of one placed object, as its getters give it and its setters take it back.
struct BuiltObjectSaveData {
  std::string buildableObjectUniqueID;
  GridAxis gridAxis = GridAxis::XZ;
  bool activateGizmos = true;
  bool lockAutoGenerationAndValues = false;
  Vec3 objectScale;
  Vec3 objectCenter;
  Vec3 objectCustomPivot;
  float debugCellSize = 0;
  Int2 objectSizeRelativeToCellSize;
  bool activeSceneObject = false;
  Ref<BuildableObjectSO> sceneObjectBuildableCornerObjectSO;  ///< the scene definition, of whatever kind
  FourDirectionalRotation sceneObjectFourDirectionalRotation = FourDirectionalRotation::North;
  EightDirectionalRotation sceneObjectEightDirectionalRotation = EightDirectionalRotation::North;
  float sceneObjectFreeRotation = 0;
  int verticalGridIndex = 0;
  bool isInstantiatedByGhostObject = false;
  std::string occupiedGridSystemUniqueID;
  int occupiedVerticalGridIndex = 0;
  float occupiedCellSize = 0;
  Ref<BuildableObjectSO> buildableObjectSO;
  std::optional<RandomPrefabs> buildableObjectSORandomPrefab;
  Vec3 objectOriginWorldPosition;
  Vec3 objectModifiedOriginWorldPosition;
  Vec3 objectOffset;
  Vec3 savedTransformLocalPosition;
  /// Euler angles in degrees. Only an object that holds no cells, set down beside the grid, is turned by it again: the
  /// grid turns the others by their rotation. Older files have none.
  Vec3 savedTransformLocalRotation;
  Int2 objectOriginCellPosition;
  std::vector<Int2> objectCellPositionList;
  CornerObjectCellDirection cornerObjectOriginCellDirection = CornerObjectCellDirection::NorthEast;
  FourDirectionalRotation objectFourDirectionalRotation = FourDirectionalRotation::North;
  EightDirectionalRotation objectEightDirectionalRotation = EightDirectionalRotation::North;
  float objectFreeRotation = 0;
  bool isObjectFlipped = false;
  Vec3 hitNormals;
  bool objectPlacementInvokedAsSecondaryPlacement = false;

  /// The record of a placed object.
  static BuiltObjectSaveData Of(const BuildableObject& object);
  /// Gives a new object this record: its id, then every setter in the record's order, its local position last.
  void ApplyTo(BuildableObject& object, const Ref<Tessarel>& gridSystem) const;
};

struct GridSystemsSaveData {
  std::vector<GridSaveData> gridSaveDataList;
};

struct BuildableObjectsSaveData {
  std::vector<BuiltObjectSaveData> builtObjectSaveDataList;
};

struct SaveData {
  GridSystemsSaveData gridSystemsSaveData;
  BuildableObjectsSaveData buildableObjectsSaveData;
};

/// How a save or a load went, for whoever started it to show.
struct SaveOutcome {
  bool succeeded = false;
  std::string error;  ///< why it failed; empty when it succeeded
  int placedObjects = 0;
  int skippedObjects = 0;  ///< records whose grid system, level or definition this scene lacks
};

/// Owns the one save record of the run and reads and writes the file.
class TessarelSaveSystem {
 public:
  /// The record of this run: the last save or load made it.
  static SaveData& Record();

  /// The application data folder followed by the scene's save and load manager's folder, name and extension, or by
  /// the default ones without a manager.
  static std::filesystem::path SaveFileName();
  /// Gathers what the manager's switches allow into the record and writes it whole, replacing the file at once.
  static SaveOutcome Save();
  /// Reads the file into the record and applies what the manager's switches allow. A file that cannot be read or
  /// understood changes nothing.
  static SaveOutcome Load();

  /// The record as the file's single line of JSON.
  static std::string Serialize(const SaveData& data);
  /// Throws `JsonError` for text that is no save. Definitions are looked for among the grid systems' lists, then in
  /// the content; one found in neither is left empty.
  static SaveData Deserialize(std::string_view text);
};

}  // namespace velkor
