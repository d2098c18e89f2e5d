/*
 * Turns the save record into JSON text and back, and runs a whole save or load around one file
 * under the data folder. Save has the scene's manager fill the shared record, then serialises and
 * writes it. Load reads and parses the file into a separate record first, and only a complete one
 * replaces the shared record and goes to the manager to be applied. Definitions are written as
 * names and looked up again among the live grids' lists and then the content, so reading depends
 * on the scene that is open at the time.
 */
#include "game/placement/save/tessarel_save_system.h"

#include <cmath>

#include "engine/base/files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/scene/asset.h"
#include "engine/scene/world_local.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/save/grid_save_and_load_manager.h"

namespace velkor {
namespace {

// Used when the scene has no manager. It equals the manager's three default settings joined
// together, so a change to either belongs in both.
constexpr std::string_view DEFAULT_SAVE_FILE = "/Drelloc/Tessarel/TSR Local Saves/TSR Save.txt";
constexpr std::string_view LOG_PREFIX = "Tessarel Save System: ";

// Kept between calls and shared by Save and Load. When the manager has a part switched off, the
// data left here from an earlier save or load is what the next save writes for that part.
WorldLocal<SaveData> saveData;

// Empty when there is no hub or the hub has no manager. Callers must check: the path then falls
// back on the default, and gathering or applying is left out.
Ref<GridSaveAndLoadManager> SceneManager() {
  Ref<GridSaveAndLoadManager> manager;
  if (GridManager::Instance) GridManager::Instance->TryGetGridSaveAndLoadManager(manager);
  return manager;
}

// Writing.

Json Write(Vec3 v) { return Json::Object({{"x", v.x}, {"y", v.y}, {"z", v.z}}); }
Json Write(Int2 v) { return Json::Object({{"x", v.x}, {"y", v.y}}); }
// Enumerations are stored as their numbers, so reordering or inserting enumerators changes the
// meaning of existing save files. Add new ones at the end and raise the count given to ReadEnum.
template <class Enum>
  requires std::is_enum_v<Enum>
Json Write(Enum value) {
  return static_cast<std::int32_t>(value);
}

/// A definition's name that outlives the run: its content path, or its own name for one made at run time.
std::string DefinitionId(const Ref<BuildableObjectSO>& definition) {
  if (!definition) return {};
  // The name is the only link between a save and its definition. Moving an asset to another path,
  // or renaming one made at run time, leaves older saves unable to find it.
  return definition->Path().empty() ? definition->Name() : definition->Path();
}
Json WriteDefinition(const Ref<BuildableObjectSO>& definition) {
  // No definition is written as a JSON null, which Find turns back into an empty reference because
  // it is not a string.
  return definition ? Json(DefinitionId(definition)) : Json();
}
template <class SO>
Json WriteDefinitions(const std::vector<Ref<SO>>& definitions) {
  Json list = Json::Array();
  // Empty slots are written as nulls and dropped again by FindAll: a list of A, nothing, B is
  // written with three items and read back with two.
  for (const Ref<SO>& definition : definitions) list.Push(WriteDefinition(definition));
  return list;
}

/// A template entry by its place in its definition's list, so that both its templates are found again.
Json WriteEntry(const std::optional<RandomPrefabs>& entry, const Ref<BuildableObjectSO>& definition) {
  if (!entry || !definition) return {};
  const auto& entries = definition->randomPrefabs;
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const RandomPrefabs& listed) {
    // Entries are matched by their object template alone. If two entries share one, the first is
    // saved, whichever was placed.
    return listed.objectPrefab == entry->objectPrefab;
  });
  // An entry that is no longer in the definition's list is written as nothing, and the loaded
  // object then has no entry of its own.
  if (found == entries.end()) return {};
  const int index = static_cast<int>(found - entries.begin());
  // The index relies on the order of the definition's list, so reordering that list makes existing
  // saves point at other entries. ReadEntry uses only the `objectPrefab` index and takes the rest,
  // probability included, from the definition as it is now.
  return Json::Object({{"objectPrefab", index}, {"ghostObjectPrefab", index}, {"probability", entry->probability}});
}

