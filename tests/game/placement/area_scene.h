#pragma once

#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/base/json.h"
#include "engine/scene/asset.h"
#include "game/placement/areas/grid_area.h"
#include "game/placement/areas/grid_area_disabler.h"
#include "game/placement/areas/grid_area_disabler_manager.h"
#include "game/placement/areas/grid_area_enabler.h"
#include "game/placement/areas/grid_area_enabler_manager.h"
#include "game/placement/areas/grid_area_modifier.h"
#include "game/placement/grid/global_time_tick_manager.h"
#include "game/placement/grid/grid_level.h"
#include "game/placement/objects/buildable_object.h"
#include "game/placement/objects/buildable_object_so.h"
#include "tests/game/placement/grid_scene.h"

namespace velkor {

/// A ground grid of 10 by 10 cells of 1 m and three levels 2.5 m apart, centred on the origin and showing its object
/// grid, with the area managers and the tick beside the hub. Cell (x, y) spans x from -5 + x and z from -5 + y.
class AreaScene : public GridScene {
 protected:
  static constexpr float CELL = 1;            // metres
  static constexpr float ABOVE_LEVEL = 0.5f;  // metres an area stands above the level it works on
  static constexpr Color RED{1, 0, 0, 1};     // exact in the texture's eight bits
  static constexpr Color GREEN{0, 1, 0, 1};

  AreaScene() {
    disablers = manager->Node().AddComponent<GridAreaDisablerManager>();
    enablers = manager->Node().AddComponent<GridAreaEnablerManager>();
    modifiers = manager->Node().AddComponent<GridAreaModifierManager>();
    tick = manager->Node().AddComponent<GlobalTimeTickManager>();
    grid = MakeGrid("Ground", {}, 3, {10, 10});
    grid->cellSize = CELL;
    grid->displayObjectGrid = true;
    UseShippedVisuals(*grid);
    world.Step();
  }

  static Vec3 Centre(Int2 cell, int level = 0) {
    return {-4.5f + static_cast<float>(cell.x), 2.5f * static_cast<float>(level) + ABOVE_LEVEL,
            -4.5f + static_cast<float>(cell.y)};
  }

  /// Not started: it finds its grid at the end of the frame after the next.
  Ref<GridArea> AddArea(Vec3 at, int width, int length, std::optional<float> radius = std::nullopt) {
    const auto object = SceneObject::Create("Area");
    object->SetPosition(at);
    const auto area = object->AddComponent<GridArea>();
    area->cellSize = CELL;
    area->width = width;
    area->length = length;
    if (radius) {
      area->areaShape = AreaShape::Circle;
      area->radius = *radius;
    }
    return area;
  }

  /// A 3 by 3 circle of radius 1 around a cell: the cell and its four neighbours.
  template <class Cover>
  Ref<Cover> AddCircle(Int2 cell, Color tint, int level = 0) {
    const auto area = AddArea(Centre(cell, level), 3, 3, 1.0f);
    const auto cover = area->Node().template AddComponent<Cover>();
    cover->gridAreaList = {area};
    cover->changeBlockedCellColor = true;
    if constexpr (std::is_same_v<Cover, GridAreaDisabler>) {
      cover->blockAllGridObjects = true;
      cover->blockedCellHighlightColor = tint;
    } else {
      cover->enableAllGridObjects = true;
      cover->enabledCellHighlightColor = tint;
    }
    return cover;
  }

  /// A grid-object definition of one cell.
  Ref<BuildableGridObjectSO> Definition() {
    const auto definition = Assets::Create<BuildableGridObjectSO>("Box");
    const auto prefab =
        Assets::MakeTemplate(fmt::format("area-test/box{}", ++_templates),
                             Json::Parse(R"({"components": {"BuildableGridObject": {"objectScale": [1, 1, 1]}}})"));
    definition->randomPrefabs = {{.objectPrefab = prefab, .probability = 1}};
    definition->buildableGridObjectCategorySO = category;
    return definition;
  }

  /// Whether a player's placement of the definition goes through on the cell; what it places stays.
  bool Places(const Ref<BuildableGridObjectSO>& definition, Int2 cell, int level = 0) {
    Ref<BuildableGridObject> placed;
    std::optional<RandomPrefabs> entry;
    grid->TryInitializeBuildableGridObjectSinglePlacement(
        Centre(cell, level), definition, FourDirectionalRotation::North, false, false, level, true, placed, entry, {});
    return static_cast<bool>(placed);
  }

  Color Tint(Int2 cell, int level = 0) const {
    return grid->GetGridXZ(level)->GeneratedTextureCellColor(cell).value_or(Color::BLACK);
  }

  Ref<GridAreaDisablerManager> disablers;
  Ref<GridAreaEnablerManager> enablers;
  Ref<GridAreaModifierManager> modifiers;
  Ref<GlobalTimeTickManager> tick;
  Ref<TessarelXZ> grid;
  Ref<BuildableGridObjectCategorySO> category = Assets::Create<BuildableGridObjectCategorySO>();

 private:
  int _templates = 0;
};

}  // namespace velkor
