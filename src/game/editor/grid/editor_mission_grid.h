#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/scene/component.h"
#include "game/mission/mission_grid.h"
#include "game/mission/spawn_data.h"
#include "game/mission/text/mission_draft.h"
#include "game/placement/grid/grid_types.h"

namespace velkor {

class BuildableGridObject;
class BuildableGridObjectSO;
class BuildableObjectSO;
class MissionEditorUnitCategories;
class Tessarel;

/// What the editor attaches to a placed unit or missile spawner: the values that the script gives it.
class MissionPlacementData final : public Component {
 public:
  using Record =
      std::variant<std::monostate, UnitPlacementData, MissileSpawnerPlacementData, MissileWaveSpawnerPlacementData>;
  Record data;

  void Describe(Fields&) {}
};

/// The editor's grid as a mission, and a mission laid out on it again. The grid is the first one the hub registered.
namespace EditorMissionGrid {

inline constexpr int GROUND_LEVEL = 0;
inline constexpr int AIR_LEVEL = 1;
/// A unit put back on the grid further than this share of a cell from where the script has it stands off the grid.
inline constexpr float PLACEMENT_TOLERANCE = 0.4f;

Ref<Tessarel> GetGridSystem();

/// Its definition's unit id, else its object's name without "(Clone)".
std::string GetUnitId(const Ref<BuildableGridObject>& object);

/// The grid's units still in the scene and those put down without it, in the order of their objects.
std::vector<Ref<BuildableGridObject>> CollectPlacedObjects(const std::vector<Ref<BuildableGridObject>>& spawnedByHand);
PlacedObject ToPlacedObject(const Ref<BuildableGridObject>& object, const MissionEditorUnitCategories* categories);
/// The sky's time of day and weather, as a script sets them.
MissionDraft SkyFrame();
/// `frame` with the grid's objects: what the editor sets beside them is already in it.
MissionDraft DraftFromGrid(MissionDraft frame, const std::vector<Ref<BuildableGridObject>>& spawnedByHand,
                           const MissionEditorUnitCategories* categories);

/// North for headings within 45 degrees of it, and so round.
FourDirectionalRotation AngleToDirection(float heading);
/// The position the grid places a footprint from, for a unit whose pivot is at `pivot`.
Vec3 GetCellOriginPosition(Vec3 pivot, const Ref<BuildableGridObjectSO>& definition, FourDirectionalRotation direction,
                           float cellSize);
Ref<BuildableGridObjectSO> FindSOByUnitId(std::string_view unitId);
/// The values, at their defaults, that a newly placed spawner of that definition throws its missiles with: waves for a
/// wave spawner, salvos and their interceptors for any other.
MissionPlacementData::Record NewSpawnerRecord(const Ref<BuildableObjectSO>& definition,
                                              const MissionEditorUnitCategories* categories);

/// Takes one object away as the destroy mode does, freeing its cells and its entry in the built list, as an undoable
/// step; one that holds no cells is destroyed outright.
void RemovePlacedObject(const Ref<BuildableGridObject>& object);
/// Takes everything off the grid and out of the scene.
void ClearExistingGridObjects();
/// Clears the grid and lays the units out on it; one that the grid refuses, or puts elsewhere, stands off the grid at
/// its own place. The history starts afresh.
std::vector<Ref<BuildableGridObject>> SpawnFromDataList(const std::vector<SpawnData>& units,
                                                        const MissionEditorUnitCategories* categories);
/// Puts the objects down off the grid, with their spawners' values.
std::vector<Ref<BuildableGridObject>> SpawnObjectsFromDataList(const std::vector<ObjectData>& objects);

}  // namespace EditorMissionGrid

/// The editor's grid as the mission-script converter reaches it. With the mission editor's screen open, the mission is
/// the screen's; without it, what stands on the grid and what the editor's list holds of it.
class EditorGridLink final : public MissionGrid {
 public:
  MissionDraft Draft() override;
  bool SpawnFromDataList(const std::vector<SpawnData>& units, const std::vector<ObjectData>& objects) override;
};

}  // namespace velkor