// Each key must match the one in ReadGrid letter for letter. A mismatch raises no error by itself,
// since the reader takes a missing key as the default.
Json WriteGrid(const GridSaveData& grid) {
  return Json::Object({
      {"gridUniqueID", grid.gridUniqueID},
      {"gridPosition", Write(grid.gridPosition)},
      {"gridWidth", grid.gridWidth},
      {"gridLength", grid.gridLength},
      {"cellSize", grid.cellSize},
      {"updateGridPositionRuntime", grid.updateGridPositionRuntime},
      {"updateGridWidthAndLengthRuntime", grid.updateGridWidthAndLengthRuntime},
      {"gridOriginType", Write(grid.gridOriginType)},
      {"buildableGridObjectSOList", WriteDefinitions(grid.buildableGridObjectSOList)},
      {"buildableEdgeObjectSOList", WriteDefinitions(grid.buildableEdgeObjectSOList)},
      {"buildableCornerObjectSOList", WriteDefinitions(grid.buildableCornerObjectSOList)},
      {"buildableFreeObjectSOList", WriteDefinitions(grid.buildableFreeObjectSOList)},
  });
}

// The keys are paired with those of ReadObject, under the same rule as for grids.
Json WriteObject(const BuiltObjectSaveData& o) {
  // Built ahead of the object so that the finished array can be moved into it.
  Json cells = Json::Array();
  for (const Int2 cell : o.objectCellPositionList) cells.Push(Write(cell));
  return Json::Object({
      {"buildableObjectUniqueID", o.buildableObjectUniqueID},
      {"gridAxis", Write(o.gridAxis)},
      {"activateGizmos", o.activateGizmos},
      {"lockAutoGenerationAndValues", o.lockAutoGenerationAndValues},
      {"objectScale", Write(o.objectScale)},
      {"objectCenter", Write(o.objectCenter)},
      {"objectCustomPivot", Write(o.objectCustomPivot)},
      {"debugCellSize", o.debugCellSize},
      {"objectSizeRelativeToCellSize", Write(o.objectSizeRelativeToCellSize)},
      {"activeSceneObject", o.activeSceneObject},
      {"sceneObjectBuildableCornerObjectSO", WriteDefinition(o.sceneObjectBuildableCornerObjectSO)},
      {"sceneObjectFourDirectionalRotation", Write(o.sceneObjectFourDirectionalRotation)},
      {"sceneObjectEightDirectionalRotation", Write(o.sceneObjectEightDirectionalRotation)},
      {"sceneObjectFreeRotation", o.sceneObjectFreeRotation},
      {"verticalGridIndex", o.verticalGridIndex},
      {"isInstantiatedByGhostObject", o.isInstantiatedByGhostObject},
      {"occupiedGridSystemUniqueID", o.occupiedGridSystemUniqueID},
      {"occupiedVerticalGridIndex", o.occupiedVerticalGridIndex},
      {"occupiedCellSize", o.occupiedCellSize},
      {"buildableObjectSO", WriteDefinition(o.buildableObjectSO)},
      {"buildableObjectSORandomPrefab", WriteEntry(o.buildableObjectSORandomPrefab, o.buildableObjectSO)},
      {"objectOriginWorldPosition", Write(o.objectOriginWorldPosition)},
      {"objectModifiedOriginWorldPosition", Write(o.objectModifiedOriginWorldPosition)},
      {"objectOffset", Write(o.objectOffset)},
      {"savedTransformLocalPosition", Write(o.savedTransformLocalPosition)},
      {"savedTransformLocalRotation", Write(o.savedTransformLocalRotation)},
      {"objectOriginCellPosition", Write(o.objectOriginCellPosition)},
      {"objectCellPositionList", std::move(cells)},
      {"cornerObjectOriginCellDirection", Write(o.cornerObjectOriginCellDirection)},
      {"objectFourDirectionalRotation", Write(o.objectFourDirectionalRotation)},
      {"objectEightDirectionalRotation", Write(o.objectEightDirectionalRotation)},
      {"objectFreeRotation", o.objectFreeRotation},
      {"isObjectFlipped", o.isObjectFlipped},
      {"hitNormals", Write(o.hitNormals)},
      {"objectPlacementInvokedAsSecondaryPlacement", o.objectPlacementInvokedAsSecondaryPlacement},
  });
}

