#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/base/json.h"
#include "engine/scene/asset.h"
#include "game/placement/grid/grid_built_objects_manager.h"
#include "game/placement/grid/planar_tessarel.h"
#include "game/placement/modes/buildable_object_destroyer.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {

/// A grid of 10 by 10 cells of 2 m and three levels, centred on the origin of its plane, seen straight on by the
/// camera: on the ground from above, on a wall at z 30 from in front. The scene's destroyer and list of built objects
/// stand beside the hub, and grid-object definitions are made to measure. Cell (x, y) spans x from -10 + 2x and, along
/// the plane's second axis, from -10 + 2y.
class PlacementFixture : public GridScene {
 protected:
  static constexpr float WALL_Z = 30;  // metres

  /// `addToHub` puts further components beside the hub before it starts, which is when it looks for them.
  explicit PlacementFixture(GridPlane plane, const std::function<void(SceneObject& hub)>& addToHub = {})
      : plane(plane) {
    if (addToHub) addToHub(manager->Node());
    destroyer = manager->Node().AddComponent<BuildableObjectDestroyer>();
    manager->buildableObjectDestroyer = destroyer;
    built = manager->Node().AddComponent<GridBuiltObjectsManager>();
    if (plane == GridPlane::XZ) {
      grid = AddGrid("Ground", {}, 3);
    } else {
      camera->Node().SetPose({0, 0, -50}, Quat{});
      grid = AddGrid<TessarelXY>("Wall", {0, 0, WALL_Z}, 3);
    }
    world.Step();
    placed = manager->OnBuildableObjectPlaced.Connect([this](Ref<Tessarel>, Ref<BuildableObject> object) {
      if (const auto gridObject = object.As<BuildableGridObject>())
        placedCells.push_back(gridObject->objectOriginCellPosition);
    });
  }

  /// A definition of a footprint of `width` by `length` cells, whose template's pivot is its centre.
  Ref<BuildableGridObjectSO> Definition(int width, int length, Ref<BuildableGridObjectCategorySO> category = {}) {
    const auto definition = Assets::Create<BuildableGridObjectSO>();
    // The template's size across the plane: x and z on the ground, x and y on a wall.
    const std::string scale = plane == GridPlane::XZ ? fmt::format("[{}, 1, {}]", 2 * width, 2 * length)
                                                     : fmt::format("[{}, {}, 1]", 2 * width, 2 * length);
    const auto prefab = Assets::MakeTemplate(
        fmt::format("placement-test/object{}", ++_templates),
        Json::Parse(fmt::format(R"({{"components": {{"BuildableGridObject": {{"objectScale": {}}}}}}})", scale)));
    definition->randomPrefabs = {{.objectPrefab = prefab, .probability = 1}};
    definition->buildableGridObjectCategorySO = category ? category : groundCategory;
    definition->objectName = "Object";
    return definition;
  }

  Vec3 CellCentre(Int2 cell) const {
    const float x = -9.0f + 2 * static_cast<float>(cell.x), y = -9.0f + 2 * static_cast<float>(cell.y);
    return plane == GridPlane::XZ ? Vec3{x, 0, y} : Vec3{x, y, WALL_Z};
  }

  /// The placement input pressed over a cell, as the input router does.
  void Press(Int2 cell) {
    PointAt(CellCentre(cell));
    grid->SetInputBuildableObjectPlacement(false, true, {}, {}, FourDirectionalRotation::North,
                                           EightDirectionalRotation::North, 0, false, -1, false, false);
  }
  void Release() { grid->SetInputBuildableObjectPlacementComplete(false); }
  void Click(Int2 cell) {
    Press(cell);
    Release();
  }

  void Choose(const Ref<BuildableGridObjectSO>& definition) {
    grid->SetInputActiveBuildableObjectSO(definition, std::nullopt, false);
  }

  Ref<BuildableGridObject> At(Int2 cell, const Ref<BuildableGridObjectSO>& definition, int level = 0) {
    GridCellData data = grid->GetCellData(cell, level);
    const auto& objects = data.GetBuildableGridObjectData();
    const auto found = objects.find(definition->buildableGridObjectCategorySO);
    return found == objects.end() ? Ref<BuildableGridObject>() : found->second;
  }

  int UndoCount() const { return static_cast<int>(manager->GetUndoCommandLinkedList()->size()); }

  GridPlane plane;
  Ref<BuildableObjectDestroyer> destroyer;
  Ref<GridBuiltObjectsManager> built;
  Ref<PlanarTessarel> grid;
  Ref<BuildableGridObjectCategorySO> groundCategory = Assets::Create<BuildableGridObjectCategorySO>();
  std::vector<Int2> placedCells;
  Connection placed;

 private:
  int _templates = 0;
};

/// The fixture on the ground.
class GridPlacementTest : public PlacementFixture {
 protected:
  GridPlacementTest() : PlacementFixture(GridPlane::XZ) {}
};

/// The fixture on each plane in turn, for the rules that the two share.
class EveryPlaneTest : public PlacementFixture, public testing::WithParamInterface<GridPlane> {
 protected:
  EveryPlaneTest() : PlacementFixture(GetParam()) {}
};

inline std::string PlaneName(const testing::TestParamInfo<GridPlane>& info) {
  return info.param == GridPlane::XZ ? "Ground" : "Wall";
}

}  // namespace velkor
