#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/asset.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/sprite.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/vertical/tessarel_xy.h"
#include "tests/support/test_world.h"

namespace velkor {

/// A hub, a camera high above the origin looking straight down, and grid systems on the ground under it or on walls.
class GridScene : public testing::Test {
 protected:
  static constexpr int GRID_LAYER = 8;
  static constexpr int TERRAIN_LAYER = 9;
  static constexpr float CAMERA_HEIGHT = 50;  // metres

  GridScene() {
    manager = world.Add<GridManager>();
    manager->gridSystemLayerMask = LayerMask::Of(GRID_LAYER);
    manager->customSurfaceLayerMask = LayerMask::Of(TERRAIN_LAYER);
    camera = world
                 .SpawnJson(R"({"tag": "MainCamera", "components": {"Camera": {}}})", {0, CAMERA_HEIGHT, 0},
                            Quat::Euler(90, 0, 0))
                 ->GetComponent<Camera>();
  }

  /// Started, with its levels.
  template <class Grid = TessarelXZ>
  Ref<Grid> AddGrid(std::string_view name, Vec3 position, int levels = 1, float colliderSizeMultiplier = 1,
                    Int2 size = {10, 10}) {
    const auto grid = MakeGrid<Grid>(name, position, levels, size);
    grid->colliderSizeMultiplier = colliderSizeMultiplier;
    world.Step();
    return grid;
  }

  /// Of 2 m cells. Not started: the caller sets it up further and then lets a frame pass.
  template <class Grid = TessarelXZ>
  Ref<Grid> MakeGrid(std::string_view name, Vec3 position, int levels, Int2 size) {
    const auto object = SceneObject::Create(name);
    object->SetLayer(GRID_LAYER);
    object->SetPosition(position);
    const auto grid = object->AddComponent<Grid>();
    grid->gridWidth = size.x;
    grid->gridLength = size.y;
    grid->cellSize = 2;
    grid->verticalGridsCount = levels;
    return grid;
  }

  /// The shipped templates of the canvas, object and text grids, over the records' own defaults.
  static void UseShippedVisuals(Tessarel& grid) {
    grid.canvasGridSettings.canvasGridPrefab = Assets::LoadTemplate("placement/grid/canvas-grid");
    grid.canvasGridSettings.cellImageSprite = Assets::Load<Sprite>("placement/grid/cell");
    grid.objectGridSettings.objectGridPrefab = Assets::LoadTemplate("placement/grid/object-grid");
    grid.runtimeTextGridSettings.textPrefab = Assets::LoadTemplate("placement/grid/cell-label");
  }

  /// A slab of ground whose top lies at `height`.
  Ref<SceneObject> AddTerrain(float height) {
    const auto terrain = SceneObject::Create("Terrain");
    terrain->SetLayer(TERRAIN_LAYER);
    terrain->SetPosition({0, height - 0.5f, 0});
    terrain->AddComponent<BoxCollider>()->SetShape({}, {200, 1, 200});
    return terrain;
  }

  /// Moves the mouse onto the screen point of a place in the world, and lets a frame pass.
  void PointAt(Vec3 worldPosition) {
    const Vec3 screen = camera->WorldToScreenPoint(worldPosition);
    PointAtScreen({screen.x, screen.y});
  }

  void PointAtScreen(Vec2 screen) {
    Input::Queue(MouseMoveEvent{screen, screen - _pointer});
    _pointer = screen;
    world.Step();
  }

  TestWorld world;
  Ref<GridManager> manager;
  Ref<Camera> camera;

 private:
  Vec2 _pointer;
};

}  // namespace velkor