// Reading. The file comes from outside: a missing key or a value of the wrong kind reads as the default, and an
// enumeration out of its range as its first value; only a file that is no save at all fails.

Vec3 ReadVec3(const Json& json) { return {json["x"].FloatOr(0), json["y"].FloatOr(0), json["z"].FloatOr(0)}; }
Int2 ReadInt2(const Json& json) { return {json["x"].IntOr(0), json["y"].IntOr(0)}; }
template <class Enum>
Enum ReadEnum(const Json& json, int count) {
  // The count is the number of enumerators, taken to run from 0 without gaps. With a count of 4, a
  // stored 3 is kept, while 4 and -1 both give the first value. A wrong count would silently reset
  // valid values.
  const int value = json.IntOr(0);
  return value >= 0 && value < count ? static_cast<Enum>(value) : Enum{};
}

/// The definitions that the scene's grid systems offer, by their lasting names, and the content's.
class DefinitionFinder {
 public:
  // The lists are gathered once, at construction, so the finder knows the definitions that the
  // grids offer before the load changes those lists. Without a hub it stays empty and only the
  // content is searched.
  DefinitionFinder() {
    if (!GridManager::Instance) return;
    for (const Ref<Tessarel>& grid : GridManager::Instance->GetTessarelSystemsList()) {
      if (!grid) continue;
      Offer(grid->GetBuildableGridObjectSOList());
      Offer(grid->GetBuildableEdgeObjectSOList());
      Offer(grid->GetBuildableCornerObjectSOList());
      Offer(grid->GetBuildableFreeObjectSOList());
    }
  }

  // Offered definitions are tried first, which is the way one made at run time, having no content
  // path, can be found at all. The content is searched only after that.
  Ref<BuildableObjectSO> Find(const Json& json) const {
    if (!json.IsString()) return {};
    const std::string& id = json.AsString();
    for (const Ref<BuildableObjectSO>& offered : _offered) {
      if (DefinitionId(offered) == id) return offered;
    }
    // The file is looked for before loading, so a name without an asset gives an empty reference
    // and the rest of the save is still read.
    if (!id.empty() && Assets::FindFile(id + ".asset.json")) return Assets::Load<BuildableObjectSO>(id);
    return {};
  }

  template <class SO>
  std::vector<Ref<SO>> FindAll(const Json& json) const {
    std::vector<Ref<SO>> found;
    for (const Json& item : json.Items()) {
      // Names that are not found and definitions of another kind are both left out, so a grid gets
      // a shorter list and never an empty slot.
      if (const Ref<SO> definition = Find(item).As<SO>()) found.push_back(definition);
    }
    return found;
  }

 private:
  template <class SO>
  void Offer(const std::vector<Ref<SO>>& definitions) {
    for (const Ref<SO>& definition : definitions) {
      // Stored as references to the common base, so that one search covers all four kinds.
      if (definition) _offered.emplace_back(definition);
    }
  }

  // In the order of the grids, and may repeat a definition that several grids offer. If two
  // different definitions share a name, the earlier one is found.
  std::vector<Ref<BuildableObjectSO>> _offered;
};

std::optional<RandomPrefabs> ReadEntry(const Json& json, const Ref<BuildableObjectSO>& definition) {
  if (!json.IsObject() || !definition) return std::nullopt;
  // The default is -1 and not 0, so that a missing or malformed index is refused below instead of
  // passing for the first entry.
  const int index = json["objectPrefab"].IntOr(-1);
  // The list may have become shorter since the save: index 3 is refused for a definition that now
  // has 3 entries.
  if (index < 0 || index >= static_cast<int>(definition->randomPrefabs.size())) return std::nullopt;
  return definition->randomPrefabs[index];
}

