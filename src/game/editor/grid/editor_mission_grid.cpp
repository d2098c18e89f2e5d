/*
 * Carries a mission between its data and the units standing on the editor's grid. Going out, the
 * placed objects are collected, put in scene order and turned into a draft; coming in, the scene
 * is cleared and each unit is offered to the grid, and one that the grid refuses or puts in the
 * wrong spot is set down off the grid at its exact position. Positions in the data are absolute
 * and those in the scene follow the floating origin, so they are converted at each crossing. Units
 * must be spawned before objects, because spawning units clears the scene.
 */
#include "game/editor/grid/editor_mission_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/render/environment/sky.h"
#include "engine/render/environment/weather.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/terrain/terrain_surface.h"
#include "game/editor/hierarchy/mission_editor_hierarchy.h"
#include "game/editor/screen/custom_game_editor_panel.h"
#include "game/editor/units/mission_editor_unit_categories.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"

namespace velkor {
namespace EditorMissionGrid {
namespace {

const RegisterTypes<MissionPlacementData> registered;

// Looks at the first random prefab only, as that is the one which spawning and placing use here.
bool HasTemplate(const Ref<BuildableGridObjectSO>& definition) {
  return definition && !definition->randomPrefabs.empty() && definition->randomPrefabs.front().objectPrefab;
}

Ref<BuildableObjectDestroyer> Destroyer() {
  Ref<BuildableObjectDestroyer> destroyer;
  if (GridManager::Instance) GridManager::Instance->TryGetBuildableObjectDestroyer(destroyer);
  return destroyer;
}

// Objects set down off the grid are entered by this call, so that CollectPlacedObjects can find
// them later. It drops repeats, so an object that is listed twice is still saved once.
void ListAsBuilt(const std::vector<Ref<BuildableGridObject>>& objects) {
  Ref<GridBuiltObjectsManager> built;
  if (!GridManager::Instance || !GridManager::Instance->TryGetGridBuiltObjectsManager(built)) return;
  for (const auto& object : objects) built->AddBuiltObject(object);
}

// Replaces the whole record and adds the component only if the object has none, so an object never
// ends up with two from here. A loadout of None is stored as Multirole.
void ApplyPlacementData(const Ref<BuildableGridObject>& object, const SpawnData& unit) {
  Ref<MissionPlacementData> holder = object->GetComponent<MissionPlacementData>();
  if (!holder) holder = object->Node().AddComponent<MissionPlacementData>();
  holder->data = UnitPlacementData{
      .team = unit.team,
      .isPlayer = unit.isPlayer,
      .hpMultiplier = unit.hpMultiplier,
      .speedMultiplier = unit.speedMultiplier,
      .soldierWeaponId = unit.soldierWeaponId,
      .loadout = unit.loadout == LoadoutRole::None ? LoadoutRole::Multirole : unit.loadout,
      .airAltitude = unit.AirAltitude(),
  };
}

/// A copy of the definition's first template, put down without the grid and holding no cells.
Ref<BuildableGridObject> SpawnOffGrid(const Ref<BuildableGridObjectSO>& definition, Vec3 position, float heading) {
  if (!HasTemplate(definition)) return {};
  const RandomPrefabs& choice = definition->randomPrefabs.front();
  const Ref<SceneObject> copy = Instantiate(choice.objectPrefab, position, Quat::Euler(0, heading, 0));
  if (!copy) return {};
  const auto object = copy->GetComponent<BuildableGridObject>();
  if (!object) return {};
  object->SetBuildableObjectSO(definition);
  object->SetBuildableObjectSORandomPrefab(choice);
  // The grid is noted for its reference and cell size only; no cell is taken, so the unit may
  // overlap others.
  if (const Ref<Tessarel> grid = GetGridSystem()) {
    object->SetOccupiedGridSystem(grid);
    object->SetOccupiedCellSize(grid->GetCellSize());
  }
  // The empty list is what marks an object as off the grid: RemovePlacedObject tests it to choose
  // how to remove the object.
  object->SetObjectCellPositionList({});
  return object;
}

// Measured from the terrain under the unit and not from its saved height: over ground at 120 with
// a vertical grid height of 50, the unit stands at 170. The unit's own altitude travels in its
// placement data.
float AirHeight(Vec3 at, const Ref<Tessarel>& grid) {
  return TerrainSurface::HeightAt(at.x, at.z) + grid->GetVerticalGridHeight();
}

}  // namespace

// The first grid in the list stands for the whole editor; the result is empty when there is no
// manager or no grid, and callers test for that.
Ref<Tessarel> GetGridSystem() {
  if (!GridManager::Instance) return {};
  const auto& grids = GridManager::Instance->GetTessarelSystemsList();
  return grids.empty() ? Ref<Tessarel>() : grids.front();
}

std::string GetUnitId(const Ref<BuildableGridObject>& object) {
  if (!object) return {};
  if (const auto definition = object->GetBuildableObjectSO().As<BuildableGridObjectSO>())
    return definition->GetUnitId();
  // An object without a grid definition is known by its node's name, from which the mark of a copy
  // is cut: "Tank(Clone)" gives "Tank".
  return std::string(Trim(ReplaceAll(object->Node().Name(), "(Clone)", "")));
}

// Merges the built list with the units spawned by hand, leaving out inactive objects and repeats.
// Sorting by sibling index makes the order of the draft follow the scene and not the order in
// which the two lists were read; the sort is stable, so equal indexes keep the order of
// collection.
std::vector<Ref<BuildableGridObject>> CollectPlacedObjects(const std::vector<Ref<BuildableGridObject>>& spawnedByHand) {
  std::vector<Ref<BuildableGridObject>> objects;
  const auto take = [&](const Ref<BuildableGridObject>& object) {
    if (object && object->Node().IsActive() && std::ranges::find(objects, object) == objects.end())
      objects.push_back(object);
  };
  Ref<GridBuiltObjectsManager> built;
  if (GridManager::Instance && GridManager::Instance->TryGetGridBuiltObjectsManager(built)) {
    for (const auto& object : built->GetBuiltObjectsList()) take(object.As<BuildableGridObject>());
  }
  for (const auto& object : spawnedByHand) take(object);
  std::ranges::stable_sort(objects, {}, [](const auto& object) { return object->Node().SiblingIndex(); });
  return objects;
}

// The object must not be null. Without a MissionPlacementData component the record stays at its
// default, and without categories so do the aircraft and player fields.
PlacedObject ToPlacedObject(const Ref<BuildableGridObject>& object, const MissionEditorUnitCategories* categories) {
  const Ref<BuildableObjectSO> definition = object->GetBuildableObjectSO();
  PlacedObject placed{.unitId = GetUnitId(object),
                      .position = FloatingOrigin::ToAbsolute(object->Node().Position()),
                      .heading = object->Node().Rotation().Heading()};
  if (const auto holder = object->GetComponent<MissionPlacementData>()) {
    // The holder's variant may contain a unit or either kind of spawner; the visit copies
    // whichever it is into the draft's own variant.
    std::visit([&](const auto& record) { placed.data = record; }, holder->data);
  }
  if (categories) {
    placed.isAircraftOrHeli = categories->IsAircraftOrHeli(definition);
    placed.isDefaultPlayer = categories->IsDefaultPlayerSO(definition);
    placed.playerType = categories->GetPlayerUnitType(definition);
  }
  return placed;
}

// Fields that the sky or weather cannot supply keep the defaults of a new draft.
MissionDraft SkyFrame() {
  MissionDraft frame;
  if (Sky::Instance) {
    frame.timeOfDay = Sky::Instance->TimeOfDay();
    if (const Ref<Weather> weather = Sky::Instance->TargetWeather()) frame.weatherName = weather->Name();
  }
  return frame;
}

// Only the objects of the frame are replaced; the time, the weather and whatever else the caller
// put into it pass through.
MissionDraft DraftFromGrid(MissionDraft frame, const std::vector<Ref<BuildableGridObject>>& spawnedByHand,
                           const MissionEditorUnitCategories* categories) {
  frame.objects.clear();
  for (const auto& object : CollectPlacedObjects(spawnedByHand))
    frame.objects.push_back(ToPlacedObject(object, categories));
  return frame;
}

FourDirectionalRotation AngleToDirection(float heading) {
  // fmod keeps the sign of its first operand, so a turn is added and the remainder taken again:
  // -450 gives -90, then 270, which is West. Each quarter includes its lower bound, so 45 is East
  // and 315 is North.
  const float b = std::fmod(std::fmod(heading, 360.0f) + 360.0f, 360.0f);
  if (b < 45 || b >= 315) return FourDirectionalRotation::North;
  if (b < 135) return FourDirectionalRotation::East;
  if (b < 225) return FourDirectionalRotation::South;
  return FourDirectionalRotation::West;
}

// Finds the corner that the grid places from, given the pivot that the data stores. With cells of
// 10, a size of 2 by 3, no rotation offset and a pivot at x 100, z 100, the half sizes are 10 and
// 15: North gives x 90, z 85. East swaps the halves, as the footprint has turned, and gives x 85,
// z 110. Without a template there is no size to work with, and the pivot comes back unchanged.
Vec3 GetCellOriginPosition(Vec3 pivot, const Ref<BuildableGridObjectSO>& definition, FourDirectionalRotation direction,
                           float cellSize) {
  if (!HasTemplate(definition)) return pivot;
  const RandomPrefabs& choice = definition->randomPrefabs.front();
  const Int2 size = definition->GetObjectSizeRelativeToCellSize(cellSize, choice);
  const Int2 offset = definition->GetObjectRotationOffset(direction, cellSize, choice);
  const float hx = static_cast<float>(size.x) * cellSize / 2, hz = static_cast<float>(size.y) * cellSize / 2;
  const float x = pivot.x - static_cast<float>(offset.x) * cellSize;
  const float z = pivot.z - static_cast<float>(offset.y) * cellSize;
  switch (direction) {
    case FourDirectionalRotation::North: return {x - hx, pivot.y, z - hz};
    case FourDirectionalRotation::East: return {x - hz, pivot.y, z + hx};
    case FourDirectionalRotation::South: return {x + hx, pivot.y, z + hz};
    case FourDirectionalRotation::West: return {x + hz, pivot.y, z - hx};
  }
  return pivot;
}

// The match is exact and the first one wins; the result is empty when the id is unknown or there
// is no grid.
Ref<BuildableGridObjectSO> FindSOByUnitId(std::string_view unitId) {
  const Ref<Tessarel> grid = GetGridSystem();
  if (!grid) return {};
  for (const auto& definition : grid->GetBuildableGridObjectSOList()) {
    if (definition && definition->GetUnitId() == unitId) return definition;
  }
  return {};
}

// Without categories a wave spawner cannot be told apart, and the record is that of a plain
// spawner.
MissionPlacementData::Record NewSpawnerRecord(const Ref<BuildableObjectSO>& definition,
                                              const MissionEditorUnitCategories* categories) {
  if (categories && categories->IsWaveSpawnerSO(definition)) return MissileWaveSpawnerPlacementData{};
  return MissileSpawnerPlacementData{};
}

void RemovePlacedObject(const Ref<BuildableGridObject>& object) {
  if (!object) return;
  const Ref<BuildableObjectDestroyer> destroyer = Destroyer();
  // An object that holds cells goes through the destroyer, which works on the grid as well as on
  // the object.
  if (destroyer && !object->GetObjectCellPositionList().empty()) {
    destroyer->SetInputDestroyBuildableObject(object, true, false, false);
    return;
  }
  // Off the grid: nothing but the built list knows of it.
  Ref<GridBuiltObjectsManager> built;
  // Taken off the list before it is destroyed, so that the list does not keep an object that is
  // gone.
  if (GridManager::Instance && GridManager::Instance->TryGetGridBuiltObjectsManager(built))
    built->RemoveBuiltObject(object);
  DestroyImmediate(object->Node());
}

// The destroyer goes first, for what the grid knows of; the sweep then takes the rest, inactive
// objects and off-grid units included. Templates are spared because later spawns are copied from
// them.
void ClearExistingGridObjects() {
  if (const auto destroyer = Destroyer()) destroyer->SetInputDestroyAllBuildableObjectInScene(true, true, false);
  for (const auto& object : FindComponents<BuildableGridObject>(Search::IncludeInactive)) {
    if (!object->Node().IsTemplate()) DestroyImmediate(object->Node());
  }
}

// Clears the scene even when there turns out to be no grid. Default player units and unknown ids
// are skipped, the latter with a warning, so the result can be shorter than the input. It also has
// another order: units on the grid come first, then those off it.
std::vector<Ref<BuildableGridObject>> SpawnFromDataList(const std::vector<SpawnData>& units,
                                                        const MissionEditorUnitCategories* categories) {
  ClearExistingGridObjects();
  const Ref<Tessarel> grid = GetGridSystem();
  if (!grid) {
    Log::Warning("[TessarelJSConverter] No Tessarel found.");
    return {};
  }
  const float cellSize = grid->GetCellSize();
  std::vector<Ref<BuildableGridObject>> result, displaced;
  // Points into `units`, which outlives this list and is not changed during the call.
  std::vector<std::pair<Ref<BuildableGridObjectSO>, const SpawnData*>> offGrid;
  for (const SpawnData& unit : units) {
    if (categories && categories->IsDefaultPlayerUnitId(unit.unitId)) continue;
    const Ref<BuildableGridObjectSO> definition = FindSOByUnitId(unit.unitId);
    if (!definition) {
      Log::Warning("BuildableGridObjectSO not found for unitId: {}", unit.unitId);
      continue;
    }
    // The grid knows four directions, so a unit at 100 degrees is placed as East; the off-grid
    // spawn keeps the 100.
    const FourDirectionalRotation direction = AngleToDirection(unit.rotY);
    const bool air = categories && categories->IsAircraftOrHeli(definition);
    const Vec3 at = FloatingOrigin::ToScene(unit.position);
    const Vec3 target{at.x, air ? AirHeight(at, grid) : at.y, at.z};
    const Vec3 origin = GetCellOriginPosition(target, definition, direction, cellSize);
    const int level = air ? AIR_LEVEL : GROUND_LEVEL;
    std::optional<RandomPrefabs> choice;
    if (HasTemplate(definition)) choice = definition->randomPrefabs.front();
    Ref<BuildableGridObject> placed;
    grid->InvokeTryPlaceBuildableGridObjectSinglePlacement(grid->GetCellPosition(origin, level), origin, definition,
                                                           direction, choice, true, true, level, true, placed, {});
    if (!placed) {
      offGrid.emplace_back(definition, &unit);
      continue;
    }
    // The grid may accept a unit and still put it in another spot. Only x and z are compared, with
    // a tolerance that grows with the cell size, because the height of aircraft was changed on
    // purpose.
    const Vec3 landed = placed->Node().Position();
    if (std::abs(landed.x - at.x) < PLACEMENT_TOLERANCE * cellSize &&
        std::abs(landed.z - at.z) < PLACEMENT_TOLERANCE * cellSize) {
      ApplyPlacementData(placed, unit);
      result.push_back(placed);
    } else {
      displaced.push_back(placed);
      offGrid.emplace_back(definition, &unit);
    }
  }
  // Each displaced unit already has an entry in `offGrid`, so its copy on the grid is removed
  // before the exact one is spawned; otherwise the unit would be there twice.
  if (const auto destroyer = Destroyer()) {
    for (const auto& object : displaced) {
      if (object) destroyer->SetInputDestroyBuildableObject(object, true, true, false);
    }
  }
  for (const auto& [definition, unit] : offGrid) {
    Vec3 at = FloatingOrigin::ToScene(unit->position);
    if (categories && categories->IsAircraftOrHeli(definition)) at.y = AirHeight(at, grid);
    if (const auto object = SpawnOffGrid(definition, at, unit->rotY)) {
      ApplyPlacementData(object, *unit);
      result.push_back(object);
    }
  }
  // The undo and redo steps would refer to objects that this call has cleared or placed. The
  // manager needs no test here, since without it there would have been no grid.
  GridManager::Instance->ClearUndoCommandLinkedList();
  GridManager::Instance->ClearRedoCommandStack();
  ListAsBuilt(result);
  return result;
}

// Adds to the scene without clearing it, and sets everything down off the grid.
std::vector<Ref<BuildableGridObject>> SpawnObjectsFromDataList(const std::vector<ObjectData>& objects) {
  if (!GetGridSystem()) return {};
  std::vector<Ref<BuildableGridObject>> result;
  for (const ObjectData& data : objects) {
    const Ref<BuildableGridObjectSO> definition = FindSOByUnitId(data.objectId);
    if (!definition) {
      Log::Warning("BuildableGridObjectSO not found for objectId: {}", data.objectId);
      continue;
    }
    const auto object = SpawnOffGrid(definition, FloatingOrigin::ToScene(data.position), data.rotY);
    if (!object) continue;
    // The raw text decides the record: missileDirection with totalWaves gives a wave spawner,
    // missileDirection alone a plain one, and totalWaves alone no record. Text that does not parse
    // is read as an empty Json value.
    if (data.jsonParams.find("missileDirection") != std::string::npos) {
      Ref<MissionPlacementData> holder = object->GetComponent<MissionPlacementData>();
      if (!holder) holder = object->Node().AddComponent<MissionPlacementData>();
      const Json params = Json::TryParse(data.jsonParams).value_or(Json());
      if (data.jsonParams.find("totalWaves") != std::string::npos) {
        holder->data = MissileWaveSpawnerParams::FromJson(params);
      } else {
        holder->data = MissileSpawnerParams::FromJson(params);
      }
    }
    result.push_back(object);
  }
  ListAsBuilt(result);
  return result;
}

}  // namespace EditorMissionGrid

// The panel's draft comes first when there is a panel; otherwise one is built from the sky and the
// grid, and a missing hierarchy means no hand-spawned units and no categories.
MissionDraft EditorGridLink::Draft() {
  const Ref<MissionEditorHierarchy> hierarchy = MissionEditorHierarchy::Instance;
  if (hierarchy && hierarchy->editorPanel) return hierarchy->editorPanel->Draft();
  static const std::vector<Ref<BuildableGridObject>> none;
  return EditorMissionGrid::DraftFromGrid(EditorMissionGrid::SkyFrame(),
                                          hierarchy ? hierarchy->ManuallySpawnedObjects() : none,
                                          hierarchy ? hierarchy->Categories() : nullptr);
}

bool EditorGridLink::SpawnFromDataList(const std::vector<SpawnData>& units, const std::vector<ObjectData>& objects) {
  // Tested before anything is spawned, because SpawnFromDataList would clear the scene first; a
  // false result therefore leaves the scene as it was. True means that there was a grid, not that
  // every unit was found.
  if (!EditorMissionGrid::GetGridSystem()) return false;
  const Ref<MissionEditorHierarchy> hierarchy = MissionEditorHierarchy::Instance;
  EditorMissionGrid::SpawnFromDataList(units, hierarchy ? hierarchy->Categories() : nullptr);
  EditorMissionGrid::SpawnObjectsFromDataList(objects);
  return true;
}

}  // namespace velkor
