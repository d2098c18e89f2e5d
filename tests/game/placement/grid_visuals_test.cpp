#include <cmath>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/asset.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/placement/grid/grid_manager.h"
#include "game/placement/grid/tessarel_xz.h"
#include "game/placement/previews/buildable_object_ghosts.h"
#include "game/placement/vertical/tessarel_xy.h"
#include "tests/game/placement/grid_scene.h"
#include "tests/support/picture_test.h"

namespace velkor {
namespace {

constexpr float FRAME = 1.0f / 60;  // the test world's
constexpr float DEFAULT_FADE = 20;  // per second

bool HasKeyword(const Material& material, std::string_view keyword) {
  return std::ranges::find(material.keywords, keyword) != material.keywords.end();
}

/// Grid systems whose visuals are the shipped templates over the records' own defaults.
class GridVisualsTest : public GridScene {
 protected:
  /// Not started: the caller sets it up further and then lets a frame pass.
  Ref<TessarelXZ> MakeGrid(int width, int length, int levels = 1) {
    const auto grid = GridScene::MakeGrid("Grid", {}, levels, {width, length});
    UseShippedVisuals(*grid);
    return grid;
  }

  static float CanvasAlpha(const TessarelXZ& grid, int level) {
    return grid.GetGridXZ(level)->runtimeCanvasGridSharedCellImage->color.a;
  }
  static float ObjectGridAlpha(const TessarelXZ& grid, int level) {
    const GridLevel& at = *grid.GetGridXZ(level);
    return at.runtimeObjectGridSharedMaterial->GetColor(at.properties.CELL_COLOR_OVERRIDE).a;
  }
};

TEST_F(GridVisualsTest, DefaultsShowOnTheActiveLevelInNoneAndBuildAndFadeAtSpeed20InDestroy) {
  const auto grid = MakeGrid(10, 8, 3);
  grid->displayCanvasGrid = true;
  grid->displayObjectGrid = true;
  world.Run(1);

  for (const GridMode mode : {GridMode::None, GridMode::BuildMode}) {
    grid->SetActiveGridMode(mode, false);
    world.Run(1);
    for (int level = 0; level < 3; ++level) {
      const float shown = level == 0 ? 1.0f : 0.0f;
      EXPECT_NEAR(CanvasAlpha(*grid, level), shown, 1e-3) << EnumName(mode) << " level " << level;
      EXPECT_NEAR(ObjectGridAlpha(*grid, level), shown, 1e-3) << EnumName(mode) << " level " << level;
    }
  }

  // Each frame takes a third of the way (1/60 s at 20 a second) towards the hide colour.
  grid->SetActiveGridMode(GridMode::DestroyMode, false);
  const float before = CanvasAlpha(*grid, 0);
  world.Step();
  const float share = FRAME * DEFAULT_FADE;
  EXPECT_NEAR(CanvasAlpha(*grid, 0), before * (1 - share), 1e-4);
  EXPECT_NEAR(ObjectGridAlpha(*grid, 0), before * (1 - share), 1e-4);
  world.Run(1);
  EXPECT_NEAR(CanvasAlpha(*grid, 0), 0, 1e-3);

  // Moving up makes the next level the one that shows.
  grid->SetActiveGridMode(GridMode::BuildMode, false);
  grid->SetActiveVerticalGrid(1);
  world.Run(1);
  EXPECT_NEAR(CanvasAlpha(*grid, 0), 0, 1e-3);
  EXPECT_NEAR(CanvasAlpha(*grid, 1), 1, 1e-3);

  // Drawn over the cells, the visuals do not stand between the pointer and the grid.
  PointAt({3, 0, 3});
  EXPECT_TRUE(manager->GetIsMousePointerOnGrid());
}

TEST_F(GridVisualsTest, DisplayRulesLockToTheFirstLevelAndHideTheObjectGridInHeatMapMode) {
  const auto grid = MakeGrid(4, 4, 3);
  grid->displayCanvasGrid = true;
  grid->displayObjectGrid = true;
  grid->canvasGridSettings.alwaysLockAtFirstGrid = true;
  grid->canvasGridSettings.onlyShowActiveVerticalGrid = false;
  world.Step();
  grid->SetActiveVerticalGrid(2);
  world.Run(1);
  EXPECT_NEAR(CanvasAlpha(*grid, 0), 1, 1e-3);
  EXPECT_NEAR(CanvasAlpha(*grid, 2), 0, 1e-3);

  const Ref<SceneObject> surface = grid->GetGridXZ(2)->runtimeObjectGrid;
  grid->RuntimeObjectGridHeatMapModeEnabled = true;
  grid->SetActiveGridMode(GridMode::DestroyMode, false);
  world.Step();
  EXPECT_FALSE(surface->IsActiveSelf());
  grid->SetActiveGridMode(GridMode::None, false);
  world.Step();
  EXPECT_TRUE(surface->IsActiveSelf());
}

TEST_F(GridVisualsTest, ColouringTheFirstCellWritesTheMirroredTexelOfTheLevelsOwnMaterial) {
  const auto grid = MakeGrid(10, 8, 2);
  grid->displayObjectGrid = true;
  world.Step();

  grid->SetRuntimeObjectGridGeneratedTextureCellColor({0, 0}, Color::RED, false, 1);
  const GridLevel& level1 = *grid->GetGridXZ(1);
  const Image pixels = level1.runtimeObjectGridGeneratedTexture->ReadPixels();
  EXPECT_EQ(pixels.At(9, 7), Color::RED);
  EXPECT_EQ(pixels.At(0, 0), Color::WHITE);
  EXPECT_EQ(grid->GetGridXZ(0)->GeneratedTextureCellColor({0, 0}), Color::WHITE);
  // Each level wears a copy of its own, which carries its own texture.
  EXPECT_NE(level1.runtimeObjectGridSharedMaterial, grid->GetGridXZ(0)->runtimeObjectGridSharedMaterial);
  EXPECT_EQ(level1.runtimeObjectGridSharedMaterial->GetTexture(level1.properties.GENERATED_TEXTURE),
            level1.runtimeObjectGridGeneratedTexture);
}

TEST_F(GridVisualsTest, LargeGridsGiveUpTheirTextGridAtStartUpAboveTenThousandCells) {
  const auto fits = MakeGrid(100, 100);
  fits->displayRuntimeTextGrid = true;
  world.Step();
  EXPECT_TRUE(fits->displayRuntimeTextGrid);
  EXPECT_TRUE(fits->GetGridXZ(0)->runtimeTextGrid);
  EXPECT_EQ(fits->GetGridXZ(0)->runtimeTextGrid->ChildCount(), 10000);
  EXPECT_FALSE(world.Logged("Safety Threshold"));

  const auto over = MakeGrid(100, 101);
  over->displayRuntimeTextGrid = true;
  world.Step();
  EXPECT_FALSE(over->displayRuntimeTextGrid);
  EXPECT_FALSE(over->GetGridXZ(0)->runtimeTextGrid);
  EXPECT_TRUE(world.Logged("Runtime Text Grid Exceeded Safety Threshold! Runtime Text Grid Disabled!"));
  EXPECT_TRUE(world.Logged("The total cell count (10100) exceeds the safety threshold of 10000 cells."));
}

TEST_F(GridVisualsTest, OverTheThresholdOnlyAnUndelayedProceduralGridIsGivenUp) {
  NodeObjects stones;
  stones.nodePrefabs = {{Assets::LoadTemplate("placement/grid/nodes/stone"), 1}};

  const auto both = MakeGrid(100, 101);
  both->displayRuntimeTextGrid = true;
  both->displayRuntimeProceduralGrid = true;
  both->runtimeTextGridSettings.textPrefab = {};  // no labels needed to see which switch is kept
  both->runtimeProceduralGridSettings.nodeObjects = {stones};
  world.Step();
  EXPECT_FALSE(both->displayRuntimeProceduralGrid);
  EXPECT_TRUE(both->displayRuntimeTextGrid);

  const auto delayed = MakeGrid(101, 100);
  delayed->displayRuntimeProceduralGrid = true;
  delayed->runtimeProceduralGridSettings.nodeObjects = {stones};
  delayed->runtimeProceduralGridSettings.delayBetweenSpawns = 0.05f;
  delayed->runtimeProceduralGridSettings.spawnRowByRow = true;
  world.Step();
  EXPECT_TRUE(delayed->displayRuntimeProceduralGrid);
  world.Run(0.5f);
  const GridLevel& level = *delayed->GetGridXZ(0);
  EXPECT_GT(level.nodesList.size(), 100u);  // a column of 100 nodes at a time
  EXPECT_LT(level.nodesList.size(), 10100u);
}

TEST_F(GridVisualsTest, TheDelayedProceduralGridFillsEveryLevelInTurnOrTheFirstAlone) {
  for (const bool firstOnly : {true, false}) {
    const auto grid = MakeGrid(2, 2, 3);
    grid->displayRuntimeProceduralGrid = true;
    RuntimeProceduralGridSettings& nodes = grid->runtimeProceduralGridSettings;
    nodes.nodeObjects = {NodeObjects{.nodePrefabs = {{Assets::LoadTemplate("placement/grid/nodes/stone"), 1}}}};
    nodes.delayBetweenSpawns = 0.1f;
    nodes.onlySpawnFirstVerticalGrid = firstOnly;
    world.Step();
    EXPECT_EQ(grid->GetGridXZ(0)->nodesList.size(), 1u) << "one node, then a wait";
    world.Run(2);
    for (int level = 0; level < 3; ++level) {
      const bool filled = level == 0 || !firstOnly;
      EXPECT_EQ(grid->GetGridXZ(level)->nodesList.size(), filled ? 4u : 0u) << firstOnly << " level " << level;
      EXPECT_EQ(static_cast<bool>(grid->GetGridXZ(level)->runtimeProceduralGrid), filled) << level;
    }
  }
}

TEST_F(GridVisualsTest, LabelsNameTheirCellAndTakeTheCellsTextAloneOnceItIsWritten) {
  const auto grid = MakeGrid(4, 8);
  grid->displayRuntimeTextGrid = true;
  grid->runtimeTextGridSettings.displayCellPositionText = true;
  grid->runtimeTextGridSettings.textPrefab =
      world.SpawnJson(R"({"active": false, "children": {"Face": {"components": {"Text": {"text": "Depot"}}}}})");
  world.Step();
  const GridLevel& level = *grid->GetGridXZ(0);
  ASSERT_EQ(level.runtimeTextGridLabelArray.size(), 4u);
  const Ref<Text> label = level.runtimeTextGridLabelArray[3][7];
  EXPECT_EQ(label->GetText(), "Depot\n[3, 7]");
  // At the middle of the cell: the grid is centred on the origin, 8 by 16 metres.
  const Vec3 middle = level.runtimeTextGridTextObjectArray[3][7]->Position();
  EXPECT_NEAR(middle.x, 3, 1e-4);
  EXPECT_NEAR(middle.z, 7, 1e-4);

  grid->SetCellData({3, 7}, 0, {});
  EXPECT_EQ(label->GetText(), "[3, 7]");
}

TEST_F(GridVisualsTest, AGrownLevelKeepsItsLabelsAndTextureBoundToWhatTheyHold) {
  const auto grid = MakeGrid(4, 4);
  grid->displayObjectGrid = true;
  grid->displayRuntimeTextGrid = true;
  world.Step();
  grid->GetGridXZ(0)->SetRuntimeObjectGridGeneratedTextureCellColor({0, 0}, Color::BLUE);

  grid->SetGridWidthAndLength(6, 5, true);
  GridLevel& level = *grid->GetGridXZ(0);
  // A cell beyond the labels made at the old size is written without a label to refresh.
  grid->SetCellData({5, 4}, 0, {});
  EXPECT_EQ(level.runtimeTextGridLabelArray.size(), 4u);
  // The texture follows the new size, the cell keeping its colour, and the surface its cells.
  EXPECT_EQ(level.runtimeObjectGridGeneratedTexture->Width(), 6);
  EXPECT_EQ(level.runtimeObjectGridGeneratedTexture->Height(), 5);
  EXPECT_EQ(level.GeneratedTextureCellColor({0, 0}), Color::BLUE);
  level.SetRuntimeObjectGridGeneratedTextureCellColor({5, 4}, Color::RED);
  EXPECT_EQ(level.runtimeObjectGridGeneratedTexture->ReadPixels().At(0, 0), Color::RED);
  EXPECT_NEAR(level.runtimeObjectGrid->LocalScale().x, 2 * 6 / GridLevel::PLANE_OBJECT_TRUE_SCALE, 1e-5);

  // A heat map smaller than the level takes only the texels it has.
  const Ref<Texture> heat = Texture::Create(Image::Filled(4, 4, Color::CLEAR));
  level.SetRuntimeObjectGridHeatMapTexture(heat, Color::WHITE);
  level.SetRuntimeObjectGridHeatMapTextureCellColor({5, 4}, Color::RED);
  level.SetRuntimeObjectGridHeatMapTextureCellColor({1, 2}, Color::RED);
  EXPECT_EQ(heat->ReadPixels().At(1, 2), Color::RED);
}

TEST_F(GridVisualsTest, TheAlphaMaskFollowsThePreviewOrThePointerAndMasksNothingWithoutASize) {
  const auto grid = MakeGrid(10, 10);
  grid->displayObjectGrid = true;
  ObjectGridSettings& mask = grid->objectGridSettings;
  mask.useAlphaMask = true;  // at the default size of 0
  world.Step();
  const GridLevel& level = *grid->GetGridXZ(0);
  const Material& material = *level.runtimeObjectGridSharedMaterial;
  EXPECT_FALSE(HasKeyword(material, GridLevel::USE_ALPHA_MASK));

  // The surface is 2 units across (20 m over 10), so a mask of 8 m is 4 of them; at the pointer, 4 m east of the
  // grid's middle, it lies half a mask from the middle.
  mask.alphaMaskSize = 8;
  mask.alphaMaskFollowCursor = true;
  mask.alphaMaskFollowGhostObject = true;
  PointAt({4, 0, 0});
  EXPECT_TRUE(HasKeyword(material, GridLevel::USE_ALPHA_MASK));
  EXPECT_NEAR(material.GetVector(level.properties.ALPHA_MASK_SIZE).x, 4, 1e-4);
  EXPECT_NEAR(material.GetVector(level.properties.ALPHA_MASK_OFFSET).x, 0.5f, 1e-3);
  EXPECT_NEAR(material.GetVector(level.properties.ALPHA_MASK_OFFSET).y, 0, 1e-3);

  // With a preview showing the active definition, it follows the preview instead.
  const auto preview = world.Add<BuildableGridObjectGhost>();
  manager->buildableGridObjectGhost = preview;
  preview->SetGhostObjectVisual(world.SpawnJson("{}", {0, 0, -4}));
  grid->activeBuildableObjectSO = Assets::Load<BuildableGridObjectSO>("placement/dev/crate");
  world.Step();
  EXPECT_NEAR(material.GetVector(level.properties.ALPHA_MASK_OFFSET).x, 0, 1e-3);
  EXPECT_NEAR(material.GetVector(level.properties.ALPHA_MASK_OFFSET).y, -0.5f, 1e-3);

  // Out of its modes the mask is off.
  grid->SetActiveGridMode(GridMode::DestroyMode, false);
  world.Step();
  EXPECT_FALSE(HasKeyword(material, GridLevel::USE_ALPHA_MASK));
}

TEST_F(GridVisualsTest, ProceduralNodesRoundTheirOffsetsHalfToEvenAndLineTheBorder) {
  const Ref<SceneObject> inner = Assets::LoadTemplate("placement/grid/nodes/shrub");
  const Ref<SceneObject> border = Assets::LoadTemplate("placement/grid/nodes/bollard");
  const auto grid = MakeGrid(4, 3);
  grid->gridOriginType = GridOrigin::Default;
  grid->displayRuntimeProceduralGrid = true;
  NodeObjects halves;  // 0.75 is 1.5 steps of 0.5: rounded to 2
  halves.nodePrefabs = {{inner, 1}};
  halves.randomLocalOffsetX = {0.75f, 0.75f};
  halves.roundRandomValueTo = 0.5f;
  NodeObjects quarters;  // 0.125 is half a step of 0.25: rounded to 0
  quarters.nodePrefabs = {{border, 1}};
  quarters.randomLocalOffsetX = {0.125f, 0.125f};
  quarters.roundRandomValueTo = 0.25f;
  quarters.nodeSizePercentage = 50;
  grid->runtimeProceduralGridSettings.nodeObjects = {halves};
  grid->runtimeProceduralGridSettings.borderNodeObjects = {quarters};
  grid->runtimeProceduralGridSettings.borderTilesAmount = 1;
  world.Step();

  const GridLevel& level = *grid->GetGridXZ(0);
  ASSERT_EQ(level.nodesList.size(), 12u);
  // In the order x outer, z inner: (1, 1) and (2, 1), the fifth and the eighth, are the cells off the border.
  for (std::size_t i = 0; i < level.nodesList.size(); ++i) {
    const int x = static_cast<int>(i) / 3, z = static_cast<int>(i) % 3;
    const bool onBorder = i != 4 && i != 7;
    const SceneObject& node = *level.nodesList[i];
    EXPECT_EQ(node.SourceTemplate(), onBorder ? border : inner) << i;
    EXPECT_NEAR(node.Position().x, 2.0f * static_cast<float>(x) + (onBorder ? 0.0f : 1.0f), 1e-4) << i;
    EXPECT_NEAR(node.Position().z, 2.0f * static_cast<float>(z), 1e-4) << i;
    EXPECT_NEAR(node.LocalScale().x, onBorder ? 1.0f : 2.0f, 1e-4) << i;
  }
}

TEST_F(GridVisualsTest, SetupClearsWhatItNoLongerDisplaysAndRebuildsWhatItDoes) {
  const auto grid = MakeGrid(3, 3, 2);
  grid->displayRuntimeTextGrid = true;
  grid->runtimeTextGridSettings.onlySpawnFirstVerticalGrid = false;
  world.Step();
  const Ref<SceneObject> first = grid->GetGridXZ(1)->runtimeTextGrid;
  ASSERT_TRUE(first);

  grid->SetupGridVisuals();
  EXPECT_TRUE(grid->isRuntimeTextGridInitialized);
  EXPECT_NE(grid->GetGridXZ(1)->runtimeTextGrid, first);

  grid->displayRuntimeTextGrid = false;
  grid->SetupGridVisuals();
  EXPECT_FALSE(grid->isRuntimeTextGridInitialized);
  EXPECT_FALSE(grid->GetGridXZ(0)->runtimeTextGrid);
  EXPECT_FALSE(grid->GetGridXZ(1)->runtimeTextGrid);
}

TEST_F(GridVisualsTest, OnAWallTheVisualsStandUprightAndTheLevelsRecedeAlongMinusZ) {
  // A level of the vertical plane, as the wall's grid system will make them: 4 by 3 cells of 2 m, level 1 of levels
  // 2.5 m apart, its minimum corner 2.5 m behind the wall's object at the origin.
  const auto wall = SceneObject::Create("Wall");
  GridLevel level(GridPlane::XY, 4, 3, 2, {0, 0, -2.5f}, wall, 1, {});
  CanvasGridSettings canvas;
  canvas.canvasGridPrefab = Assets::LoadTemplate("placement/grid/canvas-grid");
  ObjectGridSettings surface;
  surface.objectGridPrefab = Assets::LoadTemplate("placement/grid/object-grid");
  RuntimeTextGridSettings labels;
  labels.textPrefab = Assets::LoadTemplate("placement/grid/cell-label");
  labels.onlySpawnFirstVerticalGrid = false;
  level.InitializeRuntimeCanvasGrid(canvas, 1, 2.5f, GridMode::None, &level, GridOrigin::Default);
  level.InitializeRuntimeObjectGrid(surface, 1, 2.5f, GridMode::None, &level, {}, false, GridOrigin::Default);
  level.InitializeRuntimeTextGrid(labels, 1, 2.5f, GridMode::None, &level);

  EXPECT_LT(Distance(level.runtimeCanvasGrid->Position(), {0, 0, -2.5f}), 1e-4f);
  EXPECT_LT(Angle(level.runtimeCanvasGrid->Rotation(), Quat{}), 0.01f);
  // The surface's face, up at first, looks out of the wall towards -z; its middle lies over the cells.
  EXPECT_LT(Distance(level.runtimeObjectGrid->Position(), {4, 3, -2.5f}), 1e-4f);
  EXPECT_LT(Distance(level.runtimeObjectGrid->Rotation() * Vec3::UP, {0, 0, -1}), 1e-4f);
  const Vec3 label = level.runtimeTextGridTextObjectArray[3][2]->Position();
  EXPECT_LT(Distance(label, {7, 5, -2.5f}), 1e-4f);
}

/// The object grid of either plane as a camera square to its face sees it: from above on the ground, from in front
/// on a wall.
class ObjectGridPicture : public PictureTest, public testing::WithParamInterface<GridPlane> {
 protected:
  Ref<PlanarTessarel> AddGrid() {
    if (GetParam() == GridPlane::XZ) return world.Add<TessarelXZ>();
    return world.Add<TessarelXY>();
  }
};

TEST_P(ObjectGridPicture, ColouringTheFirstCellTintsTheSouthWestCell) {
  const GridPlane plane = GetParam();
  world.Add<GridManager>();
  const auto grid = AddGrid();
  grid->gridWidth = 10;
  grid->gridLength = 8;
  grid->cellSize = 2;
  grid->displayObjectGrid = true;
  grid->objectGridSettings.objectGridPrefab = Assets::LoadTemplate("placement/grid/object-grid");
  world.Step();
  // On the side of the higher levels, and turned as the level turns what faces the viewer, the camera looks at the
  // cells' face.
  camera->Node().SetPose(grid_plane::Along(plane, {}, 30), grid->GetActiveGrid()->PlaneRotation());
  camera->orthographic = true;
  camera->orthographicSize = 10;
  world.Run(1);

  grid->SetRuntimeObjectGridGeneratedTextureCellColor({0, 0}, Color::RED, false, 0);
  world.Step();
  const Color southWest = SeenAt(grid_plane::Along(plane, {-9, -7}, 0));
  const Color northEast = SeenAt(grid_plane::Along(plane, {9, 7}, 0));
  EXPECT_GT(southWest.r, southWest.g + 0.3f);
  EXPECT_NEAR(northEast.r, northEast.g, 0.05f);
  EXPECT_GT(northEast.g, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Planes, ObjectGridPicture, testing::Values(GridPlane::XZ, GridPlane::XY),
                         [](const testing::TestParamInfo<GridPlane>& plane) {
                           return plane.param == GridPlane::XZ ? "Ground" : "Wall";
                         });

}  // namespace
}  // namespace velkor