// Missing numbers read as 0 here without complaint. Deserialize checks the size afterwards, so a
// record without a width is refused there.
GridSaveData ReadGrid(const Json& json, const DefinitionFinder& definitions) {
  GridSaveData grid;
  grid.gridUniqueID = json["gridUniqueID"].StringOr();
  grid.gridPosition = ReadVec3(json["gridPosition"]);
  grid.gridWidth = json["gridWidth"].IntOr(0);
  grid.gridLength = json["gridLength"].IntOr(0);
  grid.cellSize = json["cellSize"].FloatOr(0);
  grid.updateGridPositionRuntime = json["updateGridPositionRuntime"].BoolOr(false);
  grid.updateGridWidthAndLengthRuntime = json["updateGridWidthAndLengthRuntime"].BoolOr(false);
  grid.gridOriginType = ReadEnum<GridOrigin>(json["gridOriginType"], 2);
  grid.buildableGridObjectSOList = definitions.FindAll<BuildableGridObjectSO>(json["buildableGridObjectSOList"]);
  grid.buildableEdgeObjectSOList = definitions.FindAll<BuildableEdgeObjectSO>(json["buildableEdgeObjectSOList"]);
  grid.buildableCornerObjectSOList = definitions.FindAll<BuildableCornerObjectSO>(json["buildableCornerObjectSOList"]);
  grid.buildableFreeObjectSOList = definitions.FindAll<BuildableFreeObjectSO>(json["buildableFreeObjectSOList"]);
  return grid;
}

// A definition that cannot be found leaves its reference empty, but the record is kept. The
// manager later skips it and counts it, which is how the user learns of it.
BuiltObjectSaveData ReadObject(const Json& json, const DefinitionFinder& definitions) {
  BuiltObjectSaveData o;
  o.buildableObjectUniqueID = json["buildableObjectUniqueID"].StringOr();
  o.gridAxis = ReadEnum<GridAxis>(json["gridAxis"], 2);
  // The only flag in the record that defaults to true when its key is missing.
  o.activateGizmos = json["activateGizmos"].BoolOr(true);
  o.lockAutoGenerationAndValues = json["lockAutoGenerationAndValues"].BoolOr(false);
  o.objectScale = ReadVec3(json["objectScale"]);
  o.objectCenter = ReadVec3(json["objectCenter"]);
  o.objectCustomPivot = ReadVec3(json["objectCustomPivot"]);
  o.debugCellSize = json["debugCellSize"].FloatOr(0);
  o.objectSizeRelativeToCellSize = ReadInt2(json["objectSizeRelativeToCellSize"]);
  o.activeSceneObject = json["activeSceneObject"].BoolOr(false);
  o.sceneObjectBuildableCornerObjectSO = definitions.Find(json["sceneObjectBuildableCornerObjectSO"]);
  o.sceneObjectFourDirectionalRotation =
      ReadEnum<FourDirectionalRotation>(json["sceneObjectFourDirectionalRotation"], 4);
  o.sceneObjectEightDirectionalRotation =
      ReadEnum<EightDirectionalRotation>(json["sceneObjectEightDirectionalRotation"], 8);
  o.sceneObjectFreeRotation = json["sceneObjectFreeRotation"].FloatOr(0);
  o.verticalGridIndex = json["verticalGridIndex"].IntOr(0);
  o.isInstantiatedByGhostObject = json["isInstantiatedByGhostObject"].BoolOr(false);
  o.occupiedGridSystemUniqueID = json["occupiedGridSystemUniqueID"].StringOr();
  o.occupiedVerticalGridIndex = json["occupiedVerticalGridIndex"].IntOr(0);
  o.occupiedCellSize = json["occupiedCellSize"].FloatOr(0);
  o.buildableObjectSO = definitions.Find(json["buildableObjectSO"]);
  // The entry is an index into the definition's list, so the definition must be read on the line
  // before.
  o.buildableObjectSORandomPrefab = ReadEntry(json["buildableObjectSORandomPrefab"], o.buildableObjectSO);
  o.objectOriginWorldPosition = ReadVec3(json["objectOriginWorldPosition"]);
  o.objectModifiedOriginWorldPosition = ReadVec3(json["objectModifiedOriginWorldPosition"]);
  o.objectOffset = ReadVec3(json["objectOffset"]);
  o.savedTransformLocalPosition = ReadVec3(json["savedTransformLocalPosition"]);
  o.savedTransformLocalRotation = ReadVec3(json["savedTransformLocalRotation"]);
  o.objectOriginCellPosition = ReadInt2(json["objectOriginCellPosition"]);
  // The list's being empty carries meaning: a grid object without cells is put back beside the
  // grid and not placed on it.
  for (const Json& cell : json["objectCellPositionList"].Items()) o.objectCellPositionList.push_back(ReadInt2(cell));
  o.cornerObjectOriginCellDirection = ReadEnum<CornerObjectCellDirection>(json["cornerObjectOriginCellDirection"], 4);
  o.objectFourDirectionalRotation = ReadEnum<FourDirectionalRotation>(json["objectFourDirectionalRotation"], 4);
  o.objectEightDirectionalRotation = ReadEnum<EightDirectionalRotation>(json["objectEightDirectionalRotation"], 8);
  o.objectFreeRotation = json["objectFreeRotation"].FloatOr(0);
  o.isObjectFlipped = json["isObjectFlipped"].BoolOr(false);
  o.hitNormals = ReadVec3(json["hitNormals"]);
  o.objectPlacementInvokedAsSecondaryPlacement = json["objectPlacementInvokedAsSecondaryPlacement"].BoolOr(false);
  return o;
}

// Logs the failure and builds the matching outcome in one step, so that the log and the caller get
// the same text. The message is logged before it is moved from.
SaveOutcome Failed(std::string error) {
  Log::Warning("{}<color=red><b>{}</b></color>", LOG_PREFIX, error);
  return {.succeeded = false, .error = std::move(error)};
}

}  // namespace

// Returns the live record and not a copy, so a caller's changes go into the next save, and the
// next load replaces the contents under any reference that is kept.
SaveData& TessarelSaveSystem::Record() { return *saveData; }

std::filesystem::path TessarelSaveSystem::SaveFileName() {
  const Ref<GridSaveAndLoadManager> manager = SceneManager();
  std::string relative = manager
                             ? manager->GetLocalSavePath() + manager->GetSaveFileName() + manager->GetSaveExtention()
                             : std::string(DEFAULT_SAVE_FILE);
  // Under the data folder, whatever the settings begin with.
  relative.erase(0, relative.find_first_not_of("/\\"));
  // `relative_path` also takes off a root name such as a drive letter, which the step above leaves
  // in place.
  return Files::DataFolder() / std::filesystem::path(relative).relative_path();
}

// Reads only the record it is given and never the scene, so the data must have been gathered
// before.
std::string TessarelSaveSystem::Serialize(const SaveData& data) {
  Json grids = Json::Array();
  for (const GridSaveData& grid : data.gridSystemsSaveData.gridSaveDataList) grids.Push(WriteGrid(grid));
  Json objects = Json::Array();
  for (const BuiltObjectSaveData& object : data.buildableObjectsSaveData.builtObjectSaveDataList) {
    objects.Push(WriteObject(object));
  }
  return Json::Object({{"gridSystemsSaveData", Json::Object({{"gridSaveDataList", std::move(grids)}})},
                       {"buildableObjectsSaveData", Json::Object({{"builtObjectSaveDataList", std::move(objects)}})}})
      .Dump();
}

// Throws JsonError on the first bad record and returns nothing of the others, so a save is taken
// as a whole or refused. Load turns the exception into a failed outcome.
SaveData TessarelSaveSystem::Deserialize(std::string_view text) {
  const Json json = Json::Parse(text);
  if (!json.IsObject()) throw JsonError("a save is one JSON object");
  // One finder serves the whole file, so the grids' lists are gathered a single time and not for
  // each record.
  const DefinitionFinder definitions;
  SaveData data;
  for (const Json& grid : json["gridSystemsSaveData"]["gridSaveDataList"].Items()) {
    if (!grid.IsObject()) throw JsonError("a grid record is no object");
    GridSaveData read = ReadGrid(grid, definitions);
    // Applied, such a size would leave the grid without a cell to place on and the scene emptied by the load.
    if (read.gridWidth < 1 || read.gridLength < 1 || !(read.cellSize > 0) || !std::isfinite(read.cellSize)) {
      throw JsonError(fmt::format("the grid {} has no cells to place on", read.gridUniqueID));
    }
    data.gridSystemsSaveData.gridSaveDataList.push_back(std::move(read));
  }
  for (const Json& object : json["buildableObjectsSaveData"]["builtObjectSaveDataList"].Items()) {
    if (!object.IsObject()) throw JsonError("an object record is no object");
    data.buildableObjectsSaveData.builtObjectSaveDataList.push_back(ReadObject(object, definitions));
  }
  return data;
}

SaveOutcome TessarelSaveSystem::Save() {
  SaveData& record = Record();
  // Without a manager nothing is gathered, and the record is written as it stands.
  if (const Ref<GridSaveAndLoadManager> manager = SceneManager()) {
    manager->Save(record.gridSystemsSaveData, record.buildableObjectsSaveData);
  }
  const std::filesystem::path file = SaveFileName();
  // A failed write does not undo the gathering: the record in memory already holds the new state.
  if (!Files::Write(file, Serialize(record))) return Failed(fmt::format("Could not save to {}", file.string()));
  Log::Info("{}<color=green><b>Saved!</b></color> {}", LOG_PREFIX, file.string());
  return {.succeeded = true};
}

SaveOutcome TessarelSaveSystem::Load() {
  const std::filesystem::path file = SaveFileName();
  const std::optional<std::string> text = Files::Read(file);
  if (!text) return Failed(fmt::format("No save to load at {}", file.string()));
  // Parsed into a local first, so that an unreadable file leaves both the shared record and the
  // scene untouched.
  SaveData loaded;
  try {
    loaded = Deserialize(*text);
  } catch (const JsonError& error) {
    return Failed(fmt::format("The save at {} cannot be read: {}", file.string(), error.what()));
  }
  SaveData& record = Record();
  // The record is replaced before it is applied, and it stays replaced even if the manager then
  // reports a failure.
  record = std::move(loaded);
  // Starts as a success, which the manager only takes back on failure. With no manager the load
  // therefore ends as a success with 0 placed objects.
  SaveOutcome outcome{.succeeded = true};
  if (const Ref<GridSaveAndLoadManager> manager = SceneManager()) {
    manager->Load(record.gridSystemsSaveData.gridSaveDataList, record.buildableObjectsSaveData.builtObjectSaveDataList,
                  outcome);
  }
  if (outcome.succeeded) {
    Log::Info("{}<color=green><b>Loaded!</b></color> {} placed objects", LOG_PREFIX, outcome.placedObjects);
  } else {
    Log::Warning("{}<color=red><b>{}</b></color>", LOG_PREFIX, outcome.error);
  }
  // Reported apart from success or failure: a load can succeed with some objects left out, and one
  // that fails because no record fits the scene logs both messages.
  if (outcome.skippedObjects > 0) {
    Log::Warning(
        "{}<color=orange><b>{} saved objects could not be placed</b></color>: their grid system, "
        "level or definition is not in this scene",
        LOG_PREFIX, outcome.skippedObjects);
  }
  return outcome;
}

}  // namespace velkor
